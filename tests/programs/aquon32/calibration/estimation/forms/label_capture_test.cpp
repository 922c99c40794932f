#include "aquon32/calibration/estimation/forms/label_capture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "programs/platform/qt_app.h"

namespace {

TEST(NewLabel, OkTakesTheTextCancelKeepsTheCallers) {
  qt_app<QApplication>();
  for (const char* button : {"Command1_0", "Command1_1"}) {
    std::string text = "Head [m]";
    aq::forms::New_Label form(text);
    EXPECT_EQ(form.windowTitle(), "New Label");
    auto* box = form.findChild<QLineEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Head [m]");
    box->setText("Observed head");
    form.findChild<QPushButton*>(button)->click();
    EXPECT_EQ(text, std::string(button) == "Command1_0" ? "Observed head" : "Head [m]") << button;
  }
}

TEST(CaptureWindow, CopiesTheAreaOfTheClientArea) {
  qt_app<QApplication>();
  QWidget w;
  w.resize(40, 30);
  w.setAutoFillBackground(true);
  QPalette p = w.palette();
  p.setColor(QPalette::Window, Qt::red);
  w.setPalette(p);
  const QImage picture = aq::forms::Capture_Window(&w, true, QRect(5, 5, 20, 10));
  EXPECT_EQ(picture.size(), QSize(20, 10));
  EXPECT_EQ(QColor(picture.pixel(10, 5)), QColor(Qt::red));
  EXPECT_EQ(aq::forms::Capture_Window(nullptr, true, QRect(0, 0, 4, 4)).size(), QSize(4, 4));
}

}  // namespace
