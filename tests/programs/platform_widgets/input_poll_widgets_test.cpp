// The input poll with real widgets: key events reach a window through its
// QWindow and then its focus widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "platform/events.h"
#include "programs/platform/qt_app.h"

using namespace platform;

namespace {

void post_typed(QWindow* window, int key, const QString& text) {
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

TEST(InputPollWidgets, KeysTypedIntoTheMainWindowWaitForTheLoopOrAreTaken) {
  qt_app<QApplication>();
  QWidget main;
  auto* edit = new QLineEdit(&main);
  (new QVBoxLayout(&main))->addWidget(edit);
  main.show();
  main.activateWindow();
  edit->setFocus();
  QCoreApplication::processEvents();
  ASSERT_NE(main.windowHandle(), nullptr);
  InputPoll::instance().set_main_window(&main);

  post_typed(main.windowHandle(), Qt::Key_X, "x");
  post_typed(main.windowHandle(), Qt::Key_Y, "y");
  post_typed(main.windowHandle(), Qt::Key_Escape, "\x1b");
  EXPECT_EQ(InputPoll::instance().take_pending(), PendingInput::OtherKey);  // x is taken
  EXPECT_EQ(edit->text(), "");
  InputPoll::instance().release_held();  // the loop ended without seeing Esc
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->text(), "y");
  InputPoll::instance().set_main_window(nullptr);
}

}  // namespace
