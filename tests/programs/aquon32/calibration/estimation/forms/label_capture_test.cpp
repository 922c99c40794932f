/*
 * Checks the two helpers that label_capture.h supplies: the small dialog that edits a label held
 * by its caller, and the function that copies an area of a widget into an image. The dialog is
 * driven through its named child widgets and judged by what happens to the caller's string. The
 * capture is judged by image size and by single pixels of widgets filled with known colours.
 */
#include "aquon32/calibration/estimation/forms/label_capture.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "programs/platform/qt_app.h"

namespace {

// The form is built on the caller's string and is rebuilt for each button, so both cases start
// from "Head [m]". Editing the box alone must not decide the result: the same new text is typed
// both times, and Command1_0 alone may carry it into the string.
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
  // Without a widget there is nothing to copy, but the caller still gets an image of the size it
  // asked for.
  EXPECT_EQ(aq::forms::Capture_Window(nullptr, true, QRect(0, 0, 4, 4)).size(), QSize(4, 4));
}

// A plot's picture box is a child window: its whole window is the box with
// its frame, not the corner of the dialog that holds it.
TEST(CaptureWindow, TheWholeWindowOfAChildIsTheChildWithItsFrame) {
  qt_app<QApplication>();
  QWidget dialog;
  dialog.resize(200, 150);
  QFrame box(&dialog);
  box.setGeometry(60, 40, 50, 30);
  box.setFrameStyle(QFrame::Box | QFrame::Plain);
  box.setLineWidth(2);
  box.setAutoFillBackground(true);
  QPalette p = box.palette();
  p.setColor(QPalette::Window, Qt::red);
  p.setColor(QPalette::WindowText, Qt::blue);
  box.setPalette(p);
  const QImage picture = aq::forms::Capture_Window(&box, false, QRect(0, 0, 50, 30));
  ASSERT_EQ(picture.size(), QSize(50, 30));
  // Corner (0, 0) lies in the 2-pixel frame. A capture that took the dialog's corner instead of
  // the box would miss the blue here.
  EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::blue)) << "the frame";
  EXPECT_EQ(QColor(picture.pixel(25, 15)), QColor(Qt::red)) << "the inside";
  // An area reaching past the box: the part beyond it is white.
  const QImage beyond = aq::forms::Capture_Window(&box, false, QRect(40, 20, 20, 20));
  // The area starts at (40, 20) in a 50 x 30 box, so the box covers just its first 10 x 10 pixels.
  // Pixel (5, 5) is box point (45, 25), inside the frame; pixel (15, 15) would be (55, 35), past
  // both edges.
  EXPECT_EQ(QColor(beyond.pixel(5, 5)), QColor(Qt::red));
  EXPECT_EQ(QColor(beyond.pixel(15, 15)), QColor(Qt::white));
}

}  // namespace
