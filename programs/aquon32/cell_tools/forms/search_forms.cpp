/*
 * Lets the user colour cells by value range and change the values found, either through a table of
 * levels or for one range at a time. The level table works directly on the rows in the shared
 * state: edits go into them at once, refresh() redraws the grid from them, and the trace file is
 * read on opening and written at OK. A small dialog asks for an overall range, which is then split
 * over the levels. The single-range form works through pointers in its target, any of which may be
 * null where the code tests for it.
 */
#include "aquon32/cell_tools/forms/search_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "platform/cp1252.h"
#include "platform/help.h"
#include "platform_widgets/fit_to_text.h"

namespace aq::forms {
namespace {

constexpr long kTraceHelpContext = 79;
constexpr long kModifyHelpContext = 8;
constexpr const char* kTraceFilter = "Trace Files (*.TRS)|*.trs";

QString to_q(const std::string& text) { return platform::from_cp1252(text); }
std::string from_q(const QString& text) { return platform::to_cp1252(text); }

void show_message(const std::string& text, platform::Icon icon, const std::string& title = kProgramTitle) {
  platform::ui().message_box({text, title, icon});
}

// The single-range refusal of a typed number: beep and the message.
void refuse_single() {
  platform::ui().beep();
  show_message(kSingleRangeMessage, platform::Icon::Exclamation);
}

// The 12 by 12 box of the "Active" column: crossed for -1, empty for 0.
QIcon active_picture(bool active) {
  // With a one-pixel pen drawRect covers one pixel more than the size given, so 11 fills the
  // 12-pixel picture.
  QPixmap p(12, 12);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setPen(Qt::black);
  g.drawRect(0, 0, 11, 11);
  if (active) {
    g.drawLine(0, 0, 11, 11);
    g.drawLine(0, 11, 11, 0);
  }
  return QIcon(p);
}

// The colour number holds red in its lowest byte, then green, then blue: 255 is pure red, 65280
// pure green and 16711680 pure blue.
QColor colour_of(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Auto-default is switched off so that Enter in an edit box or a table cell does not press
// whichever button comes first. A dialog that wants Enter to mean OK calls setDefault(true) on the
// button returned.
QPushButton* button(QBoxLayout* layout, QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

void help(long context) { platform::show_help_context(ProgramFiles.HelpFilePath, context); }

}  // namespace

// ------------------------------------------------------------ Trace_Level

Trace_Level::Trace_Level(SearchModifyState& state, QWidget* parent) : CentredDialog(parent), state_(state) {
  setObjectName("Trace_Level");
  setWindowTitle("Search Level");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* boxes = new QGridLayout;
  const char* labels[] = {"Minimum:", "Maximum:"};
  const float values[] = {state_.SearchLevelMinimum, state_.SearchLevelMaximum};
  for (int i = 0; i < 2; ++i) {
    boxes_[std::size_t(i)] = new QLineEdit(to_q(signed_text(values[i])), this);
    boxes_[std::size_t(i)]->setObjectName(QString("Trace_Level_Value_%1").arg(i));
    boxes->addWidget(new QLabel(labels[i], this), i, 0);
    boxes->addWidget(boxes_[std::size_t(i)], i, 1);
  }
  layout->addLayout(boxes);
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* okButton = button(row, this, "OK", "OK");
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &Trace_Level::ok);
  connect(button(row, this, "Cancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(row, this, "Help_Button", "Help"), &QPushButton::clicked, this, [] { help(kTraceHelpContext); });
  layout->addLayout(row);
}

// Both boxes are read before the state is touched, so a refused entry leaves the old range whole.
// Limits typed the wrong way round are swapped: 50 and 10 are stored as 10 and 50.
// SearchLevelCancelled becomes 0 on this path alone, which is how header_clicked() tells OK from
// Cancel.
void Trace_Level::ok() {
  std::array<double, 2> v{};
  for (int i = 0; i < 2; ++i) {
    const auto n = leading_number(from_q(boxes_[std::size_t(i)]->text()));
    if (!n) {
      platform::ui().beep();
      boxes_[std::size_t(i)]->setFocus();
      return;
    }
    v[std::size_t(i)] = *n;
  }
  if (v[0] > v[1]) std::swap(v[0], v[1]);
  state_.SearchLevelMinimum = static_cast<float>(v[0]);
  state_.SearchLevelMaximum = static_cast<float>(v[1]);
  SearchLevelCancelled = 0;
  accept();
}

// --------------------------------------------------------- TraceCellValue

TraceCellValue::TraceCellValue(SearchModifyState& state, std::int16_t& ignore_inactive,
                               const std::vector<ValueSetTitle>& titles, std::filesystem::path trace_file,
                               TraceServices services, QWidget* parent)
    : CentredDialog(parent), state_(state), ignore_inactive_(ignore_inactive), titles_(titles),
      trace_file_(std::move(trace_file)), services_(std::move(services)) {
  setObjectName("TraceCellValue");
  setWindowTitle("Search And Modify");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Has to come before the refresh() at the end of the constructor, which copies the rows into the
  // grid.
  Read_Trace_File(trace_file_, state_.TraceLevel);  // another first line: ignored

  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(kTraceLevels, 6, this);
  grid_->setObjectName("TDBGrid1");
  grid_->setHorizontalHeaderLabels({"Active", "Color", "Minimum", "Maximum", "Value", "Options"});
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  for (int r = 0; r < kTraceLevels; ++r) {
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem;
      // Leaving out ItemIsEditable keeps the in-place editor away from these two columns; they
      // change through clicks, or Space for "Active".
      if (c == kActive || c == kColor) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(r, c, item);
    }
    auto* options = new QComboBox(grid_);
    options->setObjectName(QString("Options_%1").arg(r));
    // The position in this list is the number stored in the row's Option: 0 Display Only, 1
    // Replace, 2 Add, 3 Multiply. The single-range form below counts its actions in another order,
    // with Replace as 0 and Display Only as 3, so the numbers cannot be passed from one to the
    // other.
    options->addItems({"Display Only", "Replace", "Add", "Multiply"});
    grid_->setCellWidget(r, kOptions, options);
    connect(options, &QComboBox::activated, this, [this, r](int index) { option_chosen(r, index); });
  }
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::cellChanged, this, &TraceCellValue::cell_changed);
  connect(grid_, &QTableWidget::cellClicked, this, &TraceCellValue::cell_clicked);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TraceCellValue::header_clicked);
  layout->addWidget(grid_, 1);

