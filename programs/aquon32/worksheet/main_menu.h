#pragma once
// The menus of the main window as data: one row per menu, entry or
// separator, in the order they appear. The data set and package commands
// take their captions from their command tables, so a menu never shows a
// caption of its own for them.
#include <string>
#include <vector>

namespace aq {

struct MainMenuRow {
  enum class Kind { Menu, Command, Separator };
  Kind kind = Kind::Command;
  int depth = 0;         // 0 a menu of the menu bar; n an entry of the last menu of depth n - 1
  std::string name;      // the objectName; a separator may have one ("RSS")
  std::string caption;   // with its "&" accelerator
  std::string shortcut;  // as Qt spells it: "Ctrl+L", "F1"
  bool hidden = false;   // shown only when the program asks for it
  bool checkable = false, checked = false;
};

const std::vector<MainMenuRow>& Main_Menu_Rows();

// The caption the command tables give a command, empty when no table holds it.
std::string Command_Table_Caption(const std::string& name);

}  // namespace aq
