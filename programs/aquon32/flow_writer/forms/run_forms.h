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
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace aq::forms {

// An engine program chosen in the Open dialog (the filter, then "All
// files"), as the user chose it; empty when the dialog was cancelled.
std::optional<std::string> Choose_Program_File(const char* filter, const char* title);

// The note under a program box that says that its program is missing and
// where to set it (what: "MT3DMS"; label: the box's caption "MT3DMS
// Program:"): the next row of rows, named name, following the box's text.
QLabel* Add_Program_Not_Found_Note(QFormLayout* rows, QLineEdit* box, const std::string& what,
                                   const std::string& label, const QString& name);

// What the run dialogs of a flow model share: the MODFLOW version box, the
// MODFLOW program box with its browse button and its not-found note, the
// table of input files with their Generate ticks (a click or the space bar
// toggles one), the options frame, and the progress frame that takes the
// options' place while the files are written.
class FlowRunForm : public FlowForm, public WriterProgress {
  Q_OBJECT

 public:
  ~FlowRunForm() override;

  void set_caption(const std::string& caption) override;
  void set_meter(float percent) override;

 protected:
  // untickedLast: the rows at the end of the table that a version change
  // leaves as they are. Without modflowVersion the form has no version box
  // (a run whose version is fixed).
  FlowRunForm(const QString& caption, long help_context, int runMode, int untickedLast, QWidget* parent,
              bool modflowVersion = true);

  // A program box with its label and browse button in the top rows; with
  // what (the program: "PEST"), the note "<box>NotFound" under it says when
  // the program is missing.
  QLineEdit* add_program_box(const char* box, const char* button, const char* label, QToolButton** made,
                             const char* what = nullptr);
  // The MODFLOW program box `Modflowpath` with its browse button.
  void add_modflow_program_box(const char* button);
  // The table, the options frame (empty) and the progress frame, then OK,
  // Cancel and Help.
  void add_table_and_frames();
  QCheckBox* add_option(const char* name, const char* text);
  // The version and the MODFLOW program from the settings into their boxes
  // (where the form has them), the table filled from Run; after the run
  // table was loaded.
  void show_loaded();
  // The options hidden, the progress shown, before the files are written.
  void show_progress();
  void fill_grid();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QVBoxLayout* layout_ = nullptr;
  QFormLayout* top_ = nullptr;
  QComboBox* version_ = nullptr;
  QLineEdit* path_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QGroupBox* options_ = nullptr;
  QGroupBox* progress_frame_ = nullptr;
  QLabel* caption_ = nullptr;
  QProgressBar* meter_ = nullptr;

 private:
  void version_changed(int index);
  void choose_program();

  int run_mode_;
  int unticked_last_;
  bool filling_ = false;
};

class AboutRunningModflow : public FlowRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningModflow(QWidget* parent = nullptr);
  void reject() override;

 protected:
  void ok() override;

 private:
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* check_model_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QCheckBox* no_modpath_ = nullptr;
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
