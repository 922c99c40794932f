// Speed of the drawing primitives on the offscreen worksheet: every cell of
// a 500 x 500 layer filled and every grid line drawn, on screen only and
// with a DXF plot file open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/image_canvas.h"

namespace {

// Times filling a square layer's cells and drawing its grid lines, either on the canvas alone or
// with a DXF file open as well. Layer owns all the state the drawing functions work on, and
// drawing() bundles it anew for each use. The benchmarks differ in the plot state they set before
// calling draw_layer.
struct Layer {
  int n;
  std::vector<float> edges;
  aq::GridFrame grid;
  aq::WorksheetView view;
  aq::PlotState plot;
  aq::DxfPalette palette;
  aq::StrokeFont font;
  aq::TextTransform text;
  aq::TextPen pen;
  aq::ImageCanvas canvas{1000, 1000};

  explicit Layer(int cells) : n(cells), edges(cells + 1) {
    for (int i = 0; i <= n; ++i) edges[i] = 10.0f * i;
    grid.x_edge = edges;
    grid.y_edge = edges;
    view.X2 = view.Y2 = view.WorldWidth = view.WorldHeight = edges.back();
    view.DrawWindow = {0, 0, edges.back(), edges.back()};
    // Cells are 10 units wide: 500 of them span 5000 units, so a pixel covers 5 units and a cell 2
    // pixels; with 250 cells it is 4 pixels.
    view.PixelSize = edges.back() / 1000;
    canvas.set_scale(0, 0, edges.back(), edges.back());
    aq::Init_DXF_Palette(palette);
  }
  aq::WorksheetDrawing drawing() { return {canvas, plot, grid, view, palette, font, text, pen}; }

  void draw_layer() {
    aq::WorksheetDrawing d = drawing();
    // Cells count from 1, edges from 0. The parity of r + c gives neighbouring cells different
    // colours.
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) aq::Fill_Cell(d, c, r, (r + c) % 2 ? 255 : 0xFF0000);
    const float end = edges.back();
    // n cells have n + 1 edges, hence i <= n: 250 cells give 251 lines each way.
    for (int i = 0; i <= n; ++i) {
      aq::Draw_Line(d, edges[i], 0, edges[i], end, 0, plot.PlotFileOpen != 0, true);
      aq::Draw_Line(d, 0, edges[i], end, edges[i], 0, plot.PlotFileOpen != 0, true);
    }
  }
};

void BM_DrawLayerOnScreen(benchmark::State& state) {
  Layer layer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    layer.canvas.clear();
    layer.draw_layer();
    benchmark::DoNotOptimize(layer.canvas.screen().constBits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DrawLayerOnScreen)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DrawLayerIntoDxf(benchmark::State& state) {
  Layer layer(static_cast<int>(state.range(0)));
  const auto path = std::filesystem::temp_directory_path() / "aq_worksheet_bench.dxf";
  layer.plot.PlotFilePath = path;
  // draw_layer compares this flag with zero, so -1 counts as open.
  layer.plot.PlotFileOpen = -1;
  for (auto _ : state) {
    aq::WorksheetDrawing d = layer.drawing();
    // Opening and closing the file belong to each timed pass.
    aq::Open_Plot_File(d);
    layer.draw_layer();
    aq::Close_Plot_File(d);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DrawLayerIntoDxf)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace
