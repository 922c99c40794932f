#pragma once
// The reset of the display settings, the worksheet state and the session's
// position that runs at start-up, before a model is opened and before a new
// model is created. The model file read that follows an open overrides what
// the file holds.
#include <filesystem>

#include "aquon32/worksheet/canvas.h"

namespace aq {

// The plot file a model proposes: its model base with ".dxf".
std::filesystem::path Default_Plot_File_Path(const std::filesystem::path& modelBase);

// Puts the display settings, the worksheet state and the session's cell,
// layer, period and mode back to their defaults (ModelRecord is not touched;
// with no model open the plot file path stays as it was). When the
// worksheet's canvas is given, its fill and draw mode are set as well.
void Set_Default_Environment(Canvas* worksheet = nullptr);

}  // namespace aq
