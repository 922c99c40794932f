#include "aquon32/mt3d/forms/transport_run_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/forms/run_forms.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "platform/files.h"

namespace aq::forms {

AboutRunningMT3DMS::AboutRunningMT3DMS(QWidget* parent)
    : FlowForm("Run MT3DMS", 66, &Dialogs.DialogCancelled, parent) {
  setObjectName("AboutRunningMT3DMS");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  auto* row = new QHBoxLayout;
  path_ = new QLineEdit(this);
  path_->setObjectName("MT3DMSPath");
  auto* browse = new QToolButton(this);
  browse->setObjectName("MT3DMSProgrammButton");
  browse->setText("...");
  row->addWidget(path_);
  row->addWidget(browse);
  auto* label = new QLabel("MT3DMS Program:", this);
  label->setObjectName("Label1_0");
  top->addRow(label, row);
  layout->addLayout(top);

  using K = GridTable::CellKind;
  GridTable::Source source;
  auto& rows = Mt3dmsRun.InputFileTable;
  source.text = [&rows](int r, int column) {
    const InputFileRow& f = rows[static_cast<std::size_t>(r + 1)];
    return column == 1 ? to_q(f.Description) : column == 2 ? to_q(f.DestinationFile) : QString();
  };
  source.checked = [&rows](int r, int) { return rows[static_cast<std::size_t>(r + 1)].Generate != 0; };
  source.toggle = [&rows](int r, int) {
    std::int16_t& g = rows[static_cast<std::size_t>(r + 1)].Generate;
    g = g != 0 ? 0 : -1;
  };
  source.commit = [](int, int, const QString&) { return false; };
  table_ = new GridTable({{"Generate", K::Box, {}}, {"Description", K::Fixed, {}}, {"Destination File", K::Fixed, {}}},
                         std::move(source), this);
  table_->setObjectName("TDBGrid1");
  layout->addWidget(table_);

  options_ = new QGroupBox("Options", this);
  options_->setObjectName("Options");
  auto* options = new QVBoxLayout(options_);
  regenerate_ = new QCheckBox("Regenerate all input files for MT3DMS", options_);
  regenerate_->setObjectName("Check");
  do_not_start_ = new QCheckBox("Generate input files only, don't start MT3DMS", options_);
  do_not_start_->setObjectName("DoNotStart");
  options->addWidget(regenerate_);
  options->addWidget(do_not_start_);
  layout->addWidget(options_);
  progress_ = new QGroupBox("Progress Indicator", this);
  progress_->setObjectName("Progress_Indicator");
  auto* progress = new QVBoxLayout(progress_);
  caption_ = new QLabel(progress_);
  caption_->setObjectName("GenerateLable");
  meter_ = new QProgressBar(progress_);
  meter_->setObjectName("Meter");
  meter_->setRange(0, 100);
  progress->addWidget(caption_);
  progress->addWidget(meter_);
  layout->addWidget(progress_);
  add_buttons(layout);

  // Load.
  progress_->hide();
  Load_Mt3dms_Run_Table(Mt3dmsRun, Model.Flags, Model.Record.MenuState, CurrentModel.ModelFolder,
                        SpeciesChoice.SpeciesChanged != 0);
  previous_program_ = Programs.Mt3dmsProgram;
  path_->setText(to_q(previous_program_));
  table_->set_rows(Mt3dmsRun.InputFileCount);
  Set_Run_Progress(kRunMt3dms, this);
  connect(browse, &QToolButton::clicked, this, &AboutRunningMT3DMS::choose_program);
  resize(640, 420);
}

AboutRunningMT3DMS::~AboutRunningMT3DMS() {
  if (Run_Progress(kRunMt3dms) == this) Set_Run_Progress(kRunMt3dms, nullptr);
}

void AboutRunningMT3DMS::set_caption(const std::string& caption) {
  caption_->setText(to_q(caption));
  caption_->repaint();
}

void AboutRunningMT3DMS::set_meter(float percent) { meter_->setValue(static_cast<int>(percent)); }

void AboutRunningMT3DMS::choose_program() {
  const auto chosen = Choose_Program_File("MT3DMS Program (*.exe)|*.exe", "MT3DMS Program");
  if (!chosen) return;
  Programs.Mt3dmsProgram = *chosen;
  path_->setText(to_q(Programs.Mt3dmsProgram));
}

void AboutRunningMT3DMS::ok() {
  if (regenerate_->isChecked())
    for (int i = 1; i <= Mt3dmsRun.InputFileCount; ++i) Mt3dmsRun.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  Run.StartMT3DMS = do_not_start_->isChecked() ? 0 : -1;
  const std::string program = from_q(path_->text());
  std::error_code ec;
  if (Run.StartMT3DMS && !std::filesystem::is_regular_file(program, ec)) {
    platform::ui().beep();
    platform::ui().message_box({"The user specified MT3DMS program does not exist!", kProgramTitle,
                                platform::Icon::Exclamation, platform::Buttons::Ok});
    path_->setFocus();
    return;
  }
  if (program != previous_program_) {
    Programs.Mt3dmsProgram = program;
    SettingsGroups saved;
    saved.programs = true;
    Save_Settings(Programs, MainWindowSettings, saved);
  }
  options_->hide();
  progress_->show();
  repaint();
  Run.Moc3dMode = 0;
  const FlowInput flow = Open_Model_Flow_Input(CurrentModel.ModelPath, false);
  const Mt3dmsInput in{flow, Species, Dispersion, Read_Igetsc(CurrentModel.ModelIniPath)};
  const WriteResult r = Generate_MT3DMS_Files(in, Mt3dmsRun, Model.Flags, Programs.Mt3dmsProgram);
  if (!r.ok) {
    // The run stops: nothing is started, the files not written keep their
    // flags cleared.
    Run.StartMT3DMS = 0;
    platform::ui().message_box({r.message, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
  } else {
    SpeciesChoice.SpeciesChanged = 0;
  }
  confirm();
}

bool Run_AboutRunningMT3DMS(QWidget* parent) {
  AboutRunningMT3DMS form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
