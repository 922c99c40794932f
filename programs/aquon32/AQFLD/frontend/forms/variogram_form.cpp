/*
 * Edits the variogram model and its four parameters in a modal dialog. The constructor fills the
 * controls from the settings object it is given, and ok() reads them back and accepts the dialog.
 * The settings are held by reference, so the caller's object must outlive the dialog, and it stays
 * unchanged until all four boxes have been read.
 */
#include "aquon32/AQFLD/frontend/forms/variogram_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "aquon32/core/number_forms.h"
#include "platform/cp1252.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aqfld {

// The position of a name is the number stored as variogram_model and written unchanged to the
// engine's answers, so the order must not be altered.
const std::vector<const char*>& Variogram_form::Model_Names() {
  static const std::vector<const char*> names = {"Power or Linear", "Logarithmic", "Spherical", "Gaussian",
                                                 "Exponential"};
  return names;
}

Variogram_form::Variogram_form(InterpolationSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName("Variogram_form");
  setWindowTitle("Variogram");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* model_frame = new QGroupBox("Variogram Model", this);
  auto* model_layout = new QVBoxLayout(model_frame);
  // Only the five models the kriging engine knows can be chosen: a typed
  // name would reach the engine as a model it has no variogram for.
  variogram_model_ = new QComboBox(model_frame);
  variogram_model_->setObjectName("variogram_model");
  for (const char* name : Model_Names()) variogram_model_->addItem(name);
  // A stored number outside the list selects entry 0. The lower bound is tested first, before the
  // size of the list is compared.
  variogram_model_->setCurrentIndex(settings.variogram_model >= 0 &&
                                            settings.variogram_model < static_cast<int>(Model_Names().size())
                                        ? settings.variogram_model
                                        : 0);
  model_layout->addWidget(variogram_model_);
  layout->addWidget(model_frame);

  auto* parameter_frame = new QGroupBox("Parameters", this);
  auto* form = new QFormLayout(parameter_frame);
  // The order of the rows fixes the order of parameters_, and ok() assigns its values by the same
  // positions 0 to 3.
  const std::pair<const char*, float> boxes[] = {{"Correlation Length (a):", settings.correlation_length},
                                                 {"Nugget Variance (Co):", settings.nugget},
                                                 {"Power Factor (w):", settings.power_factor},
                                                 {"Slope:", settings.slope}};
  for (const auto& [caption, value] : boxes) {
    auto* edit = new QLineEdit(QString::fromStdString(aq::signed_text(value)), parameter_frame);
    edit->setObjectName(QString("Variogram_parameter_%1").arg(parameters_.size()));
    form->addRow(caption, edit);
    parameters_.push_back(edit);
  }
  layout->addWidget(parameter_frame);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Variogram_Button_0");
  // Return presses OK from any of the parameter boxes.
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Variogram_Button_1");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &Variogram_form::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  adjustSize();
  setFixedSize(sizeHint());
  platform::Center_Window(this);
}

// Reads all boxes into a local array first. If one holds no usable number, it gets a beep and the
// focus, the dialog stays open, and none of the settings has changed.
void Variogram_form::ok() {
  // One place for each parameter box; a fifth row in the constructor would need a larger array
  // here.
  float values[4];
  for (std::size_t k = 0; k < parameters_.size(); ++k) {
    const auto v = Box_Number(platform::to_cp1252(parameters_[k]->text()));
    if (!v) {
      platform::ui().beep();
      parameters_[k]->setFocus();
      return;
    }
    values[k] = *v;
  }
  settings_.correlation_length = values[0];
  settings_.nugget = values[1];
  settings_.power_factor = values[2];
  settings_.slope = values[3];
  // The list index, 0 to 4, fits the 16-bit field without loss.
  settings_.variogram_model = static_cast<std::int16_t>(variogram_model_->currentIndex());
  accept();
}

}  // namespace aqfld
