/*
 * Builds a complete worksheet scene in memory and lets tests observe it from three sides: the
 * canvas pixels, the calls logged by the window, and the codes of the layers read. SceneRig owns
 * the records and hands them to the scene, so a test changes a record through the rig and then
 * runs the scene. SceneTest adds the image and the message Ui, and shows the whole grid so that a
 * cell's position gives its pixel.
 */
#pragma once
// A worksheet scene for the rendering tests: a grid of 5 x 4 cells of 20
// units on a canvas of one pixel per unit, an open model whose display flags
// are all on, the data editor in cell-by-cell input, and a window that logs
// what it was asked.
#include <gtest/gtest.h>

#include <cerrno>

#include <map>
#include <string>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "platform/scripted_ui.h"
#include "drawing_rig.h"
#include "quiet_window.h"

namespace aq::test {

// Calls that matter by their order go into the one list calls, so a test can check the sequence
// across kinds; the others keep just their latest value. What is not overridden here stays silent
// through QuietWindow.
struct RecordingWindow final : QuietWindow {
  std::vector<std::string> calls;
  WindowMetrics m{false, 400, 300, 20, 30};
  WorksheetPlacement placement;
  std::string period_label;
  std::map<int, std::string> status;
  WorksheetPointer pointer = WorksheetPointer::Default;
  int progress_max = 0, progress = 0;
  std::string progress_message;
  // These are the dialogs' return values. They start as cancelled, so a test that wants a dialog
  // accepted must clear its flag first.
  bool environment_cancelled = true, maps_cancelled = true, save_plot_cancelled = true;
  bool picture_saves = true;

  WindowMetrics metrics() const override { return m; }
  void place_worksheet(const WorksheetPlacement& p) override {
    placement = p;
    calls.push_back("place worksheet");
  }
  void layout_status_bar(const std::string& label) override { period_label = label; }
  void show_worksheet() override { calls.push_back("show worksheet"); }
  void set_pointer(WorksheetPointer p) override { pointer = p; }
  void set_status_text(int field, const std::string& text) override { status[field] = text; }
  // Restarts the count, so progress holds the steps of the latest run and can be compared with
  // progress_max. The end of progress is not recorded.
  void begin_progress(int steps, const std::string& message) override {
    progress_max = steps;
    progress = 0;
    progress_message = message;
  }
  void step_progress() override { ++progress; }
  void draw_raster_map() override { calls.push_back("raster map"); }
  void draw_contours() override { calls.push_back("contours"); }
  void draw_dxf_maps() override { calls.push_back("vector maps"); }
  void draw_all_zones() override { calls.push_back("zones"); }
  void draw_trace_shading() override { calls.push_back("trace shading"); }
  int save_picture(const std::filesystem::path& path) override {
    calls.push_back("save picture " + path.string());
    return picture_saves ? 0 : EIO;
  }
  bool save_plot_dialog() override {
    calls.push_back("save plot dialog");
    return save_plot_cancelled;
  }
  void show_cell_values() override { calls.push_back("cell values"); }
  void open_model() override { calls.push_back("open model"); }
  void leave_editor() override { calls.push_back("leave editor"); }
  bool environment_dialog() override {
    calls.push_back("environment dialog");
    return environment_cancelled;
  }
  bool maps_dialog() override {
    calls.push_back("maps dialog");
    return maps_cancelled;
  }
};

// Colours of the scene, all different.
namespace colour {
// Red is the low byte, so 0x0000FF is red and 0xFF0000 blue. The values must stay distinct,
// because a test tells from a pixel's colour which feature was drawn there.
constexpr std::int32_t Mesh = 0x000000, Inactive = 0x808080, FixedHead = 0x0000FF, FixedConc = 0x00FFFF,
                       Recharge = 0x008000, Discharge = 0x800000, Drain = 0xFF00FF, River = 0xFF0000,
                       Ghb = 0x008080, Barrier = 0x000080, Bores = 0x404040, Chd = 0x800080,
                       Tvsc = 0x808000, Reservoir = 0x0080FF, Points = 0x00C0C0, White = 0xFFFFFF;
}

// The order of the members matters: d is made from base, and the scene takes references to the
// members before it, so scene must stay last. The scene's reader also captures this, so a copied
// rig would still read through the first one.
struct SceneRig {
  static constexpr int kColumns = 5, kRows = 4;
  static constexpr float kCell = 20;

  Rig base;
  ModelSettings model;
  WorksheetState sheet;
  EditSession edit;
  BoundaryLayers boundaries;
  BoreholeTable boreholes{10};
  DigitizedPoints points;
  ToolbarState toolbar;
  RecordingWindow window;
  // Value set 1 of each code's file for the current layer, by code.
  std::map<int, std::vector<float>> files;
  std::vector<int> file_reads;
  WorksheetDrawing d;
  WorksheetScene scene;

