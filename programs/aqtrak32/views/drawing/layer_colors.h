#pragma once
// The layer colour file "<model>.lyp": whether pathlines take the colour of
// the layer they pass through, and one colour per layer. Binary: the switch
// (16 bits), five reserved words, then a 24-byte record per layer whose
// first 4 bytes are the colour; the other 20 bytes are kept as read.
#include <filesystem>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

std::filesystem::path Layer_Color_Path(const TrackModel& model);

// Reads the file of the open model; without one, layer colours are off and
// the layers get a ramp of blues from the top down, which is written.
void Load_Layer_Colors(TrackModel& model);
// Writes the file; false when it cannot be written or no model is open.
bool Save_Layer_Colors(const TrackModel& model);

}  // namespace aqtrak
