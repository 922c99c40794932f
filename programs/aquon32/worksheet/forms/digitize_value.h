#pragma once
// "Digitize Value": the value of one digitized point, which also becomes the
// value of the points digitized after it.
#include <QDialog>
#include <string>

#include "aquon32/core/digitized_points.h"

class QLineEdit;

namespace aq::forms {

class digitize_value : public QDialog {
  Q_OBJECT

 public:
  // prompt: the edit session's prompt ("Z-Value:"); index: the point.
  digitize_value(DigitizedPoints& points, int index, float& DigitizedValue, const std::string& prompt,
                 QWidget* parent = nullptr);
  // -1 while open or after Cancel, 0 after OK.
  std::int16_t DialogCancelled = -1;

 private:
  void ok();

  DigitizedPoints& points_;
  int index_;
  float& value_;
  QLineEdit* box_ = nullptr;
};

// Shows the box modally; true when a value was accepted.
bool Run_Digitize_Value(QWidget* parent, DigitizedPoints& points, int index, float& DigitizedValue,
                        const std::string& prompt);

}  // namespace aq::forms
