#pragma once
// The contour settings dialogs: Label Format, Contour Levels, Contour Labels
// and Color Spectrum. Each sets its cancel flag to -1 when it opens and to 0
// at a successful OK; controls are named as the dialogs name them.
#include <array>
#include <cstdint>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QPushButton;
class QRadioButton;

namespace aq::forms {

class labelFormat final : public FlowForm {
 public:
  explicit labelFormat(QWidget* parent = nullptr);
  QRadioButton* Option1(int i) const { return option1_.at(std::size_t(i)); }
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }
  QPushButton* Command1(int i) const;

 protected:
  void ok() override;

 private:
  std::array<QRadioButton*, 2> option1_{};
};

class ContourLevels final : public FlowForm {
 public:
  explicit ContourLevels(QWidget* parent = nullptr);
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }

 protected:
  void ok() override;
};

class ContourLabels final : public FlowForm {
 public:
  explicit ContourLabels(QWidget* parent = nullptr);
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }

 protected:
  void ok() override;
};

// The colour ramp of ContourDialogs.SpectrumTarget; reports through
// Dialogs.DialogCancelled.
class ColorSpecturm final : public FlowForm {
 public:
  explicit ColorSpecturm(QWidget* parent = nullptr);
  QPushButton* CmdBtn1(int i) const { return cmdbtn1_.at(std::size_t(i)); }
  std::int32_t colour(int i) const { return colours_.at(std::size_t(i)); }

 protected:
  void ok() override;

 private:
  void show_colour(int i);
  std::array<QPushButton*, 2> cmdbtn1_{};
  std::array<std::int32_t, 2> colours_{};
};

// Shows each dialog modally; true when it was cancelled.
bool Run_Label_Format(QWidget* parent);
bool Run_Contour_Levels(QWidget* parent);
bool Run_Contour_Labels(QWidget* parent);
bool Run_Color_Spectrum(QWidget* parent, int target);

}  // namespace aq::forms
