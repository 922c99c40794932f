#pragma once
// A field of the main window's status row. It asks for the width of its
// sample text; where the row has less room, the fields give up width
// together, so that the status row never widens the window past its screen.
#include <QLabel>
#include <QSize>

namespace aq {

class StatusField : public QLabel {
 public:
  using QLabel::QLabel;

  // The width the field takes where the row has room for it, and never
  // more; 0 lets the field follow its text (the model title).
  void set_width(int width) {
    width_ = width;
    setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    updateGeometry();
  }

  QSize sizeHint() const override {
    QSize s = QLabel::sizeHint();
    if (width_ > 0) s.setWidth(width_);
    return s;
  }
  // A field may shrink to a quarter of its width, a text field to nothing:
  // what it shows is cut rather than the window made wider.
  QSize minimumSizeHint() const override {
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(width_ / 4);
    return s;
  }

 private:
  int width_ = 0;
};

}  // namespace aq
