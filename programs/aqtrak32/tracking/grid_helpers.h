#pragma once
// Locating points and elevations in the pathline program's grid, the
// progress step of its long drawing loops and small file helpers.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// The layer holding elevation z at a cell, from the stored tops (code 3,
// default 1e20) and bottoms (code 4, default -1e20) of stress period 1:
// 1 above the top of layer 1, NLAY below the bottom of NLAY, the layer with
// bottom < z <= top, else 0 (on the model bottom, or in a gap).
int Find_Layer_Of_Elevation(const TrackModel& model, float z, int column, int row);

// Real-world x, y to grid x (from the first column edge towards higher
// columns) and grid y (from the first row edge towards higher rows).
void Convert_World_To_Grid(const TrackSettings& settings, float x, float y, float& grid_x, float& grid_y);

// The column and row holding a grid point; a point on an inner edge belongs
// to the lower-numbered cell; outside the grid the index is 0.
void Find_Cell_Of_Point(const TrackModel& model, float grid_x, float grid_y, int& column, int& row);

// a when a < b, else b.
inline float Get_Smaller_Value(float a, float b) { return a < b ? a : b; }

// What the window does at a step of a long drawing loop: its bar shows
// percent and one pending input event of the window is taken; true when that
// was a press of Esc (another key beeps).
using ProgressStep = std::function<bool(int percent)>;

// The progress step of the long drawing loops (plan vectors, maps, contour
// lines), called after each item with the percentage done: only when
// percent has grown by 5 or more since last, percent is capped at 100, last
// takes it and the window's step runs. True when the loop is to stop (Esc).
// Without a step nothing stops the loop.
bool Update_Progress(std::int16_t& last, std::int16_t& percent, const ProgressStep& step);

// True when path names a file that can be opened for reading; "" is false
// without touching the file system.
bool Check_File_Exists(const std::filesystem::path& path);

}  // namespace aqtrak
