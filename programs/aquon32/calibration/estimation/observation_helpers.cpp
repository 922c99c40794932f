/*
 * Matches boreholes with their observations by name and reads observed values at given times. The
 * tables are indexed from 1, and the functions share one way of trimming names and bounding the
 * slots. ObservationSeries scans the table once in its constructor, so that at() searches just the
 * borehole's own entries.
 */
#include "aquon32/calibration/estimation/observation_helpers.h"

#include <algorithm>
#include <string_view>

namespace aq {

namespace {

// The result points into name and is valid only while that string lives unchanged. Blanks alone
// are cut, not tabs.
std::string_view trimmed(const std::string& name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = name.find_last_not_of(' ');
  return std::string_view(name).substr(first, last - first + 1);
}

// Bounds the stored count by the table size, so a count of -1 gives no slots and one too large
// stops at the last slot.
int named_slots(const BoreholeTable& table) {
  return std::clamp(static_cast<int>(table.ObservationCount), 0, table.MaxObservations());
}

}  // namespace

bool Is_Observation_Borehole(const BoreholeTable& table, int b) {
  if (b < 1 || b > BoreholeTable::kBoreholes) return false;
  const std::string_view name = trimmed(table.Boreholes[static_cast<std::size_t>(b)].name);
  const int n = named_slots(table);
  for (int i = 1; i <= n; ++i)
    if (trimmed(table.Observations[static_cast<std::size_t>(i)].name) == name) return true;
  return false;
}

std::int32_t Count_Pest_Observations(const BoreholeTable& table, int nlay, std::int32_t totalSteps) {
  std::int32_t count = 0;
  for (int b = 1; b <= BoreholeTable::kBoreholes; ++b) {
    const BoreholeRecord& r = table.Boreholes[static_cast<std::size_t>(b)];
    if (r.Active != 0 && r.Layer >= 1 && r.Layer <= nlay && Is_Observation_Borehole(table, b)) count += totalSteps;
  }
  return count;
}

// A borehole number outside the table leaves the series empty, and at() then changes nothing.
ObservationSeries::ObservationSeries(const BoreholeTable& table, int b, int quantity) {
  if (b < 1 || b > BoreholeTable::kBoreholes) return;
  const std::string_view name = trimmed(table.Boreholes[static_cast<std::size_t>(b)].name);
  const int n = named_slots(table);
  for (int i = 1; i <= n; ++i) {
    const ObservationRecord& o = table.Observations[static_cast<std::size_t>(i)];
    if (trimmed(o.name) != name) continue;
    float value = 0;
    switch (quantity) {
      case kObservedHead: value = o.Head; break;
      case kObservedDrawdown: value = o.Drawdown; break;
      case kObservedConcentration: value = o.Concentration; break;
      case kObservedCompaction: value = o.Compaction; break;
      case kObservedPreconsolidationHead: value = o.PreconsolidationHead; break;
      case kObservedSubsidence: value = o.Subsidence; break;
      default: break;
    }
    // The three vectors grow together, so index j means the same observation in each.
    times_.push_back(o.Time);
    values_.push_back(value);
    weights_.push_back(o.Weight);
    smallest_ = std::min(smallest_, o.Time);
    largest_ = std::max(largest_, o.Time);
  }
}

void ObservationSeries::at(float t, float& value, float& weight) const {
  if (times_.empty()) return;
  if (t >= largest_) {
    value = values_.back();
    weight = weights_.back();
    return;
  }
  if (t <= smallest_) {
    value = values_.front();
    weight = weights_.front();
    return;
  }
  // The interval includes its start but not its end, so t equal to an inner time yields that
  // observation itself. With 5 at time 10 and 7 at time 20, t = 15 gives f = 0.5 and the value 6.
  for (std::size_t j = 0; j + 1 < times_.size(); ++j) {
    if (!(times_[j] <= t && t < times_[j + 1])) continue;
    const float span = times_[j + 1] - times_[j];
    if (span > 0) {
      const float f = (t - times_[j]) / span;
      value = values_[j] + (values_[j + 1] - values_[j]) * f;
      weight = weights_[j] + (weights_[j + 1] - weights_[j]) * f;
    } else {
      value = (values_[j] + values_[j + 1]) / 2;
      weight = (weights_[j] + weights_[j + 1]) / 2;
    }
    return;
  }
}

}  // namespace aq
