#include "aquon32/core/data_type_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <system_error>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/zones.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/message_words.h"
#include "platform/text_case.h"

namespace aq {
namespace {

constexpr std::int64_t kRecordTableOffset = 2 * kMaxPeriods;

struct PeriodTables {
  std::array<std::int16_t, kMaxPeriods + 1> map{};      // index 1..1000
  std::array<std::int16_t, kMaxPeriods + 1> records{};  // index 1..1000
};

// Entries read from a file are checked before use: a period or record
// number outside 1..1000 means no data.
int checked(int entry) { return entry >= 1 && entry <= kMaxPeriods ? entry : 0; }

int own_record(const PeriodTables& t, int period) { return checked(t.records[period]); }

// The record that holds the data period p uses, 0 for none.
int record_used_by(const PeriodTables& t, int period) {
  const int q = checked(t.map[period]);
  return q ? own_record(t, q) : 0;
}

int largest_record(const PeriodTables& t) {
  int largest = 0;
  for (int p = 1; p <= kMaxPeriods; ++p) largest = std::max(largest, own_record(t, p));
  return largest;
}

std::string data_file_text(const std::filesystem::path& path) { return "The data file " + path.string(); }

std::string damaged(const std::filesystem::path& path, const std::string& detail) {
  return data_file_text(path) + " is damaged: " + detail + ".";
}

std::string read_failed(const std::filesystem::path& path, const std::string& reason) {
  return "Could not read the data file " + path.string() + ":\n" + reason;
}

// undone: empty when the undo of the write worked, else what undo() said.
std::string write_failed(const std::filesystem::path& path, const std::string& reason,
                         const std::string& undone = {}) {
  return "Could not write the data file " + path.string() + ":\n" + reason + "\n" +
         (undone.empty() ? "The file was left as it was." : undone);
}

FileResult failure(std::string message) { return FileResult{false, std::move(message)}; }

// A folder copied from a system that ignores letter case may hold a data
// file in two spellings ("DEMO.top" and "DEMO.TOP"): which one is the
// model's cannot be told, so neither is read nor written, and the message
// names both.
std::string spelling_problem(const std::filesystem::path& path) {
  const std::vector<std::filesystem::path> others = platform::other_spellings(path);
  if (others.empty()) return {};
  std::string names = path.filename().string();
  for (std::size_t i = 0; i < others.size(); ++i)
    names += (i + 1 == others.size() ? " and " : ", ") + others[i].filename().string();
  return "The data file " + path.string() + " is there in more than one letter case (" + names +
         "): neither is read or written until all but one of them are removed or renamed.";
}

std::string layer_place(int layer, int period) {
  return "layer " + std::to_string(layer) + " of stress period " + std::to_string(period);
}

std::int64_t layer_cells(const FileContext& ctx) { return std::int64_t(ctx.NROW) * ctx.NCOL; }

// Byte offset of a layer (from 1) of a record (from 1).
std::int64_t layer_offset(const FileContext& ctx, int lc, int record, int layer) {
  return kDataHeaderBytes + 4 * ((std::int64_t(record - 1) * lc + (layer - 1)) * layer_cells(ctx));
}

// Checks what the caller passes in; a fault here is the program's, not the
// file's, but it must not reach the file.
std::string argument_problem(const FileContext& ctx, int code, int period, int layer, std::size_t values) {
  if (DataTypeExt(code).empty() || !(Is_Array_Code(code) || Is_Scratch_Code(code)))
    return "Data type " + std::to_string(code) + " has no data file.";
  if (ctx.NCOL < 1 || ctx.NROW < 1 || ctx.NLAY < 1) return "The model has no grid.";
  if (period < 1 || period > kMaxPeriods)
    return "Stress period " + std::to_string(period) + " is outside 1 to 1000.";
  if (layer < 1 || layer > Layers_Per_Record(ctx, code))
    return "Layer " + std::to_string(layer) + " is outside the layers of data type " + std::to_string(code) +
           ".";
  if (values != std::size_t(layer_cells(ctx))) return "The layer does not match the grid.";
  return {};
}

// An open data file with its period tables.
struct OpenDataFile {
  BinaryFile file;
  PeriodTables tables;
  bool missing = false;
  std::string problem;  // set when it could not be opened or is damaged

