#pragma once
// The main window's toolbar as the worksheet tools see it: 18 buttons by
// index and key, which are down and which are shown, and the check marks of
// the Options menu's Display Mode and Input Method items.
#include <array>
#include <string_view>

namespace aq {

enum ToolButton : int {
  OpenModelButton = 1,
  LeaveEditorButton = 2,
  SetValueButton = 4,
  SetBoreholeButton = 5,
  ZoomInButton = 6,
  ZoomOutButton = 7,
  CellByCellButton = 9,
  ZoneButton = 10,
  RotateGridButton = 11,
  ShiftGridButton = 12,
  ModelGridButton = 14,
  FullExtentButton = 15,
  CellCopyButton = 17,
  LayerCopyButton = 18,
};

// Plain buttons act when pressed; check buttons stay down until pressed
// again; the buttons of one group release each other.
enum class ButtonStyle { Plain, Separator, GroupA, GroupB, GroupC, Check };

struct ToolbarButtonSpec {
  std::string_view key, tooltip, description;
  ButtonStyle style;
  bool down_at_start;
};

inline constexpr int kToolbarButtons = 18;

// Index 0 unused.
inline constexpr std::array<ToolbarButtonSpec, kToolbarButtons + 1> kToolbar{{
    {},
    {"open model", "Open model", "Open a Model", ButtonStyle::Plain, false},
    {"leave editor", "leave editor", "Leave Editor", ButtonStyle::Plain, false},
    {"", "", "separator", ButtonStyle::Separator, false},
    {"set value", "set value", "Switch to Value Entry Mode", ButtonStyle::GroupA, true},
    {"set borehole", "set borehole", "Switch to Borehole Entry Mode", ButtonStyle::GroupA, false},
    {"zoom in", "zoom in", "Zoom in", ButtonStyle::GroupA, false},
    {"zoom out", "zoom out", "Show Full Extent", ButtonStyle::Plain, false},
    {"", "", "separator", ButtonStyle::Separator, false},
    {"cell by cell", "cell by cell", "Switch to Cell-by-cell Input Method", ButtonStyle::GroupB, true},
    {"zone", "zone", "Switch to Zonal Input Method", ButtonStyle::GroupB, false},
    {"rotate grid", "rotate grid", "Rotate Grid", ButtonStyle::GroupB, false},
    {"shift grid", "shift grid", "Shift Grid", ButtonStyle::GroupB, false},
    {"", "", "separator", ButtonStyle::Separator, false},
    {"model grid", "model grid", "Switch to Local Coordinate System", ButtonStyle::GroupC, true},
    {"full extent", "full extent", "Switch to Real-World Coordinate System", ButtonStyle::GroupC, false},
    {"", "", "separator", ButtonStyle::Separator, false},
    {"cell copy on/off", "cell copy on/off", "Switch Duplication On/Off", ButtonStyle::Check, false},
    {"layer copy on/off", "layer copy on/off", "Switch Layer Copy On/Off", ButtonStyle::Check, false},
}};

struct ToolbarState {
  std::array<bool, kToolbarButtons + 1> down{}, visible{};
  // Options > Display Mode and Options > Input Method.
  bool display_real_world = false, display_local = true;
  bool input_zones = false, input_cell_by_cell = true;

  ToolbarState() {
    for (int i = 1; i <= kToolbarButtons; ++i) down[i] = kToolbar[i].down_at_start;
  }
  bool is_down(int index) const { return index >= 1 && index <= kToolbarButtons && down[index]; }
  // Puts a button down; a group button releases the others of its group.
  void press(int index) {
    const ButtonStyle style = kToolbar[index].style;
    if (style == ButtonStyle::GroupA || style == ButtonStyle::GroupB || style == ButtonStyle::GroupC)
      for (int i = 1; i <= kToolbarButtons; ++i)
        if (kToolbar[i].style == style) down[i] = false;
    down[index] = true;
  }
  void release(int index) { down[index] = false; }
};

// The index of the button with this key, 0 when there is none.
inline int Toolbar_Index(std::string_view key) {
  for (int i = 1; i <= kToolbarButtons; ++i)
    if (kToolbar[i].style != ButtonStyle::Separator && kToolbar[i].key == key) return i;
  return 0;
}

}  // namespace aq
