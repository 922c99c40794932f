#pragma once
// The logic of the Environment Options dialog: the display-item table that
// its Appearance grid edits, the seven number boxes of the grid position and
// the worksheet extent, OK's checks and what OK stores, and the contour
// level table the Contours tab opens with.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/display_items.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/ui.h"

namespace aq {

inline constexpr int kDisplayItemCount = 15;
using DisplayItemTable = std::array<DisplayItem, kDisplayItemCount>;

DisplayItemTable Load_Display_Items(const ModelSettings& model);
// The fifteen display flags cleared, then -1 for every visible row; every
// row's colour into its display colour.
void Store_Display_Items(const DisplayItemTable& items, ModelSettings& model);

// The boxes Xo, Yo, A, X1, Y1, X2, Y2 as the dialog opens them.
inline constexpr int kEnvironmentBoxes = 7;
using EnvironmentBoxes = std::array<std::string, kEnvironmentBoxes>;
EnvironmentBoxes Environment_Box_Texts(const ModelSettings& model);

using EnvironmentValues = std::array<float, kEnvironmentBoxes>;
// OK's first checks: each box a number (a box beyond the range of a single
// beeps and takes the focus), the angle within -90..90.
Check Environment_Values_Check(const EnvironmentBoxes& boxes, EnvironmentValues& values);

// The world extent of a visible, georeferenced raster base map.
struct MapExtent {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
// Whether the map's rectangle and the area share more than an edge: the map
// is shown then.
bool Map_Meets_Area(const MapExtent& map, const MapExtent& area);
// The question when the worksheet lies wholly outside the base map, which
// then cannot be shown; none when the two meet.
std::optional<platform::Message> Base_Map_Question(const EnvironmentValues& values, const MapExtent& extent);

// What OK stores besides the boxes.
struct EnvironmentEntry {
  DisplayItemTable items;
  bool display_zones = false;
  bool contour_visible = false, contour_lines = false, contour_fill = false;
  bool ignore_inactive = false, labels_uphill = false;
  int contour_value_set = 0;  // the selected parameter's value set, 0 none
};

// OK after its checks: stores everything into the settings and the grid
// geometry. True when the grid position or the sheet extent changed.
bool Apply_Environment(const EnvironmentEntry& entry, const EnvironmentValues& values, ModelSettings& model,
                       GridGeometry& grid, ContourState& contours);

// The table the Contours tab opens with (LoadContourData): the model's
// contour level file, or the default levels over the value range of the
// value set. problem: why an existing file was not read (the defaults are
// used then).
ContourLevels Load_Contour_Data(const std::filesystem::path& model_path, const LayerValueSets& values, int set,
                                bool ignore_inactive, const BoundaryLayers* ibound, const OptionsSettings& options,
                                float diagonal, std::string& problem);

}  // namespace aq