  // read_only = false opens for update; the file is never created here.
  OpenDataFile(const std::filesystem::path& path, bool read_only) {
    // A layer whose write the end of the program cut short is put back first:
    // no one reads a layer part new, part old.
    if (const std::string restored = Restore_Interrupted_Write(path); !restored.empty())
      platform::ui().message_box({restored, Main_Window_Caption(""), platform::Icon::Exclamation});
    const bool opened = read_only ? file.open_read(path) : file.open_update(path, false);
    if (opened) problem = spelling_problem(path);
    if (!problem.empty()) return;
    if (!opened) {
      missing = file.error_number() == ENOENT;
      // A file that is there but cannot be opened for update (a read-only
      // file or folder) may read well: say what failed.
      problem = read_only || missing ? read_failed(path, file.error()) : write_failed(path, file.error());
      return;
    }
    std::array<std::uint8_t, kDataHeaderBytes> bytes{};
    const std::int64_t got = file.read_at(0, bytes.data(), bytes.size());
    if (got < 0) {
      problem = read_failed(path, file.error());
    } else if (got < kDataHeaderBytes) {
      problem = damaged(path, "it is too short to hold its period tables");
    } else {
      for (int p = 1; p <= kMaxPeriods; ++p) {
        tables.map[p] = get_i16(&bytes[2 * (p - 1)]);
        tables.records[p] = get_i16(&bytes[kRecordTableOffset + 2 * (p - 1)]);
      }
    }
  }
  bool ok() const { return problem.empty(); }
};

// The period tables and whole layers of ncol x nrow values make up every
// data file: a size between two of them means bytes were lost or put in
// among the values, so every layer after that point would be read shifted.
// The program writes every record whole, and keeps a record that no period
// uses any more (the file is never shrunk): a file ends after the last
// record its record table names, or after a later whole record. A file
// shorter than that lost layers; one longer by a part of a record had
// layers put in, and the layers that follow them would be read shifted.
std::string size_problem(OpenDataFile& df, const std::filesystem::path& path, const FileContext& ctx, int code) {
  const std::int64_t size = df.file.size();
  if (size < 0) return read_failed(path, df.file.error());
  const std::int64_t layer_bytes = 4 * layer_cells(ctx);
  if (size < kDataHeaderBytes || layer_bytes <= 0) return {};
  const std::string grid = std::to_string(ctx.NCOL) + " x " + std::to_string(ctx.NROW) + " values";
  if ((size - kDataHeaderBytes) % layer_bytes != 0)
    return damaged(path, "its size of " + platform::count_text(size, "byte") +
                             " is not its period tables and whole layers of " + grid);
  const int lc = Layers_Per_Record(ctx, code);
  const std::string record = platform::count_text(lc, "layer") + " of " + grid;
  const int records = largest_record(df.tables);
  const std::int64_t needed = layer_offset(ctx, lc, records + 1, 1);
  if (size < needed)
    return damaged(path, "it holds " + platform::count_text(size, "byte") + ", where its period tables and its " +
                             platform::count_text(records, "record") + " of " + record + " take " +
                             platform::count_text(needed, "byte"));
  if ((size - kDataHeaderBytes) % (lc * layer_bytes) != 0)
    return damaged(path, "its size of " + platform::count_text(size, "byte") +
                             " is not its period tables and whole records of " + record);
  return {};
}

// Reads a layer at offset. A layer that ends inside the file's last bytes
// was cut short; one wholly past the end reads as 0, and the file's size,
// checked against the records of size_of_code, then names the layers lost
// (0: the caller checked the size before it began to write). A layer that
// holds a value that is no finite number was not written by the program:
// the file is damaged.
FileResult read_layer_at(OpenDataFile& df, const std::filesystem::path& path, const FileContext& ctx,
                         int size_of_code, std::int64_t offset, std::span<float> values, const std::string& place) {
  const std::int64_t got = df.file.read_floats_at(offset, values);
  if (got < 0) return failure(read_failed(path, df.file.error()));
  if (got < std::int64_t(values.size())) {
    std::fill(values.begin() + got, values.end(), 0.0f);
    if (got > 0) return failure(damaged(path, place + " is cut short"));
  }
  if (size_of_code != 0)
    if (std::string problem = size_problem(df, path, ctx, size_of_code); !problem.empty()) return failure(problem);
  const auto bad = std::find_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); });
  if (bad != values.end()) {
    const std::int64_t at = bad - values.begin();
    const std::string cell = "row " + std::to_string(at / ctx.NCOL + 1) + ", column " + std::to_string(at % ctx.NCOL + 1);
    return failure(damaged(path, place + " holds a value that is not a finite number at " + cell));
  }
  return {};
}

void fill(std::span<float> values, float v) { std::fill(values.begin(), values.end(), v); }

