/*
 * Moves display settings between the model and the dialog that edits them, without any widget
 * code. The loading functions turn settings into item rows and box texts. On OK,
 * Environment_Values_Check turns the seven texts into numbers, Base_Map_Question can warn about
 * the sheet extent, and Apply_Environment writes the accepted values. The seven values share one
 * order throughout: left, top, angle, then the two sheet corners as x1, y1, x2, y2.
 * Load_Contour_Data stands apart and supplies the level table.
 */
#include "aquon32/display/environment_options.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/display/contour_dialogs.h"

namespace aq {

namespace {

using ItemRow = DisplayItemRow<ColorSettings, GridAppearanceSettings>;

const std::array<ItemRow, kDisplayItemCount>& item_rows() {
  using C = ColorSettings;
  using G = GridAppearanceSettings;
  // The order here is the order of the rows in the item table, and storing matches items to
  // settings by position alone. Keep kDisplayItemCount equal to the number of rows: one row too
  // many does not compile, but one too few leaves a last row with a null name and null member
  // pointers, which loading would then use.
  static const std::array<ItemRow, kDisplayItemCount> rows{{
      {"Grid", &C::MESH, &G::MESH},
      {"Inactive cell", &C::INACTIVE_CELL, &G::INACTIVE_CELL},
      {"Fixed head cell (IBOUND<0)", &C::FIXEDHEAD_CELL, &G::FIXEDHEAD_CELL},
      {"Fixed concentration cell (ICBUND<0)", &C::FIXEDCONC_CELL, &G::FIXEDCONC_CELL},
      {"General boundary-head cell", &C::GHB_CELL, &G::GHB_CELL},
      {"Discharge well", &C::DISCHARGE_WELL, &G::DISCHARGE_WELL},
      {"Recharge well", &C::RECHARGE_WELL, &G::RECHARGE_WELL},
      {"Drain", &C::DRAIN, &G::DRAIN},
      {"River or stream", &C::RIVER, &G::RIVER},
      {"Horizontal flow barrier (slurry wall)", &C::Horizontal_Flow_Barriers, &G::Horizontal_Flow_Barriers},
      {"Borehole", &C::Bores, &G::BORES},
      {"Reservoir", &C::Reservoir, &G::RESERVOIR},
      {"Digitized point", &C::DIGI_POINTS, &G::DIGI_POINTS},
      {"Time-variant specified-head", &C::CHD, &G::Time_variant_specified_head},
      {"Time-variant specified-concentration", &C::TVSC, &G::Time_variant_specified_conc},
  }};
  return rows;
}

}  // namespace

DisplayItemTable Load_Display_Items(const ModelSettings& model) {
  // The three arguments select the template in display_items.h, so this is not a call to itself.
  // Storing works the same way with four.
  return Load_Display_Items(item_rows(), model.COLOR, model.GRID_APPEARANCE);
}

void Store_Display_Items(const DisplayItemTable& items, ModelSettings& model) {
  Store_Display_Items(item_rows(), items, model.COLOR, model.GRID_APPEARANCE);
}

EnvironmentBoxes Environment_Box_Texts(const ModelSettings& m) {
  const ModelRecord& r = m.Record;
  return {signed_text(m.GRIDPOSITION.LEFT), signed_text(m.GRIDPOSITION.TOP), signed_text(m.GRIDPOSITION.ANGLE),
          signed_text(r.SHEET_X1),          signed_text(r.SHEET_Y1),         signed_text(r.SHEET_X2),
          signed_text(r.SHEET_Y2)};
}

Check Environment_Values_Check(const EnvironmentBoxes& boxes, EnvironmentValues& values) {
  // Stops at the first box that gives no number or does not fit a single, and returns its index.
  // Values of the boxes before it are already written by then, so the array is complete only when
  // no refusal comes back.
  for (int i = 0; i < kEnvironmentBoxes; ++i) {
    const auto v = Box_Number(boxes[std::size_t(i)]);
    const auto f = v ? to_single(*v) : std::nullopt;
    if (!f) return Refuse_Quietly(i);
    values[std::size_t(i)] = *f;
  }
  const float angle = values[2];
  if (angle > 90 || angle < -90)
    return Refuse(2, "Please enter an angle between -90 and 90 degrees", kProgramTitle, platform::Icon::Exclamation);
  return std::nullopt;
}

bool Map_Meets_Area(const MapExtent& map, const MapExtent& area) {
  // Strict comparisons keep rectangles that merely touch apart: a map from x 0 to 10 and an area
  // from x 10 to 20 fail at 10 > 10.
  return map.xmin < area.xmax && map.xmax > area.xmin && map.ymin < area.ymax && map.ymax > area.ymin;
}

std::optional<platform::Message> Base_Map_Question(const EnvironmentValues& v, const MapExtent& e) {
  const float x1 = v[3], y1 = v[4], x2 = v[5], y2 = v[6];
  // The sheet corners may be entered in either order, so they are sorted first. With x1 = 500 and
  // x2 = 100 the area runs from 100 to 500; unsorted, its minimum would exceed its maximum and the
  // overlap test would give wrong answers.
  if (Map_Meets_Area(e, {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)}))
    return std::nullopt;
  platform::Message m;
  m.text = "Warning: The extent of the worksheet (" + number_text(x1) + "," + number_text(y1) + ")-(" +
           number_text(x2) + "," + number_text(y2) + ") lies outside the geo-referenced base map (" +
           number_text(e.xmin) + "," + number_text(e.ymin) + ")-(" + number_text(e.xmax) + "," +
           number_text(e.ymax) + "). The base map cannot be displayed. Continue anyway?";
  m.title = kProgramTitle;
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::YesNo;
  return m;
}

