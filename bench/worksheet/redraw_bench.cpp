// Speed of a layer drawing on the offscreen worksheet, as the data editor
// draws it: IBOUND specified (grid lines as runs along active cells, some
// inactive and fixed-head cells), wells being edited, drains read from their
// data type file, and 100 labelled boreholes. The layer sizes 250 x 250,
// 500 x 500 and 1000 x 1000 run together, each shown at 2 pixels a cell (the
// 500 x 500 layer on a worksheet of 1000 x 1000 pixels), so that the work
// per cell is the same; the complexity fit shows how the time grows with the
// cell count, and the time per cell stands beside that of one plain fill of
// the same image. Target: under 100 ms for 500 x 500.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/image_canvas.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "../../tests/programs/aquon32/worksheet/quiet_window.h"

namespace {

struct Worksheet {
  int ncol, nrow;
  std::vector<float> x_edge, y_edge;
  aq::WorksheetView view;
  aq::PlotState plot;
  aq::DxfPalette palette;
  aq::StrokeFont font;
  aq::TextTransform text;
  aq::TextPen pen;
  aq::ImageCanvas canvas;
  aq::WorksheetDrawing d;
  aq::ModelSettings model;
  aq::WorksheetState sheet;
  aq::EditSession edit;
  aq::BoundaryLayers boundaries;
  aq::BoreholeTable boreholes{10};
  aq::DigitizedPoints points;
  aq::ToolbarState toolbar;
  aq::test::QuietWindow window;
  aq::FileContext files;
  aq::WorksheetScene scene;

  Worksheet(int columns, int rows)
      : ncol(columns), nrow(rows), x_edge(edges(columns)), y_edge(edges(rows)), canvas(2 * columns, 2 * rows),
        d{canvas, plot, aq::GridFrame{x_edge, y_edge}, view, palette, font, text, pen},
        scene(d, view, sheet, text, model, edit, boundaries, boreholes, points, toolbar, window) {
    aq::Init_DXF_Palette(palette);
    aq::Load_Screen_Font(font, AQ_SCREEN_FON);
    const float width = x_edge.back(), height = y_edge.back();
    view.X2 = view.WorldWidth = width;
    view.Y2 = view.WorldHeight = height;
    view.PixelSize = 5;  // cells of 10 units, 2 pixels each
    canvas.set_scale(0, 0, width, height);

    model.GRID_APPEARANCE.MESH = model.GRID_APPEARANCE.INACTIVE_CELL = model.GRID_APPEARANCE.FIXEDHEAD_CELL =
        model.GRID_APPEARANCE.RECHARGE_WELL = model.GRID_APPEARANCE.DISCHARGE_WELL = model.GRID_APPEARANCE.DRAIN =
            model.GRID_APPEARANCE.BORES = -1;
    model.COLOR.INACTIVE_CELL = 0x808080;
    model.COLOR.FIXEDHEAD_CELL = 0xFF0000;
    model.COLOR.RECHARGE_WELL = 0x00FF00;
    model.COLOR.DISCHARGE_WELL = 0x008000;
    model.COLOR.DRAIN = 0xFF00FF;
    model.Record.MenuState(aq::cells::Ibound.i, aq::cells::Ibound.j) = 2;
    model.Record.MenuState(aq::cells::Drain.i, aq::cells::Drain.j) = 2;

    // A ring of inactive cells around the active area, fixed heads along
    // its left side.
    edit.EditorMode = 1;
    boundaries.NCOL = ncol;
    boundaries.NROW = nrow;
    boundaries.LayerIbound.assign(std::size_t(ncol + 2) * (nrow + 2), 0.0f);
    boundaries.LayerIcbund.assign(std::size_t(ncol + 2) * (nrow + 2), 1.0f);
    for (int r = 1; r <= nrow; ++r)
      for (int c = 1; c <= ncol; ++c) {
        const bool ring = r <= nrow / 10 || r > nrow - nrow / 10 || c <= ncol / 10 || c > ncol - ncol / 10;
        boundaries.LayerIbound[boundaries.index(r, c)] = ring ? 0.0f : c == ncol / 10 + 1 ? -1.0f : 1.0f;
      }
    // Wells being edited: one cell in 50.
    edit.CurrentDataType = 11;
    edit.EditList[1] = 11;
    edit.EditSetCount = 1;
    edit.LayerValues.dimension(1, nrow, ncol);
    for (int r = 1; r <= nrow; ++r)
      for (int c = 1; c <= ncol; ++c)
        if ((r * ncol + c) % 50 == 0) edit.LayerValues(1, r, c) = (r * ncol + c) % 100 ? 1.0f : -1.0f;

    // Drains in their data type file: every third row.
    folder = std::filesystem::temp_directory_path() /
             ("aq_redraw_bench_" + std::to_string(::getpid()) + "_" + std::to_string(ncol) + "x" +
              std::to_string(nrow));
    std::filesystem::create_directories(folder);
    files.model_base = folder / "bench";
    files.NCOL = ncol;
    files.NROW = nrow;
    files.NLAY = 1;
    aq::Create_Data_File(files, 12, 0.0f, aq::Report::Quiet);
    std::vector<float> drains(std::size_t(ncol) * nrow, 0.0f);
    for (int r = 1; r <= nrow; r += 3)
      for (int c = 1; c <= ncol; ++c) drains[std::size_t(r - 1) * ncol + (c - 1)] = 1.0f;
    aq::Write_Layer_Data(files, 12, 1, 1, drains, aq::Report::Quiet);
    scene.read_layer = aq::Data_File_Reader(files);
    scene.model_path = files.model_base.string() + ".aq5";

    for (int k = 1; k <= 100; ++k) {
      aq::BoreholeRecord& b = boreholes.Boreholes[k];
      b.Active = -1;
      b.X = width * (k % 10 + 0.5f) / 10;
      b.Y = -height * (k / 10 + 0.5f) / 11;  // real-world Y of a local y downward
      b.name = "BH" + std::to_string(k);
      b.name.resize(aq::BoreholeRecord::kNameLength, ' ');
    }
  }
  ~Worksheet() { std::filesystem::remove_all(folder); }