// The record that stress period `period` reads (its own with own, else the
// one its period map names), 0 when it has none; or why the file is damaged.
// No writer puts a period outside 1..1000 into the period map, a record
// outside 0..1000 into the record table, or a record number into the table
// before the record's first layer is in the file: each of these is damage,
// as is a size between whole layers, also when the period has no data.
struct RecordLookup {
  int record = 0;
  std::string problem;
};

RecordLookup find_record(OpenDataFile& df, const std::filesystem::path& path, const FileContext& ctx, int code,
                         int period, bool own) {
  RecordLookup found;
  const int q = own ? period : df.tables.map[period];
  if (q < 1 || q > kMaxPeriods) {
    found.problem = damaged(path, "its period map gives stress period " + std::to_string(period) +
                                      " the data of stress period " + std::to_string(q));
    return found;
  }
  const int n = df.tables.records[q];
  if (n < 0 || n > kMaxPeriods) {
    found.problem = damaged(path, "its record table gives stress period " + std::to_string(q) + " the record " +
                                      std::to_string(n));
    return found;
  }
  // A record read goes through the size check after its values are read.
  if (n == 0) {
    found.problem = size_problem(df, path, ctx, code);
    return found;
  }
  if (const std::int64_t size = df.file.size(); size >= 0 && layer_offset(ctx, Layers_Per_Record(ctx, code), n, 1) >= size) {
    found.problem = damaged(path, "the record " + std::to_string(n) + " of stress period " + std::to_string(q) +
                                      " lies past its end");
    return found;
  }
  found.record = n;
  return found;
}

std::filesystem::path backup_path(const FileContext& ctx, int code) {
  return With_Suffix(ctx.model_base, ".T" + std::to_string(code));
}

std::vector<std::uint8_t> header_bytes(const PeriodTables& t) {
  std::vector<std::uint8_t> bytes(kDataHeaderBytes);
  for (int p = 1; p <= kMaxPeriods; ++p) {
    put_i16(&bytes[2 * (p - 1)], t.map[p]);
    put_i16(&bytes[kRecordTableOffset + 2 * (p - 1)], t.records[p]);
  }
  return bytes;
}

// A data file written whole beside its name ("NAME.new~"), which it takes by
// a rename only when every write went through: a failure, or the end of the
// program, leaves the old file (or none) as it was. With written_at the file
// is written there and left for the caller to put in place.
class NewDataFile {
 public:
  explicit NewDataFile(const std::filesystem::path& path, const std::filesystem::path& written_at = {})
      : target_(path), temp_(written_at) {
    std::error_code ec;
    if (temp_.empty()) {
      // A link keeps pointing at the data: its target is replaced.
      if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target_ = resolved;
      }
      Remove_Leftover_Temporaries(target_.parent_path());
      temp_ = target_;
      temp_ += ".new~";
    }
    if (!file_.open_update(temp_, true) || !file_.truncate(0)) reason_ = file_.error();
  }
  ~NewDataFile() {
    if (kept_) return;
    file_.close();
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
  NewDataFile(const NewDataFile&) = delete;
  NewDataFile& operator=(const NewDataFile&) = delete;

  bool write_at(std::int64_t offset, const void* data, std::size_t n) {
    return reason_.empty() && (file_.write_at(offset, data, n) || failed());
  }
  bool write_floats_at(std::int64_t offset, std::span<const float> values) {
    return reason_.empty() && (file_.write_floats_at(offset, values) || failed());
  }
  // Closes the file and keeps it where it was written; empty then, else
  // the reason of the first failed write.
  std::string finish() {
    if (!reason_.empty()) return reason_;
    file_.close();
    kept_ = true;
    return {};
  }
  // Puts the file in its place; empty then, else why it failed (the reason
  // of the first failed write, if one did).
  std::string place() {
    if (!reason_.empty()) return reason_;
    file_.close();
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) return reason_ = ec.message();
    kept_ = true;
    return {};
  }
  const std::string& reason() const { return reason_; }

 private:
  bool failed() {
    reason_ = file_.error();
    return false;
  }
  std::filesystem::path target_, temp_;
  BinaryFile file_;
  std::string reason_;
  bool kept_ = false;
};

}  // namespace

int Layers_Per_Record(const FileContext& ctx, int code) {
  return ctx.RefineSingleLayer || Is_Single_Layer_Type(code) ? 1 : ctx.NLAY;
}

