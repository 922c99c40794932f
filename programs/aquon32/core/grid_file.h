#pragma once
// The grid file <model>.xy (dimensions and widths) and the grid
// summary file <model>.grd (a text summary of the grid that the matrix
// loader and the calibration programs read).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "platform/ui.h"

namespace aq {

// Largest grid the program handles: cells of one layer and layers.
inline constexpr long kMaxLayerCells = 250000;
inline constexpr int kMaxLayers = 80;
// Most columns, and most rows, of a grid.
inline constexpr int kMaxGridLines = 2000;

// The question before a grid of more than 80000 cells in all (single
// precision): lead + the cell count + " cells. You will need about " + the
// megabytes (a megabyte per 10000 cells) + the rest of the question. Empty
// for smaller grids.
std::optional<platform::Message> Memory_Question(const std::string& lead, int ncol, int nrow, int nlay);

// What a grid file holds; widths indexed from 1 (element 0 unused).
struct GridFileData {
  int NCOL = 0, NROW = 0, NLAY = 0;
  std::vector<float> DELR, DELC;
};

// The grid file's text: NCOL, NROW, NLAY as printed integers in print zones,
// then one width a line (DELR, then DELC) in plain number text, CR LF ends.
std::string Grid_File_Text(const GridGeometry& grid, int nlay);

// Reads a grid file's text by list input. Empty on success, otherwise the
// message that says what is wrong with the file named by path; data is then
// unchanged. The counts are checked before anything is sized.
std::string Parse_Grid_File(std::string_view text, const std::filesystem::path& path,
                            GridFileData& data);

// The message for a grid file whose counts are not the model file's, empty
// when they agree.
std::string Grid_Mismatch_Message(const std::filesystem::path& path, const GridFileData& data,
                                  int ncol, int nrow, int nlay);

// What the grid summary file states besides the widths.
struct GridSummary {
  float LEFT = 0, TOP = 0, ANGLE = 0;  // grid position, ANGLE in degrees
  float SHEET_X1 = 0, SHEET_Y1 = 0, SHEET_X2 = 0, SHEET_Y2 = 0;
  int NLAY = 0;
};

// The grid summary file's text: NROW and NCOL, the position, the widths
// in 14-column fields 20 a line, the sheet extent and NLAY.
std::string Grid_Summary_Text(const GridGeometry& grid, const GridSummary& spec);

// Reads a grid summary file's text in the order it is written. False when
// the text does not begin with a number, ends before NLAY, holds a value
// that is not a number, or a count outside the 16-bit range or below 0;
// grid and spec are then unchanged. The grid limits are checked apart
// (Grid_Limits_Message).
// stop, when given, says where reading stopped: the line and what was
// expected there ("the row widths").
struct GridSummaryStop {
  int line = 0;
  std::string expected;
};
bool Parse_Grid_Summary(std::string_view text, GridFileData& grid, GridSummary& spec,
                        GridSummaryStop* stop = nullptr);

// The grid position a grid summary file states, its rotation in radians too.
GridPositionSettings Grid_Position_Of(const GridSummary& spec);

// A new or imported grid of this width and height: its top-left corner at
// (0, height), not turned, and the worksheet's real-world extent the grid's
// own rectangle, so that the grid fills the real-world view as it does the
// local one.
void Place_Grid_At_Origin(ModelSettings& model, double width, double height);

// "2 columns, 1 row and 3 layers": a grid's size in the messages.
std::string Grid_Dimension_Words(int ncol, int nrow, int nlay);

// The message for a grid of more than 2000 columns or rows, 250000 cells a
// layer or 80 layers, or of fewer than one of each; empty when it fits.
std::string Grid_Limits_Message(const std::filesystem::path& path, int ncol, int nrow, int nlay);

// Writes <model>.xy for the grid and nlay, replacing it. Empty on success,
// otherwise the message.
std::string Write_Grid_File_Data(const std::filesystem::path& xyPath, const GridGeometry& grid,
                                 int nlay);

}  // namespace aq
