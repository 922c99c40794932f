#pragma once
// The worksheet tools of the toolbar and the Options menu: the one handler
// of a pressed toolbar button, and the Options commands (Maps, Environment,
// Display Mode, Input Method).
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
// Options > "&Maps...".
void Options_Maps(WorksheetScene& s);

}  // namespace aq
