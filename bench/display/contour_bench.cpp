// Speed of the contour map of a 500 x 500 layer with 11 levels: the tracing
// alone, and tracing with the labelled lines drawn on the offscreen
// worksheet. The time per cell is reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "aquon32/display/contour_drawing.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/image_canvas.h"

namespace {

// Times contour tracing on a made-up square layer. Layer holds the field, its levels and what the
// worksheet drawing needs, and each benchmark builds one before its timed loop. One tracer then
// takes the levels in turn and hands every piece of line to a callback, which only counts points
// in the first benchmark and draws labelled lines on the canvas in the second.
struct Layer {
  int n;
  std::vector<float> edges, centres;
  aq::ContourField field;
  aq::ContourLevels levels;
  aq::GridFrame grid;
  aq::WorksheetView view;
  aq::PlotState plot;
  aq::DxfPalette palette;
  aq::StrokeFont font;
  aq::TextTransform text;
  aq::TextPen pen;
  aq::ImageCanvas canvas{1000, 1000};

  // Edges run from index 0 to n, centres from 1 to n with a spare zero at either end. With 500
  // cells the last edge is at 5000 and the last centre at 4995.
  explicit Layer(int cells) : n(cells), edges(cells + 1), centres(cells + 2) {
    for (int i = 0; i <= n; ++i) edges[i] = 10.0f * i;
    for (int i = 1; i <= n; ++i) centres[i] = 10.0f * i - 5;
    grid.x_edge = edges;
    grid.y_edge = edges;
    view.X2 = view.Y2 = view.WorldWidth = view.WorldHeight = edges.back();
    view.DrawWindow = {0, 0, edges.back(), edges.back()};
    // The divisor is the canvas width in pixels: 5000 / 1000 makes a pixel 5 units wide. It must
    // follow the size given to canvas.
    view.PixelSize = edges.back() / 1000;
    canvas.set_scale(0, 0, edges.back(), edges.back());
    aq::Init_DXF_Palette(palette);
    aq::Load_Screen_Font(font, AQ_SCREEN_FON);
    // Hills and hollows: many closed and open lines at every level.
    field.dimension(n, n);
    field.x_center = centres;
    field.y_center = centres;
    // Both markers lie far outside the values computed below, so no cell holds either of them.
    field.HNOFLO = -999;
    field.HDRY = 1E+30f;
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c)
        field.at(r, c) = 50 + 40 * std::sin(c / 23.0f) * std::cos(r / 31.0f) + 0.02f * static_cast<float>(c);
    // With 500 columns the field stays between 50 - 40 = 10 and 50 + 40 + 0.02 * 500 = 100, the
    // range passed here.
    levels = aq::Default_Contour_Levels(10, 100, aq::Grid_Diagonal(edges.back(), edges.back()));
  }
};

void BM_TraceContours(benchmark::State& state) {
  Layer layer(static_cast<int>(state.range(0)));
  aq::ContourTracer tracer;
  long points = 0;
  for (auto _ : state) {
    for (const aq::ContourLevel& l : layer.levels)
      tracer.Trace_Contour_Level(layer.field, l.Level, [&](const aq::ContourPiece& p) { points += long(p.x.size()); });
  }
  benchmark::DoNotOptimize(points);
  const double cells = double(state.range(0)) * double(state.range(0));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells));
  // Cells are scaled by 1E-9 so that the inverted rate comes out in nanoseconds: 250000 cells
  // count as 0.00025, and an iteration of 1 ms gives 0.001 / 0.00025 = 4.
  state.counters["ns_per_cell"] =
      benchmark::Counter(cells * 1E-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraceContours)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_TraceAndDrawContours(benchmark::State& state) {
  Layer layer(static_cast<int>(state.range(0)));
  aq::ContourTracer tracer;
  aq::ContourLabelSettings labels;
  labels.Decimal = 1;
  aq::ContourView view;
  view.DrawWindow = layer.view.DrawWindow;
  view.grid = layer.grid;
  for (auto _ : state) {
    // Clearing is inside the timed loop, so its cost is part of the figure.
    layer.canvas.clear();
    aq::WorksheetDrawing d{layer.canvas, layer.plot, layer.grid, layer.view, layer.palette, layer.font, layer.text, layer.pen};
    aq::WorksheetContourPainter painter(d, layer.text, true);
    for (const aq::ContourLevel& l : layer.levels)
      tracer.Trace_Contour_Level(layer.field, l.Level,
                                 [&](const aq::ContourPiece& p) { aq::Draw_Contour_Label(painter, p, l, labels, view); });
    benchmark::DoNotOptimize(layer.canvas.screen().constBits());
  }
  const double cells = double(state.range(0)) * double(state.range(0));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells));
  state.counters["ns_per_cell"] =
      benchmark::Counter(cells * 1E-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraceAndDrawContours)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
