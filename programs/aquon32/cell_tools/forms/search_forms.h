#pragma once
// The dialogs of search and modify: `TraceCellValue` ("Search And Modify")
// edits the fifty ranges and picks the value set, `Trace_Level` ("Search
// Level") asks for the interval of the even split, and
// `Modify_cell_value_form` ("Search and Modify Cell Values") is the
// one-range form of a Ctrl+click on the worksheet.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/cell_tools/search_modify.h"
#include "aquon32/cell_tools/value_set_titles.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace aq::forms {

class Trace_Level : public CentredDialog {
  Q_OBJECT

 public:
  Trace_Level(SearchModifyState& state, QWidget* parent = nullptr);
  QLineEdit* Trace_Level_Value(int i) const { return boxes_.at(std::size_t(i)); }
  // -1 from the opening until OK.
  std::int16_t SearchLevelCancelled = -1;

 private:
  void ok();
  SearchModifyState& state_;
  std::array<QLineEdit*, 2> boxes_{};
};

// What the search dialog asks of the program.
struct TraceServices {
  // The colour spectrum dialog for the ramp: the first and last colour
  // after OK, empty when cancelled.
  std::function<std::optional<std::pair<std::int32_t, std::int32_t>>()> colour_spectrum;
  std::function<void()> maps;  // the Maps Options dialog
  // Shows a dialog modally; tests drive it instead.
  std::function<void(QDialog&)> run_modal = [](QDialog& d) { d.exec(); };
  std::filesystem::path* last_save_path = nullptr;  // kept after Save
};

class TraceCellValue : public CentredDialog {
  Q_OBJECT

 public:
  // trace_file: <model base>.TRS, read at the opening when it is a trace
  // file and written at OK; ignore_inactive: the search's "Ignore Inactive
  // Cells" flag.
  TraceCellValue(SearchModifyState& state, std::int16_t& ignore_inactive, const std::vector<ValueSetTitle>& titles,
                 std::filesystem::path trace_file, TraceServices services, QWidget* parent = nullptr);

  enum Column { kActive = 0, kColor, kMinimum, kMaximum, kValue, kOptions };
  QTableWidget* grid() const { return grid_; }
  // Re-shows every row from the table.
  void refresh();
  // The header clicks: ramp (Color), even split (Minimum, Maximum).
  void header_clicked(int column);
  // A cell of the grid clicked: Active toggles, Color asks for a colour.
  void cell_clicked(int row, int column);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void cell_changed(int row, int column);
  void option_chosen(int row, int index);
  void ok();
  void save();
  void load();
  TraceLevelRow& row_of(int grid_row) { return state_.TraceLevel[std::size_t(grid_row + 1)]; }

  SearchModifyState& state_;
  std::int16_t& ignore_inactive_;
  std::vector<ValueSetTitle> titles_;
  std::filesystem::path trace_file_;
  TraceServices services_;
  QTableWidget* grid_ = nullptr;
  QComboBox* sets_ = nullptr;
  QCheckBox* ignore_ = nullptr;
  bool filling_ = false;
};

// What the modify-cell dialog changes besides the values.
struct ModifyTarget {
  LayerValueSets* values = nullptr;
  int current_row = 1, current_column = 1;
  std::int16_t* browse_set = nullptr;       // BrowseSet
  std::int16_t* colour_index = nullptr;     // ModifyColorIndex
  BoundaryLayers* drawn_ibound = nullptr;   // set while IBOUND is edited
  std::function<void(int column, int row, std::int32_t colour)> fill;
};

class Modify_cell_value_form : public CentredDialog {
  Q_OBJECT

 public:
  Modify_cell_value_form(ModifyTarget target, const std::vector<ValueSetTitle>& titles, QWidget* parent = nullptr);
  QLineEdit* ValueEdit(int i) const { return boxes_.at(std::size_t(i)); }

 private:
  void pick_set(int entry);
  void show_current_value();
  void ok();

  ModifyTarget target_;
  std::vector<ValueSetTitle> titles_;
  QComboBox* sets_ = nullptr;
  std::array<QLineEdit*, 3> boxes_{};
  std::array<QRadioButton*, 4> options_{};
};

}  // namespace aq::forms
