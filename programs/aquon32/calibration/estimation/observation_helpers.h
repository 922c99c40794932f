#pragma once
// What the estimation writers and the comparison of calculated with observed
// values ask of the observation boreholes: whether a borehole has
// observations, how many observations a PEST run has, and the observed
// value and weight of a borehole at a time.
#include <cstdint>
#include <vector>

#include "aquon32/core/borehole_file.h"

namespace aq {

// True when some named observation (slots 1..ObservationCount) carries the
// name of borehole b (1..1000); names are compared without blanks at either
// end, letter case counting.
bool Is_Observation_Borehole(const BoreholeTable& table, int b);

// The observations of a PEST run: TOTAL_STEPS for every active borehole in
// a layer of the model that has observations.
std::int32_t Count_Pest_Observations(const BoreholeTable& table, int nlay, std::int32_t totalSteps);

// The observed quantity of Interpolate_Observation.
enum ObservedQuantity : std::int16_t {
  kObservedHead = 1, kObservedDrawdown, kObservedConcentration, kObservedCompaction,
  kObservedPreconsolidationHead, kObservedSubsidence
};

// The observations of one borehole in slot order, gathered once and looked
// up for many times.
class ObservationSeries {
 public:
  // The named observations of borehole b; quantities other than 1..6 gather
  // times and weights with value 0.
  ObservationSeries(const BoreholeTable& table, int b, int quantity);
  int count() const { return static_cast<int>(times_.size()); }

  // The observed value and weight at time t: those of the last observation
  // from the largest time on, of the first one up to the smallest time,
  // else linear between the observations around t (the mean of two at one
  // time). Observations out of time order that leave t in no interval
  // leave value and weight as they were. Nothing when there is none.
  void at(float t, float& value, float& weight) const;

 private:
  std::vector<float> times_, values_, weights_;
  float smallest_ = 1E33f, largest_ = 0;
};

}  // namespace aq
