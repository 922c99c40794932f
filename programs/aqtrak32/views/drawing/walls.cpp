/*
 * Draws flow barriers as coloured boxes on the plan and on both sections. Draw_Walls_Plan loads
 * the codes of a layer and hands the nonzero ones to Draw_Barrier_Side, while the section
 * functions take one cell and its code from the caller. Each box starts as the full cell, has an
 * edge moved for its side and is drawn only if the clip test passes.
 */
#include "aqtrak32/views/drawing/walls.h"

#include <vector>

#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/views/view_layout.h"

namespace aqtrak {

namespace {
bool wall_code(float value) { return value == 1 || value == 2 || value == 3 || value == 4; }
}  // namespace

void Draw_Barrier_Side(PathlineDrawing& d, int j, int i, std::int32_t colour, float value) {
  if (!wall_code(value)) return;
  const TrackModel& m = d.model;
  const float w = 2 * d.ViewScale;
  const float xl = m.X_EDGE[std::size_t(j - 1)], xr = m.X_EDGE[std::size_t(j)];
  const float yt = m.Y_EDGE[std::size_t(i - 1)], yb = m.Y_EDGE[std::size_t(i)];
  float x1 = xl, y1 = yt, x2 = xr, y2 = yb;
  // The bar grows inwards from its side, relying on edges that rise with column and row number. At
  // a ViewScale of 0.5, w is 1, so code 2 on a cell from 10 to 20 covers 19 to 20.
  if (value == 1) x2 = xl + w;
  if (value == 2) x1 = xr - w;
  if (value == 3) y2 = yt + w;
  if (value == 4) y1 = yb - w;
  Set_Plot_Pen(d, colour);
  if (Clip_Rectangle_To_View(x1, y1, x2, y2, d.box.x_min, d.box.y_min, d.box.x_max, d.box.y_max))
    Draw_Plan_Box(d, x1, y1, x2, y2, colour);
}

void Draw_Walls_Plan(PathlineDrawing& d, int layer, std::int32_t colour) {
  const TrackModel& m = d.model;
  const int nc = m.NCOL(), nr = m.NROW();
  std::vector<float> values(std::size_t(nc) * std::size_t(nr));
  Load_Data_Type_Layer(m, 70, 1, layer, values, 0.0f);
  for (int j = 1; j <= nc; ++j)
    for (int i = 1; i <= nr; ++i) {
      // Values run along the rows: with 10 columns, column 3 of row 2 is element 1 * 10 + 2 = 12.
      const float v = values[std::size_t(i - 1) * std::size_t(nc) + std::size_t(j - 1)];
      if (v != 0 && m.IBOUND(j, i, layer) != 0) Draw_Barrier_Side(d, j, i, colour, v);
    }
}

void Draw_Walls_Row_Section(PathlineDrawing& d, int j, int i, int k, std::int32_t colour, float value) {
  if (!wall_code(value)) return;
  const TrackModel& m = d.model;
  const float w = 2 * d.ViewScale;
  const float xl = m.X_EDGE[std::size_t(j - 1)], xr = m.X_EDGE[std::size_t(j)];
  float x1 = xl, z1 = m.BOT(j, i, k), x2 = xr, z2 = m.TOP(j, i, k);
  // Codes 3 and 4 move no edge, since such a wall lies along this section.
  if (value == 1) x2 = xl + w;
  if (value == 2) x1 = xr - w;
  Set_Plot_Pen(d, colour);
  if (Clip_Rectangle_To_View(x1, z1, x2, z2, d.box.x_min, d.box.z_min, d.box.x_max, d.box.z_max))
    Draw_XZ_Box(d, x1, z1, x2, z2, colour);
}

void Draw_Walls_Column_Section(PathlineDrawing& d, int j, int i, int k, std::int32_t colour, float value) {
  if (!wall_code(value)) return;
  const TrackModel& m = d.model;
  const float w = 2 * d.ViewScale;
  const float yt = m.Y_EDGE[std::size_t(i - 1)], yb = m.Y_EDGE[std::size_t(i)];
  // Elevation is the first coordinate here and y the second, in the box and the clip limits alike.
  float z1 = m.BOT(j, i, k), y1 = yt, z2 = m.TOP(j, i, k), y2 = yb;
  if (value == 3) y2 = yt + w;
  if (value == 4) y1 = yb - w;
  Set_Plot_Pen(d, colour);
  if (Clip_Rectangle_To_View(z1, y1, z2, y2, d.box.z_min, d.box.y_min, d.box.z_max, d.box.y_max))
    Draw_YZ_Box(d, z1, y1, z2, y2, colour);
}

}  // namespace aqtrak
