/*
 * Draws worksheet shapes on the canvas and repeats lines, boxes, circles and text in the plot file
 * as HPGL or DXF. HPGL output divides local coordinates by the scale that Open_Plot_File sets,
 * while DXF output converts them to world coordinates. Select_Plot_Color has to come before the
 * shapes it applies to, since they use the pen or DxfColor chosen last. Text ends up in Draw_Line
 * and local cells in Draw_Box, so both reach the plot file that way.
 */
#include "aquon32/worksheet/drawing_primitives.h"

#include <algorithm>
#include <cmath>

#include "aquon32/worksheet/clipping.h"

namespace aq {
namespace {

enum class PlotKind { None, Hpgl, Dxf };

// The match is exact; BMP and other names give None, for which no strokes are written.
PlotKind plot_kind(const PlotState& p) {
  if (p.PlotFormat == "HPGL") return PlotKind::Hpgl;
  if (p.PlotFormat == "DXF") return PlotKind::Dxf;
  return PlotKind::None;
}

// HPGL coordinates: from the grid's bottom edge upward, scaled.
float hpgl_x(const WorksheetDrawing& d, float x) { return x / d.plot.HpglScale; }
// Local y grows downward and HPGL y upward: with the bottom edge at 500 and a scale of 2, y = 100
// becomes 200.
float hpgl_y(const WorksheetDrawing& d, float y) {
  const float bottom = d.grid.y_edge.empty() ? 0.0f : d.grid.y_edge.back();
  return (bottom - y) / d.plot.HpglScale;
}

// Floor keeps pixels left of the origin apart, as -0.5 gives -1 where a plain cast gives 0. The
// clamp comes before the cast because converting a float beyond the range of int is undefined.
int pixel_floor(float v) { return static_cast<int>(std::clamp(std::floor(v), -1.0e6f, 1.0e6f)); }

}  // namespace

// With cos_a = 0 and sin_a = 1, the point (1, 0) turns about the origin to (0, 1).
void Rotate_Point(float cos_a, float sin_a, float x0, float y0, float x, float y, float& xr, float& yr) {
  const float dx = x - x0, dy = y - y0;
  xr = x0 + cos_a * dx - sin_a * dy;
  yr = y0 + sin_a * dx + cos_a * dy;
}

bool Open_Plot_File(WorksheetDrawing& d) {
  PlotState& p = d.plot;
  if (!p.file.open(p.PlotFilePath)) return false;
  // The header is written only when PlotFileOpen is already set, so the caller has to set it
  // before this call.
  if (!p.PlotFileOpen) return true;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl:
      // The scale must be known before the header, whose page size is already divided by it.
      p.HpglScale = Hpgl_Scale_For(d.view.WorldWidth, d.view.WorldHeight);
      p.file.hpgl_header(d.view.WorldWidth / p.HpglScale, d.view.WorldHeight / p.HpglScale, false);
      break;
    case PlotKind::Dxf: p.file.dxf_start(); break;
    case PlotKind::None: break;
  }
  return p.file.ok();
}

bool Close_Plot_File(WorksheetDrawing& d) {
  PlotState& p = d.plot;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl: p.file.hpgl_trailer(); break;
    case PlotKind::Dxf: p.file.dxf_end(); break;
    case PlotKind::None: break;
  }
  return p.file.close();
}

void Select_Plot_Color(WorksheetDrawing& d, std::int32_t colour) {
  PlotState& p = d.plot;
  if (!p.PlotFileOpen) return;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl: p.file.hpgl_pen(Hpgl_Pen_For(colour)); break;
    case PlotKind::Dxf: p.DxfColor = Nearest_DXF_Color(d.palette, colour); break;
    case PlotKind::None: break;
  }
}

void Draw_Line(WorksheetDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour, bool plot,
               bool screen) {
  if (screen) {
    d.canvas.point(x1, y1, colour);
    d.canvas.line(x1, y1, x2, y2, colour);
    d.canvas.point(x2, y2, colour);
  }
  // Only the plot argument decides here. Unlike Draw_Box, this does not look at PlotFileOpen, so
  // the caller must pass true only while a plot file is open.
  if (!plot) return;
  PlotState& p = d.plot;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl:
      p.file.hpgl_move(hpgl_x(d, x1), hpgl_y(d, y1));
      p.file.hpgl_draw(hpgl_x(d, x2), hpgl_y(d, y2));
      break;
    case PlotKind::Dxf: {
      float X1, Y1, X2, Y2;
      Local_To_World(d.grid, x1, y1, X1, Y1);
      Local_To_World(d.grid, x2, y2, X2, Y2);
      p.file.dxf_line(p.DxfColor, X1, Y1, X2, Y2);
      break;
    }
    case PlotKind::None: break;
  }
}

void Draw_Box(WorksheetDrawing& d, float x1, float y1, float x2, float y2, std::int32_t colour) {
  d.canvas.box(x1, y1, x2, y2, colour);
  PlotState& p = d.plot;
  if (!p.PlotFileOpen) return;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl:
      p.file.hpgl_move(hpgl_x(d, x1), hpgl_y(d, y1));
      p.file.hpgl_box_to(hpgl_x(d, x2), hpgl_y(d, y2));
      break;
    case PlotKind::Dxf: {
      // First corner, its neighbour along x, the corner opposite that
      // neighbour, the opposite corner: DXF's order for a four-sided solid.
      const float lx[4] = {x1, x2, x1, x2}, ly[4] = {y1, y1, y2, y2};
      float X[4], Y[4];
      for (int i = 0; i < 4; ++i) Local_To_World(d.grid, lx[i], ly[i], X[i], Y[i]);
      p.file.dxf_solid(p.DxfColor, X, Y);
      break;
    }
    case PlotKind::None: break;
  }
}

