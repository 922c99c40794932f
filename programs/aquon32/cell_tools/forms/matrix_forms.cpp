/*
 * Shows one value set of a layer as an editable table, saves it to a file, combines it with a
 * matrix read from a file, and writes it back to the layer. Typed texts wait in the table model
 * and reach the buffer when store() runs: before another set is shown, before a load and at OK.
 * Table, browser and loader share that buffer through the browser state; the layer's own values
 * change when OK copies the buffer back. show_set() drops what is still pending, so store() has to
 * come first.
 */
#include "aquon32/cell_tools/forms/matrix_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "platform/cp1252.h"
#include "platform/help.h"

namespace aq::forms {
namespace {

constexpr long kMatrixHelpContext = 79;

QString to_q(const std::string& text) { return platform::from_cp1252(text); }
std::string from_q(const QString& text) { return platform::to_cp1252(text); }

// The separator travels as a single char, so a locale whose decimal point is longer than one
// character or lies outside ASCII falls back to '.'. A locale that writes 1,5 yields ','.
char user_decimal_separator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

void show_message(const std::string& text, platform::Icon icon) {
  platform::ui().message_box({text, kProgramTitle, icon});
}

// The hourglass on the whole program while a file is read or written.
struct Hourglass {
  // Qt keeps override cursors on a stack, so each push needs one pop. Tying the pop to the
  // destructor covers early returns too; save() and Matrix_Load::ok() end the scope before they
  // show a message.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The in-place edit box: Enter keeps what was typed, Esc drops it (the
// delegate's own keys); Up and Down keep it and move one row.
class MatrixCellDelegate : public QStyledItemDelegate {
 public:
  MatrixCellDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

 protected:
  // The view installs the delegate as event filter on the open editor, so the arrow keys arrive
  // here before the editor sees them. commitData comes first because it makes the view read the
  // editor's text into the model; closeEditor then gives the editor up.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        auto* editor = qobject_cast<QWidget*>(object);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // NoHint leaves the current cell alone, so this is still the cell just edited. In a table
        // of 10 rows, Down in row 9 gives 10 and Up in row 0 gives -1; both fail the test and the
        // selection stays.
        const QModelIndex at = view_->currentIndex();
        const int row = at.row() + (key == Qt::Key_Up ? -1 : 1);
        if (at.isValid() && row >= 0 && row < view_->model()->rowCount())
          view_->setCurrentIndex(view_->model()->index(row, at.column()));
        view_->setFocus();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  QTableView* view_;
};

// The width of n characters "0" in the widget's font, with the cell's margins.
int zeros_width(const QWidget* w, int n) {
  return w->fontMetrics().horizontalAdvance(QString(n, QChar('0'))) + 8;
}

}  // namespace

// ------------------------------------------------------------ table model

MatrixTableModel::MatrixTableModel(LayerValueSets& buffer, int set, char decimal_separator, QObject* parent)
    : QAbstractTableModel(parent), buffer_(buffer), set_(set), separator_(decimal_separator) {}

int MatrixTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : buffer_.nrow; }
int MatrixTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : buffer_.ncol; }

// Pending text wins over the buffer and is handed out exactly as typed, so the grid and the file
// writer get the same text before store() has run. A set number outside the buffer reads as "0"
// instead of being used as an index.
void MatrixTableModel::cell_text(int row, int column, std::string& text) const {
  if (auto t = typed_.find(key(row, column)); t != typed_.end()) {
    text = from_q(t->second);
    return;
  }
  if (set_ < 1 || set_ > buffer_.sets) {
    text = "0";
    return;
  }
  text = General_Form(buffer_(set_, row, column), separator_);
}

QVariant MatrixTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  std::string text;
  cell_text(index.row() + 1, index.column() + 1, text);
  return to_q(text);
}

// Takes the text without parsing it; the buffer stays as it is until store(). A second entry in
// the same cell replaces the first.
bool MatrixTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  typed_[key(index.row() + 1, index.column() + 1)] = value.toString();
  emit dataChanged(index, index);
  return true;
}

QVariant MatrixTableModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return QString(" %1").arg(section + 1);
}

