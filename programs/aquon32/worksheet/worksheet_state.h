#pragma once
// The main window's and worksheet's own state that the menu commands, the
// mouse and key handlers and the session reset share (one per program).
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "aquon32/worksheet/canvas.h"

namespace aq {

struct WorksheetState {
  // The raster base map's rotated copy matches the grid's angle; cleared
  // when it must be prepared again.
  bool RasterRotationPrepared = false;
  QImage RotatedMap;  // that copy, cropped to the grid
  std::int16_t NewColumn = 1, NewRow = 1;  // the cell under the pointer
  std::int16_t InfoLayer = 1;  // the layer whose properties the cell information window shows
  std::int32_t WorksheetBackColor = 16777215;
  // The worksheet's drawing attributes between drawings.
  FillStyle SheetFillStyle = FillStyle::Solid;
  std::int32_t SheetFillColor = 16711680;
  DrawMode SheetDrawMode = DrawMode::CopyPen;
  std::int16_t LayerBoxFocused = 0;
  std::int16_t CursorShown = 0;
  std::int16_t GridDragging = 0;
  std::int16_t TraceShown = 0;
  // The environment options changed the grid position or the sheet extent.
  std::int16_t ExtentChanged = 0;
  std::int16_t DigitizerOn = 0;       // the mouse digitizes points
  std::int16_t PointUnderCursor = 0;  // digitized point remembered for a move, 0 none
  // The value each newly digitized point receives: the last value accepted
  // in the Digitize Value box.
  float DigitizedValue = 0;
  // What cell copy gives each cell the cursor enters in the grid designer.
  float CellCopyWidth = 0, CellCopyHeight = 0;
  // The base maps were changed: redraw the worksheet after the maps dialog.
  std::int16_t MapsChanged = 0;
  // The maps named to the user in a notice (entity types that are not
  // drawn, a line map stopped at a number out of range), so that each is
  // named once.
  std::set<std::string> MapEntitiesTold;
  // "Ignore Inactive Cells" of the search-and-modify tool.
  std::int16_t SearchIgnoreInactive = -1;
  // The line plot window's division counts (1 to 1000) and its further setting.
  std::int16_t LinePlotDivisionsX = 10, LinePlotDivisionsY = 10, LinePlotOption = 0;
  // Ask whether an active package is to be edited or deactivated.
  std::int16_t AskEditOrDeactivate = -1;
  // The next resize of the main window does not restart its redraw timer.
  std::int16_t IgnoreNextResize = 0;
  // An MT3D sink/source command was entered from the MOC3D menu.
  std::int16_t FromMoc3dMenu = 0;
  // The MT3DMS per-species commands ask for the species first.
  std::int16_t AskSpecies = -1;
  // GRID_APPEARANCE.MESH before the grid designer was entered; leaving the
  // designer puts it back.
  std::int16_t SavedMeshFlag = 0;
  // The path the last save dialog of the worksheet's tools returned.
  std::filesystem::path LastSavePath;
};

extern WorksheetState Sheet;

// The grid designer's refinement steps: into how many equal sub-cells (1 to
// 10) each column, row and layer (from 1; entry 0 unused) is to be split.
struct RefinementStepCounts {
  std::vector<std::int16_t> Columns, Rows, Layers;
};

extern RefinementStepCounts RefinementSteps;

}  // namespace aq
