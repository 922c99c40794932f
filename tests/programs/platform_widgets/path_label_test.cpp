#include "platform_widgets/path_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "programs/platform/qt_app.h"

namespace {

// A path label asks for the width of its text, but for no more than two
// thirds of its screen's free width, so that a window sized to what its
// contents ask for leaves room beside it whatever the path; it makes do
// with the width of 16 characters.
TEST(PathLabel, AsksForItsTextUpToTwoThirdsOfTheScreen) {
  qt_app<QApplication>();
  QWidget window;
  ASSERT_NE(window.screen(), nullptr);
  const int cap = window.screen()->availableGeometry().width() * 2 / 3;
  const QString long_path = "/home/user/models/" + QString(300, 'x') + "/DEMO.aq5";
  const struct {
    const char* what;
    QString text;
    bool capped;
  } cases[] = {
      {"a short path", "/home/user/DEMO.aq5", false},
      {"a path wider than the cap", long_path, true},
      {"a long path on one of several lines", "Model:\n" + long_path + "\nColumns: 10", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PathLabel label(c.text, &window);
    QLabel plain(c.text, &window);
    ASSERT_EQ(plain.sizeHint().width() > cap, c.capped);
    EXPECT_EQ(label.sizeHint(), QSize(c.capped ? cap : plain.sizeHint().width(), plain.sizeHint().height()));
    EXPECT_LE(label.minimumSizeHint().width(), 16 * label.fontMetrics().averageCharWidth());
  }
}

}  // namespace
