#pragma once
// Data type files: one binary file per data type code with the cell values of
// up to 1000 stress periods. Layout (little-endian, offsets from 0):
//   0..1999     period map: entry p names the period whose data period p uses
//   2000..3999  record table: entry p is the record (from 1) of period p's own
//               data, 0 when it has none
//   4000..      records in the order they were first written; a record is
//               Lc layers of NROW x NCOL floats, rows then columns.
// The grid dimensions are the model's; the file holds none. Only one layer of
// one code is read or written at a time.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"

namespace aq {

constexpr int kMaxPeriods = 1000;
constexpr std::int64_t kDataHeaderBytes = 4000;

// What the file routines need of the open model and the data editor.
struct FileContext {
  std::filesystem::path model_base;  // the model file path without ".aq5"
  int NCOL = 0;
  int NROW = 0;
  int NLAY = 0;
  bool RefineSingleLayer = false;  // grid refinement: every code holds one layer
  bool ZonesAllowed = true;        // the edited data set takes zones
};

// Outcome of a file routine. When ok is false, message says in the program's
// words what went wrong, and the routine has shown it (see Report); the files
// are as they were before the call.
struct FileResult {
  bool ok = true;
  std::string message;
};

// Whether a routine shows its failure in a message box itself (Show) or
// leaves that to its caller (Quiet), which then reports once for a whole
// operation with Report_File_Problem.
enum class Report { Show, Quiet };

// Shows the message of a failed result; nothing for a good one.
void Report_File_Problem(const FileResult& result);

// The result, its failure shown first when report is Show.
template <class R>
R reported(R result, Report report) {
  if (report == Report::Show) Report_File_Problem(result);
  return result;
}

struct CreateResult : FileResult {
  bool created = false;
};

struct CellResult : FileResult {
  float value = 0.0f;
  bool found = false;  // the file exists
};

// The transient-data editor's view of one file, indexed by period 1..1000
// (entry 0 unused).
struct PeriodChoices {
  // -1 when the period has a record of its own, else 0.
  std::array<std::int16_t, kMaxPeriods + 1> PeriodHasData{};
  // -1 the period uses its own data, -2 it has its own but uses an earlier
  // period's, 0 it has none. Anything but -1 uses the latest earlier period
  // with -1, or period 1.
  std::array<std::int16_t, kMaxPeriods + 1> PeriodUse{};
};

// The choices the "Temporal Data" dialog shows and changes (one per program).
extern PeriodChoices TemporalDataChoices;

// IBOUND and ICBUND of one layer in stress period 1, with a border of
// inactive cells: index (row 0..NROW+1, column 0..NCOL+1).
struct BoundaryLayers {
  int NCOL = 0;
  int NROW = 0;
  std::vector<float> LayerIbound;
  std::vector<float> LayerIcbund;
  float ibound(int row, int column) const { return LayerIbound[index(row, column)]; }
  float icbund(int row, int column) const { return LayerIcbund[index(row, column)]; }
  std::size_t index(int row, int column) const {
    return std::size_t(row) * std::size_t(NCOL + 2) + std::size_t(column);
  }
};

// The file routines' view of the open model.
FileContext File_Context(const std::filesystem::path& model_base, const ModelRecord& record);

// Layers per record of a code: 1 for a single-layer code or while
// RefineSingleLayer is set, NLAY otherwise.
int Layers_Per_Record(const FileContext& ctx, int code);

// The hourglass pointer: Create_Data_File, Backup_Data_File and
// Copy_Period_Data show it while they work; callers of the layer routines
// that want it hold a platform::WaitCursor.

// Fills values (NROW x NCOL, row by row) with a layer of a stress period, or
// with default_value when the file does not exist or the period has no data.
// A damaged file gives a message and the default values.
FileResult Read_Layer_Data(const FileContext& ctx, int code, int period, int layer, std::span<float> values,
                           float default_value, Report report = Report::Show);

FileResult Write_Layer_Data(const FileContext& ctx, int code, int period, int layer,
                            std::span<const float> values, Report report = Report::Show);

// One cell (column, row, layer from 1).
CellResult Read_Cell_Value(const FileContext& ctx, int code, int period, int column, int row, int layer,
                           float default_value, Report report = Report::Show);

// Creates a missing file with every cell of stress period 1 equal to value;
// an existing file is left alone (created = false).
CreateResult Create_Data_File(const FileContext& ctx, int code, float value, Report report = Report::Show);

// Repairs the period maps of every existing array file; called when a model
// is opened. Returns one message per file it could not repair.
std::vector<std::string> Normalize_Period_Maps(const FileContext& ctx, Report report = Report::Show);

// The edit backup of a code before an edit session: an array code's file
// (created with value when missing) is copied to model base + ".T" + code; a
// zone code's file goes to the zone working copy ".{Z}".
FileResult Backup_Data_File(const FileContext& ctx, int code, float value, Report report = Report::Show);

// Puts the edit backup of an array code back and deletes it. A missing
// backup is no failure.
FileResult Restore_Data_File(const FileContext& ctx, int code, Report report = Report::Show);

// Copies every layer of the codes, and the zones of the zone working copy,
// from one stress period to another.
FileResult Copy_Period_Data(const FileContext& ctx, std::span<const int> codes, int from, int to,
                            Report report = Report::Show);

FileResult Load_Period_Map(const FileContext& ctx, int code, PeriodChoices& choices,
                           Report report = Report::Show);

// Writes the period map of every code from PeriodUse; record tables stay.
FileResult Save_Period_Maps(const FileContext& ctx, std::span<const int> codes, const PeriodChoices& choices,
                            Report report = Report::Show);

// The boundary layers of layer current_layer. A boundary that is not shown
// (its Grid menu item unchecked) reads as all 1 unless it is the data being
// edited. The caller copies the edited one into its value set when
// current_data_type is 5 or 40.
BoundaryLayers Load_Boundary_Layers(const FileContext& ctx, int current_layer, int current_data_type,
                                    bool ibound_shown, bool icbund_shown);

// A data type file kept open while a writer reads many of its layers: the
// period tables are read once, and every layer read uses the same handle.
// A missing file has no data in any period and reads as default values.
class DataTypeReader {
 public:
  DataTypeReader(const FileContext& ctx, int code);
  ~DataTypeReader();
  DataTypeReader(const DataTypeReader&) = delete;
  DataTypeReader& operator=(const DataTypeReader&) = delete;

