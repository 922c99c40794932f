/*
 * Runs the two grid dialogs for layer options and stress periods. A GridTable gets its cells from
 * callbacks that read the global Layers or Times, and accepted edits go straight back into these,
 * so there is no separate working copy. ok() checks the whole table; after a Cancel the Run_
 * functions read the side file again to drop the edits. In the time dialog, edits to Times are
 * followed by show_totals(), which refreshes the count of active periods that ok() later uses.
 */
#include "aquon32/core/model_session.h"
#include "aquon32/flow_dialogs/forms/table_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_dialogs/layer_type_dialog.h"
#include "platform/events.h"
#include "platform_widgets/fit_to_text.h"

namespace aq::forms {

namespace {

QStringList to_list(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& s : items) list << to_q(s);
  return list;
}

// Shows a check's refusal; true when there was none.
bool cell_accepted(const Check& check) {
  // An empty Check means acceptance. The commit callbacks return this result to the table, so a
  // refused text is both shown to the user and reported as not stored.
  if (!check) return true;
  Show_Refusal(*check);
  return false;
}

}  // namespace

// ------------------------------------------------------------ Layer_Type

Layer_Type::Layer_Type(const std::filesystem::path& model_base, QWidget* parent)
    : FlowForm(tr("Layer Options"), 13, &Dialogs.DialogCancelled, parent), model_base_(model_base) {
  setObjectName("Layer_Type");
  const std::string problem = Read_Layer_Options(Layers, With_Suffix(model_base_, ".l"));
  // A failed read is reported but does not stop the dialog; the table then shows whatever Layers
  // holds.
  if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
  using K = GridTable::CellKind;
  const auto& captions = Layer_Column_Captions();
  const QStringList calc = to_list(Calculation_Items());
  // The position in this list is the column number given to the Layer_ functions, so it must
  // follow Layer_Column_Captions(). Columns 1, 3, 4 and 5 pick from lists, column 2 takes a
  // number, and columns 6 and 7 are boxes.
  std::vector<GridTable::Column> columns{
      {to_q(captions[0]), K::Fixed, {}},      {to_q(captions[1]), K::List, to_list(Layer_Type_Items())},
      {to_q(captions[2]), K::Number, {}},     {to_q(captions[3]), K::List, calc},
      {to_q(captions[4]), K::List, calc},     {to_q(captions[5]), K::List, calc},
      {to_q(captions[6]), K::Box, {}},        {to_q(captions[7]), K::Box, {}}};
  GridTable::Source source;
  // Grid rows count from 0 and layers from 1, hence row + 1 in the callbacks: row 0 is layer 1.
  source.text = [](int row, int column) { return to_q(Layer_Cell_Text(Layers, row + 1, column)); };
  source.checked = [](int row, int column) { return Layer_Flag(Layers, row + 1, column); };
  source.commit = [](int row, int column, const QString& text) {
    return cell_accepted(Accept_Layer_Cell(Layers, row + 1, column, from_q(text)));
  };
  // A toggle has no return value, so a message from Toggle_Layer_Flag() is only shown as a warning
  // and cannot tell the table to refuse.
  source.toggle = [](int row, int column) {
    if (const auto warning = Toggle_Layer_Flag(Layers, row + 1, column)) Show_Refusal(*warning);
  };
  table_ = new GridTable(std::move(columns), std::move(source), this);
  table_->setObjectName("TDBGrid1");
  auto* top = new QVBoxLayout(this);
  top->addWidget(table_);
  add_buttons(top);
  table_->set_rows(Model.Record.NLAY);
  resize(760, 320);
}

void Layer_Type::ok() {
  // A cell still being edited has to reach Layers before the check, or its text would be left out.
  table_->commit_pending();
  const std::string problem = Layer_Type_OK(Model, Layers, model_base_);
  if (!problem.empty()) {
    // Layer_Type_OK() returns plain text, empty on success, so the refusal is put together here.
    refuse(Refuse(-1, problem, kProgramTitle, platform::Icon::Exclamation));
    return;
  }
  confirm();
}

// The inner block destroys the form before the flag is looked at. Accepted cells are already in
// Layers by then, so after a Cancel only a fresh read of the .l file removes them from memory.
bool Run_Layer_Type(QWidget* parent, const std::filesystem::path& model_base) {
  {
    Layer_Type form(model_base, parent);
    form.exec();
  }
  if (Dialogs.DialogCancelled == 0) return true;
  Read_Layer_Options(Layers, With_Suffix(model_base, ".l"));
  return false;
}

