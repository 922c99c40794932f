/*
 * Asks for the value of one digitized point in a small modal dialog. Run_Digitize_Value builds the
 * dialog and waits; OK hands the text to Digitize_Value_OK, which gets the points, the index and
 * the caller's value by way of the dialog. The dialog closes as accepted only if that call
 * succeeds.
 */
#include "aquon32/worksheet/forms/digitize_value.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "aquon32/core/program_identity.h"
#include "aquon32/worksheet/digitized_point_drawing.h"
#include "aquon32/worksheet/digitizer.h"
#include "platform/help.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {

namespace {
constexpr long kHelpContext = 22;
}

// The points and the value are held by reference, so both must outlive the dialog.
digitize_value::digitize_value(DigitizedPoints& points, int index, float& DigitizedValue, const std::string& prompt,
                               QWidget* parent)
    : QDialog(parent), points_(points), index_(index), value_(DigitizedValue) {
  setObjectName("digitize_value");
  setWindowTitle("Digitize Value");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QString::fromStdString(prompt), this);
  label->setObjectName("Label1");
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box_ = new QLineEdit(this);
  box_->setObjectName("ValueEdit");
  // Points count from 1; with an index outside 1 to count the box starts empty instead of reading
  // past the points.
  if (index_ >= 1 && index_ <= points_.count)
    box_->setText(QString::fromStdString(Digitized_Point_Label(points_.Z[static_cast<std::size_t>(index_)])));
  row->addWidget(label);
  row->addWidget(box_);
  top->addLayout(row);
  auto* buttons = new QHBoxLayout;
  auto* ok_button = new QPushButton(tr("OK"), this);
  ok_button->setObjectName("OK");
  ok_button->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("Cancel");
  auto* help = new QPushButton(tr("Help"), this);
  help->setObjectName("Help_button");
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  top->addLayout(buttons);
  // Goes through ok() and not straight to accept(), so the text is checked first.
  connect(ok_button, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { platform::show_help_context(ProgramFiles.HelpFilePath, kHelpContext); });
  platform::Center_Window(this);
}

void digitize_value::ok() {
  // Rejected text keeps the dialog open with the focus in the box, and DialogCancelled stays -1.
  if (!Digitize_Value_OK(box_->text().toStdString(), points_, index_, value_)) {
    box_->setFocus();
    return;
  }
  DialogCancelled = 0;
  accept();
}

bool Run_Digitize_Value(QWidget* parent, DigitizedPoints& points, int index, float& DigitizedValue,
                        const std::string& prompt) {
  digitize_value box(points, index, DigitizedValue, prompt, parent);
  box.exec();
  // Cancel leaves the initial -1 in place, so only a successful ok() makes this true.
  return box.DialogCancelled == 0;
}

}  // namespace aq::forms
