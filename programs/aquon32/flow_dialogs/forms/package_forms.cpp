/*
 * Builds the cell-by-cell input dialogs of the flow packages and the reservoir stage-time editor
 * that RES_CBC opens. PackageCellDialog completes the family's layout and loads the boxes; each
 * derived constructor then renames controls or adds its own, so it can count on the boxes being
 * there. In the cell dialogs OK sends the box texts through a check function and calls confirm()
 * when that passes. The dialogs share the global Model, Streams and Dialogs.DialogCancelled, while
 * STR_CBC and ReservoirStageTimeTable edit member copies of their tables. Grid edits come back
 * through itemChanged, and filling_ tells them apart from the code's own writes.
 */
#include "aquon32/core/model_session.h"
#include "aquon32/flow_dialogs/forms/package_forms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "platform/events.h"

namespace aq::forms {

namespace {

std::vector<QString> Labels(const PackageDialogInfo& info) {
  std::vector<QString> labels;
  for (const char* l : info.labels) labels.push_back(to_q(l));
  return labels;
}

// Renames the family's OK / Cancel / Help buttons.
void Name_Buttons(QWidget* form, const char* ok, const char* cancel, const char* help) {
  // The lookup goes by the names the buttons carry now, so this works once per dialog for a
  // changed name; a button that is not found is skipped.
  if (auto* b = form->findChild<QPushButton*>("OK")) b->setObjectName(ok);
  if (auto* b = form->findChild<QPushButton*>("Cancel")) b->setObjectName(cancel);
  if (auto* b = form->findChild<QPushButton*>("Help_Button")) b->setObjectName(help);
}

// A frame of option buttons named `name`_0, _1, ... in one group, whose
// button ids are their indices.
QGroupBox* Option_Frame(QWidget* parent, const char* caption, const char* name,
                        const std::vector<const char*>& captions, QButtonGroup*& group) {
  auto* frame = new QGroupBox(to_q(caption), parent);
  auto* layout = new QVBoxLayout(frame);
  // The group belongs to `parent` and is handed back through the reference, while the buttons
  // belong to the frame. The ids start at 0, and checkedId() gives -1 while no button is checked.
  group = new QButtonGroup(parent);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* b = new QRadioButton(to_q(captions[i]), frame);
    b->setObjectName(QString("%1_%2").arg(name).arg(i));
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  return frame;
}

// Checking a button from code does not raise idClicked, so callers must update dependent controls
// themselves. An index without a button changes nothing.
void Select_Option(QButtonGroup* group, int index) {
  if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

// The item has no owner until setItem() gives it to a table.
QTableWidgetItem* Cell_Item(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QTableWidget* Table(QWidget* parent, const char* name, int rows, const QStringList& headers) {
  auto* t = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(headers);
  Fit_Columns_To_Captions(*t);
  t->verticalHeader()->hide();
  return t;
}

}  // namespace

// ------------------------------------------------------------ the members

PackageCellDialog::PackageCellDialog(const char* name, const PackageDialogInfo& info, CellDialogContext ctx,
                                     OkCheck check, bool command_array, QWidget* parent)
    : CellValueDialog(to_q(info.caption), info.help_context, std::move(ctx), Labels(info), false, parent),
      check_(std::move(check)) {
  // Runs after the family's constructor has filled prompts_, fields_ and transfers_. `ctx` has
  // been moved from by now, so the body must use ctx_.
  setObjectName(name);
  for (std::size_t i = 0; i < prompts_.size(); ++i) {
    prompts_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prompts_[i]->setObjectName(QString("Label1_%1").arg(i));
  }
  if (command_array) Name_Buttons(this, "Command1_0", "Command1_1", "Command1_2");
  // list_button_ stays null for a dialog whose estimation_code is 0.
  if (info.estimation_code != 0) {
    list_button_ = new QPushButton(tr("List >>"), this);
    list_button_->setObjectName("PEST");
    // Keeps Enter from pressing this button, which would otherwise compete with OK as the dialog's
    // default.
    list_button_->setAutoDefault(false);
    // The button row is the last row of the dialog; the list goes first.
    auto* top = static_cast<QBoxLayout*>(layout());
    static_cast<QBoxLayout*>(top->itemAt(top->count() - 1)->layout())->insertWidget(0, list_button_);
    list_button_->setVisible(Serves_Parameter_Estimation(info, ctx_));
    connect(list_button_, &QPushButton::clicked, this, [this] { show_parameter_list(); });
  }
  // The boxes are loaded last in this constructor, so a derived constructor that sets a box's text
  // afterwards has the final word, as Density_cbc does with box 1.
  load_values();
}

void PackageCellDialog::show_parameter_list() {
  // The list dialog reports through the same cancel flag: afterwards this
  // dialog must still read as not confirmed, so that closing it by its
  // window button counts as Cancel. Its boxes are left as they are.
  const std::int16_t flag = Dialogs.DialogCancelled;
  ctx_.ShowParameterList();
  Dialogs.DialogCancelled = flag;
}

// The position in the result is the box index, which is what the check functions receive; the
// texts are raw and unparsed.
std::vector<std::string> PackageCellDialog::texts() const {
  std::vector<std::string> t;
  for (int i = 0; i < value_sets(); ++i) t.push_back(text_of(i));
  return t;
}

// check_ must not be empty here, as calling an empty std::function throws. Each class that passes
// nullptr for it therefore overrides ok(). A failed check returns without confirm().
void PackageCellDialog::ok() {
  if (!passes(check_(ctx_, texts()))) return;
  confirm();
}

void PackageCellDialog::insert_above_information(QWidget* widget) {
  // Index 1 relies on the value boxes being item 0 of the dialog's top layout.
  static_cast<QBoxLayout*>(layout())->insertWidget(1, widget);
}

void PackageCellDialog::enable_box(int box, bool on) {
  // The three vectors run parallel, one entry per box. The index is not range-checked, so `box`
  // must be a valid zero-based box number.
  const auto i = static_cast<std::size_t>(box);
  prompts_[i]->setEnabled(on);
  fields_[i]->setEnabled(on);
  transfers_[i]->setEnabled(on);
}

CHD_CBC::CHD_CBC(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("CHD_CBC", CHD_Info(), std::move(ctx), CHD_OK, false, parent) {
  // Only the help button's name really changes, from Help_Button to Help; the other two get the
  // names they already have.
  Name_Buttons(this, "OK", "Cancel", "Help");
}

GHB_CBC::GHB_CBC(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("GHB_CBC", GHB_Info(), std::move(ctx), GHB_OK, false, parent) {}

Drain_CBC::Drain_CBC(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("Drain_CBC", Drain_Info(), std::move(ctx), Drain_OK, false, parent) {}

River_cbc::River_cbc(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("River_cbc", River_Info(), std::move(ctx), River_OK, true, parent) {
  // Label2_n replaces the Label1_n names given by PackageCellDialog.
  for (std::size_t i = 0; i < prompts_.size(); ++i) prompts_[i]->setObjectName(QString("Label2_%1").arg(i));
  // Continues the button array: Command1_0 to Command1_2 are already taken by OK, Cancel and Help.
  list_button_->setObjectName("Command1_3");
}

IBS_CBC::IBS_CBC(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("IBS_CBC", IBS_Info(), std::move(ctx), IBS_OK, false, parent) {}

Density_cbc::Density_cbc(CellDialogContext ctx, QWidget* parent)
    : PackageCellDialog("Density_cbc", Density_Info(), std::move(ctx), nullptr, true, parent) {
  // The reference density is one number for the model, never a cell value.
  transfers_[1]->setVisible(false);
  // Must come after the base constructor, whose load_values() has already run; this text replaces
  // whatever was loaded into box 1.
  fields_[1]->setText(to_q(Box_Text(Model.DENSITY.REFERENCE_DENSITY)));
}

void Density_cbc::ok() {
  // The check works with a local, so the model keeps its old reference density when the input is
  // refused.
  float reference = Model.DENSITY.REFERENCE_DENSITY;
  if (!passes(Density_OK(ctx_, texts(), reference))) return;
  Model.DENSITY.REFERENCE_DENSITY = reference;
  confirm();
}

AreaOptionDialog::AreaOptionDialog(const char* name, const PackageDialogInfo& info, CellDialogContext ctx,
                                   bool command_array, const char* frame, const char* button_name,
                                   const std::vector<const char*>& captions, int stored_option, int indicator_box,
                                   QWidget* parent)
    : PackageCellDialog(name, info, std::move(ctx), nullptr, command_array, parent), indicator_box_(indicator_box) {
  // Option_Frame also sets options_ through its reference parameter, so this has to precede every
  // use of the group below.
  insert_above_information(Option_Frame(this, frame, button_name, captions, options_));
  // A hand-edited option outside the buttons' range selects the first.
  const int stored = stored_option >= 1 && stored_option <= static_cast<int>(captions.size()) ? stored_option : 1;
  // Stored options count from 1 and button ids from 0: option 2 checks button 1. With the two
  // captions of EVT_CBC a stored 3 becomes 1 and checks button 0.
  Select_Option(options_, stored - 1);
  // idClicked reports the user's clicks only, so the state for the stored option needs the direct
  // call that follows.
  connect(options_, &QButtonGroup::idClicked, this, [this] { Enable_Layer_Indicator(); });
  Enable_Layer_Indicator();
}

// The constructor checks a button and the group is exclusive, so the result runs from 1 to the
// number of captions.
int AreaOptionDialog::selected_option() const { return options_->checkedId() + 1; }

// Id 1 is the second button, the one whose caption says the vertical distribution is specified by
// an array. Only then does the layer-indicator box take input.
void AreaOptionDialog::Enable_Layer_Indicator() { enable_box(indicator_box_, options_->checkedId() == 1); }

// The order of the captions is the meaning of the stored number: the third caption is option 3.
// Reordering them would change what existing models select. Box 1 holds the layer indicator.
RCH_CBC::RCH_CBC(CellDialogContext ctx, int NLAY, QWidget* parent)
    : AreaOptionDialog("RCH_CBC", RCH_Info(), std::move(ctx), true, "Recharge Options", "RCH_Option",
                       {"Recharge is only applied to the top grid layer",
                        "Vertical distribution of recharge is specified in IRCH",
                        "Recharge is applied to the highest active cell."},
                       Model.Record.RECHARGE, 1, parent),
      nlay_(NLAY) {}

void RCH_CBC::ok() {
  // Starts from the stored option and reaches the model only after RCH_OK passes, so a refusal
  // leaves Model.Record.RECHARGE as it was.
  std::int16_t option = Model.Record.RECHARGE;
  if (!passes(RCH_OK(ctx_, texts(), selected_option(), nlay_, option))) return;
  Model.Record.RECHARGE = option;
  confirm();
}

// Works like RCH_CBC, with two options instead of three and the layer indicator in box 3.
EVT_CBC::EVT_CBC(CellDialogContext ctx, int NLAY, QWidget* parent)
    : AreaOptionDialog("EVT_CBC", EVT_Info(), std::move(ctx), false, "Evapotranspiration Options", "EVT_Option",
                       {"ET is calculated for cells in the top grid layer",
                        "Vertical distribution of evapotranspiration is specified in IEVT"},
                       Model.Record.EVAPOTRANSPIRATION, 3, parent),
      nlay_(NLAY) {}

void EVT_CBC::ok() {
  // As in RCH_CBC::ok(), the model's option is replaced only after the check has passed.
  std::int16_t option = Model.Record.EVAPOTRANSPIRATION;
  if (!passes(EVT_OK(ctx_, texts(), selected_option(), nlay_, option))) return;
  Model.Record.EVAPOTRANSPIRATION = option;
  confirm();
}

// The lambda sets EditorMode while the base's arguments are being built, because the base
// constructor already loads the values from this context.
HFB_CBC::HFB_CBC(CellDialogContext ctx, int LAYCON, QWidget* parent)
    : PackageCellDialog("HFB_CBC", HFB_Info(),
                        [&ctx] {
                          // Barriers are entered cell by cell only.
                          ctx.EditorMode = 1;
                          return std::move(ctx);
                        }(),
                        HFB_OK, false, parent) {
  // Hidden for the same reason that EditorMode is forced to 1.
  for (QPushButton* b : transfers_) b->setVisible(false);
  // Frees the names Label1_0 and Label1_1, which the direction labels below take over.
  prompts_[0]->setObjectName("Label2");
  prompts_[1]->setObjectName("Label3");
  prompts_[1]->setText(to_q(HFB_Characteristic_Label(LAYCON)));
  auto* frame = new QGroupBox(tr("Directions"), this);
  auto* grid = new QGridLayout(frame);
  auto* square = new QLabel(frame);
  square->setObjectName("Shape1");
  square->setFrameStyle(QFrame::Box);
  square->setFixedSize(24, 24);
  // Each pair is {row, column} around the square at (1, 1): "1" lies left, "3" above, "4" below
  // and "2" right. The object names follow the array order, not the digit, so "4" is Label1_2 and
  // "2" is Label1_3.
  const std::pair<const char*, std::pair<int, int>> sides[] = {
      {"1", {1, 0}}, {"3", {0, 1}}, {"4", {2, 1}}, {"2", {1, 2}}};
  int index = 0;
  for (const auto& [text, at] : sides) {
    auto* l = new QLabel(text, frame);
    l->setObjectName(QString("Label1_%1").arg(index++));
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, at.first, at.second);
  }
  grid->addWidget(square, 1, 1);
  auto* none = new QLabel(tr("0 =  No Barrier"), frame);
  none->setObjectName("Label1_4");
  grid->addWidget(none, 3, 0, 1, 3);
  insert_above_information(frame);
}

// ------------------------------------------------------------ streams

STR_CBC::STR_CBC(CellDialogContext ctx, int period, std::filesystem::path sthPath, QWidget* parent)
    : PackageCellDialog("STR_CBC", STR_Info(), std::move(ctx), nullptr, false, parent),
      period_(period), sth_(std::move(sthPath)) {
  // Everything below edits this copy; Streams is replaced only in ok(). If reading the period's
  // table fails, the message is shown and the dialog still opens with what table_ then holds.
  table_ = Streams;
  if (const std::string error = Read_Stream_Table(table_, period_, sth_); !error.empty())
    platform::ui().message_box({error, kProgramTitle, platform::Icon::Critical});

  // The family's layout goes onto the "Parameters" tab; the options and the
  // segment grid onto "Stream Structure".
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("SSTab1");
  auto* parameters = new QWidget(tabs);
  auto* parameters_layout = new QVBoxLayout(parameters);
  stages_ = new QCheckBox(tr("Calculate stream stages in reaches"), parameters);
  stages_->setObjectName("StrOption_1");
  parameters_layout->addWidget(stages_);
  auto* structure = new QWidget(tabs);
  auto* structure_layout = new QVBoxLayout(structure);
  diversions_ = new QCheckBox(tr("Simulate diversions from segments"), structure);
  diversions_->setObjectName("StrOption_0");
  structure_layout->addWidget(diversions_);
  QStringList headers{"Segment"};
  // With "Segment" in column 0, column t is tributary t for 1 to 10, and "Iupseg" falls in column
  // 11. fill_grid() and grid_edited() depend on these positions.
  for (int t = 1; t <= 10; ++t) headers << QString::number(t);
  headers << "Iupseg";
  grid_ = Table(structure, "TDBGrid1", StreamTable::kSegments, headers);
  structure_layout->addWidget(grid_);

  // Move the boxes and the information box into the "Parameters" tab.
  auto* top = static_cast<QBoxLayout*>(layout());
  // Takes items from the front, which keeps their order, and stops when one is left: the button
  // row, which must remain outside the tabs. Afterwards the top layout holds just the tabs and
  // that row, so insert_above_information() no longer fits this dialog.
  while (top->count() > 1) {
    QLayoutItem* item = top->takeAt(0);
    if (item->layout()) {
      parameters_layout->addLayout(item->layout());
    } else if (item->widget()) {
      parameters_layout->addWidget(item->widget());
    }
  }
  top->insertWidget(0, tabs);
  tabs->addTab(parameters, tr("Parameters"));
  tabs->addTab(structure, tr("Stream Structure"));

  // Settings[1] belongs to the diversions and Settings[2] to the stages; 1 means on, and any other
  // value shows as off.
  diversions_->setChecked(table_.Settings[1] == 1);
  stages_->setChecked(table_.Settings[2] == 1);
  // clicked is not raised by setChecked(), so the constructor applies the stage switch itself and
  // fill_grid() does the shading.
  connect(stages_, &QCheckBox::clicked, this, [this] { apply_stage_switch(); });
  connect(diversions_, &QCheckBox::clicked, this, [this] { shade_diversions(); });
  // Connected before the grid is filled; filling_ keeps grid_edited() from treating those writes
  // as user input.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { grid_edited(item); });
  apply_stage_switch();
  fill_grid();
}

void STR_CBC::apply_stage_switch() {
  // Zero-based indices, so these are the eighth to tenth value boxes.
  for (int box : {7, 8, 9}) enable_box(box, stages_->isChecked());
}

// The table counts segments from 1 and the grid counts rows from 0: Tributaries[3][2] is shown in
// row 2, column 2. Column 0 is read-only because it just numbers the row.
void STR_CBC::fill_grid() {
  filling_ = true;
  for (int s = 1; s <= StreamTable::kSegments; ++s) {
    const int row = s - 1;
    grid_->setItem(row, 0, Cell_Item(QString::number(s), false));
    for (int t = 1; t <= 10; ++t)
      grid_->setItem(row, t, Cell_Item(to_q(Box_Text(table_.Tributaries[static_cast<std::size_t>(s)][static_cast<std::size_t>(t)])), true));
    grid_->setItem(row, 11, Cell_Item(to_q(Box_Text(table_.Diversion[static_cast<std::size_t>(s)])), true));
  }
  // Cleared before the call below, which sets and clears the same flag itself.
  filling_ = false;
  shade_diversions();
}

// Changing a background raises itemChanged too, hence the flag. An empty brush gives back the
// normal background; grey marks the column while diversions are off, without changing the item
// flags.
void STR_CBC::shade_diversions() {
  filling_ = true;
  const QBrush shade = diversions_->isChecked() ? QBrush() : QBrush(QColor(0xC0, 0xC0, 0xC0));
  for (int row = 0; row < grid_->rowCount(); ++row)
    if (QTableWidgetItem* item = grid_->item(row, 11)) item->setBackground(shade);
  filling_ = false;
}

void STR_CBC::grid_edited(QTableWidgetItem* item) {
  if (filling_ || item->column() == 0) return;
  const auto s = static_cast<std::size_t>(item->row() + 1);
  // `target` refers straight into table_, so an accepted value is stored by one assignment. A cell
  // in row 4, column 11 writes Diversion[5]; one in row 4, column 3 writes Tributaries[5][3].
  float& target = item->column() == 11 ? table_.Diversion[s] : table_.Tributaries[s][static_cast<std::size_t>(item->column())];
  Refusal refusal;
  if (const auto v = Stream_Grid_Value(from_q(item->text()), &refusal)) {
    target = *v;
    return;
  }
  Show_Refusal(refusal);
  // The cell keeps its old value in the table and goes back into editing.
  filling_ = true;
  item->setText(to_q(Box_Text(target)));
  filling_ = false;
  grid_->setCurrentItem(item);
  grid_->editItem(item);
}

void STR_CBC::ok() {
  // Both check boxes are read only now and passed along with table_. Streams takes over the copy
  // once STR_OK passes, so Cancel or a refusal leaves it untouched.
  if (!passes(STR_OK(ctx_, texts(), diversions_->isChecked(), stages_->isChecked(), table_, period_, sth_))) return;
  Streams = table_;
  confirm();
}

// ------------------------------------------------------------ reservoirs

RES_CBC::RES_CBC(CellDialogContext ctx, int NLAY, std::filesystem::path modelIni, QWidget* parent)
    : PackageCellDialog("RES_CBC", RES_Info(), std::move(ctx), nullptr, true, parent),
      nlay_(NLAY), ini_(std::move(modelIni)) {
  for (std::size_t i = 0; i < prompts_.size(); ++i) prompts_[i]->setObjectName(QString("Label2_%1").arg(i));
  // On the screen: top layer, highest active cell, IRESL.
  QGroupBox* frame = Option_Frame(this, "Connection Options", "Connection_Option",
                                  {"Reservoir connected to the top layer",
                                   "Vertical distribution of reservoir is specified in IRESL",
                                   "Reservoir connected to highest active cell"},
                                  options_);
  auto* frame_layout = static_cast<QVBoxLayout*>(frame->layout());
  // takeAt(1) is evaluated first and leaves buttons 0 and 2; inserting at position 2 then puts
  // button 1 at the end, giving 0, 2, 1 on the screen. The ids do not change, so IRESL is still
  // option 1.
  frame_layout->insertWidget(2, frame_layout->takeAt(1)->widget());
  insert_above_information(frame);
  // RES1.OPTION counts from 0 and equals the button id, without the shift by one that
  // AreaOptionDialog needs. A value outside 0 to 2 selects 2, the highest active cell.
  const int stored = Model.RES1.OPTION >= 0 && Model.RES1.OPTION <= 2 ? Model.RES1.OPTION : 2;
  Select_Option(options_, stored);
  connect(options_, &QButtonGroup::idClicked, this, [this] { Enable_Layer_Indicator(); });
  Enable_Layer_Indicator();

  // Every ">>" checks all six boxes first and transfers nothing when one fails.
  for (std::size_t i = 0; i < transfers_.size(); ++i) {
    // Drops the button's existing connections to this dialog; otherwise a click would also run the
    // earlier handler, even when the check below fails.
    transfers_[i]->disconnect(this);
    // Captured by value, so every button keeps its own box number after the loop ends.
    const int box = static_cast<int>(i);
    connect(transfers_[i], &QPushButton::clicked, this, [this, box] {
      if (passes(Check_Reservoir_Values(texts(), selected_option(), nlay_))) transfer(box);
    });
  }
  auto* stage = new QPushButton(tr("Stage >>"), this);
  stage->setObjectName("Command1_3");
  // The button row is the last item of the form's layout.
  if (auto* row = static_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout())) row->addWidget(stage);
  connect(stage, &QPushButton::clicked, this, [this] {
    std::filesystem::path base = ini_;
    // With no argument this strips the extension: "model.aq5" becomes "model", the base path that
    // ReservoirStageTimeTable expects.
    base.replace_extension();
    ReservoirStageTimeTable table(base, this);
    table.exec();
    // The table sets the flag for itself; this dialog is still open.
    Dialogs.DialogCancelled = -1;
  });
}

// Returns the id unshifted, 0 to 2, unlike AreaOptionDialog::selected_option().
int RES_CBC::selected_option() const { return options_->checkedId(); }

// Box 4 takes the IRESL layer number and is open only for option 1.
void RES_CBC::Enable_Layer_Indicator() { enable_box(4, options_->checkedId() == 1); }

void RES_CBC::ok() {
  // Nothing is assigned to Model here; the option and the model file path go to RES_OK.
  if (!passes(RES_OK(ctx_, texts(), selected_option(), nlay_, ini_))) return;
  confirm();
}

ReservoirStageTimeTable::ReservoirStageTimeTable(std::filesystem::path model_base, QWidget* parent)
    : FlowForm(tr("Stage-Time Table of Reservoirs"), 84, &Dialogs.DialogCancelled, parent),
      base_(std::move(model_base)) {
  setObjectName("ReservoirStageTimeTable");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* top = new QVBoxLayout(this);
  auto* grids = new QHBoxLayout;
  reservoirs_ = Table(this, "TDBGrid1", kReservoirs, {"Reservoir", "Description"});
  pairs_ = Table(this, "TDBGrid2", kReservoirPairs, {"Time", "Stage"});
  grids->addWidget(reservoirs_);
  grids->addWidget(pairs_);
  top->addLayout(grids);
  auto* output = new QGroupBox(tr("Output Options"), this);
  auto* output_layout = new QVBoxLayout(output);
  make_table_ = new QCheckBox(tr("Make a stage-volumn-area table for reservoirs"), output);
  make_table_->setObjectName("Make_table");
  output_layout->addWidget(make_table_);
  auto* npts_row = new QHBoxLayout;
  npts_row->addWidget(new QLabel(tr("Use"), output));
  auto* npts = new QLineEdit(output);
  npts->setObjectName("NPTS");
  // Makes NPTS field 0, which ok() reads with text_of(0).
  fields_.push_back(npts);
  npts_row->addWidget(npts);
  npts_row->addWidget(new QLabel(tr("points in constructing the table."), output));
  output_layout->addLayout(npts_row);
  top->addWidget(output);
  add_buttons(top, "Command1_5", "Command1_0", "Command1_1");
  auto* buttons = static_cast<QBoxLayout*>(top->itemAt(top->count() - 1)->layout());
  const std::pair<const char*, const char*> extra[] = {{"Command1_2", "Load..."}, {"Command1_3", "Save..."},
                                                       {"Command1_4", "Clear"}};
  for (const auto& [name, caption] : extra) {
    auto* b = new QPushButton(tr(caption), this);
    b->setObjectName(name);
    // Each button goes in before the row's last item, so the three keep their order: a row a, b, c
    // becomes a, b, Load, Save, Clear, c.
    if (buttons) buttons->insertWidget(buttons->count() - 1, b);
  }
  connect(findChild<QPushButton*>("Command1_2"), &QPushButton::clicked, this, [this] { load_file(); });
  connect(findChild<QPushButton*>("Command1_3"), &QPushButton::clicked, this, [this] { save_file(); });
  connect(findChild<QPushButton*>("Command1_4"), &QPushButton::clicked, this, [this] { clear_tables(); });
  if (auto* help = findChild<QPushButton*>("Command1_5")) help->setText(tr("Help"));

  make_table_->setChecked(Model.RES1.Make_Table != 0);
  npts->setText(to_q(Box_Text(static_cast<std::int64_t>(Model.RES1.NPTS))));
  // The result is not examined: the dialog opens with whatever tables_ holds after the attempt.
  Read_Reservoir_File(With_Suffix(base_, ".RES"), tables_);
  fill_reservoirs();
  fill_pairs();
  // Row 0 matches the initial CurrentReservoir of 1. Filling and selecting come before the
  // connections below, so none of the slots run during setup.
  reservoirs_->setCurrentCell(0, 1);
  connect(reservoirs_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { reservoir_edited(i); });
  connect(pairs_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { pair_edited(i); });
  connect(reservoirs_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { reservoir_row_changed(row, previous); });
}

void ReservoirStageTimeTable::fill_reservoirs() {
  filling_ = true;
  for (int r = 1; r <= kReservoirs; ++r) {
    reservoirs_->setItem(r - 1, 0, Cell_Item(QString::number(r), false));
    reservoirs_->setItem(r - 1, 1, Cell_Item(to_q(tables_.Description[static_cast<std::size_t>(r)]), true));
  }
  filling_ = false;
}

void ReservoirStageTimeTable::fill_pairs() {
  filling_ = true;
  // The pairs grid shows one reservoir at a time. The pair number is the first index and the
  // reservoir the second: with reservoir 5 current, row 0 shows Time[1][5] and Stage[1][5].
  const auto r = static_cast<std::size_t>(CurrentReservoir);
  for (int k = 1; k <= kReservoirPairs; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    pairs_->setItem(k - 1, 0, Cell_Item(to_q(Box_Text(tables_.Time[kk][r])), true));
    pairs_->setItem(k - 1, 1, Cell_Item(to_q(Box_Text(tables_.Stage[kk][r])), true));
  }
  filling_ = false;
}

void ReservoirStageTimeTable::reservoir_edited(QTableWidgetItem* item) {
  if (filling_ || item->column() != 1) return;
  // The table receives the text as Reservoir_Description_Text returns it; the cell itself is not
  // rewritten.
  tables_.Description[static_cast<std::size_t>(item->row() + 1)] = Reservoir_Description_Text(from_q(item->text()));
}

void ReservoirStageTimeTable::pair_edited(QTableWidgetItem* item) {
  if (filling_) return;
  const auto k = static_cast<std::size_t>(item->row() + 1);
  const auto r = static_cast<std::size_t>(CurrentReservoir);
  const bool time = item->column() == 0;
  // Points into tables_ for the current reservoir, so accepted input is stored at once and
  // switching reservoirs needs no extra save.
  float& target = time ? tables_.Time[k][r] : tables_.Stage[k][r];
  if (const auto v = Reservoir_Pair_Value(from_q(item->text()), time)) {
    target = *v;
    return;
  }
  platform::ui().beep();
  // Tells reservoir_row_changed() that an entry was refused, so that the next change of reservoir
  // is turned back.
  accept_ = false;
  filling_ = true;
  // `target` still holds the last accepted value, which replaces the refused text before the cell
  // reopens for editing.
  item->setText(to_q(Box_Text(target)));
  filling_ = false;
  pairs_->setFocus();
  pairs_->setCurrentItem(item);
  pairs_->editItem(item);
}

void ReservoirStageTimeTable::reservoir_row_changed(int row, int previous) {
  // A negative row means there is no current cell, and an equal row means that only the column
  // changed.
  if (row < 0 || row == previous) return;
  if (!accept_) {
    // Stay with the reservoir whose entry was refused.
    accept_ = true;
    // Unblocked, moving back would enter this slot again with accept_ already true and refill the
    // pairs grid, replacing the item that is being edited.
    const QSignalBlocker block(reservoirs_);
    reservoirs_->setCurrentCell(previous, 1);
    return;
  }
  // CurrentReservoir must change before the refill, since fill_pairs() reads it; row 4 selects
  // reservoir 5.
  CurrentReservoir = row + 1;
  fill_pairs();
}

void ReservoirStageTimeTable::ok() {
  std::int16_t npts = Model.RES1.NPTS;
  if (!passes(Check_Reservoir_NPTS(text_of(0), npts))) return;
  // Set before the files are written, because Write_Model_Key is given Model and a key name and
  // takes the values from there.
  Model.RES1.NPTS = npts;
  Model.RES1.Make_Table = make_table_->isChecked() ? 1 : 0;
  const auto ini = With_Suffix(base_, ".aq5");
  // The second key is not attempted when the first one fails.
  const bool keys = Write_Model_Key(Model, "RES1", "Make_Table", ini) && Write_Model_Key(Model, "RES1", "NPTS", ini);
  std::string error;
  {
    // The inner block ends the wait cursor before a message box can appear.
    const platform::WaitCursor hourglass;
    error = Write_Reservoir_File(With_Suffix(base_, ".RES"), tables_);
  }
  // Only one message is shown, and a failed table file takes precedence over a failed key.
  if (!keys && error.empty()) error = Write_Failed_Message(ini);
  if (!error.empty()) {
    // The tables stay in the dialog so the user can try again or save them elsewhere.
    platform::ui().message_box({error, kProgramTitle, platform::Icon::Critical});
    return;
  }
  confirm();
}

void ReservoirStageTimeTable::load_file() {
  platform::FileDialogRequest request;
  request.title = "Load Stage-Time Table";
  request.folder = CurrentModel.ModelFolder;
  request.filter = "Stage-Time Files (*.RES)|*.RES|All Files (*.dat)|*.dat";
  request.defaultExt = "RES";
  request.fileMustExist = true;
  const auto choice = platform::ui().open_file_dialog(request);
  // No choice means the user cancelled, and the tables stay as they are.
  if (!choice) return;
  const platform::WaitCursor hourglass;
  if (Read_Reservoir_File(choice->path, tables_) != ReservoirFileRead::Read) {
    platform::ui().beep();
    platform::ui().message_box(
        {choice->path.string() + " does not contain stage-time data!", kProgramTitle, platform::Icon::Exclamation});
    return;
  }
  // Both grids are redrawn with CurrentReservoir unchanged. The loaded data reaches the model's
  // own .RES file only through ok(), unless the user saves to that path.
  fill_reservoirs();
  fill_pairs();
}

void ReservoirStageTimeTable::save_file() {
  platform::FileDialogRequest request;
  request.title = "Save Stage-Time Table As";
  request.folder = CurrentModel.ModelFolder;
  request.filter = "Stage-Time Files (*.RES)|*.RES";
  request.defaultExt = "RES";
  request.overwritePrompt = true;
  request.refuse = Model_File_Guard(CurrentModel.ModelIniPath, request.title);
  const auto choice = platform::ui().save_file_dialog(request);
  if (!choice) return;
  std::string error;
  {
    const platform::WaitCursor hourglass;
    // Writes the tables as edited so far. base_ stays the same, so OK still writes to the model's
    // own .RES file.
    error = Write_Reservoir_File(choice->path, tables_);
  }
  if (!error.empty()) platform::ui().message_box({error, kProgramTitle, platform::Icon::Critical});
}

void ReservoirStageTimeTable::clear_tables() {
  platform::Message question;
  question.text = "This will clear the tables. Continue?";
  question.title = kProgramTitle;
  question.icon = platform::Icon::Question;
  question.buttons = platform::Buttons::YesNo;
  if (platform::ui().message_box(question) != platform::Answer::Yes) return;
  // Only the tables in memory are emptied, for all reservoirs and not just the current one; files
  // change only through OK or Save.
  tables_ = ReservoirTables{};
  fill_reservoirs();
  fill_pairs();
}

}  // namespace aq::forms
