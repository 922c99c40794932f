#pragma once
// The pathline main window's state that the handlers and drawings share: the
// running and editing flags, the command-line model, the shown plan window
// and the elevation range of the sections; the start-of-model defaults and
// the busy guard of every model command.
#include <cstdint>
#include <set>
#include <string>

#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// The world rectangle shown in the plan view (x right, y down from the
// grid's top edge); x2 = x1 + width and y2 = y1 + height.
struct ViewWindowRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0, height = 0;
};

struct MainWindowState {
  std::string CommandLinePath;  // opened once by the first activation
  bool DrawingRunning = false, StopDrawing = false;
  bool LayerEditing = false, VerticalPositionEditing = false;
  bool ModelOpenResult = false;
  bool ZoomMode = false, DeleteMode = false;
  bool SectionCursorShown = false;
  bool FirstResize = true;
  int LastWindowState = 0;  // 1 after the window was minimised
  ViewWindowRect ViewWindow;
  float VerticalMin = 0, VerticalMax = 0;  // `VerticalRange`
  float ViewScale = 1;
  bool PlanViewShown = true;
  std::int32_t PlanBackColor = 0xFFFFFF;
  std::int32_t WaterTableLineColor = 0;  // the groundwater surface on the sections
  // -1 while the Environment Options dialog is open and after its Cancel,
  // 0 after its OK.
  std::int16_t EnvironmentCancelled = 0;
  // The maps named to the user in a notice (entity types that are not
  // drawn, a line map stopped at a number out of range), so that each is
  // named once.
  std::set<std::string> MapEntitiesTold;

  float VerticalExtent() const { return VerticalMax - VerticalMin; }
};

// The program's window state.
extern MainWindowState MainState;

// The clip box of the views: the shown plan window and the elevation range.
ViewBox View_Box(const MainWindowState& state);

// The state a model starts with (also at program start): particles gone,
// new particles red, tracking settings and time of a fresh model, the plan
// window at the grid's corner. The plot export has defaults of its own
// (Set_Plot_Defaults).
void Set_Pathline_Defaults(MainWindowState& state, TrackModel& model, ParticleSet& set);

// True while a run or drawing goes on, a toolbar box is being edited, or no
// model is open: the model commands then only beep.
bool Is_Busy(const MainWindowState& state, const TrackModel& model, const ParticleSet& set);

// The lowest and highest elevation (cell bottoms, tops and valid heads) of
// the cells of the block that are not inactive, over all layers; with
// reset_view the plan window becomes the whole grid.
void Compute_Elevation_Range(MainWindowState& state, const TrackModel& model, int first_column, int last_column,
                             int first_row, int last_row, bool reset_view);

}  // namespace aqtrak
