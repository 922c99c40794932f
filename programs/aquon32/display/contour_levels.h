#pragma once
// The contour-level table: the values at which a layer is contoured, each
// with its line colour, the colour of the band above it and its label
// settings; its defaults, the colour ramp over it, and the two files that hold
// it: the binary contour level file beside the model (<model>.ctr) and the
// contour text files (*.ctf) that the user saves and loads. Both graphical
// programs use these routines with their own table.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"

namespace aq {

struct ContourLevel {
  float Level = 0;
  std::int32_t LineColor = 0;  // red + 256 green + 65536 blue
  std::int32_t FillColor = 0;  // the band from this level up to the next one
  std::int16_t Labeled = 0;    // 1: the lines carry labels
  float LabelHeight = 0;       // model length units
  float LabelSpacing = 0;      // model length units, along the line
  // Unused fields, kept as read so that a file is written back unchanged.
  std::int16_t Reserved1 = 0;
  std::array<std::uint8_t, 4> Reserved2{};
  std::int16_t Reserved3 = 0;
  // The four bytes more of a 34-byte record, kept as read; the programs
  // write 30-byte records, without them.
  std::array<std::uint8_t, 4> Reserved4{};

  friend bool operator==(const ContourLevel&, const ContourLevel&) = default;
};

// Records 0..count: a table of count + 1 levels.
using ContourLevels = std::vector<ContourLevel>;

// The main program's contour state (one per program).
struct ContourState {
  ContourLevels ContourLevelTable;
  std::int16_t ContourValueSet = 0;      // value set contoured and filled, from 1; 0 none
  std::int16_t ContourVisible = 0;       // -1: contours are drawn
  std::int16_t RangeIgnoreInactive = 0;  // 1: the level range skips inactive cells
  int ContourLevelCount() const { return static_cast<int>(ContourLevelTable.size()) - 1; }
};

extern ContourState Contours;

// The record sizes of the contour level file: both programs write 30-byte
// records; files of earlier pathline program versions hold 34-byte ones.
inline constexpr int kContourRecordBytes = 30;
inline constexpr int kPathlineContourRecordBytes = 34;

// The grid's diagonal: default label heights are a hundredth of it, spacings
// a tenth.
float Grid_Diagonal(float x_edge_last, float y_edge_last);

// count + 1 levels from first, each the previous plus step (accumulated in
// single precision), all labelled, black, with label height diagonal / 100
// and spacing diagonal / 10; the other fields 0.
ContourLevels Even_Contour_Levels(float first, float step, int count, float diagonal);
// The eleven default levels over the range min..max.
ContourLevels Default_Contour_Levels(float min, float max, float diagonal);

// Spreads the line colours (target 0, MinContour to MaxContour) or the fill
// colours (target 1, MinFill to MaxFill) linearly over the table, channel by
// channel; another target, or a table of one level, changes nothing.
void AssignColor(ContourLevels& table, int target, const ColorSettings& colours);

// The contour level file path of a model: the model path with ".ctr" in
// place of its last four characters.
std::filesystem::path Contour_Level_File_Path(const std::filesystem::path& model_path);

struct ContourFileResult {
  bool ok = false;
  std::string problem;  // why the file was refused; empty when it is missing or was read
};

// Reads the count and records 0..count of either record size; bytes behind
// them are ignored. The records are read as 30-byte ones unless only the
// 34-byte reading gives sound records, whatever the file's length. A count
// that is negative or larger than the records the file holds in either
// size, or a level that is not a finite number, is refused with a message
// naming the file, and the table is not touched.
ContourFileResult Read_Contour_Level_File(const std::filesystem::path& path, ContourLevels& table);
// Writes the count and the records to a new file that then takes the old
// one's place. Empty, or a message when the file cannot be written.
std::string Write_Contour_Level_File(const std::filesystem::path& path, const ContourLevels& table,
                                     int record_bytes = kContourRecordBytes);

// The first line of a contour file.
inline constexpr const char* kContourFileMagic = "AQUON5000_CONTOUR_FILE";

// The contour file's text: the magic line, the count with four zeros, one
// line per level; items in print zones of 14 columns, lines ended by CR LF.
std::string Contour_File_Text(const ContourLevels& table);
// Empty, or a message when the file cannot be written.
std::string Write_Contour_File(const std::filesystem::path& path, const ContourLevels& table);

enum class ContourFileStatus { Read, NotContourData, Damaged, Unreadable };
struct ContourTextResult {
  ContourFileStatus status = ContourFileStatus::Unreadable;
  std::string problem;  // the message for the user when not Read
};
// Reads a contour file: its first line, trimmed and in any case, must be the
// magic; the numbers are separated by blanks, commas or line ends; a number
// that cannot be read leaves its field 0. A count that is negative, beyond
// 16 bits or beyond the numbers the file holds is refused; the table is
// replaced only when the file was read.
ContourTextResult Read_Contour_File(const std::filesystem::path& path, ContourLevels& table);

}  // namespace aq