Qt::ItemFlags MatrixTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// Undoes key(), which packs a cell as row * (ncol + 1) + column. The column is at most ncol, so it
// stays below the divisor: with 10 columns, row 3 and column 7 give 40, and 40 / 11 = 3, 40 % 11 =
// 7. For a set outside the buffer the texts are dropped unread.
void MatrixTableModel::store() {
  if (set_ >= 1 && set_ <= buffer_.sets)
    for (const auto& [k, text] : typed_) {
      const int row = int(k / std::size_t(buffer_.ncol + 1)), column = int(k % std::size_t(buffer_.ncol + 1));
      buffer_(set_, row, column) = static_cast<float>(box_number(from_q(text)).value_or(0.0));
    }
  typed_.clear();
}

// The reset makes the view fetch sizes and texts afresh and clears its current cell. The typed
// texts belong to the set shown before, so a caller who wants them kept runs store() first.
void MatrixTableModel::show_set(int set) {
  beginResetModel();
  typed_.clear();
  set_ = set;
  endResetModel();
}

// ----------------------------------------------------------------- Matrix

Matrix::Matrix(EditSession& session, MatrixBrowserState& state, const std::vector<ValueSetTitle>& titles,
               const SurferPlacement& placement, std::filesystem::path& last_save_path, QWidget* parent)
    : CentredDialog(parent), session_(session), state_(state), titles_(titles), placement_(placement),
      last_save_path_(last_save_path) {
  setObjectName("Matrix");
  setWindowTitle("Browse Matrix");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  state_.MatrixChanged = 0;
  // The buffer must be ready before the model is made: the grid size, the start cell and the
  // number of columns are read from it below.
  Open_Matrix_Buffer(state_, session_.LayerValues);
  state_.BrowseSet = titles_.empty() ? 1 : std::int16_t(titles_.front().value_set);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  sets_ = new QComboBox(this);
  sets_->setObjectName("Browse_Parameter");
  for (const ValueSetTitle& t : titles_) sets_->addItem(to_q(t.title), t.value_set);
  widths_ = new QComboBox(this);
  widths_->setObjectName("ColumnWidth");
  for (int n = 4; n <= 15; ++n) widths_->addItem(QString::number(n));
  auto* setLabel = new QLabel("Parameter:", this);
  setLabel->setBuddy(sets_);
  auto* widthLabel = new QLabel("Column Width:", this);
  widthLabel->setBuddy(widths_);
  top->addWidget(setLabel);
  top->addWidget(sets_, 1);
  top->addWidget(widthLabel);
  top->addWidget(widths_);
  layout->addLayout(top);

  grid_ = new QTableView(this);
  grid_->setObjectName("vvv");
  model_ = new MatrixTableModel(state_.MatrixBuffer, state_.BrowseSet, user_decimal_separator(), this);
  grid_->setModel(model_);
  grid_->setItemDelegate(new MatrixCellDelegate(grid_));
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setFixedWidth(zeros_width(this, 5));
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption, void (Matrix::*handler)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Without this, QDialog could take Enter as a press of one of these buttons while the user
    // works in the grid.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  button("Load", "Load...", &Matrix::load);
  button("Save", "Save...", &Matrix::save);
  buttons->addStretch();
  button("OK", "OK", &Matrix::ok);
  button("Cancel", "Cancel", &Matrix::reject);
  button("Help_Button", "Help", &Matrix::help);
  layout->addLayout(buttons);

  const int nrow = state_.MatrixBuffer.nrow, ncol = state_.MatrixBuffer.ncol;
  // The session counts cells from 1, the model from 0, and the stored position may not fit this
  // grid. With 20 rows, 50 is pulled back to 20 and becomes index 19. For an empty buffer,
  // max(nrow, 1) keeps the upper bound from falling below the lower one, which std::clamp does not
  // allow.
  const int row = std::clamp<int>(session_.CurrentRow, 1, std::max(nrow, 1)) - 1;
  const int column = std::clamp<int>(session_.CurrentColumn, 1, std::max(ncol, 1)) - 1;
  grid_->setCurrentIndex(model_->index(row, column));
  const bool boundary = session_.CellDialogKind == 1 &&
                        (session_.CurrentDataType == 5 || session_.CurrentDataType == 40);
  // Entry i stands for i + 4 characters, so entry 0 is 4 wide and entry 10 is 14. Setting the
  // index from code does not emit activated, hence the direct call of pick_width().
  widths_->setCurrentIndex(boundary ? 0 : 10);
  pick_width(widths_->currentIndex());
  connect(widths_, &QComboBox::activated, this, &Matrix::pick_width);
  connect(sets_, &QComboBox::activated, this, &Matrix::pick_set);
  resize(640, 420);
}

