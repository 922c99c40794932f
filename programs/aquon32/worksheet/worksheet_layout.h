#pragma once
// The worksheet's fit to the main window, the status bar's first row and
// value labels, and the full redraw in its fixed order. The fitting rules and
// the orders are plain functions over the view state, so they run without a
// window.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// The full extent of the view: (0, 0, X_EDGE(NCOL), Y_EDGE(NROW)) in the
// Local view, (SHEET_X1, SHEET_Y2, SHEET_X2, SHEET_Y1) in the RealWorld view.
void Set_Full_Extent(WorksheetView& view, const GridFrame& grid, const ModelRecord& record);

// Limits WorldWindow to an aspect of 10 to 1 (the smaller size becomes a
// tenth of the larger; the window grows downward in the Local view, upward
// in the RealWorld view, to the right in both), sets PixelSize so that the
// whole window fits the free client area, and says how large the worksheet
// is and which world rectangle it shows. A minimized window changes nothing.
WorksheetPlacement Fit_Worksheet(WorksheetView& view, const WindowMetrics& metrics, bool model_open);

// Layout_Worksheet: the overlay cleared, the fit above applied to the
// window and the canvas, the status bar's first row with its period label.
void Layout_Worksheet(WorksheetScene& s);

// The stress-period label of the status bar.
std::string Period_Label(bool edit_transient, int simulation_mode, int nper, int current_period);

// The sample texts that size the status fields 0, 1, 2 and 4 (the window's
// row places them one after another); field 3, the title, has no fixed width.
inline constexpr std::string_view kStatusSamples[5] = {
    "+0.000E+00, +0.000E+00", "0000, 0000, 00", "WWWWWWWWWWWW", "", "WWWWWWWWWWWWWWWWWWWWWWWWW"};

// One label of the second status-bar row.
struct ValueLabel {
  int left = 0, width = 0;
  bool visible = false;
  std::string_view sample;
};
// The value labels of the current cell for the working mode. Nothing for
// zonal input and the model menus (an empty list: the labels stay as they
// are). text_width measures a sample text in the labels' font.
std::vector<ValueLabel> Layout_Value_Display(const EditSession& edit, const MenuState& menu,
                                             const std::function<int(std::string_view)>& text_width);

// The steps of a full redraw, in their order.
enum class RedrawStep {
  ShowWorksheet,
  ClearWorksheet,
  RasterMap,
  Contours,
  ModelGrid,
  DxfMaps,
  CellCursor,
  Zones,
  CellValues,
  DefaultPointer,
};
// The data editor draws the vector maps over the grid; the grid designer the
// grid over the maps.
std::vector<RedrawStep> Redraw_Order(int editor_mode);
// The layers alone, bottom first (the part of the redraw that Options > Maps
// repeats after clearing the worksheet).
std::vector<RedrawStep> Layer_Order(int editor_mode);

// The full redraw; a non-zero resetExtent shows the full extent first (and
// clears ExtentChanged).
void Redraw_All(WorksheetScene& s, std::int16_t resetExtent);
// Runs the steps in order.
void Run_Redraw_Steps(WorksheetScene& s, const std::vector<RedrawStep>& steps);

// The worksheet's overlay drawn again after it may have been lost (a modal
// window closed, the main window restored, F12): the grid designer's grid,
// every zone, and the cell cursor while "set value" is down. Nothing in the
// model menus, where the worksheet is hidden.
void Restore_Worksheet_Overlay(WorksheetScene& s);

}  // namespace aq
