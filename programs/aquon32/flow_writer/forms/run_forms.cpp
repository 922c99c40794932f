/*
 * Holds the dialogs that start a Modflow run, an AQTRAK run and a water budget calculation, and
 * installs them in RunCommands. FlowRunForm is the shared base of run dialogs: a derived
 * constructor adds the program box, then the table and frames, then the options, loads the run
 * table and calls show_loaded last. The forms work on the shared Run, Programs and Model objects,
 * and a path picked with a browse button goes into Programs at once, so cancelling has to undo it.
 * The launchers ignore the result of exec and read Dialogs.DialogCancelled, where 0 means
 * confirmed.
 */
#include "aquon32/flow_writer/forms/run_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/flow_writer/water_budget.h"
#include "platform_widgets/fit_to_text.h"
#include "platform_widgets/path_label.h"

namespace fs = std::filesystem;

namespace aq::forms {

namespace {

void warn(const std::string& text) { Show_Warning(text, kProgramTitle); }

QToolButton* picture_button(QWidget* parent, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText("...");
  return b;
}

}  // namespace

// A program chosen in the Open dialog, as the user chose it: on this file
// system another letter case names another file, and programs need not end
// in ".exe".
std::optional<std::string> Choose_Program_File(const char* filter, const char* title) {
  platform::FileDialogRequest r;
  r.filter = std::string(filter) + "|All files (*)|*";
  r.title = title;
  r.defaultExt = "EXE";
  r.fileMustExist = true;
  const auto choice = platform::ui().open_file_dialog(r);
  // No value means the dialog was cancelled; the callers in this file then keep the current path.
  if (!choice) return std::nullopt;
  return choice->path.string();
}

namespace {

// The note that says a program was not found and where to set it; it
// follows the program box.
QLabel* not_found_label(QWidget* parent, const QString& name = "ProgramNotFound") {
  auto* note = new QLabel(parent);
  note->setObjectName(name);
  note->setWordWrap(true);
  // A run form has a bold font that its children inherit, so the note sets the regular weight for
  // itself.
  QFont plain = note->font();
  plain.setBold(false);
  note->setFont(plain);
  return note;
}

// Ties the note to the box: on every change of the text the message is worked out again, and an
// empty message hides the note.
void follow_program_box(QLineEdit* box, QLabel* note, const std::string& what, const std::string& label) {
  // Captured by value because the lambda lives on in the connection after this function has
  // returned.
  auto update = [box, note, what, label] {
    const std::string text = Program_Not_Found_Note(from_q(box->text()), what, label);
    note->setText(to_q(text));
    note->setVisible(!text.empty());
    // Showing the note or giving it a longer text changes the space it needs, so the window is
    // fitted after each update.
    platform::Grow_To_Show_Texts(*note->window());
  };
  // With the note as context object, Qt drops the connection when the note is destroyed.
  QObject::connect(box, &QLineEdit::textChanged, note, update);
  // The signal reports later changes only, so the text already in the box is handled by a direct
  // call.
  update();
}

}  // namespace

QLabel* Add_Program_Not_Found_Note(QFormLayout* rows, QLineEdit* box, const std::string& what,
                                   const std::string& label, const QString& name) {
  // The note takes the parent of the box, so the box must have been given its parent before this
  // call. The row goes to the end of the form layout; call this right after adding the row of the
  // box to keep the two together.
  QLabel* note = not_found_label(box->parentWidget(), name);
  rows->addRow(note);
  follow_program_box(box, note, what, label);
  return note;
}

// --------------------------------------------------------------- FlowRunForm

FlowRunForm::FlowRunForm(const QString& caption, long help_context, int runMode, int untickedLast,
                         QWidget* parent, bool modflowVersion)
    : FlowForm(caption, help_context, &Dialogs.DialogCancelled, parent),
      run_mode_(runMode),
      unticked_last_(untickedLast) {
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  layout_ = new QVBoxLayout(this);

  top_ = new QFormLayout;
  layout_->addLayout(top_);
  // A form without the version list stops here, which is why later code in the base tests version_
  // before using it.
  if (!modflowVersion) return;
  version_ = new QComboBox(this);
  version_->setObjectName("MODFLOW_Version");
  for (const ModflowVersionInfo& v : Modflow_Versions()) version_->addItem(to_q(v.text));
  auto* label0 = new QLabel("Modflow Version:", this);
  label0->setObjectName("Label1_0");
  label0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top_->addRow(label0, version_);
}

// Adds a caption, a path box and a browse button as one row. The button is handed back through
// made and the caller connects it; the returned box is owned by the form.
QLineEdit* FlowRunForm::add_program_box(const char* box, const char* button, const char* label,
                                        QToolButton** made, const char* what) {
  auto* row = new QHBoxLayout;
  auto* path = new QLineEdit(this);
  path->setObjectName(box);
  row->addWidget(path);
  *made = picture_button(this, button);
  row->addWidget(*made);
  auto* caption = new QLabel(label, this);
  caption->setObjectName(QString("Label_") + box);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top_->addRow(caption, row);
  // A null what leaves the note to the caller, as add_modflow_program_box does to give it a name
  // of its own.
  if (what) Add_Program_Not_Found_Note(top_, path, what, label, QString(box) + "NotFound");
  return path;
}

void FlowRunForm::add_modflow_program_box(const char* button) {
  QToolButton* browse = nullptr;
  path_ = add_program_box("Modflowpath", button, "Modflow Program:", &browse);
  Add_Program_Not_Found_Note(top_, path_, "Modflow", "Modflow Program:", "ProgramNotFound");
  connect(browse, &QToolButton::clicked, this, &FlowRunForm::choose_program);
}

// Must run before add_option, which puts its check boxes into the options_ group created here, and
// before show_loaded, which fills the table.
void FlowRunForm::add_table_and_frames() {
  QVBoxLayout* layout = layout_;

  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName("TDBGrid1");
  grid_->setHorizontalHeaderLabels({"Generate", "Description", "Destination File"});
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  platform::Show_Paths_In_Cells(*grid_);
  // Lets eventFilter see the table's key presses before the table does.
  grid_->installEventFilter(this);
  layout->addWidget(grid_);

  options_ = new QGroupBox("Options", this);
  options_->setObjectName("Options");
  // The group box takes ownership of this layout, and add_option finds it again through
  // options_->layout().
  new QVBoxLayout(options_);
  layout->addWidget(options_);

  progress_frame_ = new QGroupBox("Progress Indicator", this);
  progress_frame_->setObjectName("Progress_Indicator");
  auto* progress_layout = new QVBoxLayout(progress_frame_);
  caption_ = new QLabel(progress_frame_);
  caption_->setObjectName("GenerateLable");
  caption_->setWordWrap(true);
  meter_ = new QProgressBar(progress_frame_);
  meter_->setObjectName("Meter");
  meter_->setRange(0, 100);
  progress_layout->addWidget(caption_);
  progress_layout->addWidget(meter_);
  layout->addWidget(progress_frame_);
  add_buttons(layout);
  // Hidden until show_progress puts it in the place of the options.
  progress_frame_->hide();

  if (version_) connect(version_, &QComboBox::currentIndexChanged, this, &FlowRunForm::version_changed);
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged is also sent while fill_grid creates its items. Without the filling_ test,
    // half-built rows would be written back into the run table.
    if (filling_ || item->column() != 0) return;
    // Entries of the run table start at 1 and table rows at 0, so row 0 is entry 1. A tick is
    // stored as -1.
    Run.InputFileTable[static_cast<std::size_t>(item->row() + 1)].Generate =
        item->checkState() == Qt::Checked ? -1 : 0;
  });
}

