/*
 * Moves the tracking time settings between the model and a set of text boxes, and loads another
 * flow time step. Time_Properties_Of fills the boxes, Check_Time_Properties finds the first box to
 * refuse, and Store_Time_Properties writes the values back, so the check has to pass before the
 * store. The step length is kept in the model's unit ITMUNI but shown in TrackingTimeUnit, hence a
 * conversion each way. After a store, Load_Chosen_Time_Step compares KPER and KSTP with their
 * earlier values and reloads the flow field if either differs.
 */
#include "aqtrak32/tracking/time_properties.h"

#include <array>

#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/tracking/velocities.h"
#include "aquon32/core/number_forms.h"

namespace aqtrak {

namespace {
// Seconds in each unit.
constexpr std::array<double, 6> kSeconds{1, 1, 60, 3600, 86400, 31557600};
// Unit 0 and numbers outside 1 to 5 fail here, which also keeps the index into kSeconds within its
// six entries.
bool converts(int from, int to) { return from != to && from >= 1 && to >= 1 && from <= 5 && to <= 5; }
}  // namespace

double Convert_Time_Unit(int from, int to) {
  return converts(from, to) ? kSeconds[std::size_t(from)] / kSeconds[std::size_t(to)] : 1;
}

double Convert_Time(double value, int from, int to) {
  // Multiplying before dividing keeps whole results whole: 48 hours to days is 172800 / 86400 = 2,
  // while the factor 3600 / 86400 alone is already rounded.
  return converts(from, to) ? value * kSeconds[std::size_t(from)] / kSeconds[std::size_t(to)] : value;
}

TimeProperties Time_Properties_Of(const TrackModel& m) {
  const TimeDiscretization& t = m.Time;
  TimeProperties p;
  p.stress_period = aq::signed_integer_text(m.KPER);
  p.time_step = aq::signed_integer_text(m.KSTP);
  p.time_unit = t.TrackingTimeUnit;
  p.step_length = aq::signed_text(Convert_Time(t.StepLength, t.ITMUNI, t.TrackingTimeUnit));
  p.maximum_steps = aq::signed_integer_text(t.MaxSteps);
  p.mark_interval = aq::signed_text(t.MarkInterval);
  p.mark_size_plan = aq::signed_integer_text(t.MarkSizePlan);
  p.mark_size_sections = aq::signed_integer_text(t.MarkSizeSections);
  p.mark_on_plan = t.MarkOnPlan != 0;
  p.mark_on_sections = t.MarkOnSections != 0;
  // A stored mode 2 is shown as 1 when the flow model has just one time step.
  p.tracking_mode = Transient_Mode_Possible(m) ? m.Settings.TrackingMode : 1;
  p.stop_at_sinks = m.StopAtSinks;
  p.stop_at_time_limit = m.StopAtTimeLimit;
  p.use_layer_colors = m.UseLayerColors;
  p.recharge_assignment = m.Flux.RechargeAssignment;
  p.et_assignment = m.Flux.EtAssignment;
  return p;
}

bool Transient_Mode_Possible(const TrackModel& m) {
  // Two periods of one step each still qualify; the size test guards the read of NSTP[1].
  return !(m.Time.NPER == 1 && m.Time.NSTP.size() > 1 && m.Time.NSTP[1] == 1);
}

namespace {

// The dialog's boxes read a decimal comma as the point, as every number box does.
double number_of(const std::string& text) { return aq::box_number(text).value_or(0.0); }

// Empty when the text is no number or to_int32 gives no value; the check then refuses the box, and
// the store keeps the old value.
std::optional<std::int32_t> whole(const std::string& text) {
  const std::optional<double> v = aq::box_number(text);
  return v ? aq::to_int32(*v) : std::nullopt;
}

}  // namespace

TimeCheck Check_Time_Properties(const TrackModel& m, const TimeProperties& p) {
  const TimeDiscretization& t = m.Time;
  const std::optional<std::int16_t> kper =
      aq::box_number(p.stress_period) ? aq::to_int16(number_of(p.stress_period)) : std::nullopt;
  if (!kper || *kper < 1 || *kper > t.NPER)
    return {TimeField::StressPeriod, "Please enter an integer between 1 and " + aq::signed_integer_text(t.NPER),
            "Error"};
  // Reading NSTP relies on the period having passed its range test just above.
  const int nstp = t.NSTP[std::size_t(*kper)];
  // Unreadable text counts as 0 and so fails the lower bound of 1.
  const std::optional<std::int16_t> kstp = aq::to_int16(number_of(p.time_step));
  if (!kstp || *kstp < 1 || *kstp > nstp)
    return {TimeField::TimeStep, "Please enter an integer between 1 and " + aq::signed_integer_text(nstp), ""};
  const std::optional<float> length = aq::to_single(number_of(p.step_length));
  // Written as a negated comparison so that a NaN is refused as well.
  if (!length || !(*length > 0)) return {TimeField::StepLength, "The current step length is negative or zero", ""};
  for (const auto& [text, field] : {std::pair{&p.mark_size_plan, TimeField::MarkSizePlan},
                                    std::pair{&p.mark_size_sections, TimeField::MarkSizeSections}}) {
    const std::optional<std::int32_t> size = whole(*text);
    if (!size || *size < 1) return {field, "Valid range is 1 to 2,147,483,647", ""};
  }
  return {};
}

bool Store_Time_Properties(TrackModel& m, const TimeProperties& p) {
  TimeDiscretization& t = m.Time;
  m.KPER = aq::to_int16(number_of(p.stress_period)).value_or(m.KPER);
  m.KSTP = aq::to_int16(number_of(p.time_step)).value_or(m.KSTP);
  t.MarkInterval = number_of(p.mark_interval);
  // An interval of 0, which unreadable text also gives, becomes 1.
  if (t.MarkInterval == 0) t.MarkInterval = 1;
  t.MarkOnPlan = p.mark_on_plan ? 1 : 0;
  t.MarkOnSections = p.mark_on_sections ? 1 : 0;
  t.MarkSizePlan = whole(p.mark_size_plan).value_or(t.MarkSizePlan);
  t.MarkSizeSections = whole(p.mark_size_sections).value_or(t.MarkSizeSections);
  t.TrackingTimeUnit = static_cast<std::int16_t>(p.time_unit);
  // Needs the new TrackingTimeUnit, stored just above: 2 typed in days becomes 172800 when ITMUNI
  // is seconds.
  t.StepLength = Convert_Time(number_of(p.step_length), t.TrackingTimeUnit, t.ITMUNI);
  // The check does not look at this box, so unreadable text leaves the old limit in place.
  t.MaxSteps = whole(p.maximum_steps).value_or(t.MaxSteps);
  m.Settings.TrackingMode = static_cast<std::int16_t>(p.tracking_mode == 1 ? 1 : 2);
  m.StopAtSinks = p.stop_at_sinks;
  m.StopAtTimeLimit = p.stop_at_time_limit;
  m.Flux.RechargeAssignment = static_cast<std::int16_t>(p.recharge_assignment);
  m.Flux.EtAssignment = static_cast<std::int16_t>(p.et_assignment);
  m.UseLayerColors = p.use_layer_colors;
  return Write_Time_Settings(m);
}

std::vector<std::int32_t> Layer_Color_Ramp(std::int32_t minimum, std::int32_t maximum, int nlay) {
  std::vector<std::int32_t> colours(std::size_t(std::max(nlay, 0) + 1), 0);
  const auto channel = [](std::int32_t c, int shift) { return double((c >> shift) & 0xFF); };
  for (int layer = 1; layer <= nlay; ++layer) {
    // A single layer takes the maximum colour; the ramp formula would divide by nlay - 1 = 0.
    if (nlay == 1) {
      colours[1] = maximum;
      break;
    }
    std::int32_t c = 0;
    for (int shift : {0, 8, 16}) {
      const double lo = channel(minimum, shift), hi = channel(maximum, shift);
      // With a channel running from 0 to 255 over three layers, layer 2 gets 127.5, which rounds
      // to the even 128.
      const double v = aq::round_half_even(lo + double(layer - 1) * (hi - lo) / double(nlay - 1));
      c |= std::int32_t(v) << shift;
    }
    colours[std::size_t(layer)] = c;
  }
  return colours;
}

}  // namespace aqtrak