  explicit SceneRig(Canvas& canvas)
      : base(edges(kColumns), edges(kRows)), d(base.on(canvas)),
        scene(d, base.view, sheet, base.text, model, edit, boundaries, boreholes, points, toolbar, window) {
    scene.model_path = "/models/TEST.aq5";
    // Each request is logged, even for a code without a file; in that case values is left as the
    // caller passed it. A stored layer must not be longer than values, since the copy runs over
    // the whole file vector.
    scene.read_layer = [this](int code, int, int, std::span<float> values) {
      file_reads.push_back(code);
      auto f = files.find(code);
      if (f != files.end()) std::copy(f->second.begin(), f->second.end(), values.begin());
    };
    base.view.PixelSize = 1;
    // 5 x 20 by 4 x 20 units, so 100 by 80, which is the size of SceneTest's image and makes one
    // unit one pixel.
    canvas.set_scale(0, 0, kColumns * kCell, kRows * kCell);

    ColorSettings& c = model.COLOR;
    c.MESH = colour::Mesh;
    c.INACTIVE_CELL = colour::Inactive;
    c.FIXEDHEAD_CELL = colour::FixedHead;
    c.FIXEDCONC_CELL = colour::FixedConc;
    c.RECHARGE_WELL = colour::Recharge;
    c.DISCHARGE_WELL = colour::Discharge;
    c.DRAIN = colour::Drain;
    c.RIVER = colour::River;
    c.GHB_CELL = colour::Ghb;
    c.Horizontal_Flow_Barriers = colour::Barrier;
    c.Bores = colour::Bores;
    c.CHD = colour::Chd;
    c.TVSC = colour::Tvsc;
    c.Reservoir = colour::Reservoir;
    c.DIGI_POINTS = colour::Points;
    GridAppearanceSettings& f = model.GRID_APPEARANCE;
    for (std::int16_t* flag :
         {&f.MESH, &f.INACTIVE_CELL, &f.FIXEDHEAD_CELL, &f.FIXEDCONC_CELL, &f.GHB_CELL, &f.DISCHARGE_WELL,
          &f.RECHARGE_WELL, &f.DRAIN, &f.RIVER, &f.Horizontal_Flow_Barriers, &f.BORES, &f.RESERVOIR,
          &f.DIGI_POINTS, &f.Time_variant_specified_head, &f.Time_variant_specified_conc})
      *flag = -1;
    model.OPTIONS.SIMULATION_MODE = 2;
    model.Record.NCOL = kColumns;
    model.Record.NROW = kRows;
    model.Record.NPER = 1;

    edit.EditorMode = 1;
    boundaries.NCOL = kColumns;
    boundaries.NROW = kRows;
    // The boundary layers carry a border one cell wide on each side: (5 + 2) x (4 + 2) = 42
    // values. The border stays 0 while the loop below sets the 20 real cells to 1.
    const std::size_t bordered = std::size_t(kColumns + 2) * (kRows + 2);
    boundaries.LayerIbound.assign(bordered, 0.0f);
    boundaries.LayerIcbund.assign(bordered, 0.0f);
    for (int r = 1; r <= kRows; ++r)
      for (int col = 1; col <= kColumns; ++col) {
        set_ibound(col, r, 1);
        boundaries.LayerIcbund[boundaries.index(r, col)] = 1;
      }
  }

  // n cells have n + 1 edges: edges(5) gives 0, 20, 40, 60, 80, 100.
  static std::vector<float> edges(int n) {
    std::vector<float> e(n + 1);
    for (int i = 0; i <= n; ++i) e[i] = kCell * i;
    return e;
  }

  // Takes the column first, as the drawing calls do, whereas the index of the boundary layers
  // takes the row first.
  void set_ibound(int column, int row, float v) {
    boundaries.LayerIbound[boundaries.index(row, column)] = v;
  }
  float ibound(int column, int row) const { return boundaries.ibound(row, column); }

  // The data editor on code with sets value sets, all 0.
  void edit_code(int code, int sets, int kind) {
    edit.CurrentDataType = static_cast<std::int16_t>(code);
    // The code is entered in slot 1 of the list as well as being the current type, so both name
    // the same data.
    edit.EditList[1] = static_cast<std::int16_t>(code);
    edit.EditSetCount = static_cast<std::int16_t>(sets);
    edit.CellDialogKind = static_cast<std::int16_t>(kind);
    edit.LayerValues.dimension(sets, kRows, kColumns);
  }
  // Starts the layer again from zeros on each call, so values set earlier for the code are lost.
  // The reference stays valid when other codes are added, as a std::map does not move its
  // elements.
  std::vector<float>& file(int code) {
    auto& f = files[code];
    f.assign(std::size_t(kColumns) * kRows, 0.0f);
    return f;
  }
  // These layers have no border, unlike the boundary layers, and run row by row from (1,1): column
  // 3 of row 2 is element 1 x 5 + 2 = 7.
  static float& at(std::vector<float>& layer, int column, int row) {
    return layer[std::size_t(row - 1) * kColumns + (column - 1)];
  }
  void turn_on(MenuCell cell) { model.Record.MenuState(cell.i, cell.j) = 2; }
  void full_view() {
    base.view.X1 = base.view.Y1 = 0;
    base.view.X2 = base.view.WorldWidth = kColumns * kCell;
    base.view.Y2 = base.view.WorldHeight = kRows * kCell;
  }
};

// A scene on an offscreen image of the whole grid, with a scripted Ui for
// the messages.
struct SceneTest : ::testing::Test {
  // The rig is built on the image and so must be declared after it.
  platform::ScriptedUi ui;
  ImageCanvas image{100, 80};
  SceneRig rig{image};

  void SetUp() override {
    platform::set_ui(&ui);
    rig.full_view();
  }
  // The Ui pointer is global and would otherwise outlive the ui member it points to.
  void TearDown() override { platform::set_ui(nullptr); }

  // The colour at the centre of a cell.
  std::int32_t centre_of(int column, int row) {
    // Holds for the full view at one pixel per unit: cell (5,4) is read at (90,70).
    return image.screen_pixel(static_cast<int>((column - 0.5f) * SceneRig::kCell),
                              static_cast<int>((row - 0.5f) * SceneRig::kCell));
  }
};

}  // namespace aq::test
