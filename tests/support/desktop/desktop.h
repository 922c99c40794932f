#pragma once
// For tests run on a virtual desktop with a window manager
// (scripts/desktop): the modal boxes answered as a user answers them, the
// program's event loop ended by a command, and a window's frame checked
// against the screen once the window manager has framed it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace aq_desktop {

// Whether the tests run where they are meant to: on an X display, started
// through scripts/desktop. Says how to run them otherwise.
inline ::testing::AssertionResult On_Desktop() {
  if (QGuiApplication::platformName() == "xcb") return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "these tests run on an X display with a window manager, on platform "
                                       << QGuiApplication::platformName().toStdString()
                                       << " they prove nothing: run them through scripts/desktop";
}

inline std::string text_of(QWidget* box) {
  if (auto* m = qobject_cast<QMessageBox*>(box)) return m->text().toStdString();
  return box->windowTitle().toStdString();
}

// Answers every modal box that opens, as a user does: once the window
// manager has made it the active window, by Return on one box and by a
// click of the mouse on the default button of the next. Notes the text of
// every box answered. A box that keeps coming back would hang the test:
// after `most` boxes the test program ends, naming the boxes.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::size_t most = 12) : most_(most) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(20);
  }
  const std::vector<std::string>& answered() const { return answered_; }
  void clear() { answered_.clear(); }

 private:
  void tick() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible()) return;
    if (box != current_) {
      current_ = box;
      since_.start();
      return;
    }
    // A box the window manager has not activated yet is waited for, a
    // little while.
    if (!(box->isActiveWindow() && box->windowHandle()->isExposed()) && since_.elapsed() < 3000) return;
    answered_.push_back(text_of(box));
    if (answered_.size() > most_) {
      std::string seen;
      for (const std::string& t : answered_) seen += "  [" + t + "]\n";
      std::fprintf(stderr, "FAILED: the boxes keep coming back; answered %zu:\n%s", answered_.size(), seen.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    current_ = nullptr;
    // The answer runs as an event of its own: the box that it makes the
    // program open in turn is answered by the next tick (a timer's tick
    // does not come again while it runs).
    const bool by_mouse = answered_.size() % 2 == 0;
    QTimer::singleShot(0, box, [box, by_mouse] { answer(box, by_mouse); });
  }
  static void answer(QWidget* box, bool by_mouse) {
    QPushButton* button = nullptr;
    if (auto* m = qobject_cast<QMessageBox*>(box)) button = qobject_cast<QPushButton*>(m->defaultButton());
    if (!button)
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isDefault()) button = b;
    if (button && by_mouse) QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
    else QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  }

  std::size_t most_;
  QTimer timer_;
  QPointer<QWidget> current_;
  QElapsedTimer since_;
  std::vector<std::string> answered_;
};

// Runs the program's event loop, does `action` in it and says whether the
// loop then ended (as the program does when its window closes or it exits)
// within a few seconds.
inline bool Ends_On(const std::function<void()>& action) {
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, [] { QApplication::exit(99); });
  QTimer::singleShot(0, [&] {
    give_up.start(5000);
    action();
  });
  const int code = QApplication::exec();
  give_up.stop();
  return code == 0;
}

// Waits until the window manager has framed the window; false when it has
// not in two seconds.
inline bool Framed(QWidget* window) {
  return QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000);
}

// The window's frame against the free area of the screen: empty when it
// lies on it, else where it lies.
inline std::string Frame_Off_Screen(QWidget* window) {
  if (!Framed(window)) return "the window \"" + window->windowTitle().toStdString() + "\" was never framed";
  QTest::qWait(50);  // a window placed again once framed has moved
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect f = window->frameGeometry();
  if (free.contains(f)) return "";
  return "the frame of \"" + window->windowTitle().toStdString() + "\" lies at (" + std::to_string(f.x()) + ", " +
         std::to_string(f.y()) + "), " + std::to_string(f.width()) + " x " + std::to_string(f.height()) + " on " +
         std::to_string(free.width()) + " x " + std::to_string(free.height());
}

}  // namespace aq_desktop
