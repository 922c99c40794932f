/*
 * Lets the user pick a simulation result by type and time, read it into a grid shown as a table,
 * and then save that grid or apply it to the data editor. source() gathers the choices of the
 * current tab, read() checks them and fills the grid layer by layer, and the table model is then
 * told to refresh. One grid and one vector of times serve the whole form. Save and Apply are
 * disabled by setup_table() when the orientation changes and enabled by read() once it has taken
 * in a layer.
 */
#include "aquon32/results/forms/extractor_forms.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/results/result_names.h"
#include "platform/cp1252.h"
#include "platform/help.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {
namespace {

constexpr long kExtractorHelpContext = 22;

// Program text is Windows-1252 bytes and Qt uses Unicode, so text passes through to_q on its way
// to the widgets and from_q on its way back.
QString to_q(std::string_view text) { return platform::from_cp1252(std::string(text)); }
std::string from_q(const QString& text) { return platform::to_cp1252(text); }

char user_decimal_separator() {
  const QString point = QLocale().decimalPoint();
  // The formatter takes one char, so a separator that is not a single ASCII character becomes a
  // full stop: a comma stays, U+066B (Arabic) turns into '.'.
  return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

// Qt stacks override cursors, so each push needs its own restore; the destructor does it on early
// returns too.
struct Hourglass {
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

int zeros_width(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QString(n, QChar('0'))) + 8; }

QComboBox* list(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

QLineEdit* box(QWidget* parent, const char* name) {
  auto* b = new QLineEdit("1", parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- table

ExtractionTableModel::ExtractionTableModel(const ExtractionGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), separator_(user_decimal_separator()) {}

int ExtractionTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.rows; }
int ExtractionTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.columns;
}

QVariant ExtractionTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  // Qt counts from 0 and the grid from 1. A cell without a value stays blank instead of showing 0.
  const int r = index.row() + 1, c = index.column() + 1;
  if (!grid_.has(r, c)) return QString();
  return to_q(General_Form(grid_.at(r, c), separator_));
}

QVariant ExtractionTableModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return to_q(signed_integer_text(section + 1));
}

void ExtractionTableModel::refresh() {
  // The form has already changed the grid, so nothing stands between the calls; the reset makes
  // the view ask for size and cells again.
  beginResetModel();
  endResetModel();
}

// ------------------------------------------------------------ extractor

results_extractor::results_extractor(ExtractorContext ctx, QWidget* parent)
    : CentredDialog(parent), ctx_(std::move(ctx)) {
  setObjectName("results_extractor");
  setWindowTitle("Results Extractor");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("MODEL_TAB");
  auto page = [&](const char* caption) {
    auto* w = new QWidget(tabs_);
    tabs_->addTab(w, caption);
    return new QFormLayout(w);
  };
  QFormLayout* modflow = page("MODFLOW");
  modflow_ = list(this, "Modflow_result");
  // source() passes the list position on as the result number, so the entries must keep the order
  // of this table.
  for (const ModflowResultType& t : ModflowResultTypes) modflow_->addItem(to_q(t.caption));
  period_ = box(this, "ValueEdit_0");
  step_ = box(this, "ValueEdit_1");
  modflow->addRow("Result Type:", modflow_);
  modflow->addRow("Stress Period:", period_);
  modflow->addRow("Time Step:", step_);
  QFormLayout* moc3d = page("MOC3D");
  moc3d_ = list(this, "MOC3D_Result");
  for (auto t : kMoc3dResultTypes) moc3d_->addItem(to_q(t));
  moc3d_times_ = list(this, "MOC3D_Time_Results_Saved");
  moc3d->addRow("Result Type:", moc3d_);
  moc3d->addRow("Total Elapsed Time:", moc3d_times_);
  QFormLayout* mt3d = page("MT3D");
  mt3d_ = list(this, "MT3D_Result");
  for (auto t : kMt3dResultTypes) mt3d_->addItem(to_q(t));
  mt3d_times_ = list(this, "MT3D_Time_Results_Saved");
  mt3d->addRow("Result Type:", mt3d_);
  mt3d->addRow("Total Elapsed Time:", mt3d_times_);
  QFormLayout* mt3dms = page("MT3DMS");
  species_ = list(this, "MT3DMS_SpeciesNr");
  mt3dms_times_ = list(this, "MT3DMS_Time_Results_Saved");
  mt3dms->addRow("Species Number:", species_);
  mt3dms->addRow("Total Elapsed Time:", mt3dms_times_);
  layout->addWidget(tabs_);

  auto* shape = new QHBoxLayout;
  orientation_ = list(this, "ComboX");
  // orientation_changed casts the position to Orientation and picks the label by it, so this order
  // is fixed.
  orientation_->addItems({"Plan View", "X-section (column)", "X-section (row)"});
  index_ = box(this, "ValueEdit_2");
  index_label_ = new QLabel("Layer:", this);
  index_label_->setObjectName("Labelx");
  widths_ = list(this, "ColumnWidth");
  for (int n = 4; n <= 15; ++n) widths_->addItem(QString::number(n));
  shape->addWidget(new QLabel("Orientation:", this));
  shape->addWidget(orientation_);
  shape->addWidget(index_label_);
  shape->addWidget(index_);
  shape->addWidget(new QLabel("ColumnWidth:", this));
  shape->addWidget(widths_);
  layout->addLayout(shape);

  view_ = new QTableView(this);
  view_->setObjectName("vvv");
  model_ = new ExtractionTableModel(grid_, this);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->setFixedWidth(zeros_width(this, 5));
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  layout->addWidget(view_, 1);

  auto* buttons = new QHBoxLayout;
  apply_ = new QPushButton("Apply", this);
  apply_->setObjectName("Command1");
  buttons->addWidget(apply_);
  buttons->addStretch();
  const char* captions[] = {"Close", "Read", "Help", "Save..."};
  QPushButton* b[4];
  for (int i = 0; i < 4; ++i) {
    b[i] = new QPushButton(captions[i], this);
    b[i]->setObjectName(QString("Extractor_Button_%1").arg(i));
    b[i]->setAutoDefault(false);
    buttons->addWidget(b[i]);
  }
  save_ = b[3];
  layout->addLayout(buttons);

  // Load: plan view, Apply only from the data editor, the boxes at 1,
  // 14-character columns, the first entries, the species whose files exist.
  grid_.setup(Orientation::Plan, ctx_.model.NCOL, ctx_.model.NROW, ctx_.model.NLAY);
  apply_->setVisible(ctx_.apply_allowed);
  // Entry 10 means 4 + 10 = 14 characters. It is set before setup_table, which sizes the columns
  // from the current entry.
  widths_->setCurrentIndex(10);
  // The species number is stored as item data because species without results are left out: with
  // results for 2 and 5, the second entry carries 5.
  for (int n : Species_With_Results(ctx_.model.folder)) species_->addItem(to_q(Species_Entry(Species, n)), n);
  setup_table();

  // activated is sent for a user's choice, even of the same entry, and not for changes from code,
  // so picking the same result type again reloads its times.
  connect(orientation_, &QComboBox::activated, this, [this](int) { orientation_changed(); });
  connect(widths_, &QComboBox::activated, this, &results_extractor::width_changed);
  connect(tabs_, &QTabWidget::currentChanged, this, &results_extractor::tab_changed);
  connect(moc3d_, &QComboBox::activated, this, [this](int) { load_times(ExtractorTab::Moc3d); });
  connect(mt3d_, &QComboBox::activated, this, [this](int) { load_times(ExtractorTab::Mt3d); });
  connect(species_, &QComboBox::activated, this, [this](int) { load_times(ExtractorTab::Mt3dms); });
  connect(apply_, &QPushButton::clicked, this, &results_extractor::apply);
  connect(b[0], &QPushButton::clicked, this, &QDialog::reject);
  connect(b[1], &QPushButton::clicked, this, &results_extractor::read);
  connect(b[2], &QPushButton::clicked, this,
          [] { platform::show_help_context(ProgramFiles.HelpFilePath, kExtractorHelpContext); });
  connect(save_, &QPushButton::clicked, this, &results_extractor::save);
  resize(720, 520);
}

void results_extractor::setup_table() {
  // The reset comes first so that the view knows the new columns before width_changed sizes them.
  model_->refresh();
  width_changed(widths_->currentIndex());
  // After a change of shape there is nothing to save or apply until read() takes in a layer.
  apply_->setEnabled(false);
  save_->setEnabled(false);
}

void results_extractor::orientation_changed() {
  const int o = orientation_->currentIndex();
  const char* labels[] = {"Layer:", "Column:", "Row:"};
  if (o >= 0 && o <= 2) {
    index_label_->setText(labels[o]);
    grid_.setup(Orientation(o), ctx_.model.NCOL, ctx_.model.NROW, ctx_.model.NLAY);
  }
  setup_table();
}

void results_extractor::width_changed(int entry) {
  const int width = zeros_width(this, entry + 4);
  for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnWidth(c, width);
}

void results_extractor::tab_changed(int tab) {
  if (tab >= 1 && tab <= 3) load_times(ExtractorTab(tab));
  // Concentration files that cannot be matched to species are not offered;
  // the tab says why it offers none.
  if (ExtractorTab(tab) == ExtractorTab::Mt3dms && species_->count() == 0)
    if (const std::string problem = Species_Files_Problem(ctx_.model.folder); !problem.empty())
      platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
}

QComboBox* results_extractor::time_list(ExtractorTab tab) const {
  switch (tab) {
    case ExtractorTab::Moc3d: return moc3d_times_;
    case ExtractorTab::Mt3d: return mt3d_times_;
    case ExtractorTab::Mt3dms: return mt3dms_times_;
    default: return nullptr;
  }
}

ExtractionSource results_extractor::source() const {
  ExtractionSource s;
  s.tab = ExtractorTab(tabs_->currentIndex());
  switch (s.tab) {
    case ExtractorTab::Modflow: s.result = modflow_->currentIndex(); break;
    case ExtractorTab::Moc3d: s.result = moc3d_->currentIndex(); break;
    case ExtractorTab::Mt3d: s.result = mt3d_->currentIndex(); break;
    case ExtractorTab::Mt3dms: s.species = species_->currentData().toInt(); break;
  }
  // times_ serves three lists, so the position is checked against its present size; if it does not
  // fit, s.time keeps its default.
  if (QComboBox* times = time_list(s.tab); times && times->currentIndex() >= 0 &&
                                             times->currentIndex() < int(times_.size()))
    s.time = times_[std::size_t(times->currentIndex())];
  return s;
}

void results_extractor::load_times(ExtractorTab tab) {
  // times_ belongs to the tab in view, so a load for another tab is dropped.
  if (tabs_->currentIndex() != int(tab)) return;
  if (tab == ExtractorTab::Mt3dms && species_->count() == 0) return;
  ExtractionSource s = source();
  s.tab = tab;
  if (tab == ExtractorTab::Mt3dms && !File_Exists(Extraction_File(s, ctx_.model))) return;
  Hourglass wait;
  times_ = Extraction_Times(s, ctx_.model);
  QComboBox* list = time_list(tab);
  list->clear();
  // Same order as times_, because source() uses the list position as the index into it.
  for (float t : times_) list->addItem(to_q(signed_text(t)));
  if (!times_.empty()) list->setCurrentIndex(0);
}

void results_extractor::read() {
  const ExtractionSource base = source();
  ExtractionSource s = base;
  if (s.tab == ExtractorTab::Modflow) {
    // A refusal is a message for the user. The period is checked first because the step count
    // depends on s.period.
    if (auto refusal = Check_Stress_Period(from_q(period_->text()), ctx_.NPER, s.period)) {
      platform::ui().beep();
      platform::ui().message_box({*refusal, kProgramTitle, platform::Icon::Exclamation});
      period_->setFocus();
      return;
    }
    const int steps = ctx_.times ? Time_Steps_Of_Active_Period(*ctx_.times, s.period) : 0;
    if (auto refusal = Check_Time_Step(from_q(step_->text()), steps, s.period, s.step)) {
      platform::ui().beep();
      platform::ui().message_box({*refusal, kProgramTitle, platform::Icon::Exclamation});
      step_->setFocus();
      return;
    }
  } else {
    // time_list is not null here, as MODFLOW took the branch above. An empty list leaves nothing
    // to read, so a beep is the whole answer.
    QComboBox* times = time_list(s.tab);
    if (times->count() == 0 || (s.tab == ExtractorTab::Mt3dms && species_->count() == 0)) {
      platform::ui().beep();
      return;
    }
  }
  Hourglass wait;
  const int index = Box_Integer(from_q(index_->text())).value_or(0);
  // A plan view needs one layer, a section a strip of each. Plan view with index 3 runs once with
  // k = 1 and at = 3; a row section through 5 layers runs k = 1 to 5 with at = k, and index picks
  // the row.
  const int count = grid_.orientation == Orientation::Plan ? 1 : ctx_.model.NLAY;
  std::vector<float> layer(std::size_t(ctx_.model.NCOL) * std::size_t(ctx_.model.NROW), 0.0f);
  bool any = false;
  const std::filesystem::path file = Extraction_File(s, ctx_.model);
  for (int k = 1; k <= count; ++k) {
    const int at = grid_.orientation == Orientation::Plan ? index : k;
    if (s.tab == ExtractorTab::Mt3dms && !File_Exists(file)) break;
    // A layer that cannot be read is skipped and the rest still go in, so a section may be filled
    // in part.
    if (!Read_Extraction_Layer(s, ctx_.model, at, layer).success) continue;
    grid_.take_layer(layer, ctx_.model.NCOL, ctx_.model.NROW, k, index);
    save_->setEnabled(true);
    // Apply is offered for a plan view alone, as the editor takes the values of a layer.
    if (grid_.orientation == Orientation::Plan) apply_->setEnabled(true);
    any = true;
  }
  if (!any) return;
  model_->refresh();
  note_file_read(file);
}

void results_extractor::note_file_read(const std::filesystem::path& read) {
  if (std::find(noted_.begin(), noted_.end(), read) != noted_.end()) return;
  const std::string note = Result_File_Note(read);
  if (note.empty()) return;
  // Remembered so that the note appears once per file while the form lives; files without a note
  // are looked up again at the next read.
  noted_.push_back(read);
  platform::ui().message_box({note, kProgramTitle, platform::Icon::Information});
}

void results_extractor::save() {
  const FileDialogOutcome chosen =
      Show_Save_Dialog("", "Save Matrix As",
                       "ASCII Matrix (Wrap form)|*.*|ASCII Matrix|*.*|Surfer files|*.*|Surfer files (real world)|*.dat");
  if (!chosen.ok) return;
  std::string problem;
  {
    Hourglass wait;
    const int index = Box_Integer(from_q(index_->text())).value_or(0);
    // The four filters map in order to layouts 1 to 4, and clamping turns a filter index of 0 into
    // 1. The geometry and options pointers must be set by the caller.
    problem = Write_Extraction(chosen.path, MatrixLayout(std::clamp(chosen.filterIndex, 1, 4)), grid_, index,
                               *ctx_.geometry, *ctx_.options, ctx_.files);
  }
  if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
}

void results_extractor::apply() {
  if (!ctx_.editor) return;
  int set = 1;
  // Kind 1 uses set 1 without asking. Other kinds let the user pick, and with no titles there is
  // nothing to pick, so the call ends.
  if (ctx_.editor->CellDialogKind != 1) {
    if (ctx_.apply_titles.empty()) return;
    ApplyData target(ctx_.apply_titles, this);
    run_modal(target);
    if (!target.confirmed()) return;
    set = target.chosen_set();
  }
  Hourglass wait;
  Apply_Extraction(grid_, ctx_.editor->LayerValues, set);
  // Stays off until the next plan view is read, so one read is applied once.
  apply_->setEnabled(false);
}

// ---------------------------------------------------------------- ApplyData

ApplyData::ApplyData(const std::vector<std::pair<std::string, int>>& titles, QWidget* parent)
    : QDialog(parent), titles_(titles) {
  setObjectName("ApplyData");
  setWindowTitle("Apply");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  list_ = new QComboBox(this);
  list_->setObjectName("Browse_Parameter");
  // The set number travels as item data, so titles may come in any order and the numbers may have
  // gaps.
  for (const auto& [title, set] : titles_) list_->addItem(to_q(title), set);
  list_->setCurrentIndex(0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Apply to:", this));
  row->addWidget(list_, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1_0");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command1_1");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    // chosen_ is taken over on OK alone. Cancel leaves confirmed_ false, and apply() then returns
    // without touching the editor.
    chosen_ = list_->currentData().toInt();
    confirmed_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace aq::forms