void Draw_Circle(WorksheetDrawing& d, FillStyle fill, float x, float y, float radius, bool plot,
                 std::int32_t colour) {
  // The fill style belongs to the shared canvas, so it is put back for whatever is drawn next.
  const FillStyle previous = d.canvas.fill_style();
  d.canvas.set_fill_style(fill);
  d.canvas.circle(x, y, radius, colour);
  d.canvas.set_fill_style(previous);
  if (!plot) return;
  PlotState& p = d.plot;
  switch (plot_kind(p)) {
    case PlotKind::Hpgl:
      p.file.hpgl_move(hpgl_x(d, x), hpgl_y(d, y));
      p.file.hpgl_circle(radius / p.HpglScale);
      break;
    case PlotKind::Dxf: {
      float X, Y;
      Local_To_World(d.grid, x, y, X, Y);
      p.file.dxf_circle(p.DxfColor, X, Y, radius);
      break;
    }
    case PlotKind::None: break;
  }
}

// Arcs go to the canvas only and leave no trace in a plot file.
void Draw_Arc(WorksheetDrawing& d, float x, float y, float radius, float start, float end, std::int32_t colour) {
  const FillStyle previous = d.canvas.fill_style();
  d.canvas.set_fill_style(FillStyle::Transparent);
  d.canvas.arc(x, y, radius, start, end, colour);
  d.canvas.set_fill_style(previous);
}

void Draw_Point(WorksheetDrawing& d, float x, float y, std::int32_t colour) { d.canvas.point(x, y, colour); }

void Draw_Vertex(WorksheetDrawing& d, float x, float y, std::int32_t colour) { d.canvas.line_to(x, y, colour); }

void Fill_Quadrilateral(WorksheetDrawing& d, const float X[4], const float Y[4], std::int32_t colour) {
  const WorksheetView& v = d.view;
  // A pixel size of 0 would divide by zero below, so 1 takes its place.
  const float size = v.PixelSize != 0 ? v.PixelSize : 1.0f;
  QPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    // Pixel rows count downward, as local y does, while y in the other views grows upward and is
    // taken from Y1. With Y1 = 100 and a size of 2, a world y of 80 lands in row 10.
    const float py = v.mode == DisplayMode::Local ? (Y[i] - v.Y1) / size : (v.Y1 - Y[i]) / size;
    corners[i] = QPoint(pixel_floor((X[i] - v.X1) / size), pixel_floor(py));
  }
  d.canvas.polygon_pixels(corners, colour);
}

void Fill_Cell(WorksheetDrawing& d, int column, int row, std::int32_t colour) {
  Select_Plot_Color(d, colour);
  Fill_Cell_Area(d, column, row, colour);
}

void Fill_Cell_Area(WorksheetDrawing& d, int column, int row, std::int32_t colour) {
  const GridFrame& g = d.grid;
  // A cell reads the edges at its number and one before, so column 0 would index below the array.
  if (column < 1 || column > g.ncol() || row < 1 || row > g.nrow()) return;
  if (d.view.mode == DisplayMode::Local) {
    float x1 = g.x_edge[column - 1], y1 = g.y_edge[row - 1], x2 = g.x_edge[column], y2 = g.y_edge[row];
    if (Clip_Rectangle(x1, y1, x2, y2, d.view.DrawWindow)) Draw_Box(d, x1, y1, x2, y2, colour);
    return;
  }
  // The corners run round the cell, as a polygon needs; the crosswise order of the DXF solid would
  // make a bow-tie here. This branch writes nothing to a plot file.
  const float lx[4] = {g.x_edge[column - 1], g.x_edge[column], g.x_edge[column], g.x_edge[column - 1]};
  const float ly[4] = {g.y_edge[row - 1], g.y_edge[row - 1], g.y_edge[row], g.y_edge[row]};
  float X[4], Y[4];
  for (int i = 0; i < 4; ++i) Local_To_World(g, lx[i], ly[i], X[i], Y[i]);
  Fill_Quadrilateral(d, X, Y, colour);
}

void Draw_Text(WorksheetDrawing& d, std::string_view text, float x, float y, float height, bool to_local,
               std::int32_t colour, bool plot, bool screen) {
  Walk_Text(d.font, d.text, text, height, [&](const StrokePoint& s) {
    // Strokes are shifted to the text origin and converted first, so that clipping happens in the
    // coordinates of the view.
    float px = x + s.x, py = y + s.y;
    if (to_local) World_To_Local(d.grid, px, py, px, py);
    if (s.draw) {
      float x1 = d.text_pen.x, y1 = d.text_pen.y, x2 = px, y2 = py;
      if (Clip_Line(x1, y1, x2, y2, d.view.DrawWindow)) Draw_Line(d, x1, y1, x2, y2, colour, plot, screen);
    }
    // The pen keeps the unclipped end, after moves as well as strokes. Storing the clipped end
    // would start the next stroke at the window's border and bend the letter.
    d.text_pen = {px, py};
  });
}

}  // namespace aq
