#pragma once
// The output times file <model>.prs of the transport output control: the
// count NPRS on the first line (a printed integer), then NPRS times, one a
// line. Readers take free-format items separated by line ends, blanks or
// commas. The basic transport writers read it again before each run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace aq {

struct OutputTimes {
  std::int16_t NPRS = 0;
  std::vector<float> TIMPRS;  // NPRS times when NPRS >= 1
};

std::filesystem::path Output_Times_Path(const std::filesystem::path& model_base);
// A missing file gives NPRS 0; times the file lacks read as 0.
OutputTimes Read_Output_Times(const std::filesystem::path& path);
std::string Output_Times_Text(const OutputTimes& t);
// Empty, or the message when the file could not be written.
std::string Write_Output_Times(const OutputTimes& t, const std::filesystem::path& path);

}  // namespace aq
