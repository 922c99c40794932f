/*
 * Supplies the common behaviour of the dialogs: numbered text boxes, the button row, refusals and
 * the cancel flag. A derived form registers its boxes in fields_ and calls add_buttons; a click on
 * OK then runs its ok, which reads the boxes with text_of, sends the check's result through passes
 * and ends with confirm. Box texts are Unicode on screen and code page 1252 in the strings given
 * to the checks, with to_q and from_q converting between them.
 */
#include "aquon32/flow_dialogs/forms/flow_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/cp1252.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {

QString to_q(const std::string& text) { return platform::from_cp1252(text); }
std::string from_q(const QString& text) { return platform::to_cp1252(text); }

FlowForm::FlowForm(const QString& caption, long help_context, std::int16_t* flag, QWidget* parent)
    : QDialog(parent), help_context_(help_context), flag_(flag) {
  setWindowTitle(caption);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Starting at -1 makes every ending that does not go through confirm count as cancelled.
  if (flag_) *flag_ = -1;
}

void FlowForm::refuse(const Refusal& refusal) {
  Show_Refusal(refusal);
  // A field of -1, or one beyond the boxes, shows the message and leaves the focus where it is.
  if (refusal.field >= 0 && refusal.field < static_cast<int>(fields_.size())) {
    QLineEdit* box = fields_[static_cast<std::size_t>(refusal.field)];
    box->setFocus();
    box->selectAll();
  }
}

// An empty check means the entry was accepted.
bool FlowForm::passes(const Check& check) {
  if (!check) return true;
  refuse(*check);
  return false;
}

std::string FlowForm::text_of(int field) const { return from_q(fields_[static_cast<std::size_t>(field)]->text()); }

QLineEdit* FlowForm::add_box(QFormLayout* layout, const char* name, const QString& label, const QString& text) {
  auto* box = new QLineEdit(text, this);
  box->setObjectName(name);
  layout->addRow(label, box);
  // The box's number is its position in fields_, so the order of add_box calls decides which box a
  // refusal's field points to.
  fields_.push_back(box);
  return box;
}

QFormLayout* FlowForm::add_frame(QBoxLayout* parent, const QString& caption, QGroupBox** frame) {
  auto* group = new QGroupBox(caption, this);
  auto* form = new QFormLayout(group);
  parent->addWidget(group);
  if (frame) *frame = group;
  return form;
}

void FlowForm::add_buttons(QBoxLayout* parent, const char* help_name, const char* ok_name, const char* cancel_name) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok_button_ = new QPushButton(tr("OK"), this);
  ok_button_->setObjectName(ok_name);
  // The default button is the one Enter presses.
  ok_button_->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(cancel_name);
  auto* help = new QPushButton(tr("Help"), this);
  help->setObjectName(help_name);
  row->addWidget(ok_button_);
  row->addWidget(cancel);
  row->addWidget(help);
  parent->addLayout(row);
  connect(ok_button_, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, &FlowForm::reject);
  connect(help, &QPushButton::clicked, this, [this] { Show_Dialog_Help(help_context_); });
}

// Stops at the shorter of the two lists, so surplus boxes keep their text and surplus texts are
// dropped.
void FlowForm::fill(const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size() && i < fields_.size(); ++i) fields_[i]->setText(to_q(texts[i]));
}

void FlowForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can receive several show events; centring only at the first keeps a position the user
  // has since chosen.
  if (centred_) return;
  centred_ = true;
  platform::Center_Window(this);
}

void FlowForm::reject() {
  // Cancel, Esc and the window's close button end the dialog alike.
  if (flag_) *flag_ = -1;
  QDialog::reject();
}

// A derived ok must end here and not call accept itself, or a caller that reads the flag would
// still find -1.
void FlowForm::confirm() {
  if (flag_) *flag_ = 0;
  accept();
}

}  // namespace aq::forms
