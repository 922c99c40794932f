/*
 * Lets the user pick the programs and options of a UCODE run, then has the input files generated.
 * The constructor loads the run table from the global run state and settings; ok() passes the
 * choices to Accept_Ucode_Run and starts the generation through a replaceable hook if nothing was
 * refused. Dialogs.DialogCancelled carries the result to the caller: 0 after OK, -1 after a
 * cancel.
 */
#include "aquon32/calibration/estimation/forms/ucode_run_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/calibration/estimation/ucode_generation.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/run_state.h"

namespace aq::forms {

void Generate_Open_Model_Ucode_Files() {
  const FlowInput in = Open_Model_Flow_Input(CurrentModel.ModelPath, Run.FreeFormat != 0);
  Generate_Ucode_Files(in, Run, Model.Flags, Programs, ProgramContext.programFolder, UcodeList, Boreholes,
                       Editor.CurrentPeriod);
}

// ok() calls through this variable without testing it, so it must hold a function: calling an
// empty std::function throws.
std::function<void()> Generate_Ucode_Files_Hook = Generate_Open_Model_Ucode_Files;

AboutRunningUcode::AboutRunningUcode(QWidget* parent) : FlowRunForm("Run UCODE", 78, kRunUcode, 0, parent) {
  setObjectName("AboutRunningUcode");
  // The browse buttons form the array UcodeProgramButton: 0 inverse code,
  // 1 MODFLOW.
  add_modflow_program_box("UcodeProgramButton_1");
  QToolButton* browse = nullptr;
  ucode_path_ = add_program_box("UcodePath", "UcodeProgramButton_0", "Inverse Code:", &browse, "UCODE");
  add_table_and_frames();
  regenerate_ = add_option("Check", "Regenerate all input files for MODFLOW and UCODE");
  do_not_start_ = add_option("DoNotStart", "Generate input files only, don't start UCODE");
  check_model_ = add_option("check_model", "Check the model data");

  // The run table and program settings have to be loaded before the path box and show_loaded()
  // below display them.
  Load_Ucode_Run_Table(Run, EstimationRun, Programs, Model.Flags, Model.Record.MenuState,
                       Model.OPTIONS.SIMULATION_MODE, CurrentModel.ModelFolder);
  ucode_path_->setText(to_q(Programs.InverseCodeProgram));
  show_loaded();
  connect(browse, &QToolButton::clicked, this, &AboutRunningUcode::choose_inverse_code);
}

void AboutRunningUcode::choose_inverse_code() {
  const auto chosen = Choose_Program_File("Ucode program (*.exe)|*.exe", "Ucode Program");
  if (!chosen) return;
  Programs.InverseCodeProgram = *chosen;
  ucode_path_->setText(to_q(*chosen));
}

void AboutRunningUcode::ok() {
  PestRunChoices c;
  c.version = from_q(version_->currentText());
  c.modflowPath = from_q(path_->text());
  // In this dialog pestPath carries the path of the inverse code program.
  c.pestPath = from_q(ucode_path_->text());
  c.regenerateAll = regenerate_->isChecked();
  c.doNotStart = do_not_start_->isChecked();
  c.checkModel = check_model_->isChecked();
  // On a refusal nothing is generated and the dialog stays open, with the focus on the program box
  // that the refusal names.
  if (auto refusal = Accept_Ucode_Run(Run, EstimationRun, Programs, c)) {
    fill_grid();
    platform::ui().beep();
    platform::ui().message_box(refusal->message);
    (refusal->box == PestRunRefusal::Box::ModflowPath ? path_ : ucode_path_)->setFocus();
    return;
  }
  show_progress();
  // Marks the run as accepted, which is what Run_AboutRunningUcode tests once the dialog has
  // closed.
  Dialogs.DialogCancelled = 0;
  Generate_Ucode_Files_Hook();
  confirm();
}

void AboutRunningUcode::reject() {
  Cancel_Modflow_Run(Run, Programs);
  Dialogs.DialogCancelled = -1;
  FlowRunForm::reject();
}

bool Run_AboutRunningUcode(QWidget* parent) {
  AboutRunningUcode form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
