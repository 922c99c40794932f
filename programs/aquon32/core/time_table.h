#pragma once
// The time table of the model (<model>.TRN): the time unit and, for each of
// up to 1000 stress periods, whether it is active, its length, time steps and
// step multiplier and the transport step settings; with the derived number
// of active periods, their running index and the total simulated time.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

struct TimeTable {
  static constexpr int kPeriods = 1000;
  std::int16_t ITMUNI = 1;
  // Indexed by stress period 1..1000; element 0 unused.
  std::array<std::int16_t, kPeriods + 1> PERIOD_ACTIVE{};
  std::array<float, kPeriods + 1> PERLEN{}, NSTP{}, TSMULT{};
  std::array<float, kPeriods + 1> DT0{};
  std::array<std::int32_t, kPeriods + 1> MXSTRN{};
  std::array<float, kPeriods + 1> TTSMULT{};
  // Derived when the file is read: the running number of each active
  // period (0 for an inactive one), the active periods' count (NPER of the
  // model record) and the sum of their lengths.
  std::array<std::int16_t, kPeriods + 1> PERIOD_INDEX{};
  std::int16_t NPER = 1;
  double TOTAL_TIME = 1;

  TimeTable();
};

// The time table of the open model (one per program).
extern TimeTable Times;

// One active period of length 1 with one step; every other period inactive
// with the same defaults; NPER 1, total time 1.
void Reset_Time_Table(TimeTable& table);

// The file's text: "1000" and ITMUNI in print zones, then three lines for
// each of the 1000 periods.
std::string Time_File_Text(const TimeTable& table);

// Reads the text by list input over the defaults and derives NPER,
// PERIOD_INDEX and TOTAL_TIME. Empty on success, otherwise a message about
// the file at path.
std::string Parse_Time_File(std::string_view text, const std::filesystem::path& path,
                            TimeTable& table);

// Reads <model>.TRN; a missing file gives the defaults. Empty or a message.
std::string Read_Time_File(TimeTable& table, const std::filesystem::path& path);
// Writes <model>.TRN for all 1000 periods, replacing it. Empty or a message.
std::string Write_Time_File(const TimeTable& table, const std::filesystem::path& path);

}  // namespace aq
