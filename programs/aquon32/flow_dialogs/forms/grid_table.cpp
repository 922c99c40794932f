/*
 * Shows a dialog's data as a table whose cells are read from and written to the callbacks in
 * Source. An edit runs from the delegate to commit_text, which offers the text to the dialog and
 * then refills the whole table, so a refused text gives way to the stored value. Clicks and the
 * space bar take a similar path through toggle or colour_clicked. The items hold only what was
 * last displayed, so any change to the dialog's data needs a redisplay to become visible.
 */
#include "aquon32/flow_dialogs/forms/grid_table.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "platform/ui.h"
#include "platform_widgets/fit_to_text.h"

namespace aq::forms {

namespace {

// Opens a line edit or a list for the cell and hands the committed text to
// the table instead of writing it into the item.
class GridTableDelegate : public QStyledItemDelegate {
 public:
  // columns points into the table's own member; the delegate is a child of that table and reads
  // the column kinds through it.
  explicit GridTableDelegate(GridTable* table, const std::vector<GridTable::Column>* columns)
      : QStyledItemDelegate(table), table_(table), columns_(columns) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const auto& column = (*columns_)[static_cast<std::size_t>(index.column())];
    if (column.kind == GridTable::CellKind::List) {
      auto* box = new QComboBox(parent);
      box->addItems(column.items);
      return box;
    }
    if (column.kind == GridTable::CellKind::Number) return QStyledItemDelegate::createEditor(parent, option, index);
    // Without an editor the edit does not start, so Fixed, Box and Colour cells cannot be typed
    // into.
    return nullptr;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // findText gives -1 for a text that is not in the list, and the box then opens with nothing
      // chosen.
      box->setCurrentIndex(box->findText(index.data().toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
      text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
      text = line->text();
    else
      return;
    // The model argument goes unused: the item gets its text from the redisplay in commit_text.
    table_->commit_text(index.row(), index.column(), text);
  }

 private:
  GridTable* table_;
  const std::vector<GridTable::Column>* columns_;
};

}  // namespace

// The larger of the present and the needed width is taken: a column 100 wide whose caption needs
// 120 becomes 120, while one already 150 wide stays so.
void Fit_Columns_To_Captions(QTableWidget& table) {
  for (int c = 0; c < table.columnCount(); ++c)
    table.setColumnWidth(c, std::max(table.columnWidth(c), table.horizontalHeader()->sectionSizeHint(c)));
}

GridTable::GridTable(std::vector<Column> columns, Source source, QWidget* parent)
    : QTableWidget(parent), columns_(std::move(columns)), source_(std::move(source)) {
  setColumnCount(static_cast<int>(columns_.size()));
  QStringList captions;
  for (const auto& c : columns_) captions << c.caption;
  setHorizontalHeaderLabels(captions);
  Fit_Columns_To_Captions(*this);
  verticalHeader()->hide();
  // Row numbers go straight to the Source callbacks as data positions, so sorting the items would
  // make cells show and change the wrong data.
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setItemDelegate(new GridTableDelegate(this, &columns_));
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (source_.header_clicked) source_.header_clicked(column);
  });
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) { click_cell(row, column); });
}

void GridTable::set_rows(int rows) {
  setRowCount(rows);
  // The cells are filled first because the column widths are then measured from their texts.
  redisplay();
  resizeColumnsToContents();
  updateGeometry();
}

QSize GridTable::sizeHint() const {
  const QSize base = QTableWidget::sizeHint();
  const QSize whole = platform::Whole_Table_Size(*this, rows_in_view_);
  // With rows_in_view_ at 0 the height is the standard one; only the width is raised to show every
  // column.
  return {std::max(base.width(), whole.width()), rows_in_view_ > 0 ? whole.height() : base.height()};
}

