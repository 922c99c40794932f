/*
 * Builds the dialogs that edit the values of one cell or one zone. The base form lays out a
 * prompt, a box and a transfer button for each value, and the two derived forms add title, prompts
 * and their own OK check. All steps work on the context kept in the base: load_values turns it
 * into box texts, transfer passes one box's text on to the zone, and ok hands the texts to a check
 * that must pass before confirm. The Run functions show a form modally and read the outcome from
 * Dialogs.DialogCancelled, not from exec.
 */
#include "aquon32/flow_dialogs/forms/cell_forms.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "platform/events.h"

namespace aq::forms {

CellValueDialog::CellValueDialog(const QString& caption, long help_context, CellDialogContext ctx,
                                 const std::vector<QString>& prompts, bool single, QWidget* parent)
    : FlowForm(caption, help_context, &Dialogs.DialogCancelled, parent), ctx_(std::move(ctx)) {
  // This replaces the whole set of flags, including those the FlowForm constructor chose, so each
  // wanted title bar element has to be listed again here.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* top = new QVBoxLayout(this);
  auto* boxes = new QGridLayout;
  top->addLayout(boxes);
  // prompts_, fields_ and transfers_ grow together, so one index names the label, box and button
  // of the same value.
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    // A prompt keeps to one line: wrapped, it would break where a unit has
    // its "/" ("[L/" over "T]:").
    auto* prompt = new QLabel(prompts[i], this);
    prompts_.push_back(prompt);
    auto* box = new QLineEdit(this);
    box->setObjectName(single ? QString("ValueEdit") : QString("ValueEdit_%1").arg(i));
    fields_.push_back(box);
    auto* transfer_button = new QPushButton(">>", this);
    transfer_button->setObjectName(QString("Transfer_%1").arg(i));
    transfers_.push_back(transfer_button);
    const int row = static_cast<int>(i);
    boxes->addWidget(prompt, row, 0);
    boxes->addWidget(box, row, 1);
    boxes->addWidget(transfer_button, row, 2);
    // row is captured by value because the loop variable is gone when the button is clicked.
    connect(transfer_button, &QPushButton::clicked, this, [this, row] { transfer(row); });
  }
  auto* info = new QStackedLayout;
  // StackAll shows both widgets in the same place. The meter is added first, which makes it the
  // current widget and keeps it above the label.
  info->setStackingMode(QStackedLayout::StackAll);
  label_ = new QLabel(this);
  label_->setObjectName("Label");
  label_->setFrameStyle(QFrame::Box);
  label_->setWordWrap(true);
  label_->setAutoFillBackground(true);
  meter_ = new QProgressBar(this);
  meter_->setObjectName("Meter");
  meter_->setRange(0, 100);
  info->addWidget(meter_);
  info->addWidget(label_);
  top->addLayout(info);
  add_buttons(top);
  // The explicit hide keeps the meter out of sight when the dialog is shown; transfer brings it up
  // while it runs.
  meter_->hide();
}

void CellValueDialog::set_information(const QString& text, const QColor& background) {
  label_->setText(text);
  // The default argument is an invalid colour, which leaves the label's palette as it is.
  if (background.isValid()) {
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, background);
    label_->setPalette(p);
  }
}

// Derived constructors call this once the base has created the boxes; value_sets is the number of
// boxes, so one text per box is asked for.
void CellValueDialog::load_values() {
  const bool zonal = !ctx_.cell_by_cell();
  for (QPushButton* b : transfers_) b->setVisible(zonal);
  fill(Cell_Dialog_Texts(ctx_, value_sets()));
}

void CellValueDialog::transfer(int box) {
  Check r;
  {
    // The inner block ends the life of the wait cursor, and the meter is hidden, before refuse can
    // open a message box.
    platform::WaitCursor hourglass;
    meter_->setValue(0);
    meter_->show();
    // Boxes count from 0 but the transfer counts from 1, so the first button passes 1.
    r = Transfer_Zone_Value(ctx_, box + 1, text_of(box), transfers_drawing_copies(),
                            [this](int percent) { meter_->setValue(percent); });
    meter_->hide();
  }
  if (r) refuse(*r);
}

// ctx has been moved into the base by the time the body runs, so the body must read ctx_.
Specify_One_Real::Specify_One_Real(CellDialogContext ctx, QWidget* parent)
    : CellValueDialog("", 8, std::move(ctx), {QString()}, true, parent) {
  setObjectName("Specify_One_Real");
  prompts_[0]->setObjectName("Label1");
  transfers_[0]->setObjectName("Transfer");
  load_values();
  setWindowTitle(to_q(Cell_Dialog_Title(ctx_)));
  prompts_[0]->setText(to_q(ctx_.EditPrompt));
  // The selection follows load_values because setText would clear it; typing then replaces the
  // loaded value.
  fields_[0]->selectAll();
  fields_[0]->installEventFilter(this);
}

// Read_Real is also empty for a number too large for a 32-bit float: 1e39 exceeds the limit of
// about 3.4e38, so it keeps the focus here just as unreadable text does. The event is still passed
// on, so the box handles its own loss of focus.
bool Specify_One_Real::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a box whose text cannot be read beeps and keeps the focus, but
  // not while the dialog itself is being closed.
  if (watched == fields_[0] && event->type() == QEvent::FocusOut && isVisible() &&
      !Read_Real(text_of(0))) {
    platform::ui().beep();
    fields_[0]->setFocus();
  }
  return CellValueDialog::eventFilter(watched, event);
}

void Specify_One_Real::ok() {
  // After a refusal the dialog stays open and the cancel flag stays at -1.
  if (!passes(Specify_One_Real_OK(ctx_, text_of(0)))) return;
  confirm();
}

Specify_Two_values::Specify_Two_values(CellDialogContext ctx, QWidget* parent)
    : CellValueDialog("", 8, std::move(ctx), {QString(), tr("Parameter Number [-]:")}, false, parent) {
  setObjectName("Specify_Two_values");
  prompts_[0]->setObjectName("Label1");
  prompts_[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  prompts_[1]->setObjectName("Label2");
  load_values();
  setWindowTitle(to_q(Cell_Dialog_Title(ctx_)));
  prompts_[0]->setText(to_q(ctx_.EditPrompt));
  fields_[0]->selectAll();
}

void Specify_Two_values::ok() {
  // The texts go in box order, the value first and the parameter number second, so a refusal's
  // field number matches the box that gets the focus.
  if (!passes(Specify_Two_Values_OK(ctx_, {text_of(0), text_of(1)}))) return;
  confirm();
}

bool Run_Specify_One_Real(QWidget* parent, const CellDialogContext& ctx, const QString& information) {
  Specify_One_Real form(ctx, parent);
  form.set_information(information);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

// The form's constructor sets the flag to -1, so a 0 left by an earlier dialog cannot pass for an
// OK here.
bool Run_Specify_Two_values(QWidget* parent, const CellDialogContext& ctx, const QString& information) {
  Specify_Two_values form(ctx, parent);
  form.set_information(information);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
