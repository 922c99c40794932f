/*
 * Checks how a long-running loop can look at pending input without handing it to the main window,
 * and how scoped objects set the wait cursor and confine the pointer. The input tests post events
 * to a recording object, poll, and then compare what the polls returned with what was delivered.
 * InputPoll and the registered user interface are shared by the whole process, so the fixture sets
 * them before each test and resets them afterwards.
 */
#include "platform/events.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "platform/scripted_ui.h"
#include "programs/platform/qt_app.h"

using namespace platform;

namespace {

QGuiApplication& app() { return qt_app<QGuiApplication>(); }

// Stands in for the main window: records what reaches it.
class Window : public QObject {
 public:
  using QObject::QObject;
  std::vector<QEvent::Type> received;
  std::vector<int> keys;

 protected:
  // Returning true without calling QObject::event keeps the recorder passive: an event is noted
  // and nothing else happens. Key releases appear in received but not in keys.
  bool event(QEvent* e) override {
    received.push_back(e->type());
    if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->key());
    return true;
  }
};

// Queues two events, so one key takes two polls to drain: the press, then the release. The event
// queue owns the posted events and deletes them.
void post_key(QObject* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void post_move(QObject* to, int x) {
  QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseMove, QPointF(x, 0), QPointF(x, 0),
                                                  Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

class InputPollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    InputPoll::instance().set_main_window(&window);
    set_ui(&shown);
  }
  void TearDown() override {
    // Held events are given back and delivered while the window is still registered and alive, so
    // that none is left over for the next test.
    InputPoll::instance().release_held();
    QCoreApplication::processEvents();
    InputPoll::instance().set_main_window(nullptr);
    set_ui(nullptr);
  }
  Window window;
  ScriptedUi shown;
};

TEST_F(InputPollTest, EachPollRemovesOneInputEventWhilePaintEventsRun) {
  Window child(&window);
  // Creating a child sends ChildAdded to its parent at once, and the recorder notes it. Without
  // this clear the comparison of received below would fail.
  window.received.clear();
  post_key(&window, Qt::Key_A);
  QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest));
  post_key(&child, Qt::Key_Escape);
  // The A press gives OtherKey and its release OtherInput, then the Esc press gives EscapeKey and
  // its release OtherInput. The update request between them is delivered and takes up no poll.
  // Input for a child of the main window is taken just like the window's own.
  const PendingInput expected[] = {PendingInput::OtherKey, PendingInput::OtherInput,
                                   PendingInput::EscapeKey, PendingInput::OtherInput,
                                   PendingInput::None};
  for (PendingInput e : expected) EXPECT_EQ(InputPoll::instance().take_pending(), e);
  EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::UpdateRequest});
  EXPECT_TRUE(child.received.empty());
}

TEST_F(InputPollTest, TheProgressPollBeepsAtOtherKeysAndStopsAtEsc) {
  post_key(&window, Qt::Key_X);
  post_key(&window, Qt::Key_Escape);
  std::vector<bool> stops;
  // The four polls meet X press, X release, Esc press and Esc release. Only the X press beeps, and
  // only the Esc press asks to stop.
  for (int i = 0; i < 4; ++i) stops.push_back(poll_escape_beeping());
  EXPECT_EQ(stops, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(shown.beeps(), 1);

  post_key(&window, Qt::Key_X);
  post_key(&window, Qt::Key_Escape);
  EXPECT_FALSE(poll_escape());
  EXPECT_FALSE(poll_escape());
  EXPECT_TRUE(poll_escape());
  EXPECT_EQ(shown.beeps(), 1);  // the animation's poll does not beep
}

TEST_F(InputPollTest, InputOfOtherWindowsIsDeliveredAndHeldInputIsGivenBack) {
  Window other;
  post_key(&other, Qt::Key_A);
  post_key(&window, Qt::Key_B);
  post_key(&window, Qt::Key_C);
  EXPECT_EQ(InputPoll::instance().take_pending(), PendingInput::OtherKey);  // B is lost
  EXPECT_EQ(other.keys, std::vector<int>{Qt::Key_A});
  // The poll consumed the B press, so three events are held: the B release, the C press and the C
  // release. Only C shows up in keys afterwards.
  EXPECT_EQ(InputPoll::instance().held(), 3u);
  InputPoll::instance().release_held();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_C});
}

TEST_F(InputPollTest, HeldInputIsGivenBackWhenTheEventLoopWaitsAgain) {
  post_key(&window, Qt::Key_B);
  post_key(&window, Qt::Key_C);
  EXPECT_EQ(InputPoll::instance().take_pending(), PendingInput::OtherKey);
  // No call to release_held here: running an event loop must be enough to give the input back. The
  // timer ends the loop after 50 ms.
  QEventLoop loop;  // the long loop has ended: back in the event loop
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_C});
  EXPECT_EQ(InputPoll::instance().held(), 0u);
}

// Fifty queued moves take a single poll, so the very next one already sees Esc.
TEST_F(InputPollTest, MouseMovesInARowCountAsOne) {
  for (int x = 0; x < 50; ++x) post_move(&window, x);
  post_key(&window, Qt::Key_Escape);
  EXPECT_EQ(InputPoll::instance().take_pending(), PendingInput::OtherInput);
  EXPECT_EQ(InputPoll::instance().take_pending(), PendingInput::EscapeKey);
}

TEST(WaitCursorTest, ShowsTheHourglassWhileItLives) {
  app();
  {
    WaitCursor outer;
    {
      WaitCursor inner;
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // The inner object's end must not remove the cursor while the outer one still lives.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorConfinementTest, TheInnermostAreaHoldsWhileItLives) {
  app();
  EXPECT_FALSE(CursorConfinement::current());
  {
    CursorConfinement sheet(QRect(10, 10, 100, 50));
    {
      CursorConfinement inner(QRect(20, 20, 5, 5));
      EXPECT_EQ(CursorConfinement::current(), QRect(20, 20, 5, 5));
    }
    // When the inner area ends, the outer one applies again; after the last one there is no area.
    EXPECT_EQ(CursorConfinement::current(), QRect(10, 10, 100, 50));
  }
  EXPECT_FALSE(CursorConfinement::current());
}

TEST(CursorConfinementTest, PointsOutsideMoveToTheNearestEdge) {
  const QRect area(10, 20, 100, 50);  // right 109, bottom 69
  // The point (110, 70) lies one past the corner in both directions and moves to (109, 69). Points
  // inside or exactly on an edge stay where they are.
  const std::pair<QPoint, QPoint> cases[] = {{{50, 30}, {50, 30}},   {{0, 0}, {10, 20}},
                                             {{200, 30}, {109, 30}}, {{50, 500}, {50, 69}},
                                             {{110, 70}, {109, 69}}, {{10, 20}, {10, 20}}};
  for (const auto& [in, out] : cases) EXPECT_EQ(confine_point(area, in), out) << in.x() << "," << in.y();
}

}  // namespace
