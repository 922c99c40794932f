#pragma once
// A label that shows paths: a path can be longer than any screen is wide,
// so the label asks for at most two thirds of its screen's width and makes
// do with much less, and a line wider than the label loses its middle to
// "…"; its tooltip then shows the whole text. text() stays the whole text.
#include <QLabel>

class QTableView;

namespace platform {

// A label that may show its text cut to its width; text() stays the whole
// text.
class CutLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as the label shows it at its width.
  virtual QString shown_text() const { return text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class PathLabel : public CutLabel {
  Q_OBJECT

 public:
  using CutLabel::CutLabel;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  QString shown_text() const override;
  // Whether a line is shown cut.
  bool elided() const { return shown_text() != text(); }

 protected:
  bool event(QEvent* event) override;
};

// The widest a window or label that shows a path asks to be: two thirds of
// its screen's width, as wide as a window sized to its contents may grow.
int Widest_For_Path(const QWidget& widget);

// A table whose last column holds paths: the column takes the width the
// other columns leave, a path that does not fit its cell loses its middle
// rather than its end, and its tooltip shows it whole.
void Show_Paths_In_Cells(QTableView& table);

}  // namespace platform
