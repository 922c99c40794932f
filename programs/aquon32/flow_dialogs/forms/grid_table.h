#pragma once
// A small table layer over QTableWidget for the grid-table dialogs: typed
// columns (fixed text, typed numbers, a choice from a list, a crossed or
// empty box, a colour), cells filled from the dialog's data on every redisplay (the
// table keeps no data of its own), each committed cell offered to the
// dialog, which stores it or refuses it (the cell then shows the stored
// value again), and the keyboard rules of these tables: a list cell takes
// no typed characters (they beep), the space bar toggles a box cell, a
// decimal comma typed into a number cell is read as a point.
#include <QStringList>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace aq::forms {

// Widens each column of the table to what its caption needs in the font in use.
void Fit_Columns_To_Captions(QTableWidget& table);

class GridTable : public QTableWidget {
  Q_OBJECT

 public:
  // Colour: the cell shows a colour as its background; a click on it is
  // handed to the dialog (which opens the colour dialog).
  enum class CellKind { Fixed, Number, List, Box, Colour };
  struct Column {
    QString caption;
    CellKind kind = CellKind::Fixed;
    QStringList items;  // the list of a List column
  };
  struct Source {
    std::function<QString(int row, int column)> text;
    std::function<bool(int row, int column)> checked;                      // Box columns
    std::function<bool(int row, int column, const QString& text)> commit;  // false: refused
    std::function<void(int row, int column)> toggle;                       // Box columns
    std::function<void(int column)> header_clicked;
    std::function<std::int32_t(int row, int column)> colour;               // Colour columns
    std::function<void(int row, int column)> colour_clicked;               // Colour columns
    // A locked cell takes no edit and is drawn on light grey.
    std::function<bool(int row, int column)> locked;
  };

  GridTable(std::vector<Column> columns, Source source, QWidget* parent = nullptr);

  // Gives the table its rows, fills them and widens the columns to their
  // texts.
  void set_rows(int rows);
  // The table asks for room to show this many rows; by default only its
  // columns decide what it asks for.
  void set_rows_in_view(int rows) { rows_in_view_ = rows; updateGeometry(); }
  // Wide enough for every column whole.
  QSize sizeHint() const override;
  // Fills every cell again from the dialog's data and widens each column
  // that its texts have outgrown (never narrows one).
  void redisplay();
  // Commits an edit that is still open (before OK reads the data).
  void commit_pending();
  bool editing() const { return state() == QAbstractItemView::EditingState; }
  CellKind kind(int column) const { return columns_[static_cast<std::size_t>(column)].kind; }

  // A committed cell as editing gives it: Number cells with "," read as
  // "."; the cell shows the stored value afterwards. False when refused.
  bool commit_text(int row, int column, const QString& text);
  // A click in a cell (a Box cell toggles, a Colour cell is handed on).
  void click_cell(int row, int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fill_cell(int row, int column);

  std::vector<Column> columns_;
  Source source_;
  bool filling_ = false;
  int rows_in_view_ = 0;
};

}  // namespace aq::forms
