/*
 * Edits one line of text in a small modal box and copies part of a window into an image. The box
 * keeps a reference to the caller's string and writes to it only on OK, so that string must
 * outlive the dialog. The copy begins as a white image of the requested size, and the window's own
 * drawing or the screen's picture is painted over it.
 */
#include "aquon32/calibration/estimation/forms/label_capture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace aq::forms {

New_Label::New_Label(std::string& text, QWidget* parent)
    : FlowForm("New Label", 0, nullptr, parent), text_(text) {
  setObjectName("New_Label");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("New Label:", this);
  label->setObjectName("Label1");
  layout->addWidget(label);
  box_ = new QLineEdit(to_q(text_), this);
  box_->setObjectName("Text1");
  layout->addWidget(box_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok_button_ = new QPushButton("OK", this);
  ok_button_->setObjectName("Command1_0");
  ok_button_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command1_1");
  row->addWidget(ok_button_);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok_button_, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void New_Label::ok() {
  // The string is written before confirm() ends the dialog, so Run_New_Label returns true with the
  // new text already in place.
  text_ = from_q(box_->text());
  confirm();
}

bool Run_New_Label(QWidget* parent, std::string& text) {
  New_Label form(text, parent);
  return form.exec() == QDialog::Accepted;
}

QImage Capture_Window(QWidget* window, bool clientOnly, const QRect& area) {
  QImage picture(area.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  // An empty area makes a null image that no painter can draw on, so this return comes before the
  // painter is made.
  if (!window || area.isEmpty()) return picture;
  QPainter painter(&picture);
  if (clientOnly || !window->isWindow()) {
    // A child window draws its frame inside its own rectangle, so its whole
    // window is its client area.
    const QRect inside = area & window->rect();
    // Subtracting the area's corner keeps the white margin: an area starting at x = -10 is clipped
    // to start at 0 and drawn at x = 10.
    if (!inside.isEmpty()) painter.drawPixmap(inside.topLeft() - area.topLeft(), window->grab(inside));
    return picture;
  }
  // A top-level window's frame belongs to the window system: the screen
  // holds it. Without a screen picture the client part of the area is taken.
  const QRect frame = window->frameGeometry();
  QPixmap source;
  if (QScreen* screen = window->screen())
    source = screen->grabWindow(0, frame.x() + area.x(), frame.y() + area.y(), area.width(), area.height());
  if (!source.isNull()) {
    painter.drawPixmap(0, 0, source);
    return picture;
  }
  // Offset of the client area within the frame: a frame at (100, 100) with its client at (108,
  // 130) gives (8, 30). An area starting at (0, 0) then becomes (-8, -30), is clipped to (0, 0)
  // and drawn at (8, 30), leaving the frame's strip white.
  const QPoint client = window->geometry().topLeft() - frame.topLeft();
  const QRect inside = area.translated(-client) & window->rect();
  if (!inside.isEmpty()) painter.drawPixmap(inside.topLeft() + client - area.topLeft(), window->grab(inside));
  return picture;
}

}  // namespace aq::forms
