/*
 * Registers a title, then plays the later start in the same process: Activate_Previous_Instance
 * returns 0 while the registration lives and -1 before and after it.
 */
#include "platform_widgets/single_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "programs/platform/qt_app.h"

namespace {

TEST(SingleInstance, ALaterStartFindsTheRegisteredProgramAndAsksItToShowItself) {
  qt_app<QApplication>();
  // The process id keeps test runs going on at once from finding each other.
  const QString title = "Single Instance Test " + QString::number(QCoreApplication::applicationPid());
  EXPECT_EQ(platform::Activate_Previous_Instance(title), -1);
  int asked = 0;
  {
    platform::InstanceRegistration registration(title, [&] { ++asked; });
    ASSERT_TRUE(registration.registered());
    EXPECT_EQ(platform::Activate_Previous_Instance(title), 0);
    QElapsedTimer waited;
    // The callback may need the event loop, so events run for up to five seconds.
    waited.start();
    while (asked == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(asked, 1);
    // Another title is another program.
    EXPECT_EQ(platform::Activate_Previous_Instance(title + " 2"), -1);
  }
  EXPECT_EQ(platform::Activate_Previous_Instance(title), -1);
}

}  // namespace