// ------------------------------------------------------------ Temporal_Discretization

Temporal_Discretization::Temporal_Discretization(const std::filesystem::path& model_base, QWidget* parent)
    : FlowForm(tr("Time Parameters"), 14, &Dialogs.DialogCancelled, parent), model_base_(model_base) {
  setObjectName("Temporal_Discretization");
  using K = GridTable::CellKind;
  std::vector<GridTable::Column> columns;
  const auto& captions = Period_Column_Captions();
  // Column 0 is fixed, column 1 is the active box and each later column takes a number.
  for (std::size_t c = 0; c < captions.size(); ++c)
    columns.push_back({to_q(captions[c]), c == 0 ? K::Fixed : c == 1 ? K::Box : K::Number, {}});
  GridTable::Source source;
  source.text = [](int row, int column) { return to_q(Period_Cell_Text(Times, row + 1, column)); };
  // The column is ignored because column 1 is the only box. PERIOD_ACTIVE is indexed by period
  // number, so row 0 reads entry 1.
  source.checked = [](int row, int) { return Times.PERIOD_ACTIVE[static_cast<std::size_t>(row + 1)] != 0; };
  // The totals are refreshed after a refusal too, which also redisplays the table from Times.
  source.commit = [this](int row, int column, const QString& text) {
    const bool ok = cell_accepted(Accept_Period_Cell(Times, row + 1, column, from_q(text)));
    show_totals();
    return ok;
  };
  source.toggle = [this](int row, int) {
    Toggle_Period(Times, row + 1);
    show_totals();
  };
  source.header_clicked = [this](int column) { header_clicked(column); };
  table_ = new GridTable(std::move(columns), std::move(source), this);
  table_->setObjectName("TDBGrid1");

  auto* top = new QVBoxLayout(this);
  top->addWidget(table_);
  auto* options = new QHBoxLayout;
  top->addLayout(options);
  auto* unit_frame = new QGroupBox(tr("Simulation Time Unit"), this);
  auto* unit_layout = new QVBoxLayout(unit_frame);
  unit_ = new QComboBox(unit_frame);
  unit_->setObjectName("Time_unit_combo");
  unit_->addItems(to_list(Time_Unit_Items()));
  auto_update_ = new QCheckBox(tr("Auto Update Period Length"), unit_frame);
  auto_update_->setObjectName("AutoUpdate");
  unit_layout->addWidget(unit_);
  unit_layout->addWidget(auto_update_);
  options->addWidget(unit_frame);
  auto* flow_frame = new QGroupBox(tr("Simulation Flow Type"), this);
  auto* flow_layout = new QVBoxLayout(flow_frame);
  steady_ = new QRadioButton(tr("Steady-State"), flow_frame);
  steady_->setObjectName("FlowSimulationType_0");
  transient_ = new QRadioButton(tr("Transient"), flow_frame);
  transient_->setObjectName("FlowSimulationType_1");
  flow_layout->addWidget(steady_);
  flow_layout->addWidget(transient_);
  options->addWidget(flow_frame);
  label_ = new QLabel(this);
  label_->setObjectName("Label");
  label_->setFrameStyle(QFrame::Box);
  options->addWidget(label_, 1);
  auto* files = new QHBoxLayout;
  auto* load = new QPushButton(tr("Load..."), this);
  load->setObjectName("Load");
  auto* save = new QPushButton(tr("Save..."), this);
  save->setObjectName("Save");
  files->addWidget(load);
  files->addWidget(save);
  top->addLayout(files);
  add_buttons(top);
  connect(load, &QPushButton::clicked, this, [this] { load_table(); });
  connect(save, &QPushButton::clicked, this, [this] { save_table(); });
  // Connected after addItems(), because filling an empty QComboBox makes item 0 current and would
  // otherwise be taken for a change of unit.
  connect(unit_, &QComboBox::currentIndexChanged, this, [this](int item) { unit_chosen(item); });

  // Load.
  auto_update_->setChecked(true);
  // The table has a row for each of the kPeriods possible periods, not just the active ones, so
  // that an inactive period can be switched on in column 1.
  table_->setRowCount(TimeTable::kPeriods);
  // The guard keeps unit_chosen() from taking this selection for the user's. With ITMUNI 4 the
  // index moves from 0 to 4 and the signal fires; unguarded, Change_Time_Unit() would run on the
  // loaded times with auto update checked. A value outside 0 to 5 selects no item.
  selecting_ = true;
  unit_->setCurrentIndex(Times.ITMUNI >= 0 && Times.ITMUNI <= 5 ? Times.ITMUNI : -1);
  selecting_ = false;
  (Set_Flow_Type_Cells(Model) ? steady_ : transient_)->setChecked(true);
  show_totals();
  resize(platform::Size_On_Screen(*this, QSize(820, 480)));
}

