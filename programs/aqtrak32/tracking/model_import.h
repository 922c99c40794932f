#pragma once
// Loading a flow model that exists only as MODFLOW and MODPATH files: the
// name file, the main data file (grid, layer types, elevations, IBOUND,
// porosity, stress periods) and the list and recharge package files, read
// again whenever the current stress period needs them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// A field is a maximal run of characters none of which is in separators;
// only_first stops after the first field. At most 100 fields.
std::vector<std::string> Split_Fields(std::string_view text, std::string_view separators, bool only_first = false);

// Free-format reading of a package or data file: items separated by blanks,
// commas or line ends, and whole lines. A missing item or a value without a
// number throws ReadError.
struct ReadError {
  std::string what;
};
class TextReader {
 public:
  explicit TextReader(std::string text) : text_(std::move(text)) {}
  // The next item; a line end after it (blanks between) is passed too.
  std::string item();
  double number();  // the next item's leading number
  // The rest of the current line, without its line end.
  std::string line();
  bool at_end() const { return pos_ >= text_.size(); }
  // The line (from 1) where the last item began: line ends passed before
  // it, plus one.
  int line_number() const;

 private:
  std::string text_;
  std::size_t pos_ = 0;
  std::size_t item_start_ = 0;
};

// A 2-D array indexed (column 0..C, row 0..R).
struct PlaneArray {
  int columns = 0, rows = 0;
  std::vector<float> values;
  void resize(int c, int r) {
    columns = c;
    rows = r;
    values.assign(std::size_t(c + 1) * std::size_t(r + 1), 0.0f);
  }
  float& operator()(int c, int r) { return values[std::size_t(r) * (columns + 1) + c]; }
  float operator()(int c, int r) const { return values[std::size_t(r) * (columns + 1) + c]; }
};

// One array control record and its data: CONSTANT (or 0), INTERNAL, a unit
// number (data follow), OPEN/CLOSE (data from the named file, relative to
// folder) and EXTERNAL (nothing read, the array stays 0). A factor of 0
// leaves the values unscaled.
void Read_Model_Array(TextReader& in, const std::filesystem::path& folder, PlaneArray& array, int c, int r);

// Reads the name file into model.Imported and the result file paths. False,
// after the name-file message, when a needed file is not listed or missing.
bool Read_Import_Name_File(TrackModel& model, const std::filesystem::path& path);

// Reads the main data file and sizes every model array. Empty on success,
// otherwise the message of what could not be read (what was read stays).
std::string Read_Main_Data_File(TrackModel& model);

// WEL, RIV, STR, DRN, GHB or CHD values of one layer for stress period KPER.
bool Read_Boundary_Package(const TrackModel& model, const std::string& key, PlaneArray& values, int layer);
// The recharge flow of each cell for stress period KPER (key "RCH").
bool Read_Recharge_Package(const TrackModel& model, const std::string& key, CellArray<float>& flow);
// SINK_FLAG for KPER from the list packages.
void Mark_Imported_Sink_Cells(TrackModel& model);

// What the import asks of the main window; every member may be empty.
struct ImportView {
  std::function<void(int step)> progress;  // 0..5
  std::function<void(const std::string& caption)> caption;
  std::function<void()> set_defaults;
};

// The import after the name file was chosen. False when the name file
// failed; the previous model's names are then back.
bool Import_Pathline_Model(TrackModel& model, const std::filesystem::path& name_file, const ImportView& view = {});

}  // namespace aqtrak
