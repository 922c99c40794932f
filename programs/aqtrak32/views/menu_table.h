#pragma once
// The menus of the pathline main window as data: each row names its menu,
// the item's object name, caption and shortcut; the window is built from it.
#include <span>
#include <string_view>

namespace aqtrak {

struct MenuRow {
  std::string_view menu;      // "&File", "&Run", "&Options", "&Help"
  std::string_view name;      // object name; empty for a separator
  std::string_view caption;   // with its "&" access key
  std::string_view shortcut;  // Qt's text of the key ("F8", "Shift+F8", "Ctrl+E"), or empty
};

// Every row in menu order. The recent-files entries are "RecentUsed_0".."_3"
// (hidden until a file is listed) followed by their separator "RSS".
std::span<const MenuRow> Aqtrak_Menu_Table();

}  // namespace aqtrak
