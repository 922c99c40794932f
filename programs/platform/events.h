#pragma once
// Event services of long loops and drags:
// - the input poll of long drawing loops: user input meant for the main
//   window is held back while the loop runs; each poll lets pending paint and
//   timer events run, then removes one held input event without delivering
//   it and says what it was (Esc stops the loop; other keys beep);
// - the hourglass cursor while work runs;
// - the mouse cursor kept inside an area while a drag runs.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <deque>
#include <memory>
#include <optional>

class QEvent;

namespace platform {

enum class PendingInput { None, EscapeKey, OtherKey, OtherInput };

// Whether a focus event comes of the user moving the focus (a click, Tab,
// the program's own move) rather than of a menu, a modal box or the
// window's activation taking the focus away or handing it back: a window
// manager does that whenever a box opens or closes or another window is
// activated.
bool User_Moved_Focus(const QEvent* event);

// Holds back the main window's input events during polls. One per program.
class InputPoll : public QObject {
 public:
  static InputPoll& instance();

  // The object whose input is polled (the main window); events for it and
  // for its children count. nullptr: no window, polls find nothing.
  void set_main_window(QObject* window);

  // Lets pending events run, holding back the main window's input events,
  // then removes the oldest held input event and reports what it was.
  PendingInput take_pending();
  // Gives the held events that no poll removed back to their receivers. Runs
  // by itself when the event loop next waits for events.
  void release_held();
  std::size_t held() const { return held_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InputPoll();
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  bool belongs_to_main_window(QObject* object) const;

  QPointer<QObject> mainWindow_;
  std::deque<Held> held_;
  bool holding_ = false;
  bool connected_ = false;
};

// One poll of the progress helper: true when the removed event was a press of
// Esc; a press of any other key beeps (through the program's Ui).
bool poll_escape_beeping();
// One poll of the animation player: true when the removed event was a press
// of Esc; nothing else happens.
bool poll_escape();

// The hourglass (wait) cursor while it lives. Nests.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool active_ = false;
};

// Keeps the mouse cursor inside area (screen coordinates) while it lives; the
// innermost confinement wins.
class CursorConfinement {
 public:
  explicit CursorConfinement(const QRect& area);
  ~CursorConfinement();
  CursorConfinement(const CursorConfinement&) = delete;
  CursorConfinement& operator=(const CursorConfinement&) = delete;

  // The area in force, if any.
  static std::optional<QRect> current();
};

// The point of area nearest to p.
QPoint confine_point(const QRect& area, const QPoint& p);

}  // namespace platform
