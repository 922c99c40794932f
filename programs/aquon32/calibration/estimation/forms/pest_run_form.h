#pragma once
// `AboutRunningPEST`: the PEST run dialog. Beside the MODFLOW run dialog's
// version, program and file table it has the PEST program and the PESTCHEK
// option; its table names each package's template beside the package file.
// On OK it checks the programs (when PEST is to be started), keeps changed
// settings and hands over to the PEST generation.
#include <functional>

#include "aquon32/flow_writer/forms/run_forms.h"

namespace aq::forms {

class AboutRunningPEST : public FlowRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningPEST(QWidget* parent = nullptr);
  void reject() override;

 protected:
  void ok() override;

 private:
  void choose_pest();

  QLineEdit* pest_path_ = nullptr;
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QCheckBox* pestchek_ = nullptr;
  QCheckBox* check_model_ = nullptr;
};

// The PEST generation of the open model that OK starts once its checks
// passed; true when the control file's check refused the run.
bool Generate_Open_Model_Pest_Files();
// What OK runs: the generation above (a test puts a stand-in here and the
// generation back after).
extern std::function<bool()> Generate_Pest_Files_Hook;

// Shows the dialog modally; true when it closed with OK.
bool Run_AboutRunningPEST(QWidget* parent);

}  // namespace aq::forms