static FileResult read_layer_data(const FileContext& ctx, int code, int period, int layer,
                                  std::span<float> values, float default_value) {
  if (std::string problem = argument_problem(ctx, code, period, layer, values.size()); !problem.empty()) {
    fill(values, default_value);
    return failure(problem);
  }
  // The reservoir numbers do not change with the stress period.
  const int p = code == 85 ? 1 : period;
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  OpenDataFile df(path, true);
  if (!df.ok()) {
    fill(values, default_value);
    return df.missing ? FileResult{} : failure(df.problem);
  }
  const RecordLookup found = find_record(df, path, ctx, code, p, false);
  const int n = found.record;
  if (n == 0) {
    fill(values, default_value);
    return found.problem.empty() ? FileResult{} : failure(found.problem);
  }
  FileResult r = read_layer_at(df, path, ctx, code, layer_offset(ctx, Layers_Per_Record(ctx, code), n, layer), values,
                               layer_place(layer, period));
  if (!r.ok) fill(values, default_value);  // never values read shifted or not finite
  return r;
}

static CellResult read_cell_value(const FileContext& ctx, int code, int period, int column, int row,
                                  int layer, float default_value) {
  CellResult result;
  result.value = default_value;
  std::string problem = argument_problem(ctx, code, period, layer, std::size_t(layer_cells(ctx)));
  if (problem.empty() && (column < 1 || column > ctx.NCOL || row < 1 || row > ctx.NROW))
    problem = "The cell lies outside the grid.";
  if (!problem.empty()) {
    result.ok = false;
    result.message = problem;
    return result;
  }
  const int p = code == 85 ? 1 : period;
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  OpenDataFile df(path, true);
  if (df.missing) return result;
  result.found = true;
  if (!df.ok()) {
    result.ok = false;
    result.message = df.problem;
    return result;
  }
  const RecordLookup found = find_record(df, path, ctx, code, p, false);
  const int n = found.record;
  if (!found.problem.empty()) {
    result.ok = false;
    result.message = found.problem;
  }
  if (n == 0) return result;
  const std::int64_t offset = layer_offset(ctx, Layers_Per_Record(ctx, code), n, layer) +
                              4 * (std::int64_t(row - 1) * ctx.NCOL + (column - 1));
  float v = 0.0f;
  const std::int64_t got = df.file.read_floats_at(offset, std::span<float>(&v, 1));
  if (got < 0) {
    result.ok = false;
    result.message = read_failed(path, df.file.error());
  } else if (std::string problem = size_problem(df, path, ctx, code); !problem.empty()) {
    result.ok = false;
    result.message = problem;
  } else if (got == 1 && !std::isfinite(v)) {
    result.ok = false;
    result.message = damaged(path, layer_place(layer, period) + " holds a value that is not a finite number at row " +
                                       std::to_string(row) + ", column " + std::to_string(column));
  }
  result.value = got == 1 && result.ok ? v : 0.0f;
  return result;
}

static CreateResult create_data_file(const FileContext& ctx, int code, float value) {
  const platform::WaitCursor hourglass;
  CreateResult result;
  const int lc = Is_Single_Layer_Type(code) ? 1 : ctx.NLAY;
  std::string problem = argument_problem(ctx, code, 1, 1, std::size_t(layer_cells(ctx)));
  if (!problem.empty()) {
    result.ok = false;
    result.message = problem;
    return result;
  }
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) {
    if (ec) {
      result.ok = false;
      result.message = read_failed(path, ec.message());
    } else if (std::string both = spelling_problem(path); !both.empty()) {
      result.ok = false;
      result.message = both;
    }
    return result;
  }
  // Every period uses period 1, whose data are record 1.
  PeriodTables tables;
  tables.map.fill(1);
  tables.records[1] = 1;
  const std::vector<std::uint8_t> header = header_bytes(tables);
  const std::vector<float> layer(std::size_t(layer_cells(ctx)), value);

  NewDataFile f(path);
  bool written = f.write_at(0, header.data(), header.size());
  for (int k = 1; written && k <= lc; ++k) written = f.write_floats_at(layer_offset(ctx, lc, 1, k), layer);
  if (std::string reason = f.place(); !reason.empty()) {
    result.ok = false;
    result.message = write_failed(path, reason);
    return result;
  }
  result.created = true;
  return result;
}

