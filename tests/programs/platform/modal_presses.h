#pragma once
// Answers the modal window that a command is about to open, as a user
// would: its buttons pressed in order, then the window closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace aq_test {

// In the modal window that opens next, presses the widgets named, in
// order: a name ending in ">" is a button that opens another modal window,
// which takes the names after it; "right:" presses the right mouse button
// on the widget (a box that opens a file dialog so). Every window is closed
// afterwards.
inline void Press_In_Next_Window(const std::vector<std::string>& names, std::size_t from = 0) {
  QTimer::singleShot(0, [names, from] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d) {
      ADD_FAILURE() << "no window opened for " << (from < names.size() ? names[from] : "");
      return;
    }
    for (std::size_t i = from; i < names.size(); ++i) {
      std::string name = names[i];
      const bool right = name.rfind("right:", 0) == 0;
      const bool nested = !right && !name.empty() && name.back() == '>';
      if (right) name.erase(0, 6);
      if (nested) name.pop_back();
      QWidget* w = d->findChild<QWidget*>(QString::fromStdString(name));
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (!w || (!right && !button)) {
        ADD_FAILURE() << d->objectName().toStdString() << " has no button " << name;
        break;
      }
      if (right) {
        QTest::mouseClick(w, Qt::RightButton);
        continue;
      }
      if (nested) Press_In_Next_Window(names, i + 1);
      button->click();
      if (nested) break;
    }
    d->close();
  });
}

}  // namespace aq_test
