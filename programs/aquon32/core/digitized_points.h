#pragma once
// The digitized points of a model: measured values placed on the worksheet,
// each with its layer, kept in the text files <model>.d97 (committed) and
// <model>.{d} (the working copy while the points are edited).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aq {

struct DigitizedPoints {
  static constexpr int kMaxPoints = 10000;
  std::int16_t count = 0;
  // Points 1..count in use; element 0 unused.
  std::vector<float> X = std::vector<float>(kMaxPoints + 1);
  std::vector<float> Y = std::vector<float>(kMaxPoints + 1);
  std::vector<float> Z = std::vector<float>(kMaxPoints + 1);
  std::vector<std::int16_t> Layer = std::vector<std::int16_t>(kMaxPoints + 1);
};

extern DigitizedPoints Digitized;

// The count line (" 3 ") and one line per point: Layer, X, Y, Z in print
// zones of 14 columns.
std::string Digitized_Points_Text(const DigitizedPoints& points);

// Reads the count (at most 10000) and the points by list input. A file that
// ends early or holds a value that is not a number keeps the points read in
// full before it and gives a message about the file at path.
std::string Parse_Digitized_Points(std::string_view text, const std::filesystem::path& path,
                                   DigitizedPoints& points);

// Reads the working copy; a missing file gives no points. Empty or a message.
std::string Read_Digitized_Points(DigitizedPoints& points, const std::filesystem::path& path);
// Writes the points into the working copy, replacing it. The data editor
// calls it only while the digitizer's points (code 97) are edited. Empty or a
// message.
std::string Write_Digitized_Points(const DigitizedPoints& points, const std::filesystem::path& path);

}  // namespace aq
