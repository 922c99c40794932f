#pragma once
// The worksheet tools of the toolbar and the Options menu: the one handler
// of a pressed toolbar button, and the Options commands (Maps, Environment,
// Display Mode, Input Method).
#include <cstdint>
#include <functional>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// The status text of the digitizer while it places points.
inline constexpr std::string_view kDigitizerHint =
    "Digitizer; Left Mouse Button = Digitize; Ctrl+Left Mouse Button = Erase";

// Acts on the button of this index after its state changed (a group button
// is already down, a check button shows its new state).
void Toolbar_Button_Click(WorksheetScene& s, int index);

// Options > Display Mode > "&Real-World " (real_world) or "&Local": presses
// button 15 or 14 and acts on it, unless the item is already checked.
void Options_Display_Mode(WorksheetScene& s, bool real_world);
// Options > Input Method > "&Zones" (zones) or "&Cell-By-Cell": presses
// button 10 or 9 and acts on it, unless the item is already checked.
void Options_Input_Method(WorksheetScene& s, bool zones);
// Options > "&Environment...".
void Options_Environment(WorksheetScene& s);

// The repaint after a dialog that may have changed what the worksheet
// shows: after a cancel only the overlay (the data editor's zones, the grid
// designer's grid); after OK the full redraw (in the data editor with
// editorResetExtent). Then the cursor while "set value" is down and "cell by
// cell" is up.
void Repaint_After_Dialog(WorksheetScene& s, bool cancelled, std::int16_t editorResetExtent,
                          const std::function<void()>& draw_zones);
// Options > "&Maps...".
void Options_Maps(WorksheetScene& s);

}  // namespace aq
