#pragma once
// `AboutRunningUcode`: the UCODE run dialog. Beside the MODFLOW run dialog's
// version, program and file table it has the inverse code (the UCODE driver
// program); its table names each package's template beside the package
// file. On OK it checks the programs (when UCODE is to be started), keeps
// changed settings and hands over to the UCODE generation.
#include <functional>

#include "aquon32/flow_writer/forms/run_forms.h"

namespace aq::forms {

class AboutRunningUcode : public FlowRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningUcode(QWidget* parent = nullptr);
  void reject() override;

 protected:
  void ok() override;

 private:
  void choose_inverse_code();

  QLineEdit* ucode_path_ = nullptr;
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QCheckBox* check_model_ = nullptr;
};

// The UCODE generation of the open model that OK starts once its checks
// passed.
void Generate_Open_Model_Ucode_Files();
// What OK runs: the generation above (a test puts a stand-in here and the
// generation back after).
extern std::function<void()> Generate_Ucode_Files_Hook;

// Shows the dialog modally; true when it closed with OK.
bool Run_AboutRunningUcode(QWidget* parent);

}  // namespace aq::forms