static FileResult write_layer_data(const FileContext& ctx, int code, int period, int layer,
                                   std::span<const float> values) {
  if (std::string problem = argument_problem(ctx, code, period, layer, values.size()); !problem.empty())
    return failure(problem);
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  OpenDataFile df(path, false);
  if (df.missing) {
    CreateResult created = create_data_file(ctx, code, 0.0f);
    if (!created.ok) return created;
    df = OpenDataFile(path, false);
  }
  if (!df.ok()) return failure(df.problem);

  const int lc = Layers_Per_Record(ctx, code);
  UndoableWrites writes(df.file, Journal_Path(path));
  if (!writes.ok()) return failure(write_failed(path, df.file.error()));
  bool written = true;
  int n = own_record(df.tables, period);
  const int used = record_used_by(df.tables, period);
  if (n != 0 && n == used) {
    // A file that lost layers or had some put in is not written into.
    if (std::string problem = size_problem(df, path, ctx, code); !problem.empty()) return failure(problem);
    written = writes.write_floats(layer_offset(ctx, lc, n, layer), values);
  } else {
    // The period gets a new record of its own: it had none, or it used an
    // earlier period's data instead of its old one. The record starts as a
    // copy of the data the period used so far, so the layers not written now
    // keep the values the user saw. An old record of the period stays in the
    // file unused, as records always do.
    n = largest_record(df.tables) + 1;
    const int used_period = checked(df.tables.map[period]);
    // The new record lies past the old one, and its writes may extend the
    // file over the old record's unwritten layers: those are known by the
    // file's size before anything is written, and a layer cut short by it
    // stops the write before it starts.
    const std::int64_t old_size = df.file.size();
    const std::int64_t layer_bytes = 4 * layer_cells(ctx);
    for (int k = 1; used != 0 && k <= lc; ++k) {
      const std::int64_t at = layer_offset(ctx, lc, used, k);
      if (k != layer && at < old_size && at + layer_bytes > old_size)
        return failure(damaged(path, layer_place(k, used_period) + " is cut short"));
    }
    // A file that lost layers or had some put in is not written into; its
    // size is checked before the new record makes it longer.
    if (std::string problem = size_problem(df, path, ctx, code); !problem.empty()) return failure(problem);
    std::vector<float> scratch(values.size());
    for (int k = 1; written && k <= lc; ++k) {
      std::span<const float> out = values;
      if (k != layer) {
        fill(scratch, 0.0f);
        const std::int64_t at = layer_offset(ctx, lc, used, k);
        if (used != 0 && at < old_size) {
          FileResult r = read_layer_at(df, path, ctx, 0, at, scratch, layer_place(k, used_period));
          if (!r.ok) {
            // The layers copied so far go again: the file stays as it was.
            if (std::string undone = writes.undo(path); !undone.empty()) r.message += "\n" + undone;
            return r;
          }
        }
        out = scratch;
      }
      // No entry names record n yet: what it overwrites is unused.
      written = writes.write_floats(layer_offset(ctx, lc, n, k), out, false);
    }
  }
  // The period uses its own data from now on. The entries are written after
  // the data, so a failure before leaves the period as it was.
  std::array<std::uint8_t, 2> entry{};
  if (written && df.tables.map[period] != period) {
    put_i16(entry.data(), static_cast<std::int16_t>(period));
    written = writes.write(2 * (period - 1), entry.data(), entry.size());
  }
  if (written && df.tables.records[period] != n) {
    put_i16(entry.data(), static_cast<std::int16_t>(n));
    written = writes.write(kRecordTableOffset + 2 * (period - 1), entry.data(), entry.size());
  }
  if (written) written = writes.commit();
  if (!written) {
    const std::string reason = writes.error();
    return failure(write_failed(path, reason, writes.undo(path)));
  }
  return {};
}

static std::vector<std::string> normalize_period_maps(const FileContext& ctx) {
  std::vector<std::string> problems;
  // The folder's names in one look, not one look for each of hundreds of
  // codes: a file is found in any letter case.
  std::set<std::string> present;
  std::error_code ec;
  const std::filesystem::path folder = ctx.model_base.parent_path();
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec))
    present.insert(platform::fold_case(it->path().filename().string()));
  const std::string stem = ctx.model_base.filename().string();
  for (int code = 1; code <= kMaxDataTypeCode; ++code) {
    if (!Is_Array_Code(code) || DataTypeExt(code).empty()) continue;
    if (present.count(platform::fold_case(stem + DataTypeExt(code))) == 0) continue;
    const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
    // Read first: most maps are in order already, and a model in a folder
    // that cannot be written still opens without a word about them.
    OpenDataFile df(path, true);
    if (df.missing) continue;
    // A file that lost layers or had some put in is named at the opening,
    // before anyone reads it, and not written into.
    if (df.ok()) df.problem = size_problem(df, path, ctx, code);
    if (!df.ok()) {
      problems.push_back(df.problem);
      continue;
    }
    // Every period that does not name itself takes the latest earlier period
    // that does, or entry 1's value. Entry 1 stays.
    PeriodTables t = df.tables;
    int v = t.map[1];
    for (int p = 2; p <= kMaxPeriods; ++p) {
      if (t.map[p] == p)
        v = p;
      else
        t.map[p] = static_cast<std::int16_t>(v);
    }
    if (Is_Time_Independent_Code(code))
      for (int p = 2; p <= kMaxPeriods; ++p) t.records[p] = 0;
    if (t.map == df.tables.map && t.records == df.tables.records) continue;
    if (!df.file.open_update(path, false)) {
      problems.push_back(write_failed(path, df.file.error()));
      continue;
    }

    const std::vector<std::uint8_t> bytes = header_bytes(t);
    UndoableWrites writes(df.file, Journal_Path(path));
    if (!writes.ok() || !writes.write(0, bytes.data(), bytes.size()) || !writes.commit()) {
      const std::string reason = writes.error();
      problems.push_back(write_failed(path, reason, writes.undo(path)));
    }
  }
  return problems;
}

