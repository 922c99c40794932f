#pragma once
// The pathline program's contours of heads or drawdowns on the plan view:
// its contour-level table (loaded from <model>.ctr or made of eleven default
// levels, saved back there) and the drawing of every level through the main
// program's tracer and labeller.
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/track_model.h"
#include "aquon32/display/contour_dialogs.h"

namespace aqtrak {

// The eleven default levels: from the head range (DataSource 0), from the
// drawdown range (DataSource 1 with drawdowns loaded), else all at 0; all
// labelled, black, label height a hundredth and spacing a tenth of the grid
// diagonal.
aq::ContourLevels Default_Pathline_Contour_Levels(const TrackModel& model);

// Fills the table from <model>.ctr, or with the default levels when there is
// none. A file that cannot hold the levels it counts is reported and the
// defaults are used.
void Load_Contour_Levels(TrackModel& model);

// Reads a contour level file chosen by the user into the table; a damaged or
// unreadable file is reported and the table kept. True when read.
bool Load_Contour_Level_File(TrackModel& model, const std::filesystem::path& path);

// Writes the table to <model>.ctr (Save_Contour_Levels) or to a chosen file;
// a file that cannot be written is reported. True when written.
bool Save_Contour_Levels(const TrackModel& model);
bool Save_Contour_Level_File(const TrackModel& model, const std::filesystem::path& path);

// AssignColor: the line colours of the table spread channel by channel from
// COLOR.MinContour (level 0) to COLOR.MaxContour (the last level), rounded
// halves to even; a table of one level is left as it is.
void AssignColor(TrackModel& model);

// How the pathline program's contour dialogs word and check their boxes.
aq::ContourDialogRules Pathline_Contour_Dialog_Rules();

// The texts Contour Levels opens with: the head range (DataSource 0) or the
// drawdown range, and a tenth of it.
std::array<std::string, 3> Contour_Levels_Opening_Texts(const TrackModel& model);

// The "Level" header's result: levels from the minimum by the interval up to
// the maximum, labelled, with the default label sizes, coloured by
// AssignColor. A range that gives more levels than a level file can count
// is reported and the table kept; false then.
bool Apply_Contour_Levels(TrackModel& model, const aq::LevelRange& range);

// What the contour pass asks of the window; every member may be empty.
struct ContourPassView {
  // Meter 0..100 shown, value labels hidden, the hint, busy, hourglass.
  std::function<void(const std::string& hint)> begin;
  // The window's progress step (Update_Progress), at each 5 percent of the
  // levels drawn; true when Esc was pressed (the levels drawn so far stay).
  ProgressStep progress;
  std::function<void()> end;  // all of it undone
};

// Draw_Layer_Contours: every level of the table through the values of the
// plan layer (HEAD or DDOWN), while ContoursVisible is -1; lines with their
// labels, clipped to the shown window, also into the plot file while
// SavingPlot is set (as polylines with UsePolyline).
void Draw_Layer_Contours(PathlineDrawing& d, const CellArray<float>& values, const ContourPassView& view = {});

// The values Draw_Plan_View contours: HEAD for DataSource 0, DDOWN for 1
// when drawdowns are loaded, else none.
const CellArray<float>* Contoured_Values(const TrackModel& model);

}  // namespace aqtrak
