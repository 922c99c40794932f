#pragma once
// The common output layer of the engine input files: a buffered text file
// that reports failures, the layer writers (20 values a line), the array
// control record, parameter markers of template arrays, the progress of the
// run dialog, and the period questions of the list packages.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"

namespace aq {

// An engine input file being written. Text is appended to text() and goes to
// the file in large blocks; close() says whether every byte reached the disk.
class EngineFile {
 public:
  explicit EngineFile(const std::filesystem::path& path);
  ~EngineFile();
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;

  std::string& text() { return buffer_; }
  // Moves the text gathered so far to the file once it is large.
  void spill() {
    if (buffer_.size() >= kBlock) flush();
  }
  bool is_open() const { return file_ != nullptr; }
  // Flushes and closes; false (with the reason in error()) when the file
  // could not be created or written completely.
  bool close();
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  void flush();
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::string error_;
  bool failed_ = false;
};

// The caption and progress bar of the run dialog that shows the writing.
class WriterProgress {
 public:
  virtual ~WriterProgress() = default;
  virtual void set_caption(const std::string& caption) = 0;
  virtual void set_meter(float percent) = 0;
};

// The run dialogs register their progress display by RunMode (1..6) while
// they are open; RunModes without one show nothing.
void Set_Run_Progress(int RunMode, WriterProgress* progress);
WriterProgress* Run_Progress(int RunMode);

// The writers' shared state of one file: its label of the next array and
// its progress steps.
struct WriterState {
  std::string ArrayLabel;
  float ProgressTotal = 0;
  float ProgressDone = 0;
  std::int16_t IECHO = 0;  // echo arrays into the listing: IPRN as given
  int RunMode = 0;

  // Starts a file: the run dialog chosen by RunMode shows the caption and a
  // meter at 0 (1 MODFLOW, 4 MOC3D, 6 UCODE, any other value PEST).
  void begin(const std::string& caption);
  // One layer written: ProgressDone + 1, the meter shows the percentage.
  void step();
};

// The state of a file about to be written: RunMode and IECHO set, the run
// dialog showing caption and a meter at 0.
WriterState Begin_Writer(const std::string& caption, int RunMode, std::int16_t IECHO = 0);

// The PEST and UCODE parameters that templates may carry (1..150).
struct TemplateParameters {
  static constexpr int kCount = 150;
  std::array<bool, kCount + 1> pest_active{}, pest_used{};
  std::array<bool, kCount + 1> ucode_active{}, ucode_used{};
  // The width of the UCODE marker token last written for a parameter.
  std::array<std::int16_t, kCount + 1> ucode_width{};
  // Each width a parameter's UCODE tokens had (bit 0: 10, bit 1: 13), and the
  // one width all its tokens are to have (0: each field's own).
  std::array<std::uint8_t, kCount + 1> ucode_widths_seen{};
  std::array<std::int16_t, kCount + 1> ucode_forced_width{};
  // A marker was written since the flag was last cleared (by each template).
  bool TemplateHasParameters = false;
};

// The parameter a cell's stored parameter number names: the number rounded
// to the nearest integer (halves to even), 0 unless it lies in 1..150.
int Template_Parameter(float parameterValue);

// The marker of the parameter a stored parameter number names, when that
// parameter is active in the run (2 PEST, 6 UCODE); empty otherwise. field:
// the width of the value field it replaces (14 arrays, 10 list entries, 15
// free-format UCODE list entries). The parameter is marked used.
std::string Parameter_Marker(float parameterValue, int RunMode, int field, TemplateParameters& markers);

// A package writer's caption for its template: "... Package File" becomes
// "... Package Template File".
std::string Template_Caption(const std::string& caption);

// The first line of a template: "ptf #" under PEST, none under UCODE.
void Begin_Template(std::string& out, int RunMode);

// One layer of values, row by row: value (row, column) at
// (row - 1) * ncol + column - 1, rows and columns from 1.
struct LayerView {
  std::span<const float> values;
  int ncol = 0;
  float at(int row, int column) const {
    return values[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncol) +
                  static_cast<std::size_t>(column - 1)];
  }
};

// Rows firstRow..lastRow, columns firstColumn..lastColumn of a layer, each row
// on new lines, 20 values a line, each value's plain form right-aligned in
// width columns; then one progress step. A first column or row of 0 makes
// both 1.
void Print_Layer_Fixed(EngineFile& file, WriterState& state, int width, int lastColumn,
                       int lastRow, LayerView layer, int& firstColumn, int& firstRow);

