/*
 * Puts the worksheet and plot state back to fixed start values, after Set_Default_Session_Records
 * has reset the session records. Fill and draw settings are stored in Sheet first and then applied
 * from there to the canvas, if one is given, so both agree. It also defines the shared Sheet and
 * RefinementSteps objects.
 */
#include "aquon32/worksheet/environment_defaults.h"

#include "aquon32/core/model_identity.h"
#include "aquon32/core/session_defaults.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace aq {

WorksheetState Sheet;
RefinementStepCounts RefinementSteps;

// The suffix is appended, not swapped for an extension, so a base named run.2 gives run.2.dxf.
std::filesystem::path Default_Plot_File_Path(const std::filesystem::path& modelBase) {
  // The model's folder and name keep their case: on a case-sensitive file
  // system a lower-cased folder would be another folder.
  return modelBase.string() + ".dxf";
}

void Set_Default_Environment(Canvas* worksheet) {
  Set_Default_Session_Records();
  Sheet.RasterRotationPrepared = false;
  Sheet.NewColumn = 1;
  Sheet.NewRow = 1;
  Sheet.InfoLayer = 1;
  Sheet.WorksheetBackColor = 16777215;
  Sheet.SheetFillStyle = FillStyle::Solid;
  Sheet.SheetFillColor = 16711680;
  Sheet.SheetDrawMode = DrawMode::CopyPen;
  if (worksheet) {
    worksheet->set_fill_style(Sheet.SheetFillStyle);
    worksheet->set_fill_color(Sheet.SheetFillColor);
    worksheet->set_draw_mode(Sheet.SheetDrawMode);
  }
  View.X1 = 0;
  View.Y1 = 0;
  Sheet.LayerBoxFocused = 0;
  Sheet.CursorShown = 0;
  Sheet.GridDragging = 0;
  Sheet.MapsChanged = 0;
  Plot.PlotFormat = "DXF";
  Sheet.TraceShown = 0;
  Plot.PlotFileOpen = 0;
  // Without an open model there is no base to build a path from.
  if (CurrentModel.open()) Plot.PlotFilePath = Default_Plot_File_Path(CurrentModel.base());
  Sheet.SearchIgnoreInactive = -1;
  Sheet.LinePlotDivisionsX = 10;
  Sheet.LinePlotDivisionsY = 10;
  Sheet.LinePlotOption = 0;
  Sheet.AskEditOrDeactivate = -1;
}

}  // namespace aq
