#pragma once
// The small services of the comparison plots: `New_Label`, the one-line
// text box with which a plot's title and axis texts are edited, and the
// copy of a window's area as a picture that can be saved as a bitmap.
#include <QImage>
#include <QRect>
#include <string>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QLineEdit;

namespace aq::forms {

class New_Label : public FlowForm {
  Q_OBJECT

 public:
  // text: shown in the box; takes the box's text on OK, kept on Cancel.
  New_Label(std::string& text, QWidget* parent = nullptr);

 protected:
  void ok() override;

 private:
  std::string& text_;
  QLineEdit* box_ = nullptr;
};

// Shows New_Label modally over text: true after OK (text then holds the
// box), false after Cancel (text unchanged).
bool Run_New_Label(QWidget* parent, std::string& text);

// The area (left, top, width, height in pixels) of a window as a picture:
// of its client area, or with clientOnly false of the whole window with its
// frame (a child window, such as a plot's picture box, draws its frame in
// its own rectangle). Parts outside the window are left white.
QImage Capture_Window(QWidget* window, bool clientOnly, const QRect& area);

}  // namespace aq::forms