bool Apply_Environment(const EnvironmentEntry& entry, const EnvironmentValues& v, ModelSettings& model,
                       GridGeometry& grid, ContourState& contours) {
  Store_Display_Items(entry.items, model);
  GridPositionSettings& pos = model.GRIDPOSITION;
  ModelRecord& r = model.Record;
  // Must be worked out before the assignments below, which overwrite the old values it compares
  // with. Display items, contour flags and zones do not count as a change here.
  const bool changed = v[0] != pos.LEFT || v[1] != pos.TOP || v[2] != pos.ANGLE || v[3] != r.SHEET_X1 ||
                       v[4] != r.SHEET_Y1 || v[5] != r.SHEET_X2 || v[6] != r.SHEET_Y2;
  pos.LEFT = v[0];
  pos.TOP = v[1];
  pos.ANGLE = v[2];
  // Degrees to radians, with 4 * atan(1) as pi; the product is formed in double and narrowed once.
  // An angle of 90 gives about 1.5708.
  pos.RAD = static_cast<float>(static_cast<double>(v[2]) * (4.0 * std::atan(1.0)) / 180.0);
  // Uses the position and RAD just stored, so it has to follow them; otherwise the grid
  // coordinates would belong to the previous position.
  Compute_Grid_Coordinates(grid, pos.LEFT, pos.TOP, pos.RAD);
  r.SHEET_X1 = v[3];
  r.SHEET_Y1 = v[4];
  r.SHEET_X2 = v[5];
  r.SHEET_Y2 = v[6];
  GridAppearanceSettings& g = model.GRID_APPEARANCE;
  // The flags do not share one value for "on": contour lines and fill use 1, the others here use
  // -1. Code that compares with a particular value depends on this.
  g.Contour_lines = entry.contour_lines ? 1 : 0;
  model.CONTOURS.LabelUphill = entry.labels_uphill ? -1 : 0;
  contours.ContourVisible = entry.contour_visible ? -1 : 0;
  // The visibility is held in two places, the contour state and the grid appearance, and both are
  // set together so that they agree.
  g.CONTOURS = contours.ContourVisible;
  g.Fill_CONTOURS = entry.contour_fill ? 1 : 0;
  contours.ContourValueSet = static_cast<std::int16_t>(entry.contour_value_set);
  g.IGNORE_INACTIVE = entry.ignore_inactive ? -1 : 0;
  g.ZONES = entry.display_zones ? -1 : 0;
  return changed;
}

ContourLevels Load_Contour_Data(const std::filesystem::path& model_path, const LayerValueSets& values, int set,
                                bool ignore_inactive, const BoundaryLayers* ibound, const OptionsSettings& options,
                                float diagonal, std::string& problem) {
  // Cleared first so that text left from an earlier call is not taken for a new failure. A missing
  // file leaves it empty, as that is the normal case before levels are saved; only a file that
  // exists but cannot be read sets it.
  problem.clear();
  const std::filesystem::path path = Contour_Level_File_Path(model_path);
  if (File_Exists(path)) {
    ContourLevels table;
    const ContourFileResult read = Read_Contour_Level_File(path, table);
    if (read.ok) return table;
    problem = read.problem;
  }
  ValueRange range;
  // A set outside 1..sets, such as 0 for none, skips the scan, and the default levels are then
  // built from the initial limits of ValueRange.
  if (set >= 1 && set <= values.sets) range = Get_Layer_Value_Range(values, set, ignore_inactive, ibound, options);
  return Default_Contour_Levels(range.min, range.max, diagonal);
}

}  // namespace aq
