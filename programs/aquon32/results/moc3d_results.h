#pragma once
// MOC3D's text results, "mocconc.asc" (concentrations) and "mocvel.asc"
// (velocities): the elapsed times of their blocks, and one layer of the
// transport subgrid at one time read into a layer array of the whole grid.
// Also the name of an MT3DMS species' concentration file.
//
// A block begins with a header line: "SUMTCH" (concentrations) or "TOTIM"
// (velocities, with the component's label) followed by the elapsed time,
// and "SUBGRID LAYER" followed by the layer within the next five
// characters. The subgrid's values follow row by row, separated by blanks,
// commas or line ends.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/results/laheyin95.h"
#include "aquon32/results/result_time_lists.h"

namespace aq {

inline constexpr std::string_view kMoc3dConcFile = "mocconc.asc";
inline constexpr std::string_view kMoc3dVelocityFile = "mocvel.asc";

// The velocity components' labels.
inline constexpr std::string_view kVelocityInColumn = "VEL. IN COLUMN";
inline constexpr std::string_view kVelocityInRow = "VEL. IN ROW";
inline constexpr std::string_view kVelocityInLayer = "VEL. IN LAYER";

// The distinct elapsed times in file order (a time equal to the one listed
// last is not listed again). A missing file lists nothing; with
// show_messages it beeps and explains how to make MOC3D write the file.
TimeListing List_Moc3d_Conc_Times(const std::filesystem::path& path, bool show_messages);
TimeListing List_Moc3d_Velocity_Times(const std::filesystem::path& path, bool show_messages);

// A concentration file read block after block: each read goes on from where
// the last one stopped, so a caller that asks for blocks in file order reads
// the file once. A block before the current place is not found.
class Moc3dConcFile {
 public:
  bool open(const std::filesystem::path& path);
  bool is_open() const { return open_; }
  std::string_view rest() const { return std::string_view(text_).substr(pos_); }
  void advance(std::size_t n) { pos_ += n; }
  void to_end() { pos_ = text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

// Layer array: NCOL x NROW floats, row 1 first, columns fastest. Cells of
// the subgrid take the block's values; the other cells take the outside
// concentration of that subgrid layer. A block that is not there, or that
// ends before its last value, leaves the array as it was (success false).
// sequential: a file the caller keeps open, or null to read the file at
// path from its start.
ResultRead Read_Moc3d_Conc(float time, int layer, const std::filesystem::path& path,
                           const Moc3dSettingsRecord& settings, int NCOL, int NROW, std::span<float> layer_array,
                           bool show_messages, Moc3dConcFile* sequential = nullptr);

// One velocity component (kVelocityInColumn, ...): cells outside the subgrid
// read 0.
ResultRead Read_Moc3d_Velocity(float time, int layer, const std::filesystem::path& path,
                               std::string_view component, const Moc3dSettingsRecord& settings, int NCOL,
                               int NROW, std::span<float> layer_array, bool show_messages);

// "mt3d" + the species number in three digits + ".ucn" (7 gives
// "mt3d007.ucn"); empty for a number of more than three digits or below 0.
std::string Get_Ucn_File_Name(int species);

}  // namespace aq