static FileResult backup_data_file(const FileContext& ctx, int code, float value) {
  const platform::WaitCursor hourglass;
  if (!Is_Array_Code(code)) return Backup_Zone_File(ctx, code, Report::Quiet);
  CreateResult created = create_data_file(ctx, code, value);
  if (!created.ok) return created;
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  const std::filesystem::path backup = backup_path(ctx, code);
  if (std::string reason = Copy_Whole_File(path, backup); !reason.empty())
    return failure("Could not make the backup " + backup.string() + " of " + path.string() + ":\n" + reason);
  return {};
}

static FileResult restore_data_file(const FileContext& ctx, int code) {
  const std::filesystem::path backup = backup_path(ctx, code);
  std::error_code ec;
  if (!std::filesystem::exists(backup, ec)) return {};
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  if (std::string reason = Copy_Whole_File(backup, path); !reason.empty())
    return failure("Could not put back " + path.string() + " from its backup " + backup.string() + ":\n" +
                   reason + "\nThe changes of the edit session are still in the file.");
  std::filesystem::remove(backup, ec);
  return {};
}

static FileResult copy_period_data(const FileContext& ctx, std::span<const int> codes, int from, int to) {
  const platform::WaitCursor hourglass;
  if (codes.empty()) return {};
  const int lc = Layers_Per_Record(ctx, codes.front());
  // A damaged file of the list stops the copy before any file is written, so
  // the codes of one data set do not end up copied in part.
  for (int code : codes) {
    for (int period : {from, to})
      if (std::string problem = argument_problem(ctx, code, period, 1, std::size_t(layer_cells(ctx)));
          !problem.empty())
        return failure(problem);
    const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
    if (OpenDataFile df(path, true); !df.ok() && !df.missing) return failure(df.problem);
  }
  std::vector<float> layer(std::size_t(std::max<std::int64_t>(layer_cells(ctx), 0)));
  for (int code : codes) {
    // A single-layer code later in a list of layered codes has only its one
    // layer.
    for (int k = 1; k <= std::min(lc, Layers_Per_Record(ctx, code)); ++k) {
      FileResult r = read_layer_data(ctx, code, from, k, layer, 0.0f);
      if (!r.ok) return r;
      r = write_layer_data(ctx, code, to, k, layer);
      if (!r.ok) return r;
    }
  }
  // A table of its own, so the zones on the worksheet stay as they are.
  ZoneTable scratch;
  for (int k = 1; k <= lc; ++k) {
    ZoneLoadResult loaded = Load_Zones(ctx, scratch, from, k, 0, true, Report::Quiet);
    if (!loaded.ok) return loaded;
    FileResult saved = Save_Zones(ctx, scratch, to, k, 0, Report::Quiet);
    if (!saved.ok) return saved;
  }
  return {};
}

static FileResult load_period_map(const FileContext& ctx, int code, PeriodChoices& choices) {
  choices = PeriodChoices{};
  const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
  OpenDataFile df(path, true);
  if (df.missing) return {};
  if (!df.ok()) return failure(df.problem);
  for (int p = 1; p <= kMaxPeriods; ++p) {
    if (own_record(df.tables, p) != 0) {
      choices.PeriodHasData[p] = -1;
      choices.PeriodUse[p] = df.tables.map[p] == p ? -1 : -2;
    }
  }
  return {};
}

