#include "platform_widgets/center_window.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform_widgets/fit_to_text.h"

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

// Whether the window's parent lies on the free area of the screen; a parent
// whose inside fills that area counts, though its frame reaches past it.
bool Parent_On(const QWidget* window, const QRect& free) {
  const QWidget* parent = window->parentWidget();
  if (!parent) return true;
  parent = parent->window();
  const QRect frame = parent->frameGeometry(), inside = parent->geometry();
  return free
      .adjusted(frame.left() - inside.left(), frame.top() - inside.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom())
      .contains(inside);
}

}  // namespace

void Center_Window(QWidget* window) {
  if (!window) return;
  if (!window->isWindow()) {
    const QPoint at = centered_position(Parent_Rect(window), window->frameGeometry().size());
    window->move(window->parentWidget()->mapFromGlobal(at));
    window->update();
    return;
  }
  // A window larger than the free area of its screen is made smaller, as far
  // as its layout lets it.
  const QSize fits = Size_On_Screen(*window, window->size()).expandedTo(window->minimumSize());
  if (fits != window->size()) window->resize(fits);
  const QSize size = window->frameGeometry().size();
  const QRect parent = Parent_Rect(window);
  QPoint at = centered_position(parent, size);
  // A window larger than its parent, or a parent near the screen's edge,
  // would push it past that edge: it is kept on the free area of the screen,
  // its top left corner first when it is larger than that area. A parent
  // that itself reaches past the screen's edge is where the user put it,
  // and the window is centred on it all the same.
  if (const QScreen* screen = window->screen(); screen && Parent_On(window, screen->availableGeometry())) {
    const QRect free = screen->availableGeometry();
    at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - size.width())));
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - size.height())));
  }
  window->move(at);
  window->update();
}

}  // namespace platform
