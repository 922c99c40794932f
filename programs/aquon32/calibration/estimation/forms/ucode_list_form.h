#pragma once
// `Ucode_list`: the UCODE parameter list on four tabs (parameters, prior
// information, control data with the differencing method, options). The
// tables edit the list in memory cell by cell; OK takes the options and
// writes the working copy; Load... and Save... exchange ".uco" files.
#include <array>
#include <filesystem>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"

class QCheckBox;
class QRadioButton;
class QTabWidget;

namespace aq::forms {

class Ucode_list : public FlowForm {
  Q_OBJECT

 public:
  explicit Ucode_list(std::filesystem::path workingCopy, QWidget* parent = nullptr);

  GridTable* table(int tab) const { return tables_[static_cast<std::size_t>(tab)]; }
  QTabWidget* tabs() const { return tabs_; }

 protected:
  void ok() override;

 private:
  void show_options();
  void load_file();
  void save_file();

  std::filesystem::path working_copy_;
  QTabWidget* tabs_ = nullptr;
  std::array<GridTable*, 3> tables_{};
  std::array<QRadioButton*, 2> differencing_{};
  std::array<QRadioButton*, 4> scale_{};
  QCheckBox* nopt_ = nullptr;
  QCheckBox* print_ = nullptr;
};

// Shows the list of the open model (its working copy) modally; true when
// it was cancelled.
bool Run_Ucode_list(QWidget* parent, const std::filesystem::path& workingCopy);

}  // namespace aq::forms
