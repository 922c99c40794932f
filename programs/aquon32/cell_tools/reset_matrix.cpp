/*
 * Replaces every cell of the current layer by the values entered in a dialog, one value for each
 * value set, and repaints the worksheet where the drawing depends on them. The dialog's kind
 * decides how many sets are filled and, with the data type, whether a repaint is needed. The
 * cursor is hidden before the dialog and comes back after the zones are drawn.
 */
#include "aquon32/cell_tools/reset_matrix.h"

#include <algorithm>

#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/zone_digitizing.h"

namespace aq {

namespace {
// Indexed by the dialog kind; entry 0 is a filler because kinds start at 1.
constexpr int kSetsOfKind[17] = {0, 1, 3, 3, 3, 4, 5, 2, 11, 5, 3, 6, 5, 2, 1, 7, 2};
}

int Reset_Value_Sets(int kind) { return kind >= 1 && kind <= 16 ? kSetsOfKind[kind] : 0; }

std::string Reset_Caution_Text(int kind) {
  const bool single = kind == 1 || kind == 14 || kind == 16;
  return std::string("Caution:\r\nAll cell values in the current layer will be replaced by the ") +
         (single ? "value" : "values") + " specified above.";
}

bool Reset_Repaints(int kind, int code) {
  switch (kind) {
    case 1: return code == 5 || code == 40;
    case 4: case 6: case 14: return false;
    case 16: return code == 11;
    default: return kind >= 2 && kind <= 15;
  }
}

void Reset_Layer(EditSession& e, BoundaryLayers& b, int kind, const std::array<float, 21>& entered) {
  LayerValueSets& v = e.LayerValues;
  // Never more sets than the layer holds: kind 8 asks for 11, but a layer with 5 gets 5. Entered
  // values are also read from index 1.
  const int n = std::min(Reset_Value_Sets(kind), v.sets);
  for (int k = 1; k <= n; ++k) {
    for (int r = 1; r <= v.nrow; ++r)
      for (int c = 1; c <= v.ncol; ++c) v(k, r, c) = entered[std::size_t(k)];
    e.CellCopyValues[std::size_t(k)] = entered[std::size_t(k)];
  }
  if (kind != 1 || n < 1 || (e.CurrentDataType != 5 && e.CurrentDataType != 40)) return;
  // Data types 5 and 40 are drawn from copies of their own, which must follow the layer.
  std::vector<float>& copy = e.CurrentDataType == 5 ? b.LayerIbound : b.LayerIcbund;
  // The copy has a border cell on each side, hence the + 2; one of another size is left alone, as
  // index would miss its cells.
  if (b.NCOL != v.ncol || b.NROW != v.nrow || copy.size() != std::size_t(v.ncol + 2) * std::size_t(v.nrow + 2))
    return;
  for (int r = 1; r <= v.nrow; ++r)
    for (int c = 1; c <= v.ncol; ++c) copy[b.index(r, c)] = v(1, r, c);
}

void Value_Matrix_Reset(WorksheetScene& s, ZoneTable& zones, const ResetDialog& dialog,
                        const std::array<float, 21>& entered) {
  EditSession& e = s.edit;
  // Cell-by-cell mode holds until the cursor is shown again, so the old mode is restored last.
  const std::int16_t saved_mode = e.EditorMode;
  e.EditorMode = kCellByCell;
  if (s.sheet.CursorShown) Hide_Cell_Cursor(s);
  const int kind = e.CellDialogKind;
  if (kind >= 1 && kind <= 16) {
    if (dialog(kind, Reset_Caution_Text(kind))) {
      // The values are read only after the dialog was accepted, and the repaint must follow the
      // reset to show them.
      Reset_Layer(e, s.boundaries, kind, entered);
      if (Reset_Repaints(kind, e.CurrentDataType)) Repaint_Changed_Layer(s);
    }
    Move_Cell_Cursor(s, e.CurrentColumn, e.CurrentRow);
    ZoneEditor(s, zones).Draw_All_Zones();
  }
  if (!s.sheet.CursorShown) Show_Cell_Cursor(s);
  s.window.show_cell_values();
  s.window.focus_worksheet();
  e.EditorMode = saved_mode;
}

}  // namespace aq
