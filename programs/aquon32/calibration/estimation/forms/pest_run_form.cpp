/*
 * Collects the choices for a PEST run and has the input files generated. The constructor loads the
 * stored settings into the shared run state and fills the widgets from it. OK hands the choices to
 * Accept_Pest_Run, which can refuse them and keep the dialog open; otherwise generation runs
 * through a replaceable hook. The outcome leaves through Dialogs.DialogCancelled, where 0 lets the
 * run go on and -1 stops it.
 */
#include "aquon32/calibration/estimation/forms/pest_run_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "aquon32/calibration/estimation/pest_generation.h"
#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform_widgets/fit_to_text.h"

namespace aq::forms {

// Gathers the open model's shared state for the generator. True means that the generation was
// cancelled, not that it succeeded.
bool Generate_Open_Model_Pest_Files() {
  const FlowInput in = Open_Model_Flow_Input(CurrentModel.ModelPath, Run.FreeFormat != 0);
  return Generate_Pest_Files(in, Run, Model.Flags, EstimationRun, Programs, ProgramContext.programFolder, PestList,
                             Boreholes, Editor.CurrentPeriod)
      .cancelled;
}

// ok() generates through this variable, so another function can be put in its place. It must
// return true for cancelled and must not be left empty, since calling an empty std::function
// throws.
std::function<bool()> Generate_Pest_Files_Hook = Generate_Open_Model_Pest_Files;

AboutRunningPEST::AboutRunningPEST(QWidget* parent) : FlowRunForm("Run PEST", 73, kRunPest, 0, parent) {
  setObjectName("AboutRunningPEST");
  // The browse buttons form the array PESTProgramButton: 0 PEST, 1 MODFLOW.
  add_modflow_program_box("PESTProgramButton_1");
  QToolButton* browse = nullptr;
  pest_path_ = add_program_box("PESTPath", "PESTProgramButton_0", "PEST Program:", &browse, "PEST");
  add_table_and_frames();
  regenerate_ = add_option("Check", "Regenerate all input files for MODFLOW and PEST");
  do_not_start_ = add_option("DoNotStart", "Generate input files only, don't start PEST");
  pestchek_ = add_option("perform_pestchek", "Perform PESTCHEK prior to running PEST");
  // The checker is a program of its own: missing, it is noted under its box
  // as the programs are under theirs.
  auto* pestchek_note = new QLabel(options_);
  pestchek_note->setObjectName("PestchekNotFound");
  pestchek_note->setWordWrap(true);
  options_->layout()->addWidget(pestchek_note);
  // The note depends on both the PEST path and the tick, so both signals below lead here. An empty
  // text hides the label, and the window grows when a longer note needs room.
  const auto update_note = [this, pestchek_note] {
    const std::string text =
        Pestchek_Note(from_q(pest_path_->text()), ProgramContext.programFolder, pestchek_->isChecked());
    pestchek_note->setText(to_q(text));
    pestchek_note->setVisible(!text.empty());
    platform::Grow_To_Show_Texts(*pestchek_note->window());
  };
  connect(pestchek_, &QCheckBox::toggled, pestchek_note, update_note);
  connect(pest_path_, &QLineEdit::textChanged, pestchek_note, update_note);
  check_model_ = add_option("check_model", "Check the model data");

  // Load: every option unticked, whatever the last run chose.
  Load_Pest_Run_Table(Run, EstimationRun, Programs, Model.Flags, Model.Record.MenuState,
                      Model.OPTIONS.SIMULATION_MODE, CurrentModel.ModelFolder);
  pest_path_->setText(to_q(Programs.PestProgram));
  show_loaded();
  // textChanged is emitted only when the text really changes, so an empty stored path would not
  // trigger the note; this call sets it in every case.
  update_note();
  connect(browse, &QToolButton::clicked, this, &AboutRunningPEST::choose_pest);
}

void AboutRunningPEST::choose_pest() {
  const auto chosen = Choose_Program_File("Pest program (*.exe)|*.exe", "Pest Program");
  if (!chosen) return;
  Programs.PestProgram = *chosen;
  // ok() reads the path from the box, so the choice has to be shown there as well as stored in
  // Programs.
  pest_path_->setText(to_q(*chosen));
}

void AboutRunningPEST::ok() {
  PestRunChoices c;
  c.version = from_q(version_->currentText());
  c.modflowPath = from_q(path_->text());
  c.pestPath = from_q(pest_path_->text());
  c.regenerateAll = regenerate_->isChecked();
  c.doNotStart = do_not_start_->isChecked();
  c.pestchek = pestchek_->isChecked();
  c.checkModel = check_model_->isChecked();
  // A refusal ends here with the dialog still open and the focus in the path box it concerns; a
  // refusal that does not name the MODFLOW path goes to the PEST path.
  if (auto refusal = Accept_Pest_Run(Run, EstimationRun, Programs, c)) {
    fill_grid();
    platform::ui().beep();
    platform::ui().message_box(refusal->message);
    (refusal->box == PestRunRefusal::Box::ModflowPath ? path_ : pest_path_)->setFocus();
    return;
  }
  show_progress();
  Dialogs.DialogCancelled = 0;
  const bool cancelled = Generate_Pest_Files_Hook();
  // confirm() comes before the -1 below, so whatever it stores in the flag cannot hide a cancelled
  // generation.
  confirm();
  // The control file's check refused the run: the run command starts nothing.
  if (cancelled) Dialogs.DialogCancelled = -1;
}

// QDialog also calls this for Escape and the window's close button, so those ways out set the flag
// too.
void AboutRunningPEST::reject() {
  Cancel_Modflow_Run(Run, Programs);
  Dialogs.DialogCancelled = -1;
  FlowRunForm::reject();
}

bool Run_AboutRunningPEST(QWidget* parent) {
  AboutRunningPEST form(parent);
  form.exec();
  // exec() cannot tell the outcome, because ok() confirms the dialog even when the generation was
  // cancelled. The flag can: true here means go on, the opposite sense to Run_Pest_list.
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
