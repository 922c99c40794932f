// The dialogs whose normal size is wider than a screen of 800 x 600, each
// reached through its menu: each lies within the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "programs/aquon32/app/demo_window.h"
#include "programs/aquon32/app/screen_app.h"

namespace {

class NarrowScreen : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    aq_test::app_on_screen("narrow", 800, 600);
    ASSERT_EQ(screen(), QRect(0, 0, 800, 600));
    DemoWindowTest::SetUp();
    ASSERT_TRUE(window);
    QApplication::processEvents();
  }

  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // Runs the command and gives where its modal window lay once it showed
  // (its name and frame), closing it.
  std::pair<std::string, QRect> modal_of(const char* command) {
    std::pair<std::string, QRect> shown;
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        QApplication::processEvents();
        shown = {dialog->objectName().toStdString(), dialog->frameGeometry()};
        dialog->close();
      }
    });
    window->command(command)->trigger();
    QApplication::processEvents();
    return shown;
  }
};

TEST_F(NarrowScreen, TheWideDialogsLieWithinTheScreen) {
  const struct {
    const char* command;
    const char* dialog;
  } cases[] = {
      {"parameters_time", "Temporal_Discretization"},
      {"estimation_parameter_list", "Pest_list"},
      {"models_ucode_parameter_list", "Ucode_list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto [name, frame] = modal_of(c.command);
    EXPECT_EQ(name, c.dialog);
    EXPECT_TRUE(screen().contains(frame)) << frame.width() << " x " << frame.height() << " at (" << frame.x()
                                          << ", " << frame.y() << ")";
  }
}

}  // namespace
