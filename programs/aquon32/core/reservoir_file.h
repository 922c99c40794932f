#pragma once
// The reservoir stage-time file (the model path with ".RES"): a heading line,
// then for each of the 20 reservoirs a description line and its time-stage
// pairs, one pair a line in list form (200 pairs, 100 in the older form).
// The stage-time table dialog edits it; the reservoir package writer reads it.
#include <array>
#include <filesystem>
#include <string>

namespace aq {

inline constexpr int kReservoirs = 20;
inline constexpr int kReservoirPairs = 200;

// The stage-time tables of the reservoirs, 1-based (element 0 unused).
struct ReservoirTables {
  std::array<std::string, kReservoirs + 1> Description;
  // Time(k, r), Stage(k, r): pair k of reservoir r.
  std::array<std::array<float, kReservoirs + 1>, kReservoirPairs + 1> Time{};
  std::array<std::array<float, kReservoirs + 1>, kReservoirPairs + 1> Stage{};
};

inline constexpr const char* kReservoirFileHeader = "AQUON5000_RESERVOIR_FILE";
inline constexpr const char* kOldReservoirFileHeader = "AQUON4000_RESERVOIR_FILE";

enum class ReservoirFileRead { Missing, NotStageTime, Read };

// Reads a stage-time file into the tables without clearing them first: an
// older file replaces the descriptions and pairs 1..100 and leaves the rest.
// A file that ends early or holds unreadable numbers keeps what was read.
ReservoirFileRead Read_Reservoir_File(const std::filesystem::path& path, ReservoirTables& tables);
// Writes the whole file in the current layout (4021 lines); empty or a
// message for the user.
std::string Write_Reservoir_File(const std::filesystem::path& path, const ReservoirTables& tables);

// A description as it is stored: line breaks become blanks, so the file
// keeps one line per reservoir.
std::string Reservoir_Description_Text(const std::string& typed);

}  // namespace aq