  static std::vector<float> edges(int n) {
    std::vector<float> e(n + 1);
    for (int i = 0; i <= n; ++i) e[i] = 10.0f * i;
    return e;
  }

  std::filesystem::path folder;
};

// Time per cell: the iteration's time divided by the layer's cell count.
benchmark::Counter per_cell(std::int64_t cells) {
  return benchmark::Counter(static_cast<double>(cells),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RedrawLayer(benchmark::State& state) {
  const int ncol = static_cast<int>(state.range(0)), nrow = static_cast<int>(state.range(1));
  Worksheet w(ncol, nrow);
  for (auto _ : state) {
    aq::Draw_Model_Grid(w.scene, 1, true, true);
    benchmark::DoNotOptimize(w.canvas.screen().constBits());
  }
  state.SetComplexityN(std::int64_t(ncol) * nrow);
  state.SetItemsProcessed(state.iterations() * std::int64_t(ncol) * nrow);
  state.counters["time_per_cell"] = per_cell(std::int64_t(ncol) * nrow);
}
BENCHMARK(BM_RedrawLayer)
    ->Args({250, 250})
    ->Args({500, 500})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One plain fill of an image of the worksheet's size (2 pixels a cell), the
// floor that a redraw's own work stands on.
void BM_PlainFillOfTheSameImage(benchmark::State& state) {
  const int ncol = static_cast<int>(state.range(0)), nrow = static_cast<int>(state.range(1));
  QImage image(2 * ncol, 2 * nrow, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["time_per_cell"] = per_cell(std::int64_t(ncol) * nrow);
}
BENCHMARK(BM_PlainFillOfTheSameImage)
    ->Args({250, 250})
    ->Args({500, 500})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