QCheckBox* FlowRunForm::add_option(const char* name, const char* text) {
  auto* b = new QCheckBox(text, options_);
  b->setObjectName(name);
  options_->layout()->addWidget(b);
  return b;
}

// The last step of a derived constructor: it shows what was loaded and makes this form the
// progress display of its run mode.
void FlowRunForm::show_loaded() {
  // The form's font is bold; its controls show the regular face.
  QFont regular = font();
  regular.setBold(false);
  // Reaches only the controls that exist by now; one added later would keep the bold face.
  for (QWidget* control : findChildren<QWidget*>()) control->setFont(regular);

  if (version_) {
    // Setting the index would otherwise call version_changed and treat the loaded version as a
    // change made by the user.
    QSignalBlocker quiet(version_);
    // A stored version that is not in the list is added at its end, so that it is shown as it
    // stands and not replaced by another one.
    int index = version_->findText(to_q(Programs.ModflowVersion));
    if (index < 0) {
      version_->addItem(to_q(Programs.ModflowVersion));
      index = version_->count() - 1;
    }
    version_->setCurrentIndex(index);
  }
  fill_grid();
  // The note under the box follows the text.
  if (path_) path_->setText(to_q(Programs.ModflowProgram));
  Set_Run_Progress(run_mode_, this);
}

