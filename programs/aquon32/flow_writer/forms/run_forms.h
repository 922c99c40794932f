#pragma once
// The dialogs of a flow run: AboutRunningModflow (the MODFLOW run),
// RUNAQTRAK (where the pathline program is) and Water_Budget (period and
// time step of a budget). Each reads and stores the program's records
// through the flow writer's logic; closing one by its frame is Cancel.
#include <QString>
#include <optional>
#include <string>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/writer_helpers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace aq::forms {

// An engine program chosen in the Open dialog (the filter, then "All
// files"), as the user chose it; empty when the dialog was cancelled.
std::optional<std::string> Choose_Program_File(const char* filter, const char* title);

class AboutRunningModflow : public FlowForm, public WriterProgress {
  Q_OBJECT

 public:
  explicit AboutRunningModflow(QWidget* parent = nullptr);
  ~AboutRunningModflow() override;

  void set_caption(const std::string& caption) override;
  void set_meter(float percent) override;

  void reject() override;

 protected:
  void ok() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill_grid();
  void version_changed(int index);
  void choose_program();

  QComboBox* version_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLabel* not_found_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QGroupBox* options_ = nullptr;
  QGroupBox* progress_frame_ = nullptr;
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* check_model_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QCheckBox* no_modpath_ = nullptr;
  QLabel* caption_ = nullptr;
  QProgressBar* meter_ = nullptr;
  bool filling_ = false;
};

class RUNAQTRAK : public FlowForm {
  Q_OBJECT

 public:
  explicit RUNAQTRAK(QWidget* parent = nullptr);
  void reject() override;

 protected:
  void ok() override;

 private:
  QLineEdit* path_ = nullptr;
};

class Water_Budget : public FlowForm {
  Q_OBJECT

 public:
  explicit Water_Budget(QWidget* parent = nullptr);
  WaterBudgetAnswer answer() const { return answer_; }

 protected:
  void ok() override;

 private:
  void accept_as(WaterBudgetAnswer answer);
  WaterBudgetAnswer answer_ = WaterBudgetAnswer::Cancel;
};

// Makes the run commands show these dialogs, owned by parent.
void Install_Run_Dialogs(QWidget* parent);

}  // namespace aq::forms