// store() writes to the set the model still shows, so it has to run before show_set() moves on;
// the other way round the typed texts would be lost. Picking the current set again leaves them
// pending.
void Matrix::pick_set(int entry) {
  if (entry < 0 || entry >= int(titles_.size())) return;
  const int k = titles_[std::size_t(entry)].value_set;
  if (k == state_.BrowseSet) return;
  Hourglass wait;
  model_->store();
  state_.BrowseSet = std::int16_t(k);
  model_->show_set(k);
}

void Matrix::pick_width(int entry) {
  const int width = zeros_width(this, entry + 4);
  for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, width);
}

void Matrix::save() {
  const FileDialogOutcome chosen = Show_Save_Dialog(
      "", "Save Matrix As",
      "ASCII Matrix (Wrap form; *.*)|*.*|ASCII Matrix(*.*)|*.*|Surfer files(*.*)|*.*|"
      "Surfer files (real world; *.*)|*.*");
  if (!chosen.ok) return;
  last_save_path_ = chosen.path;
  // The position of the filter, from 1, is cast to MatrixLayout, so the order of the filters above
  // must follow that enumeration. The clamp keeps the cast within the four on offer.
  const int index = std::clamp(chosen.filterIndex, 1, 4);
  std::string problem;
  {
    Hourglass wait;
    problem = Write_Matrix_File(
        chosen.path, MatrixLayout(index), state_.MatrixBuffer.nrow, state_.MatrixBuffer.ncol,
        [this](int r, int c, std::string& text) { model_->cell_text(r, c, text); }, placement_);
  }
  if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
}

void Matrix::load() {
  // What was typed so far takes part in the load (Add and Multiply work on
  // what the user sees).
  model_->store();
  Matrix_Load loader(session_, state_, this);
  run_modal(loader);
  // Runs after a cancelled load as well, since the typed texts have already moved into the buffer.
  // The reset clears the current cell, so the first one is selected next.
  model_->show_set(state_.BrowseSet);
  grid_->setCurrentIndex(model_->index(0, 0));
  grid_->viewport()->update();
}

// The order carries the data along: typed texts into the buffer, the buffer into the layer's
// values, and the reduction of the buffer last, once its contents have been copied.
void Matrix::ok() {
  model_->store();
  Store_Matrix_Buffer(state_, session_.LayerValues);
  Reduce_Matrix_Buffer(state_);
  state_.MatrixChanged = -1;
  QDialog::accept();
}

// Esc and the window's close button end up here too, as QDialog routes both to reject(). The
// layer's values are not written, and the -1 that a successful load has set goes back to 0.
void Matrix::reject() {
  Reduce_Matrix_Buffer(state_);
  state_.MatrixChanged = 0;
  QDialog::reject();
}

void Matrix::help() { platform::show_help_context(ProgramFiles.HelpFilePath, kMatrixHelpContext); }

// ------------------------------------------------------------ Matrix_Load

Matrix_Load::Matrix_Load(EditSession& session, MatrixBrowserState& state, QWidget* parent)
    : CentredDialog(parent), session_(session), state_(state) {
  setObjectName("Matrix_Load");
  setWindowTitle("Load Matrix");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  path_ = new QLineEdit(this);
  path_->setObjectName("Text1");
  auto* open = new QToolButton(this);
  open->setObjectName("LoadMatrixOpenFile");
  open->setText("...");
  fileRow->addWidget(new QLabel("File:", this));
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(open);
  layout->addLayout(fileRow);
  connect(open, &QToolButton::clicked, this, &Matrix_Load::choose_file);

  auto* middle = new QHBoxLayout;
  auto* start = new QGroupBox("Start Position", this);
  auto* startGrid = new QGridLayout(start);
  start_col_ = new QLineEdit("1", start);
  start_col_->setObjectName("StartCol");
  start_row_ = new QLineEdit("1", start);
  start_row_->setObjectName("StartRow");
  startGrid->addWidget(new QLabel("Column ( J ):", start), 0, 0);
  startGrid->addWidget(start_col_, 0, 1);
  startGrid->addWidget(new QLabel("Row ( I ):", start), 1, 0);
  startGrid->addWidget(start_row_, 1, 1);
  auto* limits = new QLabel(start);
  limits->setObjectName("Label1");
  limits->setText(QString("Maximum Numbers:\nColumn= %1; Row= %2")
                      .arg(state_.MatrixBuffer.ncol)
                      .arg(state_.MatrixBuffer.nrow));
  startGrid->addWidget(limits, 2, 0, 1, 2);
  middle->addWidget(start);

  auto* optionsBox = new QGroupBox("Options", this);
  auto* optionsLayout = new QVBoxLayout(optionsBox);
  // The position of a caption is its MatrixLoadOption number, because ok() casts the index of the
  // checked button; a new order here would change what the buttons do.
  const char* captions[] = {"Replace", "Add", "Subtract", "Multiply", "Divide"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(captions[i], optionsBox);
    b->setObjectName(QString("LoadOption_%1").arg(i));
    optionsLayout->addWidget(b);
    options_.push_back(b);
  }
  options_[0]->setChecked(true);
  middle->addWidget(optionsBox);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("OK");
  okButton->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Cancel");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("Help_Button");
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, &Matrix_Load::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { platform::show_help_context(ProgramFiles.HelpFilePath, kMatrixHelpContext); });
}

