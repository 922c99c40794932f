/*
 * Checks and stores the dimensions of the model mesh, and the widths and refinement of the current
 * column and row. For a new mesh, Check_Mesh_Size yields a MeshSize, Mesh_Memory_Question may ask
 * about it, and Apply_Mesh_Size then replaces the geometry and writes the grid file.
 * Grid_Size_Texts and Grid_Size_OK serve the smaller dialog and reach the refinement factors
 * through the pointers in GridSizeTarget. Both paths check all their boxes before storing anything
 * and recompute the coordinates once the widths are set.
 */
#include "aquon32/flow_dialogs/mesh_dialogs.h"

#include <new>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_files.h"

namespace aq {

namespace {

Refusal Mesh_Refusal(int field, const char* text) {
  return Refuse(field, text, "Error", platform::Icon::Question);
}

// A count box: rounded, within 1..high.
std::optional<std::int16_t> Read_Count(const std::string& text, int high) {
  const auto n = Read_Whole(text);
  if (!n || *n < 1 || *n > high) return std::nullopt;
  return n;
}

}  // namespace

// The first failing box ends the check, and its field number tells the dialog which one it was.
// The result is assigned only at the end, so a refusal leaves the caller's size unchanged.
Check Check_Mesh_Size(const MeshTexts& t, MeshSize& size) {
  static const char* kLines = "Please enter an integer between 1 and 2000.";
  const auto ncol = Read_Count(t.Number_of_Columns, kMaxGridLines);
  if (!ncol) return Mesh_Refusal(kNumberOfColumns, kLines);
  const auto nrow = Read_Count(t.Number_of_Rows, kMaxGridLines);
  if (!nrow) return Mesh_Refusal(kNumberOfRows, kLines);
  const auto nlay = Read_Count(t.Number_of_Layers, kMaxLayers);
  if (!nlay) return Mesh_Refusal(kNumberOfLayers, "Please enter an integer between 1 and 80.");
  const auto column_size = Read_Real(t.Column_size);
  if (!column_size || *column_size <= 0)
    return Mesh_Refusal(kColumnSize, "Please enter a positive value.");
  const auto row_size = Read_Real(t.Row_Size);
  if (!row_size || *row_size <= 0) return Mesh_Refusal(kRowSize, "Please enter a positive value.");
  // Passing the separate limits is not enough: 2000 columns by 2000 rows would be 4000000 cells in
  // a layer, while 500 by 500 is exactly 250000.
  if (static_cast<float>(*ncol) * static_cast<float>(*nrow) > static_cast<float>(kMaxLayerCells))
    return Refuse(-1, "The total number of cell in a layer cannot be greater than 250000.",
                  kProgramTitle, platform::Icon::Critical);
  size = MeshSize{*ncol, *nrow, *nlay, *column_size, *row_size};
  return std::nullopt;
}

std::optional<platform::Message> Mesh_Memory_Question(const MeshSize& s) {
  return Memory_Question("Your model will have ", s.NCOL, s.NROW, s.NLAY);
}

std::string Apply_Mesh_Size(const MeshSize& s, const std::filesystem::path& model_base,
                            ModelSettings& model, GridGeometry& grid, LayerOptions& layers) {
  // The arrays are made aside first, so a lack of memory leaves the previous
  // mesh whole.
  GridGeometry fresh;
  // A failed allocation returns here, before the model record is touched. The text must not be
  // empty, because the caller takes an empty string as success.
  try {
    Dimension_Grid(fresh, s.NCOL, s.NROW);
  } catch (const std::bad_alloc& e) {
    return e.what();
  }
  model.Record.NCOL = s.NCOL;
  model.Record.NROW = s.NROW;
  model.Record.NLAY = s.NLAY;
  grid = std::move(fresh);
  // Columns and rows count from 1, so index 0 is not filled.
  for (int i = 1; i <= s.NCOL; ++i) grid.DELR[static_cast<std::size_t>(i)] = s.column_size;
  for (int j = 1; j <= s.NROW; ++j) grid.DELC[static_cast<std::size_t>(j)] = s.row_size;
  // The extent of the whole grid, worked out in double: 30 columns of 100 give a width of 3000.
  const double width = static_cast<double>(s.NCOL) * s.column_size;
  const double height = static_cast<double>(s.NROW) * s.row_size;
  // The real-world centres still use the previous position here.
  Compute_Grid_Coordinates(grid, model.GRIDPOSITION);
  Write_Grid_File(model_base, model, grid);
  // The worksheet shows the whole grid and nothing but it: a sheet twice
  // its size would put the grid into one corner of the real-world view.
  Place_Grid_At_Origin(model, width, height);
  // Trouble with the layer options is shown but not returned: the new mesh is already in place, so
  // the call still counts as a success.
  const std::string problem = Read_Layer_Options(layers, With_Suffix(model_base, ".l"));
  if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
  return {};
}

// The order of the texts is the one Grid_Size_OK reads. The three refinement pointers are
// dereferenced unchecked, so the caller must have set them.
std::array<std::string, 5> Grid_Size_Texts(const GridGeometry& grid, const GridSizeTarget& t) {
  return {Box_Text(grid.DELR[static_cast<std::size_t>(t.CurrentColumn)]),
          Box_Text(grid.DELC[static_cast<std::size_t>(t.CurrentRow)]),
          Box_Text(static_cast<std::int64_t>(*t.column_refinement)),
          Box_Text(static_cast<std::int64_t>(*t.row_refinement)),
          Box_Text(static_cast<std::int64_t>(*t.layer_refinement))};
}

bool Grid_Size_Refinement_Enabled(const MenuState& state) {
  return state(2, 3) == 2 || state(2, 4) == 2;
}

Check Grid_Size_OK(const std::array<std::string, 5>& texts, GridGeometry& grid,
                   const GridPositionSettings& position, GridSizeTarget& t) {
  std::array<float, 2> widths{};
  for (int i = 0; i < 2; ++i) {
    const auto w = Read_Real(texts[static_cast<std::size_t>(i)]);
    if (!w || *w <= 0)
      return Refuse(i, "Please enter a positive value!", "Error", platform::Icon::Exclamation);
    widths[static_cast<std::size_t>(i)] = *w;
  }
  std::array<std::int16_t, 3> steps{};
  // Boxes 2 to 4 fill steps 0 to 2, while the refusal keeps the number of the box.
  for (int i = 2; i < 5; ++i) {
    const auto n = Read_Whole(texts[static_cast<std::size_t>(i)]);
    if (!n || *n < 1 || *n > 10)
      return Refuse(i, "Valid range is 1 to 10", kProgramTitle, platform::Icon::Exclamation);
    steps[static_cast<std::size_t>(i - 2)] = *n;
  }
  // All five boxes have passed by now, so the stores below are never left half done by a refusal.
  grid.DELR[static_cast<std::size_t>(t.CurrentColumn)] = widths[0];
  grid.DELC[static_cast<std::size_t>(t.CurrentRow)] = widths[1];
  *t.column_refinement = steps[0];
  *t.row_refinement = steps[1];
  *t.layer_refinement = steps[2];
  // The coordinates follow from the widths, so this has to come after both DELR and DELC are
  // stored.
  Compute_Grid_Coordinates(grid, position);
  *t.CellCopyWidth = widths[0];
  *t.CellCopyHeight = widths[1];
  return std::nullopt;
}

}  // namespace aq
