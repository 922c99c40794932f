#pragma once
// What the flow-model dialogs share: named boxes with labels, the OK /
// Cancel / Help buttons, the reaction to a refused entry (beep, message,
// focus) and the cancel flag that Load sets and OK clears.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "aquon32/flow_dialogs/dialog_common.h"

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace aq::forms {

class FlowForm : public QDialog {
  Q_OBJECT

 public:
  // flag: the cancel flag the dialog reports through (-1 at Load), or null.
  FlowForm(const QString& caption, long help_context, std::int16_t* flag, QWidget* parent);

  // Shows the refusal and puts the focus into its box (fields[refusal.field]).
  void refuse(const Refusal& refusal);
  // Runs a check: false (after the refusal) when it refused.
  bool passes(const Check& check);

  // The texts of the dialog's numbered boxes.
  std::string text_of(int field) const;

  // Cancel, Esc and the window's close button: the flag to -1 (when kept)
  // and the dialog closed.
  void reject() override;

 protected:
  // A box named `name` with its label in a form layout; registered as the
  // next numbered field.
  QLineEdit* add_box(QFormLayout* layout, const char* name, const QString& label, const QString& text = {});
  QFormLayout* add_frame(QBoxLayout* parent, const QString& caption, QGroupBox** frame = nullptr);
  // OK (default button), Cancel and Help in a row; each named by
  // ok_name / "Cancel" / help_name.
  void add_buttons(QBoxLayout* parent, const char* help_name = "Help_Button",
                   const char* ok_name = "OK", const char* cancel_name = "Cancel");
  // Fills field boxes from the texts in order.
  void fill(const std::vector<std::string>& texts);

  virtual void ok() = 0;
  // Centres the dialog on its parent when it first shows.
  void showEvent(QShowEvent* event) override;
  // OK's last step: the flag to 0 (when kept) and the dialog closed.
  void confirm();

  std::vector<QLineEdit*> fields_;
  QPushButton* ok_button_ = nullptr;

 private:
  long help_context_;
  bool centred_ = false;
  std::int16_t* flag_;
};

QString to_q(const std::string& text);
std::string from_q(const QString& text);

}  // namespace aq::forms
