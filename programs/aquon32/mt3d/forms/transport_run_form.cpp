/*
 * Runs the dialogs that write the input files of MT3D or MT3DMS and ask for the program to be
 * started. One form serves both engines: a TransportRunDialog supplies the names, the run table,
 * the program path, the start flag and the load, generate and after steps. The constructor loads
 * the table and registers the form as the progress receiver of its run mode. OK settles the flags
 * and the path, generates the files and leaves the start flag in Run to tell whether the engine is
 * to be started.
 */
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
#include <algorithm>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/forms/run_forms.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "platform/files.h"
#include "platform_widgets/fit_to_text.h"
#include "platform_widgets/path_label.h"

namespace aq::forms {

namespace {

// The driver on the writers' input of the open model.
WriteResult generate_with(const std::function<WriteResult(const TransportInput&)>& driver) {
  // The flow input is a local that outlives the driver call, so the driver may refer to it while
  // it runs but must not keep a reference afterwards.
  const FlowInput flow = Open_Model_Flow_Input(CurrentModel.ModelPath, false);
  return driver({flow, Species, Dispersion, Read_Igetsc(CurrentModel.ModelIniPath)});
}

}  // namespace

// The base reads the caption and help number before dialog is moved from, and RunMode_ takes its
// value from dialog_, not from the emptied parameter. This needs dialog_ to be declared before
// RunMode_ in the class.
TransportRunForm::TransportRunForm(TransportRunDialog dialog, QWidget* parent)
    : FlowForm(dialog.caption, dialog.help_context, &Dialogs.DialogCancelled, parent), dialog_(std::move(dialog)),
      RunMode_(dialog_.engine.RunMode) {
  const std::string& engine = dialog_.engine.name;
  setObjectName(dialog_.object_name);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  auto* row = new QHBoxLayout;
  path_ = new QLineEdit(this);
  path_->setObjectName(to_q(engine + "Path"));
  auto* browse = new QToolButton(this);
  browse->setObjectName(to_q(engine + "ProgrammButton"));
  browse->setText("...");
  row->addWidget(path_);
  row->addWidget(browse);
  auto* label = new QLabel(to_q(engine + " Program:"), this);
  label->setObjectName("Label1_0");
  top->addRow(label, row);
  Add_Program_Not_Found_Note(top, path_, engine, engine + " Program:", to_q(engine + "PathNotFound"));
  layout->addLayout(top);

  using K = GridTable::CellKind;
  GridTable::Source source;
  // Refers to the run table's array and not to a local, so the lambdas that capture it stay valid
  // after the constructor ends.
  auto& rows = dialog_.table.InputFileTable;
  source.text = [&rows](int r, int column) {
    // The table counts files from 1 and the grid from 0: grid row 0 is InputFileTable[1].
    const InputFileRow& f = rows[static_cast<std::size_t>(r + 1)];
    return column == 1 ? to_q(f.Description) : column == 2 ? to_q(f.DestinationFile) : QString();
  };
  source.checked = [&rows](int r, int) { return rows[static_cast<std::size_t>(r + 1)].Generate != 0; };
  source.toggle = [&rows](int r, int) {
    std::int16_t& g = rows[static_cast<std::size_t>(r + 1)].Generate;
    // A ticked file holds -1 and an unticked one 0. Any nonzero value counts as ticked, so a click
    // on it gives 0.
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
  regenerate_ = new QCheckBox(to_q("Regenerate all input files for " + engine), options_);
  regenerate_->setObjectName("Check");
  do_not_start_ = new QCheckBox(to_q("Generate input files only, don't start " + engine), options_);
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
  // Must come before the row count is read, as loading fills the table the grid shows.
  dialog_.load();
  // Kept to tell at OK whether the path changed. choose_program() does not touch it, so a browsed
  // path still counts as a change and is saved.
  previous_program_ = Programs.*dialog_.program;
  path_->setText(to_q(previous_program_));
  table_->set_rows(dialog_.table.InputFileCount);
  Set_Run_Progress(RunMode_, this);
  connect(browse, &QToolButton::clicked, this, &TransportRunForm::choose_program);
  // Every description and file name is seen whole, unless a path is too long
  // for the screen: the window then keeps within it and the path loses its
  // middle.
  const QSize least(640, 420);
  QSize wanted = least.expandedTo(sizeHint());
  // The width is capped by what the paths need, yet never below 640: a wish of 2000 with a widest
  // path of 1500 gives 1500, and with 500 gives 640.
  wanted.setWidth(std::min(wanted.width(), std::max(least.width(), platform::Widest_For_Path(*this))));
  resize(platform::Size_On_Screen(*this, wanted));
  // The path column takes the rest of the width only now: until then it
  // asked for the width of its whole paths.
  platform::Show_Paths_In_Cells(*table_);
}

TransportRunForm::~TransportRunForm() {
  // Clears the registration so that no pointer to a destroyed form remains, but leaves it alone if
  // another form has registered for the same run mode since.
  if (Run_Progress(RunMode_) == this) Set_Run_Progress(RunMode_, nullptr);
}

void TransportRunForm::set_caption(const std::string& caption) {
  caption_->setText(to_q(caption));
  // Drawn at once, because generation runs inside ok() and no paint event would be handled until
  // it returns.
  caption_->repaint();
}

void TransportRunForm::set_meter(float percent) { meter_->setValue(static_cast<int>(percent)); }

void TransportRunForm::choose_program() {
  const std::string& engine = dialog_.engine.name;
  const auto chosen =
      Choose_Program_File((engine + " Program (*.exe)|*.exe").c_str(), (engine + " Program").c_str());
  if (!chosen) return;
  Programs.*dialog_.program = *chosen;
  path_->setText(to_q(*chosen));
}

void TransportRunForm::ok() {
  TransportRunTable& table = dialog_.table;
  // Ticks every row of the table; without the option the user's own ticks stand.
  if (regenerate_->isChecked())
    for (int i = 1; i <= table.InputFileCount; ++i) table.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
  std::int16_t& start = Run.*dialog_.start;
  start = do_not_start_->isChecked() ? 0 : -1;
  const std::string program = from_q(path_->text());
  std::error_code ec;
  // The program has to exist just when it is to be started, so input files can be generated
  // without one. The error_code form reports an unreadable path as false instead of throwing.
  if (start && !std::filesystem::is_regular_file(program, ec)) {
    platform::ui().beep();
    platform::ui().message_box({"The user specified " + dialog_.engine.name + " program does not exist!",
                                kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
    path_->setFocus();
    return;
  }
  if (program != previous_program_) {
    // Stored before generation, since the generate functions below read the path from Programs and
    // not from the box.
    Programs.*dialog_.program = program;
    SettingsGroups saved;
    saved.programs = true;
    Save_Settings(Programs, MainWindowSettings, saved);
  }
  options_->hide();
  progress_->show();
  // Forces the swapped groups onto the screen before the long call that follows.
  repaint();
  Run.Moc3dMode = 0;
  const WriteResult r = generate_with(dialog_.generate);
  if (!r.ok) {
    // The run stops: nothing is started, the files not written keep their
    // flags cleared.
    start = 0;
    platform::ui().message_box({r.message, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
  } else if (dialog_.after) {
    // Run after a successful generation alone, so a failed one leaves SpeciesChanged set for the
    // next load.
    dialog_.after();
  }
  // Reached after a failure too; then the cleared start flag, and not the dialog's result, says
  // that nothing is to be started.
  confirm();
}

AboutRunningMT3D::AboutRunningMT3D(QWidget* parent)
    : TransportRunForm({"AboutRunningMT3D", "Run MT3D/MT3D96", Mt3d_Engine(), 57, Mt3dRun, &ProgramSettings::Mt3dProgram,
                        &FlowRunState::StartMT3D,
                        [] { Load_Mt3d_Run_Table(Mt3dRun, Model.Flags, Model.Record.MenuState, CurrentModel.ModelFolder); },
                        [](const TransportInput& in) {
                          return Generate_MT3D_Files(in, Mt3dRun, Model.Flags, Programs.Mt3dProgram);
                        },
                        {}},
                       parent) {}

AboutRunningMT3DMS::AboutRunningMT3DMS(QWidget* parent)
    : TransportRunForm({"AboutRunningMT3DMS", "Run MT3DMS", Mt3dms_Engine(), 66, Mt3dmsRun, &ProgramSettings::Mt3dmsProgram,
                        &FlowRunState::StartMT3DMS,
                        [] {
                          // SpeciesChanged goes into the load and is reset by the last function
                          // below once the files are written.
                          Load_Mt3dms_Run_Table(Mt3dmsRun, Model.Flags, Model.Record.MenuState,
                                                CurrentModel.ModelFolder, SpeciesChoice.SpeciesChanged != 0);
                        },
                        [](const TransportInput& in) {
                          return Generate_MT3DMS_Files(in, Mt3dmsRun, Model.Flags, Programs.Mt3dmsProgram);
                        },
                        [] { SpeciesChoice.SpeciesChanged = 0; }},
                       parent) {}

bool Run_AboutRunningMT3D(QWidget* parent) {
  AboutRunningMT3D form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

bool Run_AboutRunningMT3DMS(QWidget* parent) {
  AboutRunningMT3DMS form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
