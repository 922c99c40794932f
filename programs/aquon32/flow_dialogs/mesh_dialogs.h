#pragma once
// The checks and stores of the model dimension dialog (`Grid_Number`) and of
// the column and row size dialog (`GridSize`), as functions of the boxes'
// texts and the model records.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// ------------------------------------------------------------ Grid_Number

// The boxes in the order OK checks them; Refusal::field is one of these.
enum MeshField { kNumberOfColumns, kNumberOfRows, kNumberOfLayers, kColumnSize, kRowSize };

struct MeshTexts {
  std::string Number_of_Layers = "1", Number_of_Columns = "30", Column_size = "100",
              Number_of_Rows = "30", Row_Size = "100";
};

struct MeshSize {
  std::int16_t NCOL = 0, NROW = 0, NLAY = 0;
  float column_size = 0, row_size = 0;
};

// Steps 1 to 6 of OK: the counts, the sizes and the cells per layer.
// Returns the refusal or the accepted size.
Check Check_Mesh_Size(const MeshTexts& texts, MeshSize& size);

// Step 7: the memory question, asked when the model has more than 80000
// cells; empty for smaller models.
std::optional<platform::Message> Mesh_Memory_Question(const MeshSize& size);

// Steps 8 to 15: the new dimensions into the model record, the geometry
// arrays created anew (the previous geometry stays whole when that fails),
// the widths, the grid file, the grid position and sheet extent, and the
// layer options read again. Returns the message of a failure, empty on
// success.
std::string Apply_Mesh_Size(const MeshSize& size, const std::filesystem::path& model_base,
                            ModelSettings& model, GridGeometry& grid, LayerOptions& layers);

// ------------------------------------------------------------ GridSize

// What the column and row size dialog edits of the grid designer: the
// current cell and layer, the refinement factors of its column, row and
// layer, and the cell-copy size.
struct GridSizeTarget {
  int CurrentColumn = 1, CurrentRow = 1, CurrentLayer = 1;
  std::int16_t* column_refinement = nullptr;
  std::int16_t* row_refinement = nullptr;
  std::int16_t* layer_refinement = nullptr;
  float* CellCopyWidth = nullptr;
  float* CellCopyHeight = nullptr;
};

// `Grid_size`(0..4) at load.
std::array<std::string, 5> Grid_Size_Texts(const GridGeometry& grid, const GridSizeTarget& target);

// Whether the refinement boxes are enabled: the mesh was defined before.
bool Grid_Size_Refinement_Enabled(const MenuState& state);

// OK: checks boxes 0 to 4 in order, then stores the widths and refinement
// factors, recomputes the geometry and sets the cell-copy size.
Check Grid_Size_OK(const std::array<std::string, 5>& texts, GridGeometry& grid,
                   const GridPositionSettings& position, GridSizeTarget& target);

}  // namespace aq
