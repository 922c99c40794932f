#pragma once
// The solver, output control and wetting dialogs: `SIP`, `SSOR1_Form`,
// `PCG2_Form`, `de45_form`, `Output_Control` and `Wetdry_Dialog`.
#include <filesystem>
#include <vector>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace aq::forms {

class SIP : public FlowForm {
  Q_OBJECT
 public:
  explicit SIP(QWidget* parent = nullptr);
 protected:
  void ok() override;
};

class SSOR1_Form : public FlowForm {
  Q_OBJECT
 public:
  explicit SSOR1_Form(QWidget* parent = nullptr);
 protected:
  void ok() override;
};

class PCG2_Form : public FlowForm {
  Q_OBJECT
 public:
  explicit PCG2_Form(QWidget* parent = nullptr);
 protected:
  void ok() override;
 private:
  void method_clicked(int index);
  std::vector<QRadioButton*> method_, print_;
  QCheckBox* check_g_ = nullptr;
  QLabel* relax_label_ = nullptr;
};

class de45_form : public FlowForm {
  Q_OBJECT
 public:
  explicit de45_form(QWidget* parent = nullptr);
 protected:
  void ok() override;
 private:
  std::vector<QRadioButton*> print_, problem_;
};

class Output_Control : public FlowForm {
  Q_OBJECT
 public:
  explicit Output_Control(QWidget* parent = nullptr);
 protected:
  void ok() override;
 private:
  std::vector<QCheckBox*> terms_;
};

class Wetdry_Dialog : public FlowForm {
  Q_OBJECT
 public:
  explicit Wetdry_Dialog(const std::filesystem::path& model_base, QWidget* parent = nullptr);
 protected:
  void ok() override;
 private:
  std::filesystem::path model_base_;
  std::vector<QRadioButton*> equation_;
};

// The menu commands' entries, shown modally: true when OK stored the
// settings (the dialog's cancel flag 0). The solver dialogs have written
// their model-file section; the output control settings reach the model file
// with the command's full write; the wetting dialog has written the model
// file and the wetting file.
bool Run_SIP(QWidget* parent);
bool Run_SSOR1(QWidget* parent);
bool Run_PCG2(QWidget* parent);
bool Run_DE45(QWidget* parent);
bool Run_Output_Control(QWidget* parent);
bool Run_Wetdry(QWidget* parent, const std::filesystem::path& model_base);

}  // namespace aq::forms
