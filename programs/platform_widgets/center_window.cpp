#include "platform_widgets/center_window.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform_widgets/fit_to_text.h"

namespace platform {

QPoint centered_position(const QRect& parent, const QSize& window) {
  return {parent.x() + (parent.width() - window.width()) / 2,
          parent.y() + (parent.height() - window.height()) / 2};
}

namespace {

// Whether the window manager has put a frame around the window.
bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

QMargins Own_Margins(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inside = window->geometry();
  return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
          frame.bottom() - inside.bottom()};
}

// The parent's rectangle on the screen, its frame included for a window.
QRect Parent_Rect(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget()) {
    if (parent->isWindow()) return parent->frameGeometry();
    return QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
  }
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

bool Parent_On(const QWidget* window, const QRect& free) {
  const QWidget* parent = window->parentWidget();
  if (!parent) return true;
  parent = parent->window();
  return Parent_On_Area(parent->frameGeometry(), parent->geometry(), free);
}

// Puts the frame's top left corner at `at`. A window not yet made, or one
// already framed, is moved by its frame; one made but not framed yet is
// moved by its inside, which goes where the frame it will likely get
// leaves it.
void Move_Frame(QWidget* window, QPoint at, const QMargins& margins) {
  if (window->testAttribute(Qt::WA_WState_Created) && !Framed(window)) at += QPoint(margins.left(), margins.top());
  window->move(at);
}

// Runs `place` once, as soon as the window manager has framed the window
// (the window is then moved or resized, so not inside the event that showed
// the frame). A window that is never framed keeps its place.
class WhenFramed : public QObject {
 public:
  WhenFramed(QWidget* window, std::function<void()> place) : QObject(window), window_(window), place_(std::move(place)) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  static constexpr const char* kName = "when_framed";

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
      case QEvent::WindowActivate:
        break;
      default:
        return false;
    }
    if (!Framed(window_)) return false;
    window_->removeEventFilter(this);
    setObjectName(QString());
    QTimer::singleShot(0, window_, [window = window_, place = std::move(place_)] {
      constexpr auto kept = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
      if (window->isVisible() && !(window->windowState() & kept)) place();
    });
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> place_;
};

// Places the window once more when it is framed, if it is not yet.
void Again_When_Framed(QWidget* window, std::function<void()> place) {
  delete window->findChild<QObject*>(WhenFramed::kName, Qt::FindDirectChildrenOnly);
  if (!Framed(window)) new WhenFramed(window, std::move(place));
}

}  // namespace

bool Parent_On_Area(const QRect& frame, const QRect& inside, const QRect& area) {
  return area
      .adjusted(frame.left() - inside.left(), frame.top() - inside.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom())
      .contains(inside);
}

QMargins Frame_Margins(const QWidget* window) {
  if (Framed(window)) return Own_Margins(window);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && Framed(other)) return Own_Margins(other);
  return {};
}

void Center_Window(QWidget* window) {
  if (!window) return;
  if (!window->isWindow()) {
    const QPoint at = centered_position(Parent_Rect(window), window->frameGeometry().size());
    window->move(window->parentWidget()->mapFromGlobal(at));
    window->update();
    return;
  }
  // A window whose frame is larger than the free area of its screen is made
  // smaller, as far as its layout lets it.
  const QSize fits = Size_On_Screen(*window, window->size()).expandedTo(window->minimumSize());
  if (fits != window->size()) window->resize(fits);
  const QMargins margins = Frame_Margins(window);
  const QSize size = window->size().grownBy(margins);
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
  Move_Frame(window, at, margins);
  window->update();
  Again_When_Framed(window, [window] { Center_Window(window); });
}

QRect Normal_Frame(const QWidget& window) {
  if (!window.isMaximized() && !window.isMinimized() && !window.isFullScreen()) return window.frameGeometry();
  const QRect inside = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  return inside.marginsAdded(Frame_Margins(&window));
}

void Place_Frame(QWidget* window, const QRect& frame) {
  const QMargins margins = Frame_Margins(window);
  window->resize(frame.size().shrunkBy(margins));
  Move_Frame(window, frame.topLeft(), margins);
  // Once framed, placed again with its own frame, unless it was given
  // another size in between.
  Again_When_Framed(window, [window, frame, placed = window->size()] {
    if (window->size() == placed) Place_Frame(window, frame);
  });
}

}  // namespace platform