// As Print_Layer_Fixed with 14-column fields of the signed form. With the
// template switch on, in a PEST (2) or UCODE (6) run, a cell whose parameter
// value names an active parameter gets that parameter's marker instead.
void Print_Layer_Free(EngineFile& file, WriterState& state, int lastColumn, int lastRow,
                      LayerView layer, bool templateSwitch, int& firstColumn, int& firstRow,
                      LayerView parameters = {}, TemplateParameters* markers = nullptr);

// The array control record: LOCAT, CNSTNT 1, FMTIN "(" min(count,20) format
// ")", IPRN (or -1 unless IECHO), two blanks, ArrayLabel.
void Print_Array_Control_Record(EngineFile& file, const WriterState& state, int LOCAT,
                                int IPRN, int count, const std::string& format);

// A labelled vector of a package file: ArrayLabel := label, the control
// record (IPRN 0, "G14.0") and values(1..count) in 14-column fields.
void Print_Labelled_Vector(EngineFile& file, WriterState& state, const std::string& label, int LOCAT,
                           int count, std::span<const float> values);

// The output-time rule of the output control: period a (the running number
// of the active period, of nper) and time step s (lastStep: the period's
// last) save heads and drawdowns when both the period interval and the step
// interval select them. An interval of 0 selects the last period (step)
// only; otherwise its multiples, the first and the last.
bool Is_Output_Time(const OutputControlSettings& oc, int a, int nper, int s, bool lastStep);

// Active periods of the time table.
struct ActivePeriods {
  std::int16_t ACTIVE_PERIOD_COUNT = 0;
  std::int32_t TOTAL_STEPS = 0;
};

// Counts the active periods: their running numbers into PERIOD_INDEX (the
// entries of inactive periods are left as they are), TOTAL_TIME, NPER, and
// the total number of time steps.
ActivePeriods Count_Active_Periods(TimeTable& table);

// ------------------------------------------------ period questions of the list packages

// The data state of stress period p (1..1000) in the data type file of a
// code: 0 when the period has no data, -1 when it uses the data of an earlier
// period, otherwise the record number of its own data. A period that points
// to an earlier period without a record has no data (0); a missing file has
// none in any period.
std::int16_t Get_Period_Data_State(const DataTypeReader& file, int p);
// The same for a file opened, read and closed for this one question.
std::int16_t Get_Period_Data_State(const FileContext& ctx, int code, int p);

// The first problem of the data type files a writer opened (a damaged or
// unreadable file), empty when there is none.
// Puts a list of data type codes in order, each once.
void Sort_Codes(std::vector<int>& codes);

std::string First_File_Problem(std::initializer_list<const DataTypeReader*> files);

// Cell counts of the stress periods that have data of their own (entry p for
// period p, 0..1000), filled by Count_Package_Cells.
using PeriodCellCounts = std::vector<std::int32_t>;
inline PeriodCellCounts New_Period_Cell_Counts() { return PeriodCellCounts(kMaxPeriods + 1, 0); }

// The ITMP question of a list package for stress period p: when the period
// has data of its own, count := PeriodCellCount(p) and supplier := p;
// otherwise (it reuses an earlier period's data, or has none) both are -1.
void Get_Period_Entry_Count(const DataTypeReader& key, int p, const PeriodCellCounts& PeriodCellCount,
                            std::int32_t& count, std::int16_t& supplier);

// Counts, for every stress period 1..nper with data of its own in the key
// file, the cells of all layers whose key value and IBOUND (stress period 1)
// are both non-zero, into PeriodCellCount, and raises maximum to the largest
// count (it is never lowered). data and bound are scratch layers of
// NROW x NCOL values. The result carries the first read failure; a failed
// layer reads as 0.
FileResult Count_Package_Cells(DataTypeReader& key, DataTypeReader& ibound, int nper, int nlay,
                               std::int32_t& maximum, PeriodCellCounts& PeriodCellCount,
                               std::span<float> data, std::span<float> bound);

// One 2-column flag per layer 1..nlay (layer types, density and interbed
// layers), 40 a line: layers 41 on go to a second line.
void Print_Layer_Flags(std::string& out, int nlay, const std::function<int(int)>& flag);

}  // namespace aq
