/*
 * Keeps the open model's grid and derives cell edges, centres and real-world centres from the
 * column and row widths. A caller sizes the arrays with Dimension_Grid, fills DELR and DELC from
 * element 1, then calls Compute_Grid_Coordinates. The counts come from the lengths of DELR and
 * DELC, so changing either one makes the derived arrays stale until they are computed again.
 */
#include "aquon32/core/grid_geometry.h"

#include <cmath>

namespace aq {

GridGeometry Grid;

void Dimension_Grid(GridGeometry& grid, int ncol, int nrow) {
  ncol = ncol < 0 ? 0 : ncol;
  nrow = nrow < 0 ? 0 : nrow;
  grid.DELR.assign(ncol + 1, 0.0f);
  grid.X_EDGE.assign(ncol + 1, 0.0f);
  grid.X_CENTER.assign(ncol + 2, 0.0f);
  grid.DELC.assign(nrow + 1, 0.0f);
  grid.Y_EDGE.assign(nrow + 1, 0.0f);
  grid.Y_CENTER.assign(nrow + 2, 0.0f);
  const std::size_t cells = static_cast<std::size_t>(ncol + 1) * (nrow + 1);
  grid.x_world.assign(cells, 0.0f);
  grid.y_world.assign(cells, 0.0f);
}

namespace {
void edges_and_centres(const std::vector<float>& width, std::vector<float>& edge,
                       std::vector<float>& centre) {
  // width must hold at least its unused element 0, or the subtraction wraps around. Widths 10 and
  // 20 give edges 0, 10, 30 and centres 0, 5, 20, 30.
  const std::size_t n = width.size() - 1;
  edge.resize(n + 1);
  centre.resize(n + 2);
  edge[0] = 0;
  centre[0] = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    edge[i] = width[i] + edge[i - 1];
    centre[i] = width[i] / 2 + edge[i - 1];
  }
  centre[n + 1] = edge[n];
}
}  // namespace

void Compute_Grid_Coordinates(GridGeometry& grid, float left, float top, float rad) {
  // An empty array becomes one unused element, which means zero columns.
  if (grid.DELR.empty()) grid.DELR.assign(1, 0.0f);
  if (grid.DELC.empty()) grid.DELC.assign(1, 0.0f);
  edges_and_centres(grid.DELR, grid.X_EDGE, grid.X_CENTER);
  edges_and_centres(grid.DELC, grid.Y_EDGE, grid.Y_CENTER);
  grid.COS_ANGLE = static_cast<float>(std::cos(static_cast<double>(rad)));
  grid.SIN_ANGLE = static_cast<float>(std::sin(static_cast<double>(rad)));

  const int ncol = grid.columns(), nrow = grid.rows();
  const std::size_t cells = static_cast<std::size_t>(ncol + 1) * (nrow + 1);
  grid.x_world.resize(cells);
  grid.y_world.resize(cells);
  // The products and sums are formed in extended precision and only the
  // result is stored as a single.
  const long double c = grid.COS_ANGLE, s = grid.SIN_ANGLE, x0 = left, y0 = top;
  for (int i = 1; i <= ncol; ++i) {
    const long double xc = grid.X_CENTER[i];
    const long double xc_cos = xc * c, xc_sin = xc * s;
    float* xw = &grid.x_world[grid.world_index(i, 0)];
    float* yw = &grid.y_world[grid.world_index(i, 0)];
    for (int j = 1; j <= nrow; ++j) {
      const long double yc = grid.Y_CENTER[j];
      // Rows run downward from the top corner: unturned, a centre lies at (left + xc, top - yc).
      xw[j] = static_cast<float>(xc_cos + yc * s + x0);
      yw[j] = static_cast<float>(xc_sin - yc * c + y0);
    }
  }
}

}  // namespace aq
