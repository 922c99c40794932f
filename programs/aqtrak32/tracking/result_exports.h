#pragma once
// Text matrices of the loaded results of one layer: heads, drawdowns, and
// the seven blocks of cell and face velocities. The head and drawdown files
// and the velocity file's first block read back through the main program's
// matrix loader (column and row counts, then the values row by row).
#include <filesystem>
#include <string>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// One value field of 15 characters: " 1.2500000E+01 ", "-5.0000000E-01 ".
std::string Matrix_Value_Text(float value);

// The dimension line and the rows of one layer of values, ten to a line.
std::string Matrix_Text(const TrackModel& model, const CellArray<float>& values, int layer);

// The seven blocks of the velocity file of a layer; computes the face
// velocities and then the cell velocities again.
std::string Velocity_File_Text(TrackModel& model, int layer);

// Writes text to path; empty on success, otherwise the message.
std::string Write_Export(const std::filesystem::path& path, const std::string& text);

}  // namespace aqtrak