static FileResult save_period_maps(const FileContext& ctx, std::span<const int> codes,
                                   const PeriodChoices& choices) {
  std::vector<std::uint8_t> bytes(2 * kMaxPeriods);
  std::int16_t v = 1;
  for (int p = 1; p <= kMaxPeriods; ++p) {
    if (choices.PeriodUse[p] == -1) v = static_cast<std::int16_t>(p);
    put_i16(&bytes[2 * (p - 1)], v);
  }
  for (int code : codes) {
    const std::filesystem::path path = Data_Type_File_Path(ctx.model_base, code);
    OpenDataFile df(path, false);
    if (df.missing) continue;
    if (!df.ok()) return failure(df.problem);
    UndoableWrites writes(df.file, Journal_Path(path));
    if (!writes.ok() || !writes.write(0, bytes.data(), bytes.size()) || !writes.commit()) {
      const std::string reason = writes.error();
      return failure(write_failed(path, reason, writes.undo(path)));
    }
  }
  return {};
}

BoundaryLayers Load_Boundary_Layers(const FileContext& ctx, int current_layer, int current_data_type,
                                    bool ibound_shown, bool icbund_shown) {
  BoundaryLayers b;
  b.NCOL = std::max(ctx.NCOL, 0);
  b.NROW = std::max(ctx.NROW, 0);
  const std::size_t bordered = std::size_t(b.NROW + 2) * std::size_t(b.NCOL + 2);
  b.LayerIbound.assign(bordered, 0.0f);
  b.LayerIcbund.assign(bordered, 0.0f);
  std::vector<float> layer(std::size_t(b.NROW) * std::size_t(b.NCOL));
  const auto load = [&](int code, bool shown, std::vector<float>& target) {
    // A failing read leaves its default values, and the next step runs.
    if (shown || current_data_type == code)
      read_layer_data(ctx, code, 1, current_layer, layer, 1.0f);
    else
      fill(layer, 1.0f);
    for (int r = 1; r <= b.NROW; ++r)
      std::copy_n(layer.begin() + std::ptrdiff_t(r - 1) * b.NCOL, b.NCOL,
                  target.begin() + std::ptrdiff_t(b.index(r, 1)));
  };
  load(5, ibound_shown, b.LayerIbound);
  load(40, icbund_shown, b.LayerIcbund);
  return b;
}

PeriodChoices TemporalDataChoices;

void Report_File_Problem(const FileResult& result) {
  if (result.ok) return;
  platform::ui().message_box({result.message, Main_Window_Caption(""), platform::Icon::Exclamation});
}

FileResult Read_Layer_Data(const FileContext& ctx, int code, int period, int layer, std::span<float> values,
                           float default_value, Report report) {
  return reported(read_layer_data(ctx, code, period, layer, values, default_value), report);
}

FileResult Write_Layer_Data(const FileContext& ctx, int code, int period, int layer,
                            std::span<const float> values, Report report) {
  return reported(write_layer_data(ctx, code, period, layer, values), report);
}

CellResult Read_Cell_Value(const FileContext& ctx, int code, int period, int column, int row, int layer,
                           float default_value, Report report) {
  return reported(read_cell_value(ctx, code, period, column, row, layer, default_value), report);
}

CreateResult Create_Data_File(const FileContext& ctx, int code, float value, Report report) {
  return reported(create_data_file(ctx, code, value), report);
}

std::vector<std::string> Normalize_Period_Maps(const FileContext& ctx, Report report) {
  std::vector<std::string> problems = normalize_period_maps(ctx);
  for (const std::string& problem : problems) reported(FileResult{false, problem}, report);
  return problems;
}

FileResult Backup_Data_File(const FileContext& ctx, int code, float value, Report report) {
  return reported(backup_data_file(ctx, code, value), report);
}

FileResult Restore_Data_File(const FileContext& ctx, int code, Report report) {
  return reported(restore_data_file(ctx, code), report);
}

FileResult Copy_Period_Data(const FileContext& ctx, std::span<const int> codes, int from, int to,
                            Report report) {
  return reported(copy_period_data(ctx, codes, from, to), report);
}

FileResult Load_Period_Map(const FileContext& ctx, int code, PeriodChoices& choices, Report report) {
  return reported(load_period_map(ctx, code, choices), report);
}

FileResult Save_Period_Maps(const FileContext& ctx, std::span<const int> codes, const PeriodChoices& choices,
                            Report report) {
  return reported(save_period_maps(ctx, codes, choices), report);
}

FileContext File_Context(const std::filesystem::path& model_base, const ModelRecord& record) {
  FileContext ctx;
  ctx.model_base = model_base;
  ctx.NCOL = record.NCOL;
  ctx.NROW = record.NROW;
  ctx.NLAY = record.NLAY;
  return ctx;
}

struct DataTypeReader::Impl {
  FileContext ctx;
  int code;
  std::filesystem::path path;
  OpenDataFile file;
  Impl(const FileContext& c, int k)
      : ctx(c), code(k), path(Data_Type_File_Path(c.model_base, k)), file(path, true) {}
};

