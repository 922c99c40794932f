#include "platform_widgets/fit_to_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "programs/platform/qt_app.h"

namespace {

// A dialog sized to its contents opens whole on its screen: a size that
// fits stays as it is, and each side that does not is cut to the screen's
// free area, the other side kept.
TEST(SizeOnScreen, ASizeThatFitsStaysAndALargerOneIsCutToTheFreeArea) {
  qt_app<QApplication>();
  QWidget window;
  ASSERT_NE(window.screen(), nullptr);
  const QSize free = window.screen()->availableGeometry().size();
  ASSERT_GT(free.width(), 200);
  ASSERT_GT(free.height(), 200);
  struct Case {
    QSize wanted;
    QSize expected;
  } cases[] = {
      {{120, 80}, {120, 80}},
      {free, free},
      {{100000, 100000}, free},
      {{100000, 90}, {free.width(), 90}},
      {{70, free.height() + 1}, {70, free.height()}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Size_On_Screen(window, c.wanted), c.expected) << c.wanted.width();
}

}  // namespace
