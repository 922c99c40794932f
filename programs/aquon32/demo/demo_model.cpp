#include "aquon32/demo/demo_model.h"

#include <vector>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

namespace {

constexpr int kColumns = 10, kRows = 10, kLayers = 2;
constexpr float kCellWidth = 100;

// A layer of values, row by row, from a function of (column, row).
template <class Value>
std::vector<float> Layer_Of(Value&& value) {
  std::vector<float> values(kRows * kColumns);
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      values[(row - 1) * kColumns + (column - 1)] = value(column, row);
  return values;
}

void Mark(ModelSettings& s, MenuCell cell) { s.Record.MenuState(cell.i, cell.j) = 2; }

}  // namespace

std::string Write_Demo_Model(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path base = folder / "DEMO";
  const std::filesystem::path ini = folder / kDemoModelName;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().stem() == "DEMO") std::filesystem::remove(entry.path(), error);

  ModelSettings s = Model_File_Defaults();
  s.Record.NCOL = kColumns;
  s.Record.NROW = kRows;
  s.Record.NLAY = kLayers;
  s.Record.NPER = 1;
  s.Record.DESCRIPTION = Fixed_Description("Demonstration model: 10 x 10 cells of 100 m, two layers");
  s.Record.SHEET_X1 = -500;
  s.Record.SHEET_Y1 = -500;
  s.Record.SHEET_X2 = 1500;
  s.Record.SHEET_Y2 = 1500;
  s.GRIDPOSITION.LEFT = 0;
  s.GRIDPOSITION.TOP = kRows * kCellWidth;
  s.OPTIONS.SIMULATION_MODE = 1;
  // A new model's cells, then the data written below.
  s.Record.MenuState(1, 4) = s.Record.MenuState(1, 6) = s.Record.MenuState(1, 8) = 1;
  for (MenuCell cell : {cells::SteadyState, cells::Pcg2, cells::FlowOutputControl, cells::MeshColumns,
                        cells::MeshRows, cells::LayerType, cells::Ibound, cells::Top, cells::Bottom,
                        cells::HorizontalK, cells::VerticalK, cells::InitialHeads, cells::Well,
                        cells::River})
    Mark(s, cell);
  s.Record.MenuState(15, 15) = 2;
  if (!Write_Model_File(s, ini)) return "The model file " + ini.string() + " could not be written.";

  GridGeometry grid;
  Dimension_Grid(grid, kColumns, kRows);
  for (int c = 1; c <= kColumns; ++c) grid.DELR[c] = kCellWidth;
  for (int r = 1; r <= kRows; ++r) grid.DELC[r] = kCellWidth;
  Compute_Grid_Coordinates(grid, s.GRIDPOSITION);
  if (FileResult r = Write_Grid_File(base, s, grid, Report::Quiet); !r.ok) return r.message;

  TimeTable times;
  if (std::string m = Write_Time_File(times, With_Suffix(base, ".TRN")); !m.empty()) return m;
  LayerOptions options;
  options.LAYCON[1] = 1;  // the upper layer unconfined
  if (std::string m = Write_Layer_Options(options, kLayers, With_Suffix(base, ".l")); !m.empty()) return m;
  // The parameter lists and the borehole file are written with their
  // defaults when they are first read.
  if (FileResult r = Read_Model_Side_Files(base, s, Report::Quiet); !r.ok) return r.message;

  const FileContext ctx = File_Context(base, s.Record);
  struct LayerData {
    int code, layer;
    std::vector<float> values;
  };
  const std::vector<LayerData> data = {
      // IBOUND: fixed heads along the western edge, an inactive north-east corner.
      {5, 1, Layer_Of([](int c, int r) { return c == 1 ? -1.0f : (c >= 9 && r <= 2) ? 0.0f : 1.0f; })},
      {5, 2, Layer_Of([](int c, int) { return c == 1 ? -1.0f : 1.0f; })},
      // Elevations: a surface falling to the west, a flat base of each layer.
      {3, 1, Layer_Of([](int c, int) { return 20.0f + 0.5f * float(c); })},
      {4, 1, Layer_Of([](int, int) { return 0.0f; })},
      {3, 2, Layer_Of([](int, int) { return 0.0f; })},
      {4, 2, Layer_Of([](int, int) { return -30.0f; })},
      // Conductivities: a clay lens in the upper layer.
      {8, 1, Layer_Of([](int c, int r) { return (c >= 4 && c <= 6 && r >= 4 && r <= 7) ? 0.01f : 10.0f; })},
      {8, 2, Layer_Of([](int, int) { return 5.0f; })},
      {9, 1, Layer_Of([](int, int) { return 1.0f; })},
      {9, 2, Layer_Of([](int, int) { return 0.5f; })},
      // Initial heads: 15 m at the fixed-head edge, 18 m elsewhere.
      {10, 1, Layer_Of([](int c, int) { return c == 1 ? 15.0f : 18.0f; })},
      {10, 2, Layer_Of([](int c, int) { return c == 1 ? 15.0f : 18.0f; })},
      // A well pumping 500 m3/d from the lower layer.
      {11, 2, Layer_Of([](int c, int r) { return c == 6 && r == 5 ? -500.0f : 0.0f; })},
      // A river along the eastern edge of the upper layer, south of the inactive corner.
      {14, 1, Layer_Of([](int c, int r) { return c == 10 && r >= 3 ? 50.0f : 0.0f; })},
      {15, 1, Layer_Of([](int c, int r) { return c == 10 && r >= 3 ? 21.0f : 0.0f; })},
      {16, 1, Layer_Of([](int c, int r) { return c == 10 && r >= 3 ? 19.0f : 0.0f; })},
  };
  for (const LayerData& d : data)
    if (FileResult r = Write_Layer_Data(ctx, d.code, 1, d.layer, d.values, Report::Quiet); !r.ok)
      return r.message;
  // Reading the grid back writes the grid summary file, as opening
  // the model does.
  GridGeometry read;
  if (FileResult r = Read_Grid_File(base, s, read, Report::Quiet); !r.ok) return r.message;
  // The package files of the flow model, as a MODFLOW run writes them.
  const IunitSlots iunit;
  const FlowInput in{s, options, times, grid, iunit, ctx, folder, ini, false};
  for (const WriteResult& written : {Write_BAS_File(in, 1), Write_BCF_File(in, 1), Write_OC_File(in),
                                     Write_Solver_Files(in), Write_WEL_File(in, 1), Write_RIV_File(in, 1)})
    if (!written.ok) return written.message;
  return {};
}

}  // namespace aq