DataTypeReader::DataTypeReader(const FileContext& ctx, int code) : impl_(std::make_unique<Impl>(ctx, code)) {
  exists_ = !impl_->file.missing;
  if (exists_) problem_ = impl_->file.problem;
}

DataTypeReader::~DataTypeReader() = default;

int DataTypeReader::period_map(int period) const {
  if (!exists_ || !problem_.empty() || period < 1 || period > kMaxPeriods) return 0;
  return checked(impl_->file.tables.map[period]);
}

int DataTypeReader::own_record(int period) const {
  if (!exists_ || !problem_.empty() || period < 1 || period > kMaxPeriods) return 0;
  return aq::own_record(impl_->file.tables, period);
}

FileResult DataTypeReader::read_layer(int period, int layer, std::span<float> values, float default_value) {
  return read_period_layer(false, period, layer, values, default_value);
}

FileResult DataTypeReader::read_own_layer(int period, int layer, std::span<float> values, float default_value) {
  return read_period_layer(true, period, layer, values, default_value);
}

FileResult DataTypeReader::read_period_layer(bool own, int period, int layer, std::span<float> values,
                                             float default_value) {
  const FileContext& ctx = impl_->ctx;
  if (std::string p = argument_problem(ctx, impl_->code, period, layer, values.size()); !p.empty()) {
    fill(values, default_value);
    return failure(p);
  }
  if (!exists_ || !problem_.empty()) {
    fill(values, default_value);
    return problem_.empty() ? FileResult{} : failure(problem_);
  }
  const RecordLookup found =
      find_record(impl_->file, impl_->path, ctx, impl_->code, own || impl_->code != 85 ? period : 1, own);
  const int n = found.record;
  if (n == 0) {
    fill(values, default_value);
    return found.problem.empty() ? FileResult{} : failure(found.problem);
  }
  FileResult r = read_layer_at(impl_->file, impl_->path, ctx, impl_->code,
                               layer_offset(ctx, Layers_Per_Record(ctx, impl_->code), n, layer), values,
                               layer_place(layer, period));
  if (!r.ok) fill(values, default_value);
  return r;
}

struct DataFileRewrite::Impl {
  FileContext ctx;
  int code = 0;
  std::filesystem::path path;
  PeriodTables tables;
  std::optional<NewDataFile> file;
  std::string problem;

  // The first failure stays: nothing after it is put in place.
  FileResult fail(std::string message) {
    if (problem.empty()) problem = std::move(message);
    return failure(problem);
  }
};

DataFileRewrite::DataFileRewrite(const FileContext& ctx, int code, const std::filesystem::path& new_file)
    : impl_(std::make_unique<Impl>()) {
  Impl& w = *impl_;
  w.ctx = ctx;
  w.code = code;
  w.path = Data_Type_File_Path(ctx.model_base, code);
  if (std::string p = argument_problem(ctx, code, 1, 1, std::size_t(layer_cells(ctx))); !p.empty()) {
    w.problem = p;
    return;
  }
  {
    // Opened for update: a file that may not be written is not replaced.
    OpenDataFile old(w.path, false);
    if (!old.ok()) {
      w.problem = old.problem;
      return;
    }
    w.tables = old.tables;
  }
  w.file.emplace(w.path, new_file);
  const std::vector<std::uint8_t> header = header_bytes(w.tables);
  if (!w.file->write_at(0, header.data(), header.size())) w.problem = write_failed(w.path, w.file->reason());
}

DataFileRewrite::~DataFileRewrite() = default;

const std::string& DataFileRewrite::problem() const { return impl_->problem; }

FileResult DataFileRewrite::write_layer(int period, int layer, std::span<const float> values) {
  Impl& w = *impl_;
  if (!w.problem.empty()) return failure(w.problem);
  if (std::string p = argument_problem(w.ctx, w.code, period, layer, values.size()); !p.empty()) return w.fail(p);
  const int n = own_record(w.tables, period);
  if (n == 0)
    return w.fail("Stress period " + std::to_string(period) + " has no data of its own in " + w.path.string() + ".");
  if (!w.file->write_floats_at(layer_offset(w.ctx, Layers_Per_Record(w.ctx, w.code), n, layer), values))
    return w.fail(write_failed(w.path, w.file->reason()));
  return {};
}

FileResult DataFileRewrite::finish() {
  Impl& w = *impl_;
  if (!w.problem.empty()) return failure(w.problem);
  if (std::string reason = w.file->finish(); !reason.empty()) return w.fail(write_failed(w.path, reason));
  return {};
}

}  // namespace aq