void GridTable::fill_cell(int row, int column) {
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  const CellKind k = kind(column);
  // These flags leave out user checking, so Qt does not flip a check mark by itself; the mark
  // changes only through toggle and the refill after it.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const bool locked = source_.locked && source_.locked(row, column);
  if ((k == CellKind::Number || k == CellKind::List) && !locked) flags |= Qt::ItemIsEditable;
  cell->setFlags(flags);
  // The empty variant removes the grey again when a cell is no longer locked. Colour cells are
  // left out because their background is their content.
  if (k != CellKind::Colour) cell->setData(Qt::BackgroundRole, locked ? QVariant(QColor(0xC0, 0xC0, 0xC0)) : QVariant());
  if (k == CellKind::Box) {
    cell->setCheckState(source_.checked(row, column) ? Qt::Checked : Qt::Unchecked);
  } else if (k == CellKind::Colour) {
    // Red is in the lowest byte, then green, then blue: 0x0000FF gives QColor(255, 0, 0), pure
    // red, and 0xFF0000 gives pure blue. Without a colour callback the cell is white.
    const std::int32_t c = source_.colour ? source_.colour(row, column) : 0xFFFFFF;
    cell->setBackground(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    cell->setText(QString());
  } else {
    cell->setText(source_.text(row, column));
  }
}

void GridTable::redisplay() {
  // While this is set, click_cell ignores clicks, so the data cannot be toggled in the middle of a
  // refill.
  filling_ = true;
  setUpdatesEnabled(false);
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) fill_cell(r, c);
  setUpdatesEnabled(true);
  filling_ = false;
  // A text typed or loaded longer than its column widens the column, so it
  // is read whole instead of ending in "..." beside free room.
  for (int c = 0; c < columnCount(); ++c)
    if (const int needed = sizeHintForColumn(c); columnWidth(c) < needed) setColumnWidth(c, needed);
}

void GridTable::commit_pending() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    // commitData reaches commit_text through the delegate's setModelData; NoHint then closes the
    // editor without opening another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool GridTable::commit_text(int row, int column, const QString& text) {
  // The table's checks read a decimal comma as the boxes of every dialog do.
  const bool stored = !(source_.locked && source_.locked(row, column)) && source_.commit(row, column, text);
  // Everything is refilled, not just this cell, since storing one value may change what other
  // cells show.
  redisplay();
  return stored;
}

void GridTable::click_cell(int row, int column) {
  if (filling_) return;
  if (kind(column) == CellKind::Box) {
    // Unlike the colour callbacks, toggle is called without a test, so a table with a Box column
    // has to supply it, and checked as well.
    source_.toggle(row, column);
  } else if (kind(column) == CellKind::Colour) {
    if (!source_.colour_clicked) return;
    source_.colour_clicked(row, column);
  } else {
    return;
  }
  redisplay();
}

void GridTable::keyPressEvent(QKeyEvent* event) {
  const QModelIndex at = currentIndex();
  // Letters, digits and the space count as typed; arrow keys carry no text, and Enter carries a
  // control character, so neither does.
  const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
  if (at.isValid() && state() != QAbstractItemView::EditingState) {
    switch (kind(at.column())) {
      case CellKind::List:
        if (typed) {
          platform::ui().beep();
          return;
        }
        break;
      case CellKind::Box:
        // The space is tested before typed because it is printable too and would otherwise be
        // swallowed below.
        if (event->key() == Qt::Key_Space) {
          source_.toggle(at.row(), at.column());
          redisplay();
          return;
        }
        if (typed) {
          redisplay();
          return;
        }
        break;
      case CellKind::Fixed:
      case CellKind::Colour:
        // Passed on, a typed character would start Qt's keyboard search and could move the current
        // cell.
        if (typed) return;
        break;
      case CellKind::Number: break;
    }
  }
  // What remains goes to Qt: moving about, the edit key, typing that opens a Number cell, and
  // every key while an editor is open.
  QTableWidget::keyPressEvent(event);
}

}  // namespace aq::forms
