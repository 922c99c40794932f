#pragma once
// Forms are created offscreen, never shown modally: a test fills the boxes,
// clicks the buttons and reads the records, the files and the Ui log.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "programs/aquon32/flow_dialogs/dialog_fixture.h"
#include "programs/platform/qt_app.h"

namespace aq_test {

inline void set(QWidget& form, const char* name, const QString& text) {
  auto* box = form.findChild<QLineEdit*>(name);
  ASSERT_NE(box, nullptr) << name;
  box->setText(text);
}
inline QString text(QWidget& form, const char* name) {
  auto* box = form.findChild<QLineEdit*>(name);
  return box ? box->text() : QString("<missing %1>").arg(name);
}
// A named child of the form; a missing one fails the test.
template <class T>
T* child(QWidget& form, const QString& name) {
  T* c = form.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}
inline void click(QWidget& form, const char* name) {
  auto* button = form.findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

class FormFixture : public DialogFixture {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    DialogFixture::SetUp();
  }
};

}  // namespace aq_test
