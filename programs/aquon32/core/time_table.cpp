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

namespace {

// Reads the items of the time file by list input and keeps the first sign
// of damage: an item that is no number (list input reads "x" as 0), a value
// beyond its field, a line that holds more or fewer items than the writer
// puts on it (so that a line swapped or shifted is caught where its items
// no longer fit their places), a file that ends inside a record or goes on
// after them.
class TimeFileItems {
 public:
  explicit TimeFileItems(std::string_view text) : text_(text), in_(text) {}

  // The items read next belong on line `line`, which the writer fills with
  // `count` of them: `what`.
  void begin_line(int line, int count, std::string what) {
    previous_count_ = count_;
    previous_what_ = std::move(what_);
    expected_ = line;
    count_ = count;
    what_ = std::move(what);
    on_line_ = 0;
  }

  // The next item into target; false when none is left.
  template <typename T>
  bool next(T& target, const char* what) {
    bool bad = false;
    if (!in_.next_into(target, bad)) return false;
    const std::string_view item = in_.last_item();
    const int at = last_line_ = item_line(item);
    if (at < expected_)
      fault_at(at, "holds more values than the " + std::to_string(previous_count_) + " the writer puts there: " +
                       previous_what_);
    else if (at > expected_)
      fault_at(expected_, (on_line_ == 0 ? std::string("holds no value") : "holds only " + values_text(on_line_)) +
                              ", where the writer puts " + std::to_string(count_) + ": " + what_);
    else if (!spells_number(item))
      fault("holds \"" + std::string(item) + "\" where " + what + " belongs");
    else if (bad)
      fault("holds " + std::string(item) + " as " + what + ", beyond what the field can hold");
    ++on_line_;
    return true;
  }
  // A value read that lies outside the range its field allows.
  void out_of_range(const std::string& what) { fault("holds " + what); }
  void ended(const std::string& where) {
    if (fault_.empty()) fault_ = "it ends on line " + std::to_string(in_.line()) + ", " + where;
  }
  void at_end(int records) {
    if (!fault_.empty() || in_.at_end()) return;
    in_.next_number();
    fault_ = "line " + std::to_string(in_.line()) + " holds \"" + std::string(in_.last_item()) + "\" after the " +
             std::to_string(records) +
             " period records that its first line announces";
  }
  const std::string& fault() const { return fault_; }

 private:
  static std::string values_text(int n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }
  // The line of an item, counted on from the item before (the whole text
  // is not counted again for each of its thousands of items).
  int item_line(std::string_view item) {
    if (item.empty()) return in_.line();
    const std::size_t at = static_cast<std::size_t>(item.data() - text_.data());
    for (; counted_ < at; ++counted_)
      if (text_[counted_] == '\n') ++line_;
    return line_;
  }
  void fault(const std::string& what) { fault_at(last_line_, what); }
  void fault_at(int line, const std::string& what) {
    if (fault_.empty()) fault_ = "line " + std::to_string(line) + " " + what;
  }
  std::string_view text_;
  ListInput in_;
  std::size_t counted_ = 0;
  int line_ = 1, last_line_ = 1;
  int expected_ = 1, count_ = 0, on_line_ = 0, previous_count_ = 0;
  std::string what_, previous_what_;
  std::string fault_;
};

std::string period_words(int p) { return "stress period " + std::to_string(p); }

// Values that no period can have, where a run would fail or give nonsense.
// An inactive period takes no part in a run: of its values only the most
// transport steps are checked, as the time parameters refuse any other
// value there for every period.
void check_flow_steps(TimeFileItems& items, const TimeTable& t, int p) {
  if (t.PERIOD_ACTIVE[p] == 0) return;
  const std::string period = "the active " + period_words(p);
  if (!(t.PERLEN[p] > 0))
    items.out_of_range(number_text(t.PERLEN[p]) + " as the length of " + period + "; a period lasts longer than 0");
  else if (!(t.NSTP[p] >= 1 && t.NSTP[p] < 100000000))
    items.out_of_range(number_text(t.NSTP[p]) + " as the time steps of " + period + "; a period has 1 to 99999999");
  else if (!(t.TSMULT[p] > 0))
    items.out_of_range(number_text(t.TSMULT[p]) + " as the step multiplier of " + period +
                       "; a multiplier is above 0");
}

void check_transport_steps(TimeFileItems& items, const TimeTable& t, int p) {
  if (t.MXSTRN[p] < 1)
    items.out_of_range(std::to_string(t.MXSTRN[p]) + " as the most transport steps of " + period_words(p) +
                       "; a period allows 1 to 2147483647");
}

}  // namespace

std::string Parse_Time_File(std::string_view text, const std::filesystem::path& path,
                            TimeTable& t) {
  Reset_Time_Table(t);
  TimeFileItems items(text);
  std::int32_t count = 0;
  std::int16_t itmuni = t.ITMUNI;
  items.begin_line(1, 2, "the number of period records and the time unit");
  const bool head = items.next(count, "the number of period records") && items.next(itmuni, "the time unit");
  if (!head) items.ended("before its number of period records and its time unit");
  t.ITMUNI = itmuni;
  t.NPER = 0;
  t.TOTAL_TIME = 0;
  t.PERIOD_INDEX[1] = 0;
  if (head && count < 1) items.out_of_range(std::to_string(count) + " period records; a time file holds 1 to 1000");
  if (head && (itmuni < 0 || itmuni > 5))
    items.out_of_range("the time unit " + std::to_string(itmuni) + "; the units are numbered 0 to 5");
  const int periods = std::clamp<std::int32_t>(count, 0, TimeTable::kPeriods);
  bool more = head;
  for (int p = 1; more && p <= periods; ++p) {
    const std::string what = "a value of " + period_words(p);
    const char* w = what.c_str();
    const int line = 2 + 3 * (p - 1);
    items.begin_line(line, 4, "whether " + period_words(p) + " is active, its length, time steps and step multiplier");
    more = items.next(t.PERIOD_ACTIVE[p], w) && items.next(t.PERLEN[p], w) && items.next(t.NSTP[p], w) &&
           items.next(t.TSMULT[p], w);
    if (more) check_flow_steps(items, t, p);
    if (more) items.begin_line(line + 1, 2, "the transport step size and most transport steps of " + period_words(p));
    more = more && items.next(t.DT0[p], w) && items.next(t.MXSTRN[p], w);
    if (more) check_transport_steps(items, t, p);
    if (more) items.begin_line(line + 2, 1, "the transport step multiplier of " + period_words(p));
    more = more && items.next(t.TTSMULT[p], w);
    if (!more) items.ended("inside the record of " + period_words(p));
  }
  if (more && count <= TimeTable::kPeriods) items.at_end(periods);
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    if (t.PERIOD_ACTIVE[p] == 0) continue;
    ++t.NPER;
    t.TOTAL_TIME += t.PERLEN[p];
    t.PERIOD_INDEX[p] = t.NPER;
  }
  if (!items.fault().empty())
    return "The time file " + path.string() + " is damaged: " + items.fault() +
           ".\r\nThe model opens with the stress periods as the file gives them (those it does not give keep their "
           "defaults). Check them under Parameters > Time...; the file is left as it is until they are saved there.";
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
