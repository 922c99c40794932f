#pragma once
// The worksheet picture box of the main window (`model_worksheet`): it shows
// the screen image of its canvas, on which the rendering code draws the grid
// and the cell values, and hands mouse and key events to whoever handles
// them.
#include <functional>

#include <QWidget>

#include "aquon32/worksheet/image_canvas.h"

class QKeyEvent;
class QMouseEvent;

namespace aq {

class WorksheetPicture : public QWidget {
 public:
  explicit WorksheetPicture(QWidget* parent = nullptr);

  // The canvas the worksheet is drawn on; its size follows the widget's.
  ImageCanvas& canvas() { return canvas_; }

  // Event handlers installed by the worksheet's input code; empty: ignored.
  std::function<void(QMouseEvent*)> mouse_down, mouse_move, mouse_up, double_click;
  std::function<void(QKeyEvent*)> key_down;
  // A key let go (the grid designer's Ctrl and arrow keys act on release);
  // the releases of a held key's auto-repeat do not count.
  std::function<void(QKeyEvent*)> key_up;

 protected:
  // The window's tooltip stays off the drawing: it would hide the cells
  // around a resting mouse.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  ImageCanvas canvas_;
};

}  // namespace aq
