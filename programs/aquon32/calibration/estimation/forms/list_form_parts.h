#pragma once
// What the two parameter-list dialogs share: their button row (the array
// Command1: 4 "Load...", 3 "Save...", 0 "OK", 1 "Cancel", 2 "Help"), the way
// a cell's verdict is shown, and the list-file dialogs.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace aq::forms {

// Adds the row; clicked gets the button's index. Returns the OK button.
QPushButton* Add_List_Buttons(QWidget* dialog, QBoxLayout* layout, std::function<void(int)> clicked);

// A refusal beeps and shows its message (error icon) when it has one; a
// taken change shows its note (information icon). Returns taken.
bool Show_Cell_Verdict(bool taken, const std::string& error, const std::string& information);

// A message box of the program (title, icon).
void Show_List_Message(const std::string& text, platform::Icon icon);

// The Open or Save dialog of a list file: filter "<what> (*.<ext>)|*.<ext>",
// title what, default extension ext; it starts in the model folder.
std::optional<platform::FileChoice> Choose_List_File(bool save, const std::string& what, const std::string& ext);

}  // namespace aq::forms
