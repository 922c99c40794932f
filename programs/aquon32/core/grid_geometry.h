#pragma once
// The grid geometry of the open model: column and row widths and everything
// derived from them and the grid's position (cell edges, centres and the
// real-world centre of every cell). Single precision throughout.

#include <cstddef>
#include <vector>

namespace aq {

struct GridGeometry {
  // Indexed from 0 as the model's arrays are: DELR(1..NCOL), DELC(1..NROW)
  // (element 0 unused); X_EDGE(0..NCOL), Y_EDGE(0..NROW);
  // X_CENTER(0..NCOL + 1), Y_CENTER(0..NROW + 1).
  std::vector<float> DELR, DELC, X_EDGE, Y_EDGE, X_CENTER, Y_CENTER;
  float SIN_ANGLE = 0, COS_ANGLE = 1;
  // Real-world centres, (column, row) with 0..NCOL by 0..NROW; entries with
  // a 0 index are not used. Stored column by column.
  std::vector<float> x_world, y_world;

  int columns() const { return DELR.empty() ? 0 : static_cast<int>(DELR.size()) - 1; }
  int rows() const { return DELC.empty() ? 0 : static_cast<int>(DELC.size()) - 1; }
  std::size_t world_index(int column, int row) const {
    return static_cast<std::size_t>(column) * (rows() + 1) + row;
  }
  float X_WORLD(int column, int row) const { return x_world[world_index(column, row)]; }
  float Y_WORLD(int column, int row) const { return y_world[world_index(column, row)]; }
};

// The geometry of the open model (one per program).
extern GridGeometry Grid;

// Creates every array anew for ncol columns and nrow rows, each element 0.
void Dimension_Grid(GridGeometry& grid, int ncol, int nrow);

// Recomputes edges, centres, the angle's sine and cosine and the real-world
// centres from DELR, DELC and the grid position (upper-left corner left,
// top; rotation rad counter-clockwise in radians).
void Compute_Grid_Coordinates(GridGeometry& grid, float left, float top, float rad);

}  // namespace aq
