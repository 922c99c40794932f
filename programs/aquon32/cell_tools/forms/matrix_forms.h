#pragma once
// The matrix browser `Matrix` ("Browse Matrix"): one value set of the
// current layer as a table, edited in place, saved as an ASCII matrix or a
// Surfer data file, loaded through `Matrix_Load` ("Load Matrix"), and
// written back into LayerValues by OK.
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/cell_tools/matrix_files.h"
#include "aquon32/cell_tools/value_set_titles.h"
#include "aquon32/core/edit_session.h"
#include "platform_widgets/centred_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace aq::forms {

// NROW x NCOL texts of one value set of the browser's buffer: the value in
// the general form, or what the user typed into the cell. Typed texts are
// read into the buffer only when the value set changes, before a load and
// at OK, so a cell not typed into keeps its value to the last bit.
class MatrixTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  MatrixTableModel(LayerValueSets& buffer, int set, char decimal_separator, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  int set() const { return set_; }
  // The text of cell (row, column), both from 1, in the file's 8-bit form.
  void cell_text(int row, int column, std::string& text) const;
  // Typed texts into the buffer: "," read as ".", the leading number, 0
  // when there is none.
  void store();
  // Shows another value set (or the same one again) from the buffer; typed
  // texts are dropped.
  void show_set(int set);

 private:
  std::size_t key(int row, int column) const { return std::size_t(row) * std::size_t(buffer_.ncol + 1) + column; }
  LayerValueSets& buffer_;
  int set_;
  char separator_;
  std::unordered_map<std::size_t, QString> typed_;
};

using platform::CentredDialog;

class Matrix : public CentredDialog {
  Q_OBJECT

 public:
  // titles: the value-set list in its order (the full form); IBOUND and
  // ICBUND under the one-value dialog get narrow columns.
  Matrix(EditSession& session, MatrixBrowserState& state, const std::vector<ValueSetTitle>& titles,
         const SurferPlacement& placement, std::filesystem::path& last_save_path, QWidget* parent = nullptr);

  MatrixTableModel* table() const { return model_; }
  QTableView* grid() const { return grid_; }
  void reject() override;

  // Shows the loader modally; tests drive it instead.
  std::function<void(QDialog&)> run_modal = [](QDialog& d) { d.exec(); };

 private:
  void pick_set(int entry);
  void pick_width(int entry);
  void save();
  void load();
  void ok();
  void help();

  EditSession& session_;
  MatrixBrowserState& state_;
  std::vector<ValueSetTitle> titles_;
  SurferPlacement placement_;
  std::filesystem::path& last_save_path_;
  MatrixTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QComboBox* sets_ = nullptr;
  QComboBox* widths_ = nullptr;
};

class Matrix_Load : public CentredDialog {
  Q_OBJECT

 public:
  Matrix_Load(EditSession& session, MatrixBrowserState& state, QWidget* parent = nullptr);

 private:
  void choose_file();
  void ok();

  EditSession& session_;
  MatrixBrowserState& state_;
  QLineEdit* path_ = nullptr;
  QLineEdit* start_col_ = nullptr;
  QLineEdit* start_row_ = nullptr;
  std::vector<QRadioButton*> options_;
};

}  // namespace aq::forms