FlowRunForm::~FlowRunForm() {
  // Cleared only while it still points to this form, so a form that registered later under the
  // same run mode is not disconnected.
  if (Run_Progress(run_mode_) == this) Set_Run_Progress(run_mode_, nullptr);
}

// Rebuilds every row from Run.InputFileTable, which holds the real state; the table widget only
// mirrors it. Code that changes the run table has to call this for the change to be seen.
void FlowRunForm::fill_grid() {
  filling_ = true;
  grid_->setRowCount(Run.InputFileCount);
  for (int i = 1; i <= Run.InputFileCount; ++i) {
    const InputFileRow& row = Run.InputFileTable[static_cast<std::size_t>(i)];
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tick->setCheckState(row.Generate == -1 ? Qt::Checked : Qt::Unchecked);
    grid_->setItem(i - 1, 0, tick);
    for (int c = 1; c <= 2; ++c) {
      auto* item = new QTableWidgetItem(to_q(c == 1 ? row.Description : row.DestinationFile));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(i - 1, c, item);
    }
  }
  // Every tick and description is seen whole; the file names take the rest
  // of the table's width (the last column stretches), also when the table
  // is filled again after the dialog has been shown.
  grid_->resizeColumnToContents(0);
  grid_->resizeColumnToContents(1);
  filling_ = false;
}

bool FlowRunForm::eventFilter(QObject* watched, QEvent* event) {
  // The space bar toggles the Generate tick of the current row, whichever
  // cell of it has the focus.
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && grid_->currentRow() >= 0) {
    InputFileRow& row = Run.InputFileTable[static_cast<std::size_t>(grid_->currentRow() + 1)];
    row.Generate = row.Generate == -1 ? 0 : -1;
    fill_grid();
    // Keeps the key from the table, which would toggle a focused check box itself and so undo the
    // change.
    return true;
  }
  return FlowForm::eventFilter(watched, event);
}

void FlowRunForm::version_changed(int index) {
  // The box is rewritten only when the call reports true, while the rows are refilled in either
  // case because Run was passed along to be changed.
  if (Change_Modflow_Version(Run, Programs, from_q(version_->itemText(index)), unticked_last_))
    path_->setText(to_q(Programs.ModflowProgram));
  fill_grid();
}

void FlowRunForm::choose_program() {
  const auto chosen = Choose_Program_File("Modflow program (*.exe)|*.exe", "Modflow Program");
  if (!chosen) return;
  // Stored before OK is pressed; reject hands Programs to Cancel_Modflow_Run for that reason.
  Programs.ModflowProgram = *chosen;
  path_->setText(to_q(*chosen));
}

void FlowRunForm::set_caption(const std::string& caption) {
  caption_->setText(to_q(caption));
  // Paints at once. The files are generated inside the OK handler, so no paint event would be
  // handled until it returns.
  caption_->repaint();
}

// The fraction is cut off, so 99.9 shows as 99.
void FlowRunForm::set_meter(float percent) { meter_->setValue(static_cast<int>(percent)); }

void FlowRunForm::show_progress() {
  // Accept_Modflow_Run has just worked on Run, so the ticks are drawn again before the files are
  // generated.
  fill_grid();
  options_->hide();
  progress_frame_->show();
  repaint();
}

// ------------------------------------------------------- AboutRunningModflow