  auto* lower = new QHBoxLayout;
  sets_ = new QComboBox(this);
  sets_->setObjectName("Trace_Parameter");
  for (const ValueSetTitle& t : titles_) sets_->addItem(to_q(t.title), t.value_set);
  sets_->setCurrentIndex(titles_.empty() ? -1 : 0);
  ignore_ = new QCheckBox("Ignore Inactive Cells", this);
  ignore_->setObjectName("Ignore_Inactive_Cells");
  ignore_->setChecked(ignore_inactive_ != 0);
  lower->addWidget(sets_, 1);
  lower->addWidget(ignore_);
  layout->addLayout(lower);

  auto* buttons = new QHBoxLayout;
  connect(button(buttons, this, "Command1", "Maps..."), &QPushButton::clicked, this, [this] {
    if (services_.maps) services_.maps();
  });
  connect(button(buttons, this, "Trace_save", "Save..."), &QPushButton::clicked, this, &TraceCellValue::save);
  connect(button(buttons, this, "Trace_load", "Load..."), &QPushButton::clicked, this, &TraceCellValue::load);
  buttons->addStretch();
  QPushButton* okButton = button(buttons, this, "OK", "OK");
  connect(okButton, &QPushButton::clicked, this, &TraceCellValue::ok);
  connect(button(buttons, this, "Cancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(buttons, this, "Help_Button", "Help"), &QPushButton::clicked, this,
          [] { help(kTraceHelpContext); });
  layout->addLayout(buttons);
  // Filling the cells comes before the columns are measured, since their widths follow from the
  // texts.
  refresh();
  // Every column whole, the lists of the Options column included.
  grid_->resizeColumnsToContents();
  grid_->setMinimumWidth(platform::Whole_Table_Size(*grid_, 0).width());
  resize(platform::Size_On_Screen(*this, QSize(620, 460).expandedTo(sizeHint())));
}

void TraceCellValue::refresh() {
  // Setting a text or an icon emits cellChanged, which is already connected. Without the flag
  // cell_changed() would parse the displayed text and write it back into the row, so a value could
  // lose the digits that plain_form does not show.
  filling_ = true;
  for (int r = 0; r < kTraceLevels; ++r) {
    const TraceLevelRow& row = row_of(r);
    grid_->item(r, kActive)->setIcon(active_picture(row.Active != 0));
    grid_->item(r, kActive)->setData(Qt::UserRole, row.Active != 0 ? -1 : 0);
    grid_->item(r, kColor)->setBackground(colour_of(row.Color));
    grid_->item(r, kMinimum)->setText(to_q(plain_form(row.Minimum)));
    grid_->item(r, kMaximum)->setText(to_q(plain_form(row.Maximum)));
    grid_->item(r, kValue)->setText(to_q(plain_form(row.Value)));
    auto* options = static_cast<QComboBox*>(grid_->cellWidget(r, kOptions));
    // A stored number outside 0..3 is shown as "Display Only"; the row itself keeps it until the
    // user picks an entry.
    options->setCurrentIndex(row.Option >= 0 && row.Option <= 3 ? row.Option : 0);
  }
  filling_ = false;
}

// Picks the float that belongs to the column and returns for the columns that have none. An
// unreadable number is refused and the field keeps its old value; in both cases the cell is then
// rewritten from the field, so the grid shows what is really stored. The flag keeps that rewrite
// from calling this method again with effect.
void TraceCellValue::cell_changed(int row, int column) {
  if (filling_ || row < 0 || row >= kTraceLevels) return;
  float* field = column == kMinimum ? &row_of(row).Minimum
                 : column == kMaximum ? &row_of(row).Maximum
                 : column == kValue   ? &row_of(row).Value
                                      : nullptr;
  if (!field) return;
  const auto v = Single_Box_Value(from_q(grid_->item(row, column)->text()), true);
  if (!v) refuse_single();
  else *field = *v;
  filling_ = true;
  grid_->item(row, column)->setText(to_q(plain_form(*field)));
  filling_ = false;
}

void TraceCellValue::option_chosen(int row, int index) {
  if (row >= 0 && row < kTraceLevels && index >= 0) row_of(row).Option = std::int16_t(index);
}

void TraceCellValue::cell_clicked(int row, int column) {
  if (row < 0 || row >= kTraceLevels) return;
  if (column == kActive) {
    TraceLevelRow& r = row_of(row);
    // Any value other than 0 counts as active, but -1 is the one written when a level is switched
    // on.
    r.Active = r.Active != 0 ? 0 : -1;
    refresh();
  } else if (column == kColor) {
    const auto chosen = platform::ui().colour_dialog(std::nullopt);
    if (!chosen) return;
    row_of(row).Color = *chosen;
    refresh();
  }
}

// Sees the grid's keys before the grid does. Only printable characters are held back, so arrow
// keys and the like still move the selection. In the "Active" column Space acts like a mouse click
// and other characters are swallowed silently; in "Color" and "Options" they are swallowed with a
// beep.
bool TraceCellValue::eventFilter(QObject* object, QEvent* event) {
  if (object == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex at = grid_->currentIndex();
    const bool typed = !key->text().isEmpty() && key->text()[0].isPrint();
    if (at.isValid() && at.column() == kActive && typed) {
      if (key->key() == Qt::Key_Space) cell_clicked(at.row(), kActive);
      return true;
    }
    if (at.isValid() && (at.column() == kOptions || at.column() == kColor) && typed) {
      platform::ui().beep();
      return true;
    }
  }
  return CentredDialog::eventFilter(object, event);
}

void TraceCellValue::header_clicked(int column) {
  if (column == kColor) {
    if (!services_.colour_spectrum) return;
    const auto ends = services_.colour_spectrum();
    if (!ends) return;
    Spread_Trace_Colors(state_.TraceLevel, ends->first, ends->second);
    refresh();
  } else if (column == kMinimum || column == kMaximum) {
    // The dialog leaves its range in the shared state, already in order, and Split_Trace_Levels()
    // reads it from there. The Cancel test must stand between the two, or closing the dialog would
    // overwrite the levels with the former range.
    Trace_Level split(state_, this);
    services_.run_modal(split);
    if (split.SearchLevelCancelled != 0) return;
    Split_Trace_Levels(state_.TraceLevel, state_.SearchLevelMinimum, state_.SearchLevelMaximum);
    refresh();
  }
}

void TraceCellValue::ok() {
  // Ordering comes before writing, so the file and the rows in memory agree. A failed write is
  // reported but does not hold the dialog open: the levels, the chosen set and the check box
  // setting are still taken over.
  Order_Trace_Ranges(state_.TraceLevel);
  state_.TraceSet = std::int16_t(Value_Set_Of_Entry(titles_, sets_->currentIndex()));
  ignore_inactive_ = ignore_->isChecked() ? -1 : 0;
  const std::string problem = Write_Trace_File(trace_file_, state_.TraceLevel);
  if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
  accept();
}

void TraceCellValue::save() {
  const FileDialogOutcome chosen = Show_Save_Dialog("trs", "Save Trace File As", kTraceFilter);
  if (!chosen.ok) return;
  if (services_.last_save_path) *services_.last_save_path = chosen.path;
  std::string problem;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This works on the live rows and not on a copy, so the grid is refreshed afterwards even if
    // the file could not be written. The cursor is restored before a message appears.
    Order_Trace_Ranges(state_.TraceLevel);
    problem = Write_Trace_File(chosen.path, state_.TraceLevel);
    QApplication::restoreOverrideCursor();
  }
  refresh();
  if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
}

void TraceCellValue::load() {
  const FileDialogOutcome chosen = Show_Open_Dialog("TRS", "Load Trace File", kTraceFilter);
  if (!chosen.ok) return;
  // The grid is refreshed whatever the result, so it shows the rows as the read has left them.
  if (Read_Trace_File(chosen.path, state_.TraceLevel) == TraceFileRead::NotTraceFile)
    show_message(chosen.path.string() + " is not a trace file!", platform::Icon::Exclamation, "Load Trace File");
  refresh();
}

// ------------------------------------------------- Modify_cell_value_form

Modify_cell_value_form::Modify_cell_value_form(ModifyTarget target, const std::vector<ValueSetTitle>& titles,
                                               QWidget* parent)
    : CentredDialog(parent), target_(std::move(target)), titles_(titles) {
  setObjectName("Modify_cell_value_form");
  setWindowTitle("Search and Modify Cell Values");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  sets_ = new QComboBox(this);
  sets_->setObjectName("Browse_Parameter");
  for (const ValueSetTitle& t : titles_) sets_->addItem(to_q(t.title), t.value_set);
  layout->addWidget(sets_);

  auto* middle = new QHBoxLayout;
  auto* range = new QGroupBox("Search Range", this);
  auto* rangeGrid = new QGridLayout(range);
  const char* labels[] = {"Min.:", "Max.:", "Value:"};
  for (int i = 0; i < 3; ++i) {
    boxes_[std::size_t(i)] = new QLineEdit(this);
    boxes_[std::size_t(i)]->setObjectName(QString("ValueEdit_%1").arg(i));
  }
  for (int i = 0; i < 2; ++i) {
    rangeGrid->addWidget(new QLabel(labels[i], range), i, 0);
    rangeGrid->addWidget(boxes_[std::size_t(i)], i, 1);
  }
  auto* left = new QVBoxLayout;
  left->addWidget(range);
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(new QLabel(labels[2], this));
  valueRow->addWidget(boxes_[2]);
  left->addLayout(valueRow);
  middle->addLayout(left);
  auto* optionsBox = new QGroupBox("Options", this);
  auto* optionsLayout = new QVBoxLayout(optionsBox);
  // The order gives the ModifyAction number, as ok() casts the index of the checked button.
  const char* captions[] = {"Replace", "Add", "Multiply", "Display Only"};
  for (int i = 0; i < 4; ++i) {
    options_[std::size_t(i)] = new QRadioButton(captions[i], optionsBox);
    options_[std::size_t(i)]->setObjectName(QString("LoadOption_%1").arg(i));
    optionsLayout->addWidget(options_[std::size_t(i)]);
  }
  options_[3]->setChecked(true);
  middle->addWidget(optionsBox);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* okButton = button(buttons, this, "Command1_0", "OK");
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &Modify_cell_value_form::ok);
  connect(button(buttons, this, "Command1_1", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(buttons, this, "Command1_2", "Help"), &QPushButton::clicked, this,
          [] { help(kModifyHelpContext); });
  layout->addLayout(buttons);

  connect(sets_, &QComboBox::activated, this, &Modify_cell_value_form::pick_set);
  sets_->setCurrentIndex(titles_.empty() ? -1 : 0);
  // setCurrentIndex() does not emit activated, so the first set is picked by hand; this also fills
  // the three boxes.
  pick_set(0);
}

void Modify_cell_value_form::pick_set(int entry) {
  // The caller's set number changes as soon as an entry is picked, not at OK, and Cancel does not
  // put it back.
  if (target_.browse_set) *target_.browse_set = std::int16_t(Value_Set_Of_Entry(titles_, entry));
  show_current_value();
}

// Puts the value of the current cell into all three boxes, so a cell holding 12.5 starts the
// search as the range 12.5 to 12.5, ready to be widened. Picking another set overwrites what was
// typed. Without values, or with a set or cell outside the layer, the boxes show 0 and the array
// is not read.
void Modify_cell_value_form::show_current_value() {
  const LayerValueSets* v = target_.values;
  const int set = target_.browse_set ? *target_.browse_set : 0;
  float value = 0;
  if (v && set >= 1 && set <= v->sets && target_.current_row >= 1 && target_.current_row <= v->nrow &&
      target_.current_column >= 1 && target_.current_column <= v->ncol)
    value = (*v)(set, target_.current_row, target_.current_column);
  for (QLineEdit* box : boxes_) box->setText(to_q(signed_text(value)));
}

void Modify_cell_value_form::ok() {
  // The three numbers are collected first, so a refusal in the last box has changed nothing yet.
  std::array<float, 3> v{};
  for (int i = 0; i < 3; ++i) {
    const auto n = Single_Box_Value(from_q(boxes_[std::size_t(i)]->text()), false);
    if (!n) {
      refuse_single();
      boxes_[std::size_t(i)]->setFocus();
      return;
    }
    v[std::size_t(i)] = *n;
  }
  float minimum = v[0], maximum = v[1];
  // Limits of 8 and 3 become 3 and 8. Equal limits are swapped as well, which changes nothing, and
  // remain a range of one value.
  if (!(maximum > minimum)) std::swap(minimum, maximum);
  ModifyAction action = ModifyAction::DisplayOnly;
  for (int i = 0; i < 4; ++i)
    if (options_[std::size_t(i)]->isChecked()) action = ModifyAction(i);
  // Writing the advanced index back lets the next use of the form go on from this colour. Without
  // a place to keep it, counting starts from 0 at each OK.
  std::int16_t index = target_.colour_index ? *target_.colour_index : 0;
  index = Next_Modify_Color_Index(index);
  if (target_.colour_index) *target_.colour_index = index;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The form still closes with OK when either pointer is null; there is then nothing to search.
  if (target_.values && target_.browse_set)
    Modify_Cell_Values(*target_.values, *target_.browse_set, minimum, maximum, v[2], action, Modify_Color(index),
                       target_.fill, target_.drawn_ibound);
  QApplication::restoreOverrideCursor();
  accept();
}

}  // namespace aq::forms
