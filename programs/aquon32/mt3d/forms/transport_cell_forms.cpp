/*
 * Runs the cell dialogs for chemical reactions and for time-variant specified concentrations on
 * top of CellValueDialog. A reaction dialog puts its model-wide options above the value sets,
 * loads both, and then answers each user change of an option with option_setup(), which decides
 * what can be edited. OK and transfer hand the shown options and texts to Reaction_OK and
 * Reaction_Transfer. The constructor sets the options before its first option_setup(), because
 * that method reads them back from the widgets.
 */
#include "aquon32/mt3d/forms/transport_cell_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "platform/events.h"

namespace aq::forms {

namespace {

std::vector<QString> labels_of(ReactionDialog which) {
  std::vector<QString> v;
  for (const std::string& s : Reaction_Design_Labels(which)) v.push_back(to_q(s));
  return v;
}

}  // namespace

ReactionCellDialog::ReactionCellDialog(ReactionDialog which, const QString& caption, long help_context,
                                       CellDialogContext ctx, QWidget* parent)
    : CellValueDialog(caption, help_context, std::move(ctx), labels_of(which), false, parent), which_(which) {
  for (std::size_t i = 0; i < prompts_.size(); ++i) prompts_[i]->setObjectName(QString("Label1_%1").arg(i));
  auto* options = new QVBoxLayout;
  sorption_ = new QComboBox(this);
  sorption_->setObjectName("Sorption");
  for (const std::string& s : Sorption_Types(which)) sorption_->addItem(to_q(s));
  options->addWidget(sorption_);
  reaction_ = new QCheckBox(tr("Simulate the radioactive decay or biodegradation"), this);
  reaction_->setObjectName("reaction");
  options->addWidget(reaction_);
  if (which == ReactionDialog::Mt3dms) {
    // Created for MT3DMS alone; in the MT3D96 dialog igetsc_ stays null, so its later uses test
    // the pointer first.
    igetsc_ = new QCheckBox(tr("Use the initial concentration for the nonequilibrium sorbed or immobile liquid phase"),
                            this);
    igetsc_->setObjectName("IGETSC");
    options->addWidget(igetsc_);
  }
  static_cast<QVBoxLayout*>(layout())->insertLayout(0, options);

  load_values();
  const ReactionOptions stored = Stored_Reaction_Options(which, stores());
  // A stored type outside the list is pulled to the nearest entry: with four entries, 7 selects 3
  // and -1 selects 0. The list must have at least one entry, or the upper bound would fall below
  // the lower.
  sorption_->setCurrentIndex(std::clamp(stored.sorption, 0, sorption_->count() - 1));
  reaction_->setChecked(stored.reaction);
  if (igetsc_) igetsc_->setChecked(stored.igetsc);
  option_setup();
  // These signals fire on user action, not on setCurrentIndex or setChecked, which is why
  // option_setup() is called once by hand above.
  connect(sorption_, &QComboBox::activated, this, [this] { option_setup(); });
  connect(reaction_, &QCheckBox::clicked, this, [this] { option_setup(); });
  if (igetsc_) connect(igetsc_, &QCheckBox::clicked, this, [this] { option_setup(); });
}

ReactionOptions ReactionCellDialog::options() const {
  return {sorption_->currentIndex(), reaction_->isChecked(), igetsc_ && igetsc_->isChecked()};
}

ReactionStores ReactionCellDialog::stores() { return {&Model.MTRCT2, &Species, CurrentModel.ModelIniPath}; }

std::vector<std::string> ReactionCellDialog::texts() const {
  std::vector<std::string> v;
  for (int i = 0; i < value_sets(); ++i) v.push_back(text_of(i));
  return v;
}

void ReactionCellDialog::option_setup() {
  const ReactionSetup setup = Reaction_Option_Setup(which_, options());
  // The setup arrays count value sets from 1 and the widget lists from 0, so k = 1 drives
  // prompts_[0], fields_[0] and transfers_[0].
  for (int k = 1; k <= value_sets(); ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const bool on = setup.enabled[static_cast<std::size_t>(k)];
    prompts_[i]->setEnabled(on);
    fields_[i]->setEnabled(on);
    transfers_[i]->setEnabled(on);
    const std::string& caption = setup.label[static_cast<std::size_t>(k)];
    if (!caption.empty()) prompts_[i]->setText(to_q(caption));
  }
  if (igetsc_) igetsc_->setEnabled(setup.igetsc_enabled);
}

void ReactionCellDialog::ok() {
  if (!passes(Reaction_OK(which_, ctx_, options(), texts(), stores()))) return;
  confirm();
}

void ReactionCellDialog::transfer(int box) {
  // The result is declared outside the block so that the wait cursor and the meter are gone before
  // refuse() reports a problem.
  Check r;
  {
    platform::WaitCursor hourglass;
    meter_->setValue(0);
    meter_->show();
    r = Reaction_Transfer(which_, ctx_, options(), texts(), box + 1,
                          [this](int percent) { meter_->setValue(percent); });
    meter_->hide();
  }
  if (r) refuse(*r);
}

MTRCT2_CBC::MTRCT2_CBC(CellDialogContext ctx, QWidget* parent)
    : ReactionCellDialog(ReactionDialog::Mt3d96, tr("Chemical Reaction Package 2"), 53, std::move(ctx), parent) {
  setObjectName("MTRCT2_CBC");
}

MT3DMS_RCT1_CBC::MT3DMS_RCT1_CBC(CellDialogContext ctx, QWidget* parent)
    : ReactionCellDialog(ReactionDialog::Mt3dms, tr("Chemical Reaction (MT3DMS)"), 62, std::move(ctx), parent) {
  setObjectName("MT3DMS_RCT1_CBC");
}

TVSC_CBC::TVSC_CBC(CellDialogContext ctx, QWidget* parent)
    : CellValueDialog(tr("Time-Variant Specified Concentration"), 55, std::move(ctx),
                      {tr("Flag [-]:"), tr("Specified Concentration [M/L^3]:")}, false, parent) {
  setObjectName("TVSC_CBC");
  // The ">>" of a zone writes its box into the zone's cells, as in the other
  // members of the family.
  for (std::size_t i = 0; i < transfers_.size(); ++i) transfers_[i]->setObjectName(QString("transfer_%1").arg(i));
  load_values();
}

void TVSC_CBC::ok() {
  // Text 0 is the flag and text 1 the concentration, in the order of the prompts given to the
  // constructor.
  if (!passes(TVSC_OK(ctx_, {text_of(0), text_of(1)}))) return;
  confirm();
}

}  // namespace aq::forms
