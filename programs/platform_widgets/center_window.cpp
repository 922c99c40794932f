#include "platform_widgets/center_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QPoint centered_position(const QRect& parent, const QSize& window) {
  return {parent.x() + (parent.width() - window.width()) / 2,
          parent.y() + (parent.height() - window.height()) / 2};
}

namespace {

// The parent's rectangle on the screen, its frame included for a window.
QRect Parent_Rect(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget()) {
    if (parent->isWindow()) return parent->frameGeometry();
    return QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
  }
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

}  // namespace

void Center_Window(QWidget* window) {
  if (!window) return;
  const QPoint at = centered_position(Parent_Rect(window), window->frameGeometry().size());
  if (window->isWindow()) window->move(at);
  else window->move(window->parentWidget()->mapFromGlobal(at));
  window->update();
}

}  // namespace platform
