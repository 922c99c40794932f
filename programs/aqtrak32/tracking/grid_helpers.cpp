/*
 * Turns positions into grid indices: Convert_World_To_Grid shifts and rotates a world point,
 * Find_Cell_Of_Point searches the model's edge lists with the result, and Find_Layer_Of_Elevation
 * then needs that column and row to search the layers. Two small helpers pace a drawing loop and
 * test for a file.
 */
#include "aqtrak32/tracking/grid_helpers.h"

#include "aqtrak32/tracking/model_open.h"
#include "aquon32/core/common_helpers.h"

namespace aqtrak {

int Find_Layer_Of_Elevation(const TrackModel& model, float z, int column, int row) {
  const int nlay = model.NLAY();
  if (nlay < 1) return 0;
  const CellValue top1 = Get_Cell_Value(model, 3, 1, column, row, 1, 1e20f);
  if (z > top1.value) return 1;
  const CellValue bottom_n = Get_Cell_Value(model, 4, 1, column, row, nlay, -1e20f);
  if (z < bottom_n.value) return nlay;
  for (int k = 1; k <= nlay; ++k) {
    const float top = Get_Cell_Value(model, 3, 1, column, row, k, 1e20f).value;
    const float bottom = Get_Cell_Value(model, 4, 1, column, row, k, -1e20f).value;
    if (bottom < z && z <= top) return k;
  }
  return 0;
}

void Convert_World_To_Grid(const TrackSettings& s, float x, float y, float& grid_x, float& grid_y) {
  const float dx = x - s.GRIDPOSITION.LEFT;
  const float dy = y - s.GRIDPOSITION.TOP;
  grid_x = dx * s.COS_ANGLE + dy * s.SIN_ANGLE;
  // dy counts upwards from TOP but rows count downwards, hence the minus: with no rotation, TOP
  // 500 and y 480 give grid_y 20.
  grid_y = dx * s.SIN_ANGLE - dy * s.COS_ANGLE;
}

namespace {
int index_of(const std::vector<float>& edge, float v) {
  // Both ends are inclusive and the first match wins, so a value on edge[1] gives 1, not 2.
  for (std::size_t j = 1; j < edge.size(); ++j)
    if (edge[j - 1] <= v && v <= edge[j]) return static_cast<int>(j);
  return 0;
}
}  // namespace

void Find_Cell_Of_Point(const TrackModel& model, float grid_x, float grid_y, int& column, int& row) {
  column = index_of(model.X_EDGE, grid_x);
  row = index_of(model.Y_EDGE, grid_y);
}

bool Update_Progress(std::int16_t& last, std::int16_t& percent, const ProgressStep& step) {
  // With last at 10, a percent of 14 does nothing and 15 runs the step.
  if (percent < last + 5) return false;
  if (percent > 100) percent = 100;
  last = percent;
  return step && step(percent);
}

bool Check_File_Exists(const std::filesystem::path& path) {
  if (path.empty()) return false;
  return aq::File_Exists(path);
}

}  // namespace aqtrak