// Has to follow any edit of Times, because ok() passes active_ on without counting again. It uses
// unit_ and label_, so it may run only after the constructor has created both.
void Temporal_Discretization::show_totals() {
  active_ = Count_Active_Periods(Times);
  label_->setText(to_q(Time_Totals_Text(Times, active_, unit_->currentIndex())));
  table_->redisplay();
}

void Temporal_Discretization::unit_chosen(int item) {
  if (selecting_) return;
  Change_Time_Unit(Times, item, auto_update_->isChecked());
  show_totals();
}

// Fills a whole column with one value. A column without a prompt only beeps, and a missing
// OneValue service or a dismissed prompt leaves Times unchanged. A refusal is shown by
// cell_accepted(); its result is dropped because the totals are refreshed either way.
void Temporal_Discretization::header_clicked(int column) {
  const auto prompt = Period_Header_Prompt(column);
  if (!prompt) {
    platform::ui().beep();
    return;
  }
  if (!Services.OneValue) return;
  const auto value = Services.OneValue(prompt->caption, prompt->prompt, prompt->initial);
  if (!value) return;
  cell_accepted(Fill_Period_Column(Times, column, *value));
  show_totals();
}

void Temporal_Discretization::load_table() {
  platform::FileDialogRequest request;
  request.title = "Load Time Parameters";
  request.folder = CurrentModel.ModelFolder;
  request.filter = "Time Parameter Files (*.TPR)|*.TPR";
  request.defaultExt = "TPR";
  request.fileMustExist = true;
  const auto choice = platform::ui().open_file_dialog(request);
  if (!choice) return;
  {
    platform::WaitCursor hourglass;
    // The period count is held in Times and in the model record, and the record follows only when
    // the load succeeded.
    if (Load_Period_Table(Times, choice->path)) Model.Record.NPER = Times.NPER;
  }
  // Shows the unit now in Times without converting anything, again under the guard. An ITMUNI
  // outside 0 to 5 leaves the combo as it was.
  if (Times.ITMUNI >= 0 && Times.ITMUNI <= 5) {
    selecting_ = true;
    unit_->setCurrentIndex(Times.ITMUNI);
    selecting_ = false;
  }
  show_totals();
}

void Temporal_Discretization::save_table() {
  platform::FileDialogRequest request;
  request.title = "Save Time Parameters";
  request.folder = CurrentModel.ModelFolder;
  request.filter = "Time Parameter Files (*.TPR)|*.TPR";
  request.defaultExt = "TPR";
  request.overwritePrompt = true;
  request.refuse = Model_File_Guard(CurrentModel.ModelIniPath, request.title);
  const auto choice = platform::ui().save_file_dialog(request);
  if (!choice) return;
  std::string problem;
  {
    // The block ends the wait cursor before a message box can appear.
    platform::WaitCursor hourglass;
    problem = Save_Period_Table(Times, choice->path);
  }
  if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
}

void Temporal_Discretization::ok() {
  // This must come first: committing an open cell goes through the commit callback, which updates
  // both Times and active_, and the check receives both.
  table_->commit_pending();
  if (!passes(Time_Parameters_OK(Model, Times, active_, unit_->currentIndex(), steady_->isChecked(), model_base_)))
    return;
  confirm();
}

bool Run_Temporal_Discretization(QWidget* parent, const std::filesystem::path& model_base) {
  {
    Temporal_Discretization form(model_base, parent);
    form.exec();
  }
  if (Dialogs.DialogCancelled == 0) return true;
  // Cell edits and a loaded table change Times directly, and load_table() may also have changed
  // NPER in the record. After a Cancel both are therefore restored from the .TRN file.
  Read_Time_File(Times, With_Suffix(model_base, ".TRN"));
  Model.Record.NPER = Times.NPER;
  return false;
}

}  // namespace aq::forms
