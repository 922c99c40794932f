/*
 * Asks for the MOC3D program and the run options, then generates the run from the open model. The
 * constructor loads the run table and shows it; OK has the choices accepted before any input is
 * read or generated, and a refusal keeps the dialog open. Programs, Run and Moc3dRun are shared
 * with the run code, so changes to them take effect before OK.
 */
#include "aquon32/moc3d/forms/moc3d_run_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/moc3d/writer/moc3d_run.h"

namespace aq::forms {

AboutRunningMoc3d::AboutRunningMoc3d(QWidget* parent)
    : FlowRunForm("Run Moc3d", 49, kRunMoc3d, 0, parent, false) {
  setObjectName("AboutRunningMoc3d");
  QToolButton* browse = nullptr;
  moc3d_path_ = add_program_box("Moc3dpath", "ModflowProgramButton", "Moc3d Program:", &browse, "Moc3d");
  connect(browse, &QToolButton::clicked, this, &AboutRunningMoc3d::choose_moc3d);
  add_table_and_frames();
  regenerate_ = add_option("Check", "Regenerate all input files ");
  check_model_ = add_option("check_model", "Check the model data");
  do_not_start_ = add_option("DoNotStart", "Generate input files only, don't start MOC3D");
  no_modpath_ = add_option("No_MODPATH", "Don't generate MODPATH files anyway.");

  // Load.
  no_modpath_->setChecked(Model.OPTIONS.NO_MODPATH_ANYWAY != 0);
  // Saved before the version is forced below or a program is chosen, since both work on Programs
  // directly; Cancel_Moc3d_Run receives this record on leaving.
  Moc3dRun.PreviousProgramPath = Programs.Moc3dProgram;
  Moc3dRun.PreviousModflowVersion = Programs.ModflowVersion;
  moc3d_path_->setText(to_q(Programs.Moc3dProgram));
  Load_Moc3d_Run_Table(Run, Moc3dRun, Model.Flags, Model, CurrentModel.ModelFolder);
  Force_Moc3d_Modflow_Version(Run, Moc3dRun, Programs);
  show_loaded();
  resize(640, 460);
}

void AboutRunningMoc3d::choose_moc3d() {
  // The path is kept as chosen: the file system tells the letter cases apart.
  const auto chosen = Choose_Program_File("Moc3d program (*.exe)|*.exe", "Moc3d Program");
  if (!chosen) return;
  Programs.Moc3dProgram = *chosen;
  moc3d_path_->setText(to_q(Programs.Moc3dProgram));
}

void AboutRunningMoc3d::ok() {
  Moc3dRunChoices c;
  c.programPath = from_q(moc3d_path_->text());
  c.regenerateAll = regenerate_->isChecked();
  c.checkModel = check_model_->isChecked();
  c.doNotStart = do_not_start_->isChecked();
  c.noModpath = no_modpath_->isChecked();
  if (const auto refused = Accept_Moc3d_Run(Run, Moc3dRun, Programs, Model.OPTIONS, c)) {
    platform::ui().beep();
    platform::ui().message_box(*refused);
    moc3d_path_->setFocus();
    // Redraws the grid after the refusal, as the accept call was given the shared run state.
    fill_grid();
    return;
  }
  show_progress();
  // Reached only with accepted choices; the input opened here is what the generation works from.
  const FlowInput in = Open_Model_Flow_Input(CurrentModel.ModelPath, Run.FreeFormat != 0);
  Generate_Moc3d_Run(in, Run, Moc3dRun, Model.Flags, Programs, Editor.CurrentPeriod);
  confirm();
}

void AboutRunningMoc3d::reject() {
  Cancel_Moc3d_Run(Moc3dRun, Programs);
  // Any value but 0 makes Run_AboutRunningMoc3d return false.
  Dialogs.DialogCancelled = -1;
  FlowRunForm::reject();
}

bool Run_AboutRunningMoc3d(QWidget* parent) {
  AboutRunningMoc3d form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
