#pragma once
// A small worksheet for the drawing tests: a grid, a view, the plot state and
// a canvas, wired together the way the main window wires its own records.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/image_canvas.h"

namespace aq::test {

// Records the canvas calls that carry geometry.
struct RecordingCanvas final : Canvas {
  struct Line {
    float x1, y1, x2, y2;
    std::int32_t colour;
  };
  std::vector<Line> lines;
  std::vector<Line> filled;  // the boxes, corner to corner
  int points = 0, circles = 0, boxes = 0;
  struct Dot {
    float x, y;
    std::int32_t colour;
  };
  std::vector<Dot> dots;                     // every point drawn
  std::vector<Dot> line_ends;                // where each line_to went
  std::vector<std::vector<float>> arc_calls;  // x, y, radius, start, end
  std::vector<std::vector<QPoint>> polygons;
  FillStyle fill = FillStyle::Transparent;
  std::int32_t fill_colour = 0;
  struct Circle {
    float x, y, radius;
    std::int32_t colour;
    FillStyle fill;
    std::int32_t fill_colour;
  };
  std::vector<Circle> circle_calls;  // with the fill in force

  void set_scale(float, float, float, float) override {}
  void set_draw_mode(DrawMode) override {}
  DrawMode draw_mode() const override { return DrawMode::CopyPen; }
  void set_line_style(LineStyle) override {}
  LineStyle line_style() const override { return LineStyle::Solid; }
  void set_line_width(int) override {}
  int line_width() const override { return 1; }
  void set_fill_style(FillStyle s) override { fill = s; }
  FillStyle fill_style() const override { return fill; }
  void set_fill_color(std::int32_t c) override { fill_colour = c; }
  std::int32_t fill_color() const override { return fill_colour; }
  void set_persistent(bool) override {}
  bool persistent() const override { return true; }
  void point(float x, float y, std::int32_t c) override {
    ++points;
    dots.push_back({x, y, c});
  }
  // A dot counts as a point; its size is kept apart.
  std::vector<int> dot_pixels;
  void dot(float x, float y, int pixels, std::int32_t c) override {
    point(x, y, c);
    dot_pixels.push_back(pixels);
  }
  void line(float x1, float y1, float x2, float y2, std::int32_t c) override { lines.push_back({x1, y1, x2, y2, c}); }
  void line_to(float x, float y, std::int32_t c) override { line_ends.push_back({x, y, c}); }
  void box(float x1, float y1, float x2, float y2, std::int32_t c) override {
    ++boxes;
    filled.push_back({x1, y1, x2, y2, c});
  }
  void circle(float x, float y, float r, std::int32_t c) override {
    ++circles;
    circle_calls.push_back({x, y, r, c, fill, fill_colour});
  }
  void arc(float x, float y, float r, float start, float end, std::int32_t) override {
    arc_calls.push_back({x, y, r, start, end});
  }
  void polygon_pixels(std::span<const QPoint> p, std::int32_t) override { polygons.emplace_back(p.begin(), p.end()); }
  void clear() override {}
  void clear_overlay() override {}
};

struct Rig {
  std::vector<float> x_edge, y_edge;
  GridFrame grid;
  WorksheetView view;
  PlotState plot;
  DxfPalette palette;
  StrokeFont font;
  TextTransform text;
  TextPen pen;

  // Local view of the whole grid.
  Rig(std::vector<float> xs, std::vector<float> ys) : x_edge(std::move(xs)), y_edge(std::move(ys)) {
    grid.x_edge = x_edge;
    grid.y_edge = y_edge;
    Init_DXF_Palette(palette);
    view.X2 = view.WorldWidth = x_edge.back();
    view.Y2 = view.WorldHeight = y_edge.back();
    view.DrawWindow = {0, 0, x_edge.back(), y_edge.back()};
  }

  void set_angle_degrees(double degrees, float left, float top) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    grid.cos_angle = static_cast<float>(std::cos(r));
    grid.sin_angle = static_cast<float>(std::sin(r));
    grid.left = left;
    grid.top = top;
  }

  WorksheetDrawing on(Canvas& canvas) { return {canvas, plot, grid, view, palette, font, text, pen}; }
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace aq::test
