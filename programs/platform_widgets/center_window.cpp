#include "platform_widgets/center_window.h"

#include <algorithm>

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
  const QScreen* screen = window->isWindow() ? window->screen() : nullptr;
  if (screen) {
    // A window whose frame is larger than the free area of its screen is
    // made smaller, as far as its layout lets it.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize fits =
        window->size().boundedTo(screen->availableGeometry().size() - frame).expandedTo(window->minimumSize());
    if (fits != window->size()) window->resize(fits);
  }
  const QSize size = window->frameGeometry().size();
  QPoint at = centered_position(Parent_Rect(window), size);
  if (window->isWindow()) {
    // A window larger than its parent, or a parent near the screen's edge,
    // would push it past that edge: it is kept on the free area of the
    // screen, its top left corner first when it is larger than that area.
    if (screen) {
      const QRect free = screen->availableGeometry();
      at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - size.width())));
      at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - size.height())));
    }
    window->move(at);
  } else {
    window->move(window->parentWidget()->mapFromGlobal(at));
  }
  window->update();
}

}  // namespace platform
