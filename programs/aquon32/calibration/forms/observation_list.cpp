/*
 * Edits the borehole and observation tables in place, through two grids whose cells are fetched
 * from and stored to table_ by callbacks. Opening reads the borehole file into table_; OK stores
 * the chosen quantity and writes the file, while Cancel writes nothing. Clearing, loading and
 * inserting or deleting slots change table_ behind the models, so each is followed by a redraw.
 * The outcome reaches the caller through Dialogs.DialogCancelled, which is preset to cancelled and
 * set to 0 by OK.
 */
#include "aquon32/calibration/forms/observation_list.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "aquon32/calibration/forms/slot_grid.h"
#include "aquon32/calibration/observation_tables.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aq::forms {

namespace {

// Takes the result of a file routine directly: an empty text means success and shows nothing.
void show_problem(const std::string& problem) {
  if (!problem.empty())
    platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

// Translates a store result for the grid model, where no value means accepted and a value means
// refused, with the message to show. The message may be empty, so test for presence, not for text.
std::optional<std::string> refusal_of(const CellOutcome& outcome) {
  if (outcome.stored) return std::nullopt;
  return outcome.message;
}

// Sets up a grid in which typing on a cell starts editing at once, as a double click or the edit
// key does. The view does not own the model; the dialog does, as its parent.
QTableView* make_grid(QWidget* parent, const char* name, SlotGridModel* model) {
  auto* view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->verticalHeader()->hide();
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  return view;
}

}  // namespace

ObservationList::ObservationList(BoreholeTable& table, std::filesystem::path borehole_file, QWidget* parent)
    : QDialog(parent), table_(table), borehole_file_(std::move(borehole_file)) {
  setObjectName("ObservationList");
  setWindowTitle(tr("Boreholes and Observations"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Preset to cancelled, so that leaving the dialog by any way other than OK counts as a cancel.
  Dialogs.DialogCancelled = -1;
  // The file is read before the grids and option buttons are made, since the buttons are ticked
  // from table_.Option.
  show_problem(Read_Borehole_File(table_, borehole_file_));

  SlotGridModel::Source bores;
  // The borehole table has a fixed number of slots, so this grid keeps its length whatever is
  // loaded.
  bores.rows = [] { return BoreholeTable::kBoreholes; };
  bores.text = [this](int s, int c) { return Borehole_Cell_Text(table_, s, BoreholeColumn(c)); };
  // Slots index Boreholes directly, and any nonzero Active counts as ticked.
  bores.flag = [this](int s) { return table_.Boreholes[s].Active != 0; };
  bores.toggle = [this](int s) { Toggle_Borehole_Active(table_, s); };
  bores.commit = [this](int s, int c, const std::string& text) {
    return refusal_of(Store_Borehole_Cell(table_, s, BoreholeColumn(c), text));
  };
  // The Active column is named as the flag column, which is served by flag and toggle instead of
  // typed text.
  models_[0] = new SlotGridModel({tr("No."), tr("Borehole Name"), tr("Active"), tr("X (easting)"),
                                  tr("Y (northing)"), tr("Layer")},
                                 std::move(bores), int(BoreholeColumn::Active), {int(BoreholeColumn::Number)}, this);
  SlotGridModel::Source observed;
  // The count is asked of table_ on every call and not captured, so a change in the table's size
  // is seen at the next redraw.
  observed.rows = [this] { return table_.MaxObservations(); };
  observed.text = [this](int s, int c) { return Observation_Cell_Text(table_, s, ObservationColumn(c)); };
  observed.commit = [this](int s, int c, const std::string& text) {
    return refusal_of(Store_Observation_Cell(table_, s, ObservationColumn(c), text));
  };
  // There is no flag column here, hence the -1 and no flag or toggle callback.
  models_[1] = new SlotGridModel({tr("Borehole Name"), tr("Observation Time"), tr("Weight"), tr("Head"),
                                  tr("Drawdown"), tr("Concentration"), tr("Compaction"),
                                  tr("Preconsolidation Head"), tr("Subsidence")},
                                 std::move(observed), -1, {}, this);

  auto* top = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("SSTab1");
  top->addWidget(tabs);
  const char* grid_names[] = {"TDBGrid1", "TDBGrid2"};
  // Page 0 holds boreholes and page 1 observations. The same index selects the model, the view and
  // the table in clear_table, load_table, save_table and redraw, so the order must agree
  // everywhere.
  for (int index = 0; index < 2; ++index) {
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    QTableView* view = make_grid(page, grid_names[index], models_[index]);
    // Lets eventFilter see the key presses of the grid before the grid handles them.
    view->installEventFilter(this);
    (index == 0 ? boreholes_ : observations_) = view;
    layout->addWidget(view);
    auto* row = new QHBoxLayout;
    const std::pair<const char*, void (ObservationList::*)(int)> buttons[] = {
        {"Save_Button", &ObservationList::save_table},
        {"Load_Button", &ObservationList::load_table},
        {"Clear_Button", &ObservationList::clear_table}};
    const char* captions[] = {"Save...", "Load...", "Clear"};
    for (int b = 0; b < 3; ++b) {
      auto* button = new QPushButton(tr(captions[b]), page);
      button->setObjectName(QString("%1_%2").arg(buttons[b].first).arg(index));
      button->setAutoDefault(false);
      // The member pointer is copied into the lambda because the buttons array is gone once this
      // pass of the loop ends. All three actions must therefore take just the page index.
      connect(button, &QPushButton::clicked, this, [this, index, f = buttons[b].second] { (this->*f)(index); });
      row->addWidget(button);
    }
    row->addStretch();
    // The choice of quantity applies to observations only, so its buttons sit on the second page.
    // Sharing one frame makes the two exclude each other.
    if (index == 1) {
      auto* frame = new QGroupBox(tr("Options"), page);
      frame->setObjectName("Options");
      auto* box = new QVBoxLayout(frame);
      const char* choices[] = {"Use observed heads for the calibration",
                               "Use observed drawdowns for the calibration"};
      for (int k = 0; k < 2; ++k) {
        options_[k] = new QRadioButton(tr(choices[k]), frame);
        options_[k]->setObjectName(QString("ObservationOption_%1").arg(k));
        box->addWidget(options_[k]);
      }
      row->addWidget(frame);
    }
    layout->addLayout(row);
    tabs->addTab(page, index == 0 ? tr("Boreholes") : tr("Observations"));
  }
  // A type other than 2 (only an old or damaged file holds one) ticks heads.
  options_[table_.Option == 2 ? 1 : 0]->setChecked(true);

  auto* row = new QHBoxLayout;
  row->addStretch();
  const char* captions[] = {"OK", "Cancel", nullptr, "Help"};
  // Number 2 has no button; the gap keeps Help at index 3, which its caption and object name both
  // use.
  for (int i : {0, 1, 3}) {
    auto* b = new QPushButton(tr(captions[i]), this);
    b->setObjectName(QString("Command1_%1").arg(i));
    row->addWidget(b);
    if (i == 0) {
      b->setDefault(true);
      connect(b, &QPushButton::clicked, this, [this] { ok(); });
    } else if (i == 1) {
      connect(b, &QPushButton::clicked, this, [this] { reject(); });
    } else {
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [] { Show_Dialog_Help(14); });
    }
  }
  top->addLayout(row);
  resize(760, 520);
}

// Needed after table_ has been changed other than through a cell, because the model is not told of
// such changes.
void ObservationList::redraw(int index) { models_[index]->redraw(); }

// Only an explicit Yes clears the table; any other answer leaves it as it was.
void ObservationList::clear_table(int index) {
  const std::string question = index == 0 ? "This will clear the Table of Boreholes. Continue?"
                                          : "This will clear the Table of Observations. Continue?";
  if (platform::ui().message_box({question, kProgramTitle, platform::Icon::Question, platform::Buttons::YesNo}) !=
      platform::Answer::Yes)
    return;
  if (index == 0) Clear_Boreholes(table_);
  else Clear_Observations(table_);
  redraw(index);
}

// Loads one table from a text file chosen by the user. The grid is redrawn only on success; a file
// that is not accepted gives a beep and a message naming its path.
void ObservationList::load_table(int index) {
  const FileDialogOutcome file =
      index == 0 ? Show_Open_Dialog("BOR", "Load Bore File", "Bore Files (*.BOR)|*.BOR|All Files (*.dat)|*.dat")
                 : Show_Open_Dialog("OBS", "Load Observation File",
                                    "Observation Files (*.OBS)|*.OBS|All Files (*.dat)|*.dat");
  if (!file.ok) return;
  bool loaded = false;
  {
    const platform::WaitCursor hourglass;
    // A file that cannot be read is passed on as empty text, so the loader's verdict covers both
    // an unreadable and an unsuitable file.
    const std::string text = Read_Whole_Text(file.path).value_or(std::string());
    loaded = index == 0 ? Load_Bore_Table(text, table_) : Load_Observation_Table(text, table_);
  }
  // Tested outside the block above, so that the wait cursor is gone before the message box opens.
  if (!loaded) {
    platform::ui().beep();
    const std::string path = file.path.string();
    platform::ui().message_box({index == 0 ? Not_Bore_Table_Message(path) : Not_Observation_Table_Message(path),
                                kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
    return;
  }
  redraw(index);
}

// Writes the table as it stands in memory, including edits not yet confirmed by OK. This text file
// is separate from the model's borehole file.
void ObservationList::save_table(int index) {
  const FileDialogOutcome file =
      index == 0 ? Show_Save_Dialog("BOR", "Save Boreholes As", "Borehole Files (*.BOR)|*.BOR")
                 : Show_Save_Dialog("OBS", "Save Observations As", "Observation Files (*.OBS)|*.OBS");
  if (!file.ok) return;
  const platform::WaitCursor hourglass;
  show_problem(Replace_File(file.path, index == 0 ? Bore_Table_Text(table_) : Observation_Table_Text(table_)));
}

void ObservationList::ok() {
  // The option must be stored before the write below, which takes its data from table_. Button 0
  // (heads) is stored as 1, button 1 (drawdowns) as 2.
  table_.Option = options_[1]->isChecked() ? 2 : 1;
  show_problem(Write_Borehole_File(table_, borehole_file_));
  Dialogs.DialogCancelled = 0;
  accept();
}

// Handles Ctrl+Insert and Ctrl+Delete in either grid by inserting or deleting a slot at the
// current row. Everything else goes to the base class.
bool ObservationList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != boreholes_ && watched != observations_))
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Other modifier bits are masked out first: Qt reports keypad keys with KeypadModifier, and a
  // plain comparison with Control would miss Ins and Del on the number pad.
  const Qt::KeyboardModifiers held =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (held != Qt::ControlModifier || (key->key() != Qt::Key_Insert && key->key() != Qt::Key_Delete))
    return QDialog::eventFilter(watched, event);
  auto* view = static_cast<QTableView*>(watched);
  // View rows count from 0 and slots from 1, so the third row is slot 3. With no current cell,
  // slot 1 is used.
  const int slot = view->currentIndex().isValid() ? view->currentIndex().row() + 1 : 1;
  const bool insert = key->key() == Qt::Key_Insert;
  if (view == boreholes_) {
    if (insert) Insert_Borehole_Slot(table_, slot);
    else Delete_Borehole_Slot(table_, slot);
    redraw(0);
  } else {
    if (insert) Insert_Observation_Slot(table_, slot);
    else Delete_Observation_Slot(table_, slot);
    redraw(1);
  }
  // True stops the event here, so the grid does not act on the same key as well.
  return true;
}

// Works on the shared Boreholes table, so the values read and edited stay there after the dialog
// closes. The result comes from the flag the dialog sets, not from exec.
bool Run_ObservationList(QWidget* parent, const std::filesystem::path& borehole_file) {
  ObservationList dialog(Boreholes, borehole_file, parent);
  dialog.exec();
  return Dialogs.DialogCancelled != 0;
}

}  // namespace aq::forms
