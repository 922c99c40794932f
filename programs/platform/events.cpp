/*
 * Lets a long loop notice the keyboard and mouse without giving up control, and ties the cursor's
 * shape and range to the life of scope objects. During a poll an application-wide filter copies
 * the main window's input into a queue; the poll then takes one entry from the front, and what is
 * left goes back to its receivers when the event loop is about to wait. The confinements share one
 * stack of areas and a second filter that reads its top.
 */
#include "platform/events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "platform/ui.h"

namespace platform {

bool User_Moved_Focus(const QEvent* event) {
  switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
      return false;
    default:
      return true;
  }
}
namespace {

bool is_user_input(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputPoll::InputPoll() = default;

InputPoll& InputPoll::instance() {
  static InputPoll* poll = new InputPoll;  // lives as long as the program
  return *poll;
}

void InputPoll::set_main_window(QObject* window) { mainWindow_ = window; }

bool InputPoll::belongs_to_main_window(QObject* object) const {
  // Parentage decides, so a dialog whose parent is the main window counts too.
  for (QObject* o = object; o; o = o->parent())
    if (o == mainWindow_) return true;
  return false;
}

bool InputPoll::eventFilter(QObject* watched, QEvent* event) {
  if (!holding_ || !belongs_to_main_window(watched)) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claiming the key keeps menu shortcuts from running inside the loop;
    // the key press itself follows and is held.
    event->accept();
    return true;
  }
  if (!is_user_input(event->type())) return false;
  // Only neighbouring moves merge: a press between two moves keeps both, so the order stays as it
  // happened.
  if (event->type() == QEvent::MouseMove && !held_.empty() &&
      held_.back().event->type() == QEvent::MouseMove && held_.back().receiver == watched) {
    held_.back().event.reset(event->clone());  // only the latest position counts
    return true;
  }
  held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

PendingInput InputPoll::take_pending() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !mainWindow_) return PendingInput::None;
  // Done at the first poll, when the application exists, and only once: a second connection would
  // call release_held twice.
  if (!connected_) {
    app->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &InputPoll::release_held);
    connected_ = true;
  }
  holding_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  holding_ = false;
  if (held_.empty()) return PendingInput::None;
  // One entry per poll: after typing "a" and then Esc, the polls give OtherKey, OtherInput for the
  // release of "a", and only then EscapeKey.
  std::unique_ptr<QEvent> event = std::move(held_.front().event);
  held_.pop_front();
  if (event->type() != QEvent::KeyPress) return PendingInput::OtherInput;
  return static_cast<QKeyEvent*>(event.get())->key() == Qt::Key_Escape ? PendingInput::EscapeKey
                                                                       : PendingInput::OtherKey;
}

void InputPoll::release_held() {
  while (!held_.empty()) {
    Held h = std::move(held_.front());
    held_.pop_front();
    // postEvent takes ownership, hence release(). A receiver deleted meanwhile has turned its
    // QPointer null, and its event is dropped with h.
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
  }
}

bool poll_escape_beeping() {
  const PendingInput input = InputPoll::instance().take_pending();
  if (input == PendingInput::OtherKey) ui().beep(BeepKind::Default);
  return input == PendingInput::EscapeKey;
}

bool poll_escape() { return InputPoll::instance().take_pending() == PendingInput::EscapeKey; }

WaitCursor::WaitCursor() {
  // Without a GUI application there is no cursor to set; active_ keeps the restore paired with a
  // set that took place.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    active_ = true;
  }
}

WaitCursor::~WaitCursor() {
  if (active_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}

namespace {

// Moves the cursor back into the innermost area when it leaves it.
class ConfinementFilter : public QObject {
 public:
  std::vector<QRect> areas;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove && !areas.empty()) {
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const QPoint inside = confine_point(areas.back(), at);
      // Moving the cursor can bring another move event; its position is inside already, so this
      // test ends the cycle.
      if (inside != at) QCursor::setPos(inside);
    }
    return false;
  }
};

ConfinementFilter& confinement() {
  static ConfinementFilter* filter = new ConfinementFilter;
  return *filter;
}

}  // namespace

CursorConfinement::CursorConfinement(const QRect& area) {
  ConfinementFilter& f = confinement();
  if (f.areas.empty() && QCoreApplication::instance())
    QCoreApplication::instance()->installEventFilter(&f);
  // normalized() swaps the edges of an area spanned up or to the left, since clamp needs its lower
  // bound first.
  f.areas.push_back(area.normalized());
  if (QGuiApplication::instance()) {
    const QPoint at = QCursor::pos();
    if (confine_point(f.areas.back(), at) != at) QCursor::setPos(confine_point(f.areas.back(), at));
  }
}

CursorConfinement::~CursorConfinement() {
  ConfinementFilter& f = confinement();
  // Drops the newest area, whichever object ends, so confinements must end in the reverse order of
  // their start.
  f.areas.pop_back();
  if (f.areas.empty() && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(&f);
}

std::optional<QRect> CursorConfinement::current() {
  const auto& areas = confinement().areas;
  if (areas.empty()) return std::nullopt;
  return areas.back();
}

QPoint confine_point(const QRect& area, const QPoint& p) {
  // right() and bottom() are the last pixels inside: with QRect(10, 20, 100, 50) the point (200,
  // 0) becomes (109, 20).
  return {std::clamp(p.x(), area.left(), area.right()), std::clamp(p.y(), area.top(), area.bottom())};
}

}  // namespace platform
