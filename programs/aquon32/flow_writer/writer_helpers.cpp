/*
 * Turns model data into the fixed and free text layouts that the engines read. Writers append to
 * the buffer of an EngineFile, which goes to disk in blocks and reports the first error when it is
 * closed. A WriterState travels with them and carries the array label, the echo switch, the run
 * mode and the progress count; the label must be set before a control record is printed, and each
 * printed layer advances the meter. Other helpers number the active periods, find which period
 * supplies a package's data, count its cells, and put parameter markers in place of numbers in
 * template files.
 */
#include "aquon32/flow_writer/writer_helpers.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

#include "aquon32/core/number_forms.h"

namespace aq {

// Opened in binary mode, so line ends reach the disk just as they were appended. A failed open
// does not throw: text may still be added, flush() discards it, and close() returns false.
EngineFile::EngineFile(const std::filesystem::path& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    failed_ = true;
    error_ = path.string() + " cannot be written: " + std::strerror(errno);
  }
  buffer_.reserve(kBlock + 4096);
}

// Closes the handle without writing the buffer. A writer must call close() itself, or the text
// still waiting is lost.
EngineFile::~EngineFile() {
  if (file_) std::fclose(file_);
}

void EngineFile::flush() {
  if (file_ && !failed_ && !buffer_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      failed_ = true;
      error_ = path_.string() + " cannot be written: " + std::strerror(errno);
    }
  }
  // Emptied after a failure as well, so a file that cannot be written does not pile up text in
  // memory.
  buffer_.clear();
}

bool EngineFile::close() {
  flush();
  if (file_) {
    // The C library may hold back bytes until this call, so a full disk can show up here first. An
    // earlier error is kept, as it names the first cause.
    if (std::fclose(file_) != 0 && !failed_) {
      failed_ = true;
      error_ = path_.string() + " cannot be written: " + std::strerror(errno);
    }
    // Keeps the destructor from closing the handle again and makes a second close() harmless.
    file_ = nullptr;
  }
  return !failed_;
}

namespace {
// Indexed by run mode 1 to 6, with slot 0 unused. The pointers are not owned: whoever registers a
// dialog must set its slot to null before the dialog goes away.
std::array<WriterProgress*, 7> g_progress{};
}

void Set_Run_Progress(int RunMode, WriterProgress* progress) {
  if (RunMode >= 1 && RunMode <= 6) g_progress[static_cast<std::size_t>(RunMode)] = progress;
}

// Null for a mode out of range or without a dialog, so callers test the result before using it.
WriterProgress* Run_Progress(int RunMode) {
  return RunMode >= 1 && RunMode <= 6 ? g_progress[static_cast<std::size_t>(RunMode)] : nullptr;
}

void WriterState::begin(const std::string& caption) {
  // The writers of package files always name a dialog: any RunMode other
  // than MODFLOW, MOC3D and UCODE is taken as the PEST dialog.
  int dialog = (RunMode == 1 || RunMode == 4 || RunMode == 6) ? RunMode : 2;
  if (WriterProgress* p = Run_Progress(dialog)) {
    p->set_caption(caption);
    p->set_meter(0);
  }
}

WriterState Begin_Writer(const std::string& caption, int RunMode, std::int16_t IECHO) {
  WriterState state;
  state.RunMode = RunMode;
  state.IECHO = IECHO;
  // Comes after the run mode is set, because begin() chooses the dialog by it.
  state.begin(caption);
  return state;
}

void WriterState::step() {
  ProgressDone += 1;
  float percent = 100;
  // A total of 0 skips the division and shows 100. More steps than announced are held at 100 as
  // well: 3 of 2 does not pass the end of the meter.
  if (ProgressTotal != 0) percent = std::floor(ProgressDone / ProgressTotal * 100.0f);
  if (percent > 100) percent = 100;
  if (WriterProgress* p = Run_Progress(RunMode)) p->set_meter(percent);
}

