#pragma once
// Reset Matrix: the edited data's own cell dialog, relabelled, gives one
// value per value set, and every cell of the current layer takes them.
#include <array>
#include <functional>
#include <string>

#include "aquon32/core/zones.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// How many value sets the dialog of a cell dialog kind resets (0 outside
// 1..16): fixed per kind, not the session's count.
int Reset_Value_Sets(int kind);

// "Caution:", CR LF and the sentence for one value (kinds 1, 14, 16) or
// several.
std::string Reset_Caution_Text(int kind);

// The worksheet shows the reset values: every kind but recharge,
// evapotranspiration and density; the one-value dialog for IBOUND and
// ICBUND only, the two-value dialog for wells only.
bool Reset_Repaints(int kind, int code);

// Every cell of value sets 1..n of the layer (n as the kind says, never
// more than the layer holds) takes entered(k); so do the cell-copy values;
// for the one-value dialog on IBOUND or ICBUND the drawing copy follows.
void Reset_Layer(EditSession& e, BoundaryLayers& boundaries, int kind, const std::array<float, 21>& entered);

// The dialog of the kind on the current cell with the caution text in its
// information box and the caption "Reset Matrix"; true after OK, which has
// left the values in the cell dialogs' entered values.
using ResetDialog = std::function<bool(int kind, const std::string& caution)>;

// The whole command: the cell cursor hidden, cell-by-cell input while the
// dialog is open, the layer filled and repainted after OK, then the cursor,
// the zones and the status bar again and the editor mode as it was.
void Value_Matrix_Reset(WorksheetScene& s, ZoneTable& zones, const ResetDialog& dialog,
                        const std::array<float, 21>& entered);

}  // namespace aq
