#include "platform_widgets/center_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QWidget>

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

}  // namespace