namespace {

// If either start is 0, both become 1: column 0 with row 5 starts at column 1, row 1. The
// arguments are references, so the caller's variables change too.
void normalise_first(int& firstColumn, int& firstRow) {
  if (firstColumn == 0 || firstRow == 0) {
    firstColumn = 1;
    firstRow = 1;
  }
}

// Pads but never cuts: "12" in 3 columns gets one blank, while a text longer than the width goes
// in whole and shifts what follows.
void append_right(std::string& out, const std::string& text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void append_right(std::string& out, const char* text, std::size_t size, std::size_t width) {
  if (size < width) out.append(width - size, ' ');
  out.append(text, size);
}

// The signed form (a blank in front of a value of 0 or more) right-aligned.
void append_signed_right(std::string& out, float value, std::size_t width) {
  const std::size_t at = out.size();
  // The number is written straight into the string. The extra room is for a number wider than its
  // column, and the second resize trims the string to the length really used.
  out.resize(at + width + kNumberTextMax + 16);
  out.resize(at + write_signed_right(value, width, out.data() + at));
}

// A cell of the free layout at p: a blank, then the signed form
// right-aligned in 13 columns, as append_signed_right writes it.
inline char* put_signed_cell(char* p, float value) {
  *p++ = ' ';
  return p + write_signed_right(value, 13, p);
}

// The parameter marker of a cell, or an empty text when it has none.
std::string marker_for(float parameterValue, int RunMode, TemplateParameters& markers) {
  // The 14 is the width of a free cell, one blank and 13 columns, so a marker takes exactly the
  // place of a number.
  return Parameter_Marker(parameterValue, RunMode, 14, markers);
}

// Rows of a layer, each starting on a new line, 20 fields a line.
template <class Field>
void write_rows(EngineFile& file, int firstColumn, int firstRow, int lastColumn, int lastRow,
                Field&& field) {
  std::string& out = file.text();
  for (int row = firstRow; row <= lastRow; ++row) {
    int c = 0;
    for (int col = firstColumn; col <= lastColumn; ++col) {
      field(out, row, col);
      // The count restarts after a full line, so the test after the loop adds no empty line: 40
      // columns give two lines, 45 give three.
      if (++c == 20) {
        out += kLineEnd;
        c = 0;
      }
    }
    if (c != 0) out += kLineEnd;
    file.spill();
  }
}

}  // namespace

// The width must match the format in the control record before it, since no separator is added: 7
// in width 3 is two blanks and the digit.
void Print_Layer_Fixed(EngineFile& file, WriterState& state, int width, int lastColumn,
                       int lastRow, LayerView layer, int& firstColumn, int& firstRow) {
  normalise_first(firstColumn, firstRow);
  const auto w = static_cast<std::size_t>(width);
  write_rows(file, firstColumn, firstRow, lastColumn, lastRow, [&](std::string& out, int row, int col) {
    char buf[kNumberTextMax];
    append_right(out, buf, write_plain_form(layer.at(row, col), buf), w);
  });
  state.step();
}

void Print_Layer_Free(EngineFile& file, WriterState& state, int lastColumn, int lastRow,
                      LayerView layer, bool templateSwitch, int& firstColumn, int& firstRow,
                      LayerView parameters, TemplateParameters* markers) {
  normalise_first(firstColumn, firstRow);
  // Markers need all of these at once: the template switch, a marker table, parameter numbers for
  // the layer, and a PEST or UCODE run. Otherwise the plain numbers are printed.
  const bool marking = templateSwitch && markers && !parameters.values.empty() &&
                       (state.RunMode == 2 || state.RunMode == 6);
  if (!marking) {
    // Without markers every cell has the same form: each row is built in one
    // buffer and appended once, which keeps the per-cell work to the number.
    std::string& out = file.text();
    // Held at 0 because a negative count would turn into a huge size below.
    const int columns = std::max(lastColumn - firstColumn + 1, 0);
    // Room for each cell's blank and number, two bytes for each line end, and some to spare. For
    // 45 columns 45 / 20 + 1 gives three line ends. The cells are written without a bounds check,
    // so a wider cell form needs a larger buffer here.
    std::vector<char> line(static_cast<std::size_t>(columns) * (14 + kNumberTextMax) +
                           static_cast<std::size_t>(columns / 20 + 1) * 2 + 16);
    for (int row = firstRow; row <= lastRow; ++row) {
      char* p = line.data();
      int c = 0;
      for (int col = firstColumn; col <= lastColumn; ++col) {
        p = put_signed_cell(p, layer.at(row, col));
        if (++c == 20) {
          *p++ = '\r';
          *p++ = '\n';
          c = 0;
        }
      }
      if (c != 0) {
        *p++ = '\r';
        *p++ = '\n';
      }
      out.append(line.data(), static_cast<std::size_t>(p - line.data()));
      file.spill();
    }
    state.step();
    return;
  }
  write_rows(file, firstColumn, firstRow, lastColumn, lastRow, [&](std::string& out, int row, int col) {
    if (marking) {
      // An empty marker means that the cell has no active parameter, and its number is printed
      // instead. A marker brings its own leading blank.
      std::string marker = marker_for(parameters.at(row, col), state.RunMode, *markers);
      if (!marker.empty()) {
        out += marker;
        return;
      }
    }
    out += ' ';
    append_signed_right(out, layer.at(row, col), 13);
  });
  state.step();
}

// The format repeats at most 20 fields, as the row printing does: 45 columns with "I3" give
// "(20I3)", 7 give "(7I3)". Changing one limit without the other would make the format disagree
// with the lines. With the echo off, -1 replaces the print code.
void Print_Array_Control_Record(EngineFile& file, const WriterState& state, int LOCAT,
                                int IPRN, int count, const std::string& format) {
  std::string& out = file.text();
  append_right(out, integer_text(LOCAT), 10);
  append_right(out, "1", 10);
  append_right(out, "(" + std::to_string(count < 20 ? count : 20) + format + ")", 20);
  append_right(out, integer_text(state.IECHO ? IPRN : -1), 10);
  out += "  ";
  out += state.ArrayLabel;
  out += kLineEnd;
}

void Print_Labelled_Vector(EngineFile& file, WriterState& state, const std::string& label, int LOCAT,
                           int count, std::span<const float> values) {
  // The label stays in the state after the call, so the next array must set its own.
  state.ArrayLabel = label;
  Print_Array_Control_Record(file, state, LOCAT, 0, count, "G14.0");
  int first = 0;
  Print_Vector_Free(file.text(), count, values, first);
}

// Also updates the table: with rows 1 and 3 active, their indexes become 1 and 2 and NPER becomes
// 2. Inactive rows keep the index they had.
ActivePeriods Count_Active_Periods(TimeTable& table) {
  ActivePeriods a;
  double total_time = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    if (table.PERIOD_ACTIVE[static_cast<std::size_t>(p)] == 0) continue;
    ++a.ACTIVE_PERIOD_COUNT;
    table.PERIOD_INDEX[static_cast<std::size_t>(p)] = a.ACTIVE_PERIOD_COUNT;
    total_time += table.PERLEN[static_cast<std::size_t>(p)];
    // Held at the 32-bit limit rather than wrapping around.
    double steps = round_half_even(static_cast<double>(a.TOTAL_STEPS) + table.NSTP[static_cast<std::size_t>(p)]);
    a.TOTAL_STEPS = steps >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(steps);
  }
  table.TOTAL_TIME = total_time;
  table.NPER = a.ACTIVE_PERIOD_COUNT;
  return a;
}