  // Empty, or why the file could not be read (a missing file is no problem).
  const std::string& problem() const { return problem_; }
  bool exists() const { return exists_; }
  // Entry p (1..1000) of the period map and of the record table; 0 for a
  // missing or damaged file and for entries outside 1..1000.
  int period_map(int period) const;
  int own_record(int period) const;

  // As Read_Layer_Data, without a message box: values of a layer of a
  // stress period, default_value where the period has no data.
  FileResult read_layer(int period, int layer, std::span<float> values, float default_value);
  // The layer of the record the period holds as its own, also where its
  // map shows an earlier period's data; default_value when it has none.
  FileResult read_own_layer(int period, int layer, std::span<float> values, float default_value);

 private:
  // own: the period's own record, else the one its map shows.
  FileResult read_period_layer(bool own, int period, int layer, std::span<float> values, float default_value);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string problem_;
  bool exists_ = false;
};

// A data type file written anew, whole, on the grid of ctx, into the file
// new_file beside it, which the caller puts in place with the other files
// of the change (the grid refinement carries every file of the model to the
// new grid this way, so that no file holds layers of two grids). The old
// file is opened for update first: a write-protected file is not replaced.
// The new file has the period tables of the old one, and every record keeps
// its number; a record that no period holds as its own is not written.
class DataFileRewrite {
 public:
  DataFileRewrite(const FileContext& ctx, int code, const std::filesystem::path& new_file);
  // Without finish() the new file goes.
  ~DataFileRewrite();
  DataFileRewrite(const DataFileRewrite&) = delete;
  DataFileRewrite& operator=(const DataFileRewrite&) = delete;

  // Empty, or why the file cannot be written anew; after a failure every
  // call fails with it.
  const std::string& problem() const;
  // Layer (from 1) of the record that the period holds as its own.
  FileResult write_layer(int period, int layer, std::span<const float> values);
  // Closes the new file, whole; it stays for the caller.
  FileResult finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace aq
