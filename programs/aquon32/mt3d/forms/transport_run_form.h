#pragma once
// The transport run dialogs `AboutRunningMT3D` and `AboutRunningMT3DMS`.
// They are twins: each shows its engine program, lists the input files the
// model's packages need with a Generate tick per file, and on OK writes them
// while its progress bar and label show which. What differs between them is
// one TransportRunDialog.
#include <cstdint>
#include <functional>
#include <string>

#include "aquon32/core/program_settings.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/mt3d/writer/transport_files.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace aq::forms {

struct TransportRunDialog {
  const char* object_name;  // "AboutRunningMT3D"
  const char* caption;      // "Run MT3D/MT3D96"
  const TransportEngine& engine;  // its name is in the controls' names and texts
  long help_context;
  TransportRunTable& table;
  std::string ProgramSettings::*program;
  std::int16_t FlowRunState::*start;
  // Load's rows of the table.
  std::function<void()> load;
  // The driver, then what follows a generation that went through.
  std::function<WriteResult(const TransportInput&)> generate;
  std::function<void()> after;
};

class TransportRunForm : public FlowForm, public WriterProgress {
  Q_OBJECT

 public:
  TransportRunForm(TransportRunDialog dialog, QWidget* parent);
  ~TransportRunForm() override;
  GridTable* table() const { return table_; }

  void set_caption(const std::string& caption) override;
  void set_meter(float percent) override;

 protected:
  void ok() override;

 private:
  void choose_program();

  TransportRunDialog dialog_;
  int RunMode_;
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

class AboutRunningMT3D : public TransportRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningMT3D(QWidget* parent = nullptr);
};

class AboutRunningMT3DMS : public TransportRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningMT3DMS(QWidget* parent = nullptr);
};

// Show the dialogs modally; true when they closed with OK.
bool Run_AboutRunningMT3D(QWidget* parent);
bool Run_AboutRunningMT3DMS(QWidget* parent);

}  // namespace aq::forms