AboutRunningModflow::AboutRunningModflow(QWidget* parent) : FlowRunForm("Run Modflow", 40, kRunModflow, 2, parent) {
  // The order of the calls matters: the options need the group made by add_table_and_frames, and
  // show_loaded needs the table filled by Load_Modflow_Run_Table.
  setObjectName("AboutRunningModflow");
  add_modflow_program_box("ModflowProgramButton");
  add_table_and_frames();
  regenerate_ = add_option("Check", "Regenerate all input files for MODFLOW");
  check_model_ = add_option("check_model", "Check the model data");
  do_not_start_ = add_option("DoNotStart", "Generate input files only, don't start MODFLOW");
  no_modpath_ = add_option("No_MODPATH", "Don't generate MODPATH files anyway.");

  // Load.
  no_modpath_->setChecked(Model.OPTIONS.NO_MODPATH_ANYWAY == -1);
  Load_Modflow_Run_Table(Run, Programs, Model.Flags, Model.Record.MenuState, Model.OPTIONS.SIMULATION_MODE,
                         CurrentModel.ModelFolder, Model.OPTIONS.HDRY);
  show_loaded();
}

void AboutRunningModflow::ok() {
  ModflowRunChoices c;
  c.version = from_q(version_->currentText());
  c.programPath = from_q(path_->text());
  c.regenerateAll = regenerate_->isChecked();
  c.checkModel = check_model_->isChecked();
  c.doNotStart = do_not_start_->isChecked();
  c.noModpath = no_modpath_->isChecked();
  // A refusal leaves the dialog open with the focus on the program path, and no file is generated.
  if (auto refusal = Accept_Modflow_Run(Run, Programs, Model.OPTIONS, c)) {
    platform::ui().beep();
    platform::ui().message_box(*refusal);
    path_->setFocus();
    return;
  }
  show_progress();
  // Built only after the choices are accepted, so that it picks up the free-format setting of this
  // run.
  const FlowInput in = Open_Model_Flow_Input(CurrentModel.ModelPath, Run.FreeFormat != 0);
  // Runs to its end before the dialog closes. Its progress can reach this form because show_loaded
  // registered it.
  Generate_Modflow_Files(in, Run, Model.Flags, Programs.ModflowVersion, Programs.ModflowProgram,
                         Editor.CurrentPeriod);
  confirm();
}

void AboutRunningModflow::reject() {
  Cancel_Modflow_Run(Run, Programs);
  Dialogs.DialogCancelled = -1;
  FlowForm::reject();
}

// ----------------------------------------------------------------- RUNAQTRAK

RUNAQTRAK::RUNAQTRAK(QWidget* parent) : FlowForm("Run AQTRAK", 0, &Dialogs.DialogCancelled, parent) {
  setObjectName("RUNAQTRAK");
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  auto* label1 = new QLabel(
      "Specify the full path and filename of the AQTRAK program. When finished, click OK to start AQTRAK.",
      this);
  label1->setObjectName("Label1");
  label1->setWordWrap(true);
  layout->addWidget(label1);
  auto* row = new QHBoxLayout;
  auto* label2 = new QLabel("AQTRAK Program:", this);
  label2->setObjectName("Label2");
  path_ = new QLineEdit(to_q(Programs.AqtrakProgram), this);
  path_->setObjectName("AQtrak_Path");
  auto* button = picture_button(this, "AqtrakProgramButton");
  row->addWidget(label2);
  row->addWidget(path_);
  row->addWidget(button);
  layout->addLayout(row);
  auto* not_found = not_found_label(this);
  layout->addWidget(not_found);
  follow_program_box(path_, not_found, "AQTRAK", "AQTRAK Program:");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_button_ = new QPushButton("OK", this);
  ok_button_->setObjectName("OK");
  ok_button_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Cancel");
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The path to return to: reject restores it, and ok compares with it to see whether the settings
  // need saving.
  Run.SavedProgramPath = Programs.AqtrakProgram;
  connect(ok_button_, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(button, &QToolButton::clicked, this, [this] {
    const auto chosen = Choose_Program_File("AQTRAK Program (*.exe)|*.exe", "AQTRAK Program");
    if (!chosen) return;
    // Changes the setting before it is confirmed, which is why both ok and reject look at the
    // saved path.
    Programs.AqtrakProgram = *chosen;
    path_->setText(to_q(*chosen));
  });
}

void RUNAQTRAK::ok() {
  const std::string path = from_q(path_->text());
  std::error_code ec;
  // The overload with an error code returns false instead of throwing for a path that cannot be
  // examined. A folder is refused as well.
  if (!fs::is_regular_file(path, ec)) {
    warn("The user specified AQTRAK program does not exist!");
    path_->setFocus();
    return;
  }
  // Both tests are needed. If /a was saved and /b is picked with the button, Programs already
  // holds /b and only the first test sees the change. If /a is then typed back, the path equals
  // the saved one and only the second test notices that Programs still holds /b.
  if (path != Run.SavedProgramPath || Programs.AqtrakProgram != path) {
    Programs.AqtrakProgram = path;
    SettingsGroups groups;
    // Limits the saving to the program paths.
    groups.programs = true;
    Save_Settings(Programs, MainWindowSettings, groups);
  }
  confirm();
}

void RUNAQTRAK::reject() {
  // A path chosen with the button but not confirmed is not kept.
  Programs.AqtrakProgram = Run.SavedProgramPath;
  Dialogs.DialogCancelled = -1;
  FlowForm::reject();
}

// -------------------------------------------------------------- Water_Budget

Water_Budget::Water_Budget(QWidget* parent) : FlowForm("Water Budget", 22, &Dialogs.DialogCancelled, parent) {
  setObjectName("Water_Budget");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "Specify the stress period and time step for which the water budget should be calculated. Click Zones to "
      "specify subregions. When finished, click OK to start the calculation.",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  QFormLayout* time = add_frame(layout, "Time");
  // The order of the two boxes counts: accept_as reads the period as text 0 and the time step as
  // text 1.
  add_box(time, "ValueEdit_0", "Stress Period:", to_q(signed_integer_text(Model.WaterBudget.PERIOD)));
  add_box(time, "ValueEdit_1", "Time Step:", to_q(signed_integer_text(Model.WaterBudget.STEP)));
  auto* row = new QHBoxLayout;
  const char* captions[] = {"Zones", "OK", "Cancel", "Help"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QString("Water_Budget_Button_%1").arg(i));
    row->addWidget(b);
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    connect(b, &QPushButton::clicked, this, [this, i] {
      switch (i) {
        // Zones leaves the dialog the same way as OK, with the entries checked and stored; only
        // the answer differs.
        case 0: accept_as(WaterBudgetAnswer::Zones); break;
        case 1: accept_as(WaterBudgetAnswer::Ok); break;
        case 2: reject(); break;
        default: Show_Dialog_Help(22);
      }
    });
    if (i == 1) {
      ok_button_ = b;
      b->setDefault(true);
    }
  }
  layout->addLayout(row);
}