// A positive result is the period's own record, -1 means that an earlier period supplies the data,
// and 0 means there is none. If period 3 maps to period 1 and that has a record, the result is -1.
std::int16_t Get_Period_Data_State(const DataTypeReader& file, int p) {
  const int m = file.period_map(p);
  if (m < 1 || m > p) return 0;
  const int r = file.own_record(m);
  if (r == 0) return 0;
  return m < p ? std::int16_t{-1} : static_cast<std::int16_t>(r);
}

std::int16_t Get_Period_Data_State(const FileContext& ctx, int code, int p) {
  const DataTypeReader file(ctx, code);
  return Get_Period_Data_State(file, p);
}

// Sorting must come first, as unique() removes just neighbouring duplicates: 5, 2, 5 becomes 2, 5.
void Sort_Codes(std::vector<int>& codes) {
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

std::string First_File_Problem(std::initializer_list<const DataTypeReader*> files) {
  for (const DataTypeReader* f : files)
    if (f && !f->problem().empty()) return f->problem();
  return {};
}

// The counts must have been filled by Count_Package_Cells. Both results are -1 when the period has
// no record of its own, whether it reuses earlier data or has none.
void Get_Period_Entry_Count(const DataTypeReader& key, int p, const PeriodCellCounts& PeriodCellCount,
                            std::int32_t& count, std::int16_t& supplier) {
  if (Get_Period_Data_State(key, p) > 0 && static_cast<std::size_t>(p) < PeriodCellCount.size()) {
    count = PeriodCellCount[static_cast<std::size_t>(p)];
    supplier = static_cast<std::int16_t>(p);
  } else {
    count = -1;
    supplier = -1;
  }
}

// Counts the cells where both the key value and IBOUND are non-zero. The maximum is only ever
// raised, so the caller sets its start value and may carry it over several calls. A failed read
// does not stop the count; the first failure is returned. The bound buffer must be at least as
// long as the data buffer.
FileResult Count_Package_Cells(DataTypeReader& key, DataTypeReader& ibound, int nper, int nlay,
                               std::int32_t& maximum, PeriodCellCounts& PeriodCellCount,
                               std::span<float> data, std::span<float> bound) {
  FileResult first;
  auto keep = [&](const FileResult& r) {
    if (!r.ok && first.ok) first = r;
  };
  if (PeriodCellCount.size() < static_cast<std::size_t>(kMaxPeriods + 1))
    PeriodCellCount.resize(static_cast<std::size_t>(kMaxPeriods + 1), 0);
  for (int p = 1; p <= nper && p <= kMaxPeriods; ++p) {
    // Periods without their own record are passed over, and their entries in the counts stay as
    // they were.
    if (Get_Period_Data_State(key, p) <= 0) continue;
    std::int32_t n = 0;
    for (int k = 1; k <= nlay; ++k) {
      keep(key.read_layer(p, k, data, 0.0f));
      keep(ibound.read_layer(1, k, bound, 0.0f));
      for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] != 0 && bound[i] != 0) ++n;
    }
    PeriodCellCount[static_cast<std::size_t>(p)] = n;
    if (n > maximum) maximum = n;
  }
  return first;
}

