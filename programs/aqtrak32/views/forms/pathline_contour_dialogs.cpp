/*
 * Runs the contour dialogs and carries their answers into a TrackModel. The forms report through
 * the shared state aq::ContourDialogs, so each function calls exec first, then tests accepted(),
 * and only then reads results or changes the model. The grid actions at the end tie these
 * functions to the columns of the level grid and to the global Track.
 */
#include "aqtrak32/views/forms/pathline_contour_dialogs.h"

#include <QLabel>
#include <QLineEdit>

#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aquon32/core/forms/information_windows.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/display/contour_dialogs.h"
#include "aquon32/display/forms/contour_forms.h"

namespace aqtrak::forms {

namespace {

// Tells only about the dialog that ran last, so it must be asked right after exec and before
// another dialog opens.
bool accepted() { return aq::ContourDialogs.ContourDialogCancelled == 0; }

// Label heights and spacings must be above 0; a refused number is still
// the dialog's result.
aq::OneValueCheck label_size_check(const std::string& text) {
  // A valid size is returned without a message. For a refused number such as -2, the second parse
  // returns the number together with the message; text that is no number gives an empty value and
  // the message.
  const aq::SizeEntry entry = aq::Label_Size_Entry(text);
  if (entry.value) return {entry.value, {}};
  const auto number = aq::Box_Number(text);
  return {number ? aq::to_single(*number) : std::nullopt, entry.message};
}

}  // namespace

bool Level_Header(QWidget* parent, TrackModel& m) {
  aq::forms::ContourLevels d(Contour_Levels_Opening_Texts(m), Pathline_Contour_Dialog_Rules(), parent);
  d.exec();
  if (!accepted()) return false;
  const aq::ContourDialogResults& r = aq::ContourDialogs;
  // An accepted dialog can still give false here, since the result is that of
  // Apply_Contour_Levels.
  return Apply_Contour_Levels(m, {r.LevelMinimum, r.LevelMaximum, r.LevelInterval});
}

bool Choose_Contour_Colors(QWidget* parent, TrackModel& m) {
  TrackColors& c = m.Settings.COLOR;
  // The colours are kept as floats, while the form takes integers. A 24-bit colour, at most
  // 16777215, fits a float exactly, so storing it back loses nothing.
  const std::array<std::int32_t, 2> shown = {static_cast<std::int32_t>(aq::round_half_even(c.MinContour)),
                                             static_cast<std::int32_t>(aq::round_half_even(c.MaxContour))};
  aq::forms::ColorSpecturm d(shown, parent);
  d.exec();
  if (!accepted()) return false;
  c.MinContour = static_cast<float>(d.colour(0));
  c.MaxContour = static_cast<float>(d.colour(1));
  return true;
}

bool Color_Header(QWidget* parent, TrackModel& m) {
  if (!Choose_Contour_Colors(parent, m)) return false;
  AssignColor(m);
  return true;
}

bool Label_Header(QWidget* parent, TrackModel& m) {
  aq::forms::ContourLabels d(m.ContourCount(), Pathline_Contour_Dialog_Rules(), parent);
  d.exec();
  if (!accepted()) return false;
  aq::Apply_Labeled_Lines(m.ContourLevelTable, aq::ContourDialogs.FirstLabeledLine, aq::ContourDialogs.LabelFrequency);
  return true;
}

bool Label_Size_Header(QWidget* parent, TrackModel& m, bool height) {
  // Without levels there is no first entry to propose a value from, so no dialog is shown.
  if (m.ContourLevelTable.empty()) return false;
  const aq::ContourLevel& first = m.ContourLevelTable.front();
  aq::OneValue d(parent, label_size_check);
  // OneValue reports through its own OneValueState. The shared flag is set to cancelled first and
  // takes over that answer after exec, so that accepted() works here too.
  aq::ContourDialogs.ContourDialogCancelled = -1;
  d.setWindowTitle(height ? "Label Height" : "Label Spacing");
  d.Label1()->setText(height ? "Label Height=" : "Label Spacing=");
  d.Text1()->setText(QString::fromStdString(aq::number_text(height ? first.LabelHeight : first.LabelSpacing)));
  d.exec();
  aq::ContourDialogs.ContourDialogCancelled = aq::OneValueState.OneValueCancelled;
  if (!accepted()) return false;
  // The box showed the value of the first level, but the answer goes to every level, replacing
  // sizes that differed.
  for (aq::ContourLevel& r : m.ContourLevelTable)
    (height ? r.LabelHeight : r.LabelSpacing) = aq::OneValueState.OneValueResult;
  return true;
}

bool Label_Format(QWidget* parent, TrackModel& m) {
  aq::forms::labelFormat d(m.Settings.CONTOUR_LABELS, Pathline_Contour_Dialog_Rules(), parent);
  d.exec();
  return accepted();
}

ContourGridActions Program_Contour_Grid_Actions() {
  ContourGridActions actions;
  actions.header = [](QWidget* dialog, int column) {
    // The cases follow the column order of the grid. Columns 3 and 4 share one function, with the
    // flag choosing height or spacing; other columns do nothing.
    switch (column) {
      case 0: Level_Header(dialog, Track); break;
      case 1: Color_Header(dialog, Track); break;
      case 2: Label_Header(dialog, Track); break;
      case 3: Label_Size_Header(dialog, Track, true); break;
      case 4: Label_Size_Header(dialog, Track, false); break;
      default: break;
    }
  };
  actions.label_format = [](QWidget* dialog) { Label_Format(dialog, Track); };
  return actions;
}

}  // namespace aqtrak::forms
