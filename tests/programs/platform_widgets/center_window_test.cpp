#include "platform_widgets/center_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>

#include "programs/platform/qt_app.h"

namespace {

TEST(CenteredPosition, HalfTheDifferenceFromTheParentsCorner) {
  struct Case {
    QRect parent;
    QSize window;
    QPoint expected;
  };
  for (const Case& c : {Case{{0, 0, 800, 600}, {200, 100}, {300, 250}},
                        // The parent's position counts, not only its size.
                        Case{{1000, 400, 800, 600}, {200, 100}, {1300, 650}},
                        // A window larger than its parent starts before its corner.
                        Case{{0, 0, 200, 100}, {300, 300}, {-50, -100}},
                        // Odd differences truncate toward zero: -201 / 2 is -100.
                        Case{{100, 100, 200, 100}, {401, 301}, {0, 0}}}) {
    EXPECT_EQ(platform::centered_position(c.parent, c.window), c.expected);
  }
}

// Whether a parent lies on the free area, so that its dialog is kept on
// the area too: its inside must lie on the area, or reach past an edge by
// no more than the frame's border on that side (a window that fills the
// screen under a window manager that puts its borders beyond the edges).
TEST(ParentOnArea, TheInsideMayReachPastAnEdgeByNoMoreThanTheBorderThere) {
  const QRect area(0, 0, 1024, 768);
  // Borders of 1 px, a title bar of 20 px and a bottom border of 5 px.
  const auto framed = [](int x, int y) {
    return std::pair{QRect(x - 1, y - 20, 402, 325), QRect(x, y, 400, 300)};
  };
  const struct Case {
    const char* what;
    std::pair<QRect, QRect> parent;  // frame, inside
    bool on;
  } cases[] = {
      {"no frame, inside the area", {{100, 100, 400, 300}, {100, 100, 400, 300}}, true},
      {"framed, inside the area", framed(101, 120), true},
      {"the inside at the left edge, the border beyond it", framed(0, 120), true},
      {"the inside 1 px past the left edge, as wide as the border", framed(-1, 120), true},
      {"the inside 2 px past the left edge", framed(-2, 120), false},
      {"the inside at the top edge, the title bar above it", framed(101, 0), true},
      {"the inside 20 px past the top edge, as high as the title bar", framed(101, -20), true},
      {"the inside 21 px past the top edge", framed(101, -21), false},
      {"the inside 1 px past the right edge", framed(625, 120), true},
      {"the inside 2 px past the right edge", framed(626, 120), false},
      {"the inside 5 px past the bottom edge", framed(101, 473), true},
      {"the inside 6 px past the bottom edge", framed(101, 474), false},
      {"on another screen", framed(1100, 120), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::Parent_On_Area(c.parent.first, c.parent.second, area), c.on) << c.what;
}

TEST(CenterWindow, PutsADialogInTheMiddleOfItsParentWindow) {
  qt_app<QApplication>();
  QWidget main;
  main.setGeometry(300, 200, 600, 400);
  QDialog dialog(&main);
  dialog.resize(200, 100);
  platform::Center_Window(&dialog);
  const QRect parent = main.frameGeometry();
  const QRect placed = dialog.frameGeometry();
  EXPECT_EQ(dialog.size(), QSize(200, 100));
  EXPECT_EQ(placed.topLeft(), platform::centered_position(parent, placed.size()));
  EXPECT_GT(placed.left(), parent.left());
}

// A dialog larger than its parent at an edge of the screen would be pushed
// past that edge: it is kept on the screen, touching the edge. A dialog
// larger than the screen is made as large as the screen, or as small as its
// minimum size allows, and starts at the screen's top left corner. A parent
// that reaches past the edge keeps the dialog centred on it.
TEST(CenterWindow, KeepsADialogOnTheScreenWhereCentringWouldPushItOff) {
  qt_app<QApplication>();
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize larger = free.size() + QSize(30, 20);
  const struct Case {
    QRect parent;
    QSize dialog, minimum;
    QPoint at;
    QSize size;
  } cases[] = {
      {{free.left(), free.top(), 200, 100}, {400, 300}, {}, free.topLeft(), {400, 300}},
      {{free.right() + 1 - 200, free.bottom() + 1 - 100, 200, 100},
       {400, 300},
       {},
       {free.right() + 1 - 400, free.bottom() + 1 - 300},
       {400, 300}},
      {{free.left() + 10, free.top() + 10, 200, 100}, larger, {}, free.topLeft(), free.size()},
      {{free.left() + 10, free.top() + 10, 200, 100},
       larger,
       {free.width() + 10, 50},
       free.topLeft(),
       {free.width() + 10, free.height()}},
      // A parent that reaches past the screen's edge: centred on it all the same.
      {{free.left() - 300, free.top() + 40, 400, 300}, {200, 100}, {}, {free.left() - 200, free.top() + 140}, {200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parent.x()) + ", " + std::to_string(c.dialog.width()));
    QWidget main;
    main.setGeometry(c.parent);
    QDialog dialog(&main);
    if (!c.minimum.isEmpty()) dialog.setMinimumSize(c.minimum);
    dialog.resize(c.dialog);
    platform::Center_Window(&dialog);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), c.at);
    EXPECT_EQ(dialog.size(), c.size);
  }
}

}  // namespace
