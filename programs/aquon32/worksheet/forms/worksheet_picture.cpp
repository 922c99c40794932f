/*
 * Shows a canvas's screen image in a widget and forwards mouse and key events to the handler
 * functions installed in its members. Painting copies the finished image, so drawing on the canvas
 * becomes visible with the next repaint. A key without a handler goes on to QWidget.
 */
#include "aquon32/worksheet/forms/worksheet_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace aq {

WorksheetPicture::WorksheetPicture(QWidget* parent) : QWidget(parent), canvas_(1, 1) {
  setObjectName("model_worksheet");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // resizeEvent keeps the image as large as the widget, so painting covers it all and Qt need not
  // erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool WorksheetPicture::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return true;
  return QWidget::event(event);
}

void WorksheetPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_.screen());
}

void WorksheetPicture::resizeEvent(QResizeEvent*) {
  // A collapsed widget can be 0 wide or high; the canvas keeps at least one pixel.
  canvas_.resize(std::max(1, width()), std::max(1, height()));
}

void WorksheetPicture::mousePressEvent(QMouseEvent* event) {
  if (mouse_down) mouse_down(event);
}

void WorksheetPicture::mouseMoveEvent(QMouseEvent* event) {
  if (mouse_move) mouse_move(event);
}

void WorksheetPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (mouse_up) mouse_up(event);
}

void WorksheetPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is the double click alone, as the
  // worksheet's handlers expect (press, release, double click, release).
  if (double_click) double_click(event);
  else if (mouse_down) mouse_down(event);
}

void WorksheetPicture::keyPressEvent(QKeyEvent* event) {
  if (key_down) key_down(event);
  else QWidget::keyPressEvent(event);
}

void WorksheetPicture::keyReleaseEvent(QKeyEvent* event) {
  if (key_up && !event->isAutoRepeat()) key_up(event);
  else QWidget::keyReleaseEvent(event);
}

}  // namespace aq
