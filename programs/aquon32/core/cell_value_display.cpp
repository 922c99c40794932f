/*
 * Turns a snapshot of the editor's state into texts and alignments for the status bar, without
 * touching a window. The title is settled first, then the editor mode picks the source of the
 * values: the current layer, the selected zone or the grid's widths. An entry left empty tells the
 * caller to keep what that label shows.
 */
#include "aquon32/core/cell_value_display.h"

#include <algorithm>

#include "aquon32/core/number_forms.h"

namespace aq {

namespace {

constexpr int kStreamKind = 8;

// The order of the tests matters: sets 1 and 2 take the 4-character picture before the length is
// looked at, so they never turn to the exponent form.
std::string Value_Text(float v, int set, int kind) {
  const std::string text = signed_text(v);
  if (kind != kStreamKind) return text;
  if (set <= 2) return format_text_picture(text, "@@@@");  // segment and reach numbers
  if (text.size() > 8) return format_picture(v, "#.###E+##");
  return format_text_picture(text, " @@@@@@@@");
}

const StatusLabel kNone{"---", LabelAlign::Center};

}  // namespace

CellValueDisplay Cell_Value_Display(const CellValueState& s) {
  CellValueDisplay d;
  d.editTitle = s.selectedZone ? "Area=" + signed_text(Zone_Area(*s.selectedZone)) : s.EditTitle;
  // Keeps i - 1 inside the 11 entries of values: a count of 14 fills 11, a negative one fills
  // none.
  const int sets = std::clamp(s.EditSetCount, 0, CellValueDisplay::kValueLabels);
  switch (s.EditorMode) {
    case 1:
      for (int i = 1; i <= sets; ++i) {
        if (!s.CursorShown || !s.layer) d.values[i - 1] = kNone;
        else
          d.values[i - 1] = StatusLabel{
              Value_Text((*s.layer)(i, s.CurrentRow, s.CurrentColumn), i, s.CellDialogKind), LabelAlign::Right};
      }
      break;
    case 2:
      for (int i = 1; i <= sets; ++i) {
        if (!s.selectedZone) d.values[i - 1] = kNone;
        else d.values[i - 1] = StatusLabel{Value_Text(s.selectedZone->Params[i], i, s.CellDialogKind), LabelAlign::Right};
      }
      break;
    case 0:
      if (!s.CursorShown) {
        // Without a specified mesh, entries 2 and 3 stay empty instead of "---".
        const int shown = s.meshSpecified ? 4 : 2;
        for (int k = 0; k < shown; ++k) d.values[k] = kNone;
      } else {
        d.values[0] = StatusLabel{signed_text(s.delr), LabelAlign::Right};
        d.values[1] = StatusLabel{signed_text(s.delc), LabelAlign::Right};
        if (s.meshSpecified) {
          d.values[2] = StatusLabel{" " + std::to_string(s.columnSteps), LabelAlign::Right};
          d.values[3] = StatusLabel{" " + std::to_string(s.rowSteps), LabelAlign::Right};
        }
      }
      break;
    default:
      break;  // the model menus: the value labels stay as they are
  }
  return d;
}

}  // namespace aq
