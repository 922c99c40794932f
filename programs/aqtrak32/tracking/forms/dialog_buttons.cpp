/*
 * Builds the OK and Cancel row for the dialogs, where a refused check leaves the dialog open, and
 * paints buttons from packed colour numbers.
 */
#include "aqtrak32/tracking/forms/dialog_buttons.h"

#include <QBoxLayout>
#include <QColor>
#include <QDialog>
#include <QPushButton>

namespace aqtrak::forms {

QPushButton* Add_Ok_Cancel(QDialog* dialog, QBoxLayout* layout, std::function<bool()> accept_values) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Cancel");
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The connection owns the check, so whatever it captures must live as long as the OK button.
  QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, accept_values = std::move(accept_values)] {
    if (accept_values()) dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return ok;
}

void Show_Button_Colour(QPushButton* button, std::int32_t colour) {
  // Red is the lowest byte: 65280 gives 0, 255, 0, which is green.
  const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  button->setStyleSheet(QString("background-color: %1").arg(c.name()));
}

}  // namespace aqtrak::forms
