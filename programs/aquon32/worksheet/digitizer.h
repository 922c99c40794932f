#pragma once
// The digitizer's mouse on the worksheet: a click adds a point with the last
// accepted value in the current layer, a press on a point and a drag moves
// it, Ctrl + press erases it, the right button changes its value; the point
// under the pointer is shown in the status bar. Positions are real-world.
#include <cstdint>
#include <functional>
#include <string>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

class DigitizerMouse {
 public:
  explicit DigitizerMouse(WorksheetScene& scene) : s_(scene) {}

  // Every processed move; left_held: the left button is down.
  void Move(float wx, float wy, bool left_held);
  void Left_Press(float wx, float wy, bool ctrl);
  // The left release without Shift state.
  void Left_Release(float wx, float wy);
  // The right press: beeps with no point under the pointer; otherwise runs
  // value_box (the `digitize_value` box on that point, true after OK) and
  // draws the point again with its new value.
  void Right_Press(const std::function<bool()>& value_box);

  std::int16_t DigitizePending = 0, DigitizeMoving = 0, DigitizeIndex = 0;
  float DigitizeOldX = 0, DigitizeOldY = 0;
  std::int16_t DigitizeOldLayer = 0;

 private:
  WorksheetScene& s_;
};

// OK of `digitize_value`: the leading number of text becomes point index's
// value and the value of the points to come; false (beep, focus) when it
// lies beyond the single range.
bool Digitize_Value_OK(const std::string& text, DigitizedPoints& points, int index, float& DigitizedValue);

}  // namespace aq
