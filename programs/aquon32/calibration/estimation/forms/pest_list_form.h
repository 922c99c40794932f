#pragma once
// `Pest_list`: the PEST parameter list on five tabs (parameters, groups,
// prior information, control data, options). The tables edit the list in
// memory cell by cell; OK checks the tied parameters and writes the list
// into the working copy; Load... and Save... read and write list files of
// the user's choice.
#include <filesystem>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"

class QCheckBox;
class QTabWidget;

namespace aq::forms {

class Pest_list : public FlowForm {
  Q_OBJECT

 public:
  // workingCopy: the list file that Load reads and OK writes.
  explicit Pest_list(std::filesystem::path workingCopy, QWidget* parent = nullptr);

  GridTable* table(int tab) const { return tables_[static_cast<std::size_t>(tab)]; }
  QTabWidget* tabs() const { return tabs_; }

 protected:
  void ok() override;

 private:
  void show_options();
  void load_file();
  void save_file();
  void help();
  // A cell's verdict shown: a refusal beeps with its message, a note is shown.
  bool report(bool taken, const std::string& error, const std::string& information);

  std::filesystem::path working_copy_;
  QTabWidget* tabs_ = nullptr;
  std::array<GridTable*, 4> tables_{};
  std::array<QCheckBox*, 5> options_{};
};

// Shows the list of the open model (its working copy) modally; true when
// it was cancelled.
bool Run_Pest_list(QWidget* parent, const std::filesystem::path& workingCopy);

}  // namespace aq::forms
