#pragma once
// What the drawing helpers need of the grid, passed in rather than read from
// the program's records, so that both graphical programs and the tests can
// hand in their own.
#include <span>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"

namespace aq {

// The grid's cell edges and its position in the real world.
struct GridFrame {
  std::span<const float> x_edge;  // X_EDGE(0..NCOL), local x grows to the right
  std::span<const float> y_edge;  // Y_EDGE(0..NROW), local y grows downward
  float left = 0;                 // GRIDPOSITION.LEFT
  float top = 0;                  // GRIDPOSITION.TOP
  float cos_angle = 1;            // COS_ANGLE
  float sin_angle = 0;            // SIN_ANGLE

  int ncol() const { return x_edge.empty() ? 0 : static_cast<int>(x_edge.size()) - 1; }
  int nrow() const { return y_edge.empty() ? 0 : static_cast<int>(y_edge.size()) - 1; }
};

// The frame of the main program's grid: its edges and its position.
inline GridFrame Grid_Frame(const GridGeometry& grid, const GridPositionSettings& position) {
  GridFrame f;
  f.x_edge = grid.X_EDGE;
  f.y_edge = grid.Y_EDGE;
  f.left = position.LEFT;
  f.top = position.TOP;
  f.cos_angle = grid.COS_ANGLE;
  f.sin_angle = grid.SIN_ANGLE;
  return f;
}

// A rectangle with its corners in ascending order.
struct ClipWindow {
  float XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

enum class DisplayMode { Local, RealWorld };

// Real-world position of a local grid point: (LEFT + x, TOP - y) turned about
// (LEFT, TOP) by the grid angle.
inline void Local_To_World(const GridFrame& g, float x, float y, float& X, float& Y) {
  X = g.left + x * g.cos_angle + y * g.sin_angle;
  Y = g.top + x * g.sin_angle - y * g.cos_angle;
}

// The inverse: local grid coordinates of a real-world point.
inline void World_To_Local(const GridFrame& g, float X, float Y, float& x, float& y) {
  const float dx = X - g.left, dy = Y - g.top;
  x = dx * g.cos_angle + dy * g.sin_angle;
  y = dx * g.sin_angle - dy * g.cos_angle;
}

}  // namespace aq
