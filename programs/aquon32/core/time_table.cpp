#include "aquon32/core/time_table.h"

#include <algorithm>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/events.h"

namespace aq {

TimeTable Times;

TimeTable::TimeTable() { Reset_Time_Table(*this); }

void Reset_Time_Table(TimeTable& t) {
  t.PERIOD_ACTIVE.fill(0);
  t.PERLEN.fill(1);
  t.NSTP.fill(1);
  t.TSMULT.fill(1);
  t.DT0.fill(0);
  t.MXSTRN.fill(50000);
  t.TTSMULT.fill(1);
  t.PERIOD_INDEX.fill(0);
  t.PERIOD_ACTIVE[1] = -1;
  t.ITMUNI = 1;
  t.NPER = 1;
  t.PERIOD_INDEX[1] = 1;
  t.TOTAL_TIME = t.PERLEN[1];
}

std::string Time_File_Text(const TimeTable& t) {
  const std::string head[] = {"1000", printed_integer(t.ITMUNI)};
  std::string s = print_zones(head) + kLineEnd;
  s.reserve(TimeTable::kPeriods * 48);
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    s += signed_integer_text(t.PERIOD_ACTIVE[p]) + " " + signed_text(t.PERLEN[p]) + " " +
         signed_text(t.NSTP[p]) + " " + signed_text(t.TSMULT[p]) + kLineEnd;
    s += signed_text(t.DT0[p]) + " " + signed_integer_text(t.MXSTRN[p]) + kLineEnd;
    s += signed_text(t.TTSMULT[p]) + kLineEnd;
  }
  return s;
}

std::string Parse_Time_File(std::string_view text, const std::filesystem::path& path,
                            TimeTable& t) {
  Reset_Time_Table(t);
  ListInput in(text);
  bool bad = false;
  std::int32_t count = 0;
  std::int16_t itmuni = t.ITMUNI;
  const bool head = in.next_into(count, bad) && in.next_into(itmuni, bad);
  t.ITMUNI = itmuni;
  t.NPER = 0;
  t.TOTAL_TIME = 0;
  t.PERIOD_INDEX[1] = 0;
  const int periods = std::clamp<std::int32_t>(count, 0, TimeTable::kPeriods);
  bool more = head;
  for (int p = 1; more && p <= periods; ++p) {
    more = in.next_into(t.PERIOD_ACTIVE[p], bad) && in.next_into(t.PERLEN[p], bad) &&
           in.next_into(t.NSTP[p], bad) && in.next_into(t.TSMULT[p], bad) &&
           in.next_into(t.DT0[p], bad) && in.next_into(t.MXSTRN[p], bad) &&
           in.next_into(t.TTSMULT[p], bad);
  }
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    if (t.PERIOD_ACTIVE[p] == 0) continue;
    ++t.NPER;
    t.TOTAL_TIME += t.PERLEN[p];
    t.PERIOD_INDEX[p] = t.NPER;
  }
  if (!head || !more || bad || count < 0)
    return "The time file " + path.string() +
           " is damaged: the periods that could not be read keep their default values.";
  if (count > TimeTable::kPeriods)
    return "The time file " + path.string() + " holds " + std::to_string(count) +
           " stress periods; a model has at most 1000, and the first 1000 are used.";
  return {};
}

std::string Read_Time_File(TimeTable& t, const std::filesystem::path& path) {
  const platform::WaitCursor hourglass;
  return Read_Or_Reset(path, [&] { Reset_Time_Table(t); },
                       [&](std::string_view text) { return Parse_Time_File(text, path, t); });
}

std::string Write_Time_File(const TimeTable& t, const std::filesystem::path& path) {
  return Replace_File(path, Time_File_Text(t));
}

}  // namespace aq
