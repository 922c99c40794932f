#pragma once
// `AboutRunningMT3DMS`: the MT3DMS run dialog. It shows the engine program,
// lists the input files the model's packages need with a Generate tick per
// file, and on OK writes them while its progress bar and label show which.
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/flow_writer/writer_helpers.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace aq::forms {

class AboutRunningMT3DMS : public FlowForm, public WriterProgress {
  Q_OBJECT

 public:
  explicit AboutRunningMT3DMS(QWidget* parent = nullptr);
  ~AboutRunningMT3DMS() override;
  GridTable* table() const { return table_; }

  void set_caption(const std::string& caption) override;
  void set_meter(float percent) override;

 protected:
  void ok() override;

 private:
  void choose_program();

  QLineEdit* path_ = nullptr;
  GridTable* table_ = nullptr;
  QGroupBox* options_ = nullptr;
  QGroupBox* progress_ = nullptr;
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QLabel* caption_ = nullptr;
  QProgressBar* meter_ = nullptr;
  std::string previous_program_;
};

// Shows the dialog modally; true when it closed with OK.
bool Run_AboutRunningMT3DMS(QWidget* parent);

}  // namespace aq::forms
