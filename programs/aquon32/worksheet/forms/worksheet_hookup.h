#pragma once
// Connects the worksheet's drawing, the cell cursor, the toolbar's worksheet
// tools and the Options menu's Display Mode and Input Method items to the
// main window.
namespace aq {

class aquon;

void Connect_Worksheet(aquon& window);

}  // namespace aq