void Water_Budget::ok() { accept_as(WaterBudgetAnswer::Ok); }

// Checks both entries before storing either, so a refused entry leaves the model's values as they
// were and the dialog open.
void Water_Budget::accept_as(WaterBudgetAnswer answer) {
  const WaterBudgetEntries e = Check_Water_Budget_Entries(text_of(0), text_of(1), Times, Model.Record.NPER);
  if (e.refusal) {
    Refusal r;
    r.field = e.field;
    r.message = e.refusal;
    refuse(r);
    return;
  }
  Model.WaterBudget.PERIOD = e.period;
  Model.WaterBudget.STEP = e.step;
  // With no model open the values stay in memory only. A failed write is reported but does not
  // hold the dialog back: the answer is still set and the dialog closes.
  if (CurrentModel.open() && !Write_Model_Section(Model, "Water Budget", CurrentModel.ModelIniPath))
    Report_File_Problem({false, Write_Failed_Message(CurrentModel.ModelIniPath)});
  answer_ = answer;
  confirm();
}

// ------------------------------------------------------------------ wiring

void Install_Run_Dialogs(QWidget* parent) {
  // The launcher keeps the parent pointer, so that widget must exist whenever the command is
  // called. The form lives on the stack, and its destructor removes it as the progress display on
  // return.
  RunCommands.Show_Modflow_Run_Dialog = [parent] {
    AboutRunningModflow form(parent);
    form.exec();
    return Dialogs.DialogCancelled == 0;
  };
  RunCommands.Show_Aqtrak_Dialog = [parent] {
    RUNAQTRAK form(parent);
    form.exec();
    return Dialogs.DialogCancelled == 0;
  };
  RunCommands.Show_Water_Budget_Dialog = [parent] {
    Water_Budget form(parent);
    form.exec();
    // A cancelled dialog returns Cancel without asking the form, whose answer is set only by
    // accept_as.
    return Dialogs.DialogCancelled == 0 ? form.answer() : WaterBudgetAnswer::Cancel;
  };
}

}  // namespace aq::forms