namespace aqtrak {

bool Load_Chosen_Time_Step(TrackModel& m, std::int16_t previous_kper, std::int16_t previous_kstp) {
  if (m.KPER == previous_kper && m.KSTP == previous_kstp) return false;
  // The period kept is the one whose polyline files are named.
  std::vector<std::string> problems;
  // Reads KPER and KSTP from the model, so they must be set before each call. A second call
  // replaces the messages of the first.
  const auto load_heads = [&] {
    m.IBOUND = m.IBOUND_SAVED;
    m.FlowsLoaded = false;
    problems = Mark_Sink_Cells(m);
    Load_Heads(m, true);
  };
  load_heads();
  // Going back means loading again, since IBOUND and the sink marks already belong to the refused
  // step.
  if (!m.HeadsLoaded) {
    m.KPER = previous_kper;
    m.KSTP = previous_kstp;
    load_heads();
  }
  Show_Sink_Problems(problems);
  if (m.HeadsLoaded) {
    Load_Cell_Flows(m, true);
    m.FlowsReady = m.FlowsLoaded;
    Load_Drawdowns(m, false);
    // Velocities are derived from the heads and flows just loaded, so this comes last; a mode
    // other than 0 averages the two opposite faces of a cell.
    if (m.FlowsLoaded) Compute_Cell_Velocities(m, -1);
  }
  return true;
}

}  // namespace aqtrak
