#pragma once
// The logic of the pathline program's Environment Options dialog: the twelve
// components of its Appearance grid, the boxes of the Cross Sections and
// Velocity vectors tabs with OK's checks, and what OK stores.
#include <array>
#include <cstdint>
#include <string>

#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/main_state.h"
#include "aquon32/display/display_items.h"

namespace aqtrak {

inline constexpr int kComponentCount = 12;
using ComponentTable = std::array<aq::DisplayItem, kComponentCount>;

// The grid's rows: caption, visibility flag and colour of each component.
ComponentTable Load_Components(const TrackSettings& settings);
// A row marked -1 is shown, any other mark hidden.
void Store_Components(const ComponentTable& components, TrackSettings& settings);

// The boxes as typed.
struct EnvironmentBoxes {
  std::string projection_row, projection_column, min_elevation, max_elevation, exaggeration, vector_size;
};
// The boxes as the dialog opens them.
EnvironmentBoxes Environment_Box_Texts(const TrackSettings& settings, const MainWindowState& state);

// The box a refusal concerns; the first five are on the Cross Sections
// tab, the vector size on the Velocity vectors tab.
enum class EnvironmentField { None, ProjectionRow, ProjectionColumn, MinElevation, MaxElevation, Exaggeration,
                              VectorSize };

struct EnvironmentCheck {
  EnvironmentField field = EnvironmentField::None;
  std::string message;  // empty when every box is right
};

// OK's checks in their order; the elevations only when the sections are
// shown. The first failure is returned.
EnvironmentCheck Check_Environment(const EnvironmentBoxes& boxes, bool sections_visible, int nrow, int ncol);

// What OK stores, its boxes checked.
struct EnvironmentEntry {
  ComponentTable components;
  EnvironmentBoxes boxes;
  bool sections_visible = true, sections_grid = true;
  bool water_table = true;
  std::int32_t water_table_color = 0;
  bool vectors_visible = false;
  std::int32_t vector_color = 0;
  bool labels_uphill = true, contours_visible = false;
  int data_source = 0;  // 0 heads, 1 drawdowns
};

// Stores the entry into the settings and the sections' elevation range
// (read from the boxes even when they were not checked). Neither the
// contour level file nor the model file is written here.
void Apply_Environment(const EnvironmentEntry& entry, TrackSettings& settings, MainWindowState& state);

}  // namespace aqtrak
