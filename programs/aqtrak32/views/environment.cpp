/*
 * Turns settings into the texts and rows of a dialog, and the edited entry back into settings.
 * Load_Components and Environment_Box_Texts give the opening values. Check_Environment tests the
 * typed boxes, and Apply_Environment then parses the same texts again to store them, so the check
 * has to come first and both must read numbers alike. The elevation range and the water table
 * colour go to MainWindowState, the rest to TrackSettings.
 */
#include "aqtrak32/views/environment.h"

#include <cmath>
#include <optional>
#include <tuple>

#include "aquon32/core/number_forms.h"

namespace aqtrak {

namespace {

using ComponentRow = aq::DisplayItemRow<TrackColors, TrackAppearance>;

// One table serves loading and storing, so a component's position in a ComponentTable is its row
// here. Each row ties a caption to the colour member and the visibility member it edits;
// reordering rows changes the display but cannot mix up the settings.
const std::array<ComponentRow, kComponentCount>& component_rows() {
  using C = TrackColors;
  using A = TrackAppearance;
  static const std::array<ComponentRow, kComponentCount> rows{{
      {"Grid", &C::MESH, &A::MESH},
      {"Inactive cell", &C::INACTIVE_CELL, &A::INACTIVE_CELL},
      {"Fixed head cell (IBOUND<0)", &C::FIXEDHEAD_CELL, &A::FIXEDHEAD_CELL},
      {"Fixed concentration cell (ICBUND<0)", &C::FIXEDCONC_CELL, &A::FIXEDCONC_CELL},
      {"General boundary-head cell", &C::GHB_CELL, &A::GHB_CELL},
      {"Discharge well", &C::DISCHARGE_WELL, &A::DISCHARGE_WELL},
      {"Recharge well", &C::RECHARGE_WELL, &A::RECHARGE_WELL},
      {"Drain", &C::DRAIN, &A::DRAIN},
      {"River or stream", &C::RIVER, &A::RIVER},
      {"Horizontal flow barrier (slurry wall)", &C::Horizontal_Flow_Barriers, &A::Horizontal_Flow_Barriers},
      {"Reservoir", &C::Reservoir, &A::RESERVOIR},
      {"Time-variant specified-head", &C::CHD, &A::Time_variant_specified_head},
  }};
  return rows;
}

// A box read by its leading number; empty beyond the range of a double.
std::optional<double> number_of(const std::string& text) { return aq::leading_number(text); }

// A whole-number box: rounded halves to even; empty when it does not fit
// 16 bits.
std::optional<std::int16_t> whole_of(const std::string& text) {
  const std::optional<double> v = number_of(text);
  return v ? aq::to_int16(*v) : std::nullopt;
}

// Gives 0 for text that is no number or does not fit a single. The elevations can arrive here
// unchecked when the sections are hidden, so this must cope with any text.
float single_of(const std::string& text) {
  const std::optional<double> v = number_of(text);
  const std::optional<float> f = v ? aq::to_single(*v) : std::nullopt;
  return f ? *f : 0.0f;
}

// The range applies to the rounded number: 0.4 becomes 0 and is refused, 1.4 becomes 1 and passes.
// An empty message in the result means the box is accepted.
EnvironmentCheck range_check(EnvironmentField field, const std::string& text, int maximum) {
  const std::optional<std::int16_t> v = whole_of(text);
  if (!v || *v < 1 || *v > maximum) return {field, "Valid range is 1 to " + aq::integer_text(maximum)};
  return {};
}

}  // namespace

ComponentTable Load_Components(const TrackSettings& s) {
  return aq::Load_Display_Items(component_rows(), s.COLOR, s.GRID_APPEARANCE);
}

void Store_Components(const ComponentTable& components, TrackSettings& s) {
  aq::Store_Display_Items(component_rows(), components, s.COLOR, s.GRID_APPEARANCE);
}

EnvironmentBoxes Environment_Box_Texts(const TrackSettings& s, const MainWindowState& state) {
  EnvironmentBoxes b;
  b.projection_row = aq::integer_text(s.ProjectionRow);
  b.projection_column = aq::integer_text(s.ProjectionColumn);
  b.min_elevation = aq::number_text(state.VerticalMin);
  b.max_elevation = aq::number_text(state.VerticalMax);
  b.exaggeration = aq::number_text(s.CROSS_SECTIONS.EXAGGERATION);
  b.vector_size = aq::integer_text(s.VectorSize);
  return b;
}

EnvironmentCheck Check_Environment(const EnvironmentBoxes& b, bool sections_visible, int nrow, int ncol) {
  using F = EnvironmentField;
  if (EnvironmentCheck c = range_check(F::ProjectionRow, b.projection_row, nrow); !c.message.empty()) return c;
  if (EnvironmentCheck c = range_check(F::ProjectionColumn, b.projection_column, ncol); !c.message.empty()) return c;
  if (sections_visible) {
    std::optional<float> lowest, highest;
    for (const auto& [text, field, value] : {std::tuple{&b.min_elevation, F::MinElevation, &lowest},
                                             std::tuple{&b.max_elevation, F::MaxElevation, &highest}}) {
      const std::optional<double> v = number_of(*text);
      *value = v ? aq::to_single(*v) : std::nullopt;
      // Text that is no number and a number too large for a single get the same refusal. Past this
      // loop both elevations hold a value.
      if (!*value) return {field, "Please enter a real number"};
    }
    // Compared as singles, the form in which they are stored: 16777216 and 16777217 become the
    // same single and are refused. The negated test also turns away a NaN.
    if (!(*highest > *lowest))
      return {F::MinElevation, "The maximum elevation must be greater than the minimum elevation"};
  }
  // Compared as typed: a single-precision 0.00001 lies just below the bound.
  const std::optional<double> factor = number_of(b.exaggeration);
  if (!factor || !(*factor >= 0.00001 && *factor <= 1000)) return {F::Exaggeration, "Valid range is 0.00001 to 1000"};
  const std::optional<std::int16_t> size = whole_of(b.vector_size);
  if (!size || *size < 1) return {F::VectorSize, "Valid range is 1 to 32767"};
  return {};
}

void Apply_Environment(const EnvironmentEntry& e, TrackSettings& s, MainWindowState& state) {
  Store_Components(e.components, s);
  CrossSectionSettings& cs = s.CROSS_SECTIONS;
  // Flags are stored as -1 for on and 0 for off; readers test for nonzero.
  cs.WATER_TABLE = e.water_table ? -1 : 0;
  state.WaterTableLineColor = e.water_table_color;
  cs.EXAGGERATION = single_of(e.boxes.exaggeration);
  cs.VISIBLE = e.sections_visible ? -1 : 0;
  cs.SHOW_GRID = e.sections_grid ? -1 : 0;
  state.VerticalMin = single_of(e.boxes.min_elevation);
  state.VerticalMax = single_of(e.boxes.max_elevation);
  // The old setting stays if the text gives no 16-bit number, which cannot happen once
  // Check_Environment has passed the boxes.
  s.ProjectionColumn = whole_of(e.boxes.projection_column).value_or(s.ProjectionColumn);
  s.ProjectionRow = whole_of(e.boxes.projection_row).value_or(s.ProjectionRow);
  s.VectorsVisible = e.vectors_visible ? -1 : 0;
  s.VectorColor = e.vector_color;
  s.VectorSize = whole_of(e.boxes.vector_size).value_or(s.VectorSize);
  s.CONTOUR_LABELS.LabelUphill = e.labels_uphill ? -1 : 0;
  s.CONTOURS_Visible = e.contours_visible ? -1 : 0;
  // Contour visibility is held in two places and is not among the component rows, so
  // Store_Components does not set it and the copy is made here.
  s.GRID_APPEARANCE.CONTOURS = s.CONTOURS_Visible;
  s.CONTOUR_LABELS.DataSource = static_cast<std::int16_t>(e.data_source);
}

}  // namespace aqtrak
