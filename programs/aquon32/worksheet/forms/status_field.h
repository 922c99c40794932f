#pragma once
// A field of one of the two rows of the main window's status bar. It asks
// for the width of its sample text; where the row has less room, the fields
// give up width together, so that the status bar never widens the window
// past its screen.
// The title field is cut at a word, with "…", where it has less room than
// its text.
#include <QSize>

#include "platform_widgets/path_label.h"

class QFontMetrics;

namespace aq {

// The text as far as it fits `width` pixels: whole, or its first words
// followed by "…", or "…" alone when not even the first word fits.
QString Cut_At_Words(const QString& text, const QFontMetrics& metrics, int width);

class StatusField : public platform::CutLabel {
 public:
  using CutLabel::CutLabel;

  // The width the field takes where the row has room for it, and never
  // more; 0 lets the field follow its text (the model title).
  void set_width(int width) {
    width_ = width;
    setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    updateGeometry();
  }
  void set_cut_at_words(bool cut) { cut_at_words_ = cut; }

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

  QString shown_text() const override;

 private:
  int width_ = 0;
  bool cut_at_words_ = false;
};

}  // namespace aq