void Print_Layer_Flags(std::string& out, int nlay, const std::function<int(int)>& flag) {
  for (int k = 1; k <= nlay; ++k) {
    Print_Field(out, 2, flag(k), 0);
    // The second condition avoids an empty line when there are exactly 40 layers; with 41 the last
    // flag starts a new line.
    if (k == 40 && nlay > 40) out += kLineEnd;
  }
  out += kLineEnd;
}

// Rounds halves to even, so 2.6 is parameter 3 and 0.5 is none. Numbers beyond the table also give
// 0, which keeps the result usable as an index.
int Template_Parameter(float parameterValue) {
  const double n = round_half_even(parameterValue);
  return n >= 1 && n <= TemplateParameters::kCount ? static_cast<int>(n) : 0;
}

std::string Parameter_Marker(float parameterValue, int RunMode, int field, TemplateParameters& markers) {
  const int n = Template_Parameter(parameterValue);
  if (n == 0) return {};
  const auto p = static_cast<std::size_t>(n);
  const std::string name = "P" + std::to_string(n);
  std::string m;
  if (RunMode == 2 && markers.pest_active[p]) {
    // " # P12" filled with blanks to the field less its closing "#".
    m = " # " + name;
    m.resize(static_cast<std::size_t>(field - 1), ' ');
    m += '#';
    markers.pest_used[p] = true;
  } else if (RunMode == 6 && markers.ucode_active[p]) {
    // The token: "!P12" filled with "," and closed by "!", 13 wide in the
    // 14 and 15 character fields and 10 wide in a 10 character field; a
    // width forced on the parameter is right-aligned with blanks instead.
    int width = field >= 14 ? 13 : 10;
    // A forced width beyond the limit is ignored. In a 14 character field, width 8 for parameter
    // 12 gives six blanks and "!P12,,,!".
    if (markers.ucode_forced_width[p] > 0 && markers.ucode_forced_width[p] <= width)
      width = markers.ucode_forced_width[p];
    std::string token = "!" + name;
    token.resize(static_cast<std::size_t>(width - 1), ',');
    token += '!';
    m = std::string(static_cast<std::size_t>(field - width), ' ') + token;
    markers.ucode_used[p] = true;
    markers.ucode_width[p] = static_cast<std::int16_t>(width);
    // Bit 1 records a width of 10 and bit 2 any other, so a parameter used in both ways ends with
    // 3. The field above keeps just the latest width.
    markers.ucode_widths_seen[p] |= width == 10 ? 1 : 2;
  } else {
    return {};
  }
  markers.TemplateHasParameters = true;
  return m;
}

// "Well File" becomes "Well Template File"; a caption without that exact ending is returned
// unchanged. The length is tested first because the subtraction would wrap on a shorter text.
std::string Template_Caption(const std::string& caption) {
  const std::string file = " File";
  if (caption.size() < file.size() || caption.compare(caption.size() - file.size(), file.size(), file) != 0)
    return caption;
  return caption.substr(0, caption.size() - file.size()) + " Template File";
}

// The "#" announced here is the delimiter that Parameter_Marker puts around PEST names. PEST
// expects this header on the first line, so it goes in before any other text.
void Begin_Template(std::string& out, int RunMode) {
  if (RunMode != 2) return;
  out += "ptf #";
  out += kLineEnd;
}

// Both the period and the step must qualify. With IPERIOD 3 and 10 periods these are 1, 3, 6, 9
// and 10; an interval of 0 leaves just the last one and also keeps the remainder from dividing by
// zero.
bool Is_Output_Time(const OutputControlSettings& oc, int a, int nper, int s, bool lastStep) {
  const bool period = oc.IPERIOD == 0 ? a == nper : (a % oc.IPERIOD == 0 || a == 1 || a == nper);
  const bool step = oc.ISTEP == 0 ? lastStep : (s % oc.ISTEP == 0 || s == 1 || lastStep);
  return period && step;
}

}  // namespace aq
