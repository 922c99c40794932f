#pragma once
// Environment Options: the display items and their colours, the grid
// position and the worksheet extent, and (in the data editor) the contour
// settings with the contour-level grid. Controls are named as the dialog
// names them (ValueEdit_0.., TDBGrid1, TDBGrid2, contour_parameter, ...).
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "aquon32/cell_tools/value_set_titles.h"
#include "aquon32/display/environment_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace aq::forms {

class GridTable;

// The dialogs the environment options open, each true when cancelled; the
// program's are the real ones, tests put in their own.
struct EnvironmentDialogs {
  std::function<bool(QWidget*)> label_format;
  std::function<bool(QWidget*)> contour_levels;
  std::function<bool(QWidget*)> contour_labels;
  std::function<bool(QWidget*, int target)> color_spectrum;
  // The one-value prompt: caption, label, text; empty when cancelled.
  std::function<std::optional<float>(const std::string&, const std::string&, const std::string&)> one_value;
  // The world extent of the raster base map when one is shown and
  // georeferenced.
  std::function<std::optional<MapExtent>()> base_map_extent;
};
EnvironmentDialogs Program_Environment_Dialogs();

class Environment_options final : public QDialog {
 public:
  explicit Environment_options(QWidget* parent = nullptr, EnvironmentDialogs dialogs = Program_Environment_Dialogs());

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* ValueEdit(int i) const { return value_edit_.at(std::size_t(i)); }
  QComboBox* contour_parameter() const { return contour_parameter_; }
  GridTable* TDBGrid1() const { return grid1_; }
  GridTable* TDBGrid2() const { return grid2_; }
  QPushButton* Command1(int i) const { return command1_.at(std::size_t(i)); }
  QCheckBox* check(const char* name) const;
  const DisplayItemTable& items() const { return items_; }

  void ok();
  void cancel();
  // Cancel, Esc and the window's close button: cancelled, the extent unchanged.
  void reject() override;
  // Header actions of the contour-level grid, by column.
  void level_header(int column);

 private:
  void build_appearance(QWidget* page);
  void build_coordinates(QWidget* page);
  void build_contours(QWidget* page);
  void refresh_levels();
  void save_levels();
  void load_levels();
  void restore_defaults();
  int selected_value_set() const;
  float diagonal() const;
  void showEvent(QShowEvent* event) override;

  EnvironmentDialogs dialogs_;
  bool in_editor_ = false;
  bool centred_ = false;
  DisplayItemTable items_;
  std::vector<ValueSetTitle> titles_;
  QTabWidget* tabs_ = nullptr;
  std::vector<QLineEdit*> value_edit_;
  QComboBox* contour_parameter_ = nullptr;
  GridTable* grid1_ = nullptr;
  GridTable* grid2_ = nullptr;
  std::vector<QPushButton*> command1_;
};

// Options > Environment: shows the dialog modally; true when cancelled.
bool Run_Environment_Options(QWidget* parent);

}  // namespace aq::forms
