#pragma once
// The stress periods and tracking time settings of the pathline program,
// and the map of cells with an internal sink (SINK_FLAG) of the current
// stress period.
#include <functional>
#include <string>
#include <vector>

#include "aqtrak32/tracking/track_model.h"

namespace aq {
class ResultFile;
}

namespace aqtrak {

// Reads <model>.time_parameters, or else <model>.TRN, keeping the active
// periods; then the [TIME] keys. Without a time file the periods stay. A
// damaged time file is named as the main program names it.
void Load_Time_Discretization(TrackModel& model);

// A cell crossed by a boundary polyline, with the parameter value that the
// sink test reads (the first value list of drains, rivers and general-head
// boundaries, the second of streams).
struct PolylineCell {
  int column = 0, row = 0, layer = 0;
  float value = 0;
};

// The cells that the polylines of a data type code (12 drains, 14 rivers,
// 25 streams, 21 general-head boundaries) cross in a stress period, and the
// message for a polyline file read only in part (empty when read whole).
// The polyline library installs it; without it no polyline marks a sink.
struct PolylineSinks {
  std::vector<PolylineCell> cells;
  std::string problem;
};
using PolylineSinkCells = std::function<PolylineSinks(const TrackModel& model, int code, int period)>;
void Set_Polyline_Sink_Cells(PolylineSinkCells cells);

// Rebuilds SINK_FLAG for stress period KPER: from the package files of an
// imported model, otherwise from the data type files and polylines of the
// packages whose MenuState cell is 2. Returns the messages of polyline files
// read only in part, for the command that loaded the period to show.
std::vector<std::string> Mark_Sink_Cells(TrackModel& model);
// Each of those messages in a box of its own.
void Show_Sink_Problems(const std::vector<std::string>& problems);

// Keeps as sinks only the marked cells from which the budget of the time
// step (KSTP, KPER) shows water leaving through a sink package: a drain
// whose head lies below its elevation takes no water and lets particles
// pass. A package whose term the budget file lacks has no cell that takes
// water out. Only when the budget file holds the term of none of the
// packages in use do the marks stay as the package data set them; with
// show_messages a box then says so. A cell into which the budget shows a
// package only giving water becomes a source (1). open_file: see
// Read_Cell_Flow_Term.
void Keep_Discharging_Sinks(TrackModel& model, bool show_messages, aq::ResultFile* open_file = nullptr);

}  // namespace aqtrak
