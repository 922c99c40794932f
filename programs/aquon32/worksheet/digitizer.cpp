/*
 * Turns worksheet mouse events into changes of the digitized point table. A left press notes the
 * point hit, if there is one, and sets DigitizePending; moves with the button held drag that
 * point; the release settles the drag or, when nothing was dragged, appends a point. A Ctrl press
 * on a point deletes it and clears DigitizePending, so the following release does nothing.
 */
#include "aquon32/worksheet/digitizer.h"

#include "aquon32/core/number_forms.h"
#include "aquon32/worksheet/digitized_point_drawing.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/ui.h"

namespace aq {

namespace {

std::int32_t Point_Colour(const WorksheetScene& s) { return s.model.COLOR.DIGI_POINTS; }

}  // namespace

void DigitizerMouse::Move(float wx, float wy, bool left_held) {
  s_.window.set_pointer(WorksheetPointer::Crosshair);
  DigitizedPoints& p = s_.points;
  if (left_held && DigitizeIndex >= 1 && DigitizeIndex <= p.count) {
    const auto i = static_cast<std::size_t>(DigitizeIndex);
    const bool first = !DigitizeMoving;
    DigitizeMoving = -1;
    Canvas& c = s_.d.canvas;
    const DrawMode mode = c.draw_mode();
    c.set_draw_mode(DrawMode::Invert);
    // Inverting the same shape twice restores the pixels beneath, so from the second move on this
    // removes the marker left by the move before. Only the first move includes the label, because
    // the moves draw the marker without one.
    Draw_Digitized_Point(s_, p.X[i], p.Y[i], p.Z[i], p.Layer[i], Point_Colour(s_), first, false);
    p.X[i] = wx;
    p.Y[i] = wy;
    Draw_Digitized_Point(s_, wx, wy, p.Z[i], p.Layer[i], Point_Colour(s_), false, false);
    c.set_draw_mode(mode);
  }
  // Outside EditorMode 1 the readout is left alone and PointUnderCursor keeps its last value.
  if (s_.edit.EditorMode != 1) return;
  const int found = Find_Digitized_Point(p, s_.edit.CurrentLayer, s_.view.PixelSize, wx, wy);
  s_.sheet.PointUnderCursor = static_cast<std::int16_t>(found);
  if (found) {
    s_.window.set_status_text(1, std::to_string(found));
    s_.window.set_value_display(0, Digitized_Point_Label(p.Z[static_cast<std::size_t>(found)]));
  } else {
    s_.window.set_status_text(1, "---");
    s_.window.set_value_display(0, "---");
  }
}

void DigitizerMouse::Left_Press(float wx, float wy, bool ctrl) {
  // Set even when no point is hit, because the release adds a point only after a pending press.
  DigitizePending = -1;
  DigitizeMoving = 0;
  DigitizeIndex = 0;
  const DigitizedPoints& p = s_.points;
  const int index = Find_Digitized_Point(p, s_.edit.CurrentLayer, s_.view.PixelSize, wx, wy);
  if (!index) return;
  if (ctrl) {
    Delete_Digitized_Point(s_, index);
    DigitizePending = 0;
    return;
  }
  const auto i = static_cast<std::size_t>(index);
  DigitizeIndex = static_cast<std::int16_t>(index);
  // The drag overwrites the table position, so the release needs this copy to erase the original
  // marker and label.
  DigitizeOldX = p.X[i];
  DigitizeOldY = p.Y[i];
  DigitizeOldLayer = p.Layer[i];
}

void DigitizerMouse::Left_Release(float wx, float wy) {
  if (!DigitizePending || !s_.sheet.DigitizerOn) return;
  DigitizePending = 0;
  DigitizedPoints& p = s_.points;
  if (DigitizeMoving && DigitizeIndex >= 1 && DigitizeIndex <= p.count) {
    const auto i = static_cast<std::size_t>(DigitizeIndex);
    Draw_Digitized_Point(s_, DigitizeOldX, DigitizeOldY, p.Z[i], DigitizeOldLayer, s_.sheet.WorksheetBackColor, true,
                         false);
    p.X[i] = wx;
    p.Y[i] = wy;
    Draw_Digitized_Point(s_, wx, wy, p.Z[i], p.Layer[i], Point_Colour(s_), true, false);
    DigitizeMoving = 0;
    return;
  }
  // Tested before the count grows, so a full table is left unchanged and the click adds nothing.
  if (p.count >= DigitizedPoints::kMaxPoints) {
    platform::ui().beep();
    platform::Message m;
    m.text = "The maximum number of digitize points is 10000.";
    m.icon = platform::Icon::Exclamation;
    platform::ui().message_box(m);
    return;
  }
  p.count = static_cast<std::int16_t>(p.count + 1);
  const auto n = static_cast<std::size_t>(p.count);
  p.X[n] = wx;
  p.Y[n] = wy;
  p.Z[n] = s_.sheet.DigitizedValue;
  p.Layer[n] = s_.edit.CurrentLayer;
  Draw_Digitized_Point(s_, wx, wy, p.Z[n], p.Layer[n], Point_Colour(s_), true, false);
}

void DigitizerMouse::Right_Press(const std::function<bool()>& value_box) {
  // A right press during an unfinished left press is ignored, so the value box cannot open in the
  // middle of a drag.
  if (!s_.sheet.DigitizerOn || DigitizePending) return;
  DigitizedPoints& p = s_.points;
  const int index = s_.sheet.PointUnderCursor;
  if (index < 1 || index > p.count) {
    platform::ui().beep();
    return;
  }
  const auto i = static_cast<std::size_t>(index);
  // Z may be changed while value_box runs, and the old label can only be painted over with its old
  // text.
  const float old_value = p.Z[i];
  if (!value_box || !value_box()) return;
  Draw_Digitized_Point(s_, p.X[i], p.Y[i], old_value, p.Layer[i], s_.sheet.WorksheetBackColor, true, false);
  Draw_Digitized_Point(s_, p.X[i], p.Y[i], p.Z[i], p.Layer[i], Point_Colour(s_), true, false);
}

bool Digitize_Value_OK(const std::string& text, DigitizedPoints& points, int index, float& DigitizedValue) {
  const auto number = box_number(text);
  const auto value = number ? to_single(*number) : std::nullopt;
  if (!value) {
    platform::ui().beep();
    return false;
  }
  // An index outside 1..count changes no point, yet the number still becomes the value for points
  // added later.
  if (index >= 1 && index <= points.count) points.Z[static_cast<std::size_t>(index)] = *value;
  DigitizedValue = *value;
  return true;
}

}  // namespace aq
