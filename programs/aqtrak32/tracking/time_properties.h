#pragma once
// The logic of the tracking time properties: time unit conversion, the
// checks of the dialog's boxes, what OK stores, and the colour ramp of the
// layer colours.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// The factor that turns a time in unit from into unit to (0 undefined,
// 1 seconds, 2 minutes, 3 hours, 4 days, 5 years of 365.25 days); 1 when
// either is undefined or they are equal.
double Convert_Time_Unit(int from, int to);
// A time in unit from expressed in unit to (exact where the seconds are:
// 8766 hours are 365.25 days).
double Convert_Time(double value, int from, int to);

// What the dialog's boxes hold (as typed) and its choices.
struct TimeProperties {
  std::string stress_period, time_step, step_length, maximum_steps, mark_interval;
  std::string mark_size_plan, mark_size_sections;
  bool mark_on_plan = false, mark_on_sections = false;
  int time_unit = 1;  // the list index
  int tracking_mode = 1;
  bool stop_at_sinks = true, stop_at_time_limit = false;
  bool use_layer_colors = false;
  int recharge_assignment = 2, et_assignment = 0;
};

// The boxes as the dialog shows them for the model: the step length in
// the tracking time unit, numbers in the signed form.
TimeProperties Time_Properties_Of(const TrackModel& model);

// Which box a refusal concerns.
enum class TimeField { None, StressPeriod, TimeStep, StepLength, MarkSizePlan, MarkSizeSections };

struct TimeCheck {
  TimeField field = TimeField::None;
  std::string message;  // empty when every box is right
  std::string title;
};

// The checks of OK, in their order; the first failure is returned.
TimeCheck Check_Time_Properties(const TrackModel& model, const TimeProperties& p);

// Stores checked boxes into the model (the step length converted back to
// the model's time unit) and writes the [TIME] keys. False when the model
// file could not be written.
bool Store_Time_Properties(TrackModel& model, const TimeProperties& p);

// Whether the pathline mode can be chosen: the model has more than one
// flow time step.
bool Transient_Mode_Possible(const TrackModel& model);

// Layer colours 1..nlay as a ramp from minimum to maximum (colour numbers
// red + 256 green + 65536 blue), each channel rounded half to even.
std::vector<std::int32_t> Layer_Color_Ramp(std::int32_t minimum, std::int32_t maximum, int nlay);

}  // namespace aqtrak

namespace aqtrak {

// After the dialog closed: when KPER or KSTP differ from the values before
// it, the flow field of the new time step is loaded (IBOUND back to its
// stored state first); when its heads cannot be read the previous time
// step comes back. True when the time step changed.
bool Load_Chosen_Time_Step(TrackModel& model, std::int16_t previous_kper, std::int16_t previous_kstp);

}  // namespace aqtrak
