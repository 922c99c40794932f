#pragma once
// Connects the data editor to the main window: the data set commands of the
// Parameters, MODFLOW and Tools menus, Leave Editor, the layer box's layer
// change, the period table, the cell dialogs, and the worksheet's mouse and
// keys.
namespace aq {

class aquon;

void Connect_Data_Editor(aquon& window);

}  // namespace aq
