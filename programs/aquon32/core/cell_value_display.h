#pragma once
// What the main window's status bar shows of the current cell or zone: the
// title label and the value labels, worked out from the editor's state so
// that the window only puts the texts in place.
#include <array>
#include <optional>
#include <string>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/zones.h"

namespace aq {

enum class LabelAlign { Left, Right, Center };

struct StatusLabel {
  std::string text;
  LabelAlign align = LabelAlign::Left;
  friend bool operator==(const StatusLabel&, const StatusLabel&) = default;
};

struct CellValueDisplay {
  static constexpr int kValueLabels = 11;
  std::string editTitle;  // StatusBar_Edit(3)
  // Value_Display(0..10); an empty entry keeps what the label shows.
  std::array<std::optional<StatusLabel>, kValueLabels> values;
};

// The state the status bar shows.
struct CellValueState {
  int EditorMode = -1;
  int CellDialogKind = 1;
  int EditSetCount = 0;
  bool CursorShown = false;
  const LayerValueSets* layer = nullptr;  // cell-by-cell input
  int CurrentRow = 1, CurrentColumn = 1;
  const ZoneRecord* selectedZone = nullptr;  // nullptr: no zone selected
  std::string EditTitle;
  // The grid designer: the current column's and row's widths, and their
  // refinement steps while the mesh is specified.
  float delr = 0, delc = 0;
  bool meshSpecified = false;
  int columnSteps = 1, rowSteps = 1;
};

// The title label shows the selected zone's area ("Area=" and its number
// text) or the edit title; value label i - 1 shows value set i of the
// current cell (cell-by-cell input) or of the selected zone (zonal input),
// "---" centred while there is none to show; the grid designer shows the
// cell's widths and refinement steps; the model menus leave the value labels
// alone. The stream package (kind 8) shows its segment and reach numbers in
// 4 characters and its other values in 8, or in the exponent form when
// their text is longer than 8 characters.
CellValueDisplay Cell_Value_Display(const CellValueState& state);

}  // namespace aq