void Matrix_Load::choose_file() {
  const FileDialogOutcome chosen =
      Show_Open_Dialog("", "Load Matrix", "ASCII Matrix Files (*.DAT;*.*)|*.DAT;*.*|SURFER GRD Files(*.GRD)|*.GRD",
                       CurrentModel.ModelFolder);
  if (!chosen.ok) return;
  // Filters count from 1 and file kinds from 0, so the ASCII filter gives 0 and the GRD filter 1.
  // The path is kept beside the kind because ok() applies the kind to this path alone.
  state_.MatrixFileKind = std::int16_t(chosen.filterIndex - 1);
  state_.MatrixFileChosen = chosen.path;
  if (File_Exists(chosen.path)) path_->setText(platform::from_cp1252(chosen.path.string()));
}

void Matrix_Load::ok() {
  const std::string shown = from_q(path_->text());
  const std::filesystem::path path(shown);
  if (!File_Exists(path)) {
    show_message("The file " + shown + " does not exist.", platform::Icon::Exclamation);
    return;
  }
  // A box without a number counts as 0 and fails the range check below. Halves go to the even
  // neighbour: 2.5 becomes 2, 3.5 becomes 4. The limit of a million comes before the cast, as
  // converting a double too large for int is undefined.
  auto whole = [](const QLineEdit* box) {
    const double v = round_half_even(box_number(from_q(box->text())).value_or(0.0));
    return v > 1e6 ? 1000000 : v < -1e6 ? -1000000 : int(v);
  };
  const int column = whole(start_col_), row = whole(start_row_);
  const int ncol = state_.MatrixBuffer.ncol, nrow = state_.MatrixBuffer.nrow;
  if (column < 1 || column > ncol) {
    show_message("Valid range is 1 to " + std::to_string(ncol), platform::Icon::Exclamation);
    start_col_->setFocus();
    return;
  }
  if (row < 1 || row > nrow) {
    show_message("Valid range is 1 to " + std::to_string(nrow), platform::Icon::Exclamation);
    start_row_->setFocus();
    return;
  }
  // The Matrix constructor selects this cell when it opens with the same session values.
  session_.CurrentColumn = std::int16_t(column);
  session_.CurrentRow = std::int16_t(row);
  // A typed path, or a file chosen under the open first filter, is known by
  // its content.
  const bool filter_named = path == state_.MatrixFileChosen;
  // Once the user edits the path by hand it no longer equals the chosen one, and the remembered
  // kind is withheld.
  const std::int16_t kind =
      Matrix_File_Kind(path, filter_named ? std::optional<std::int16_t>(state_.MatrixFileKind) : std::nullopt);
  MatrixLoadRequest request{path, shown, kind, column, row, MatrixLoadOption::Replace};
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (options_[i]->isChecked()) request.option = MatrixLoadOption(int(i));
  MatrixLoadOutcome outcome;
  {
    Hourglass wait;
    outcome = Load_Matrix_File(request, state_.MatrixBuffer, state_.BrowseSet);
  }
  if (!outcome.loaded) {
    show_message(outcome.message, outcome.icon);
    return;
  }
  state_.MatrixChanged = -1;
  accept();
}

}  // namespace aq::forms
