#pragma once
// The status bar's value display of the main window, refreshed after every
// move of the cell cursor and every change of a cell or zone.
#include <functional>

#include "aquon32/core/cell_value_display.h"

namespace aq {

// The main window puts each refreshed display into its labels; it installs
// its applier when it loads and removes it (an empty function) when it unloads.
using StatusApplier = std::function<void(const CellValueDisplay&)>;
void Set_Status_Applier(StatusApplier applier);

// Works out the display from the edit session, the worksheet, the zones and
// the grid, and hands it to the main window.
CellValueDisplay Show_Cell_Values();

}  // namespace aq
