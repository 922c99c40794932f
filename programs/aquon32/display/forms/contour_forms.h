#pragma once
// The contour settings dialogs: Label Format, Contour Levels, Contour Labels
// and Color Spectrum. Each sets its cancel flag to -1 when it opens and to 0
// at a successful OK; controls are named as the dialogs name them.
#include <array>
#include <cstdint>

#include "aquon32/display/contour_dialogs.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"

class QPushButton;
class QRadioButton;

namespace aq::forms {

// The pathline program passes its own label settings and rules.
class labelFormat final : public FlowForm {
 public:
  explicit labelFormat(QWidget* parent = nullptr);
  labelFormat(ContourLabelSettings& labels, const ContourDialogRules& rules, QWidget* parent = nullptr);
  QRadioButton* Option1(int i) const { return option1_.at(std::size_t(i)); }
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }
  QPushButton* Command1(int i) const;

 protected:
  void ok() override;

 private:
  std::array<QRadioButton*, 2> option1_{};
  ContourLabelSettings& labels_;
  ContourDialogRules rules_;
};

// Opens on the range of the contoured value set; the pathline program
// passes the three texts it opens with and its rules.
class ContourLevels final : public FlowForm {
 public:
  explicit ContourLevels(QWidget* parent = nullptr);
  ContourLevels(const std::array<std::string, 3>& texts, const ContourDialogRules& rules, QWidget* parent = nullptr);
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }

 protected:
  void ok() override;

 private:
  ContourDialogRules rules_;
};

// The first labelled line lies within the level count of the contour
// table, or of the count and rules the pathline program passes.
class ContourLabels final : public FlowForm {
 public:
  explicit ContourLabels(QWidget* parent = nullptr);
  ContourLabels(int count, const ContourDialogRules& rules, QWidget* parent = nullptr);
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }

 protected:
  void ok() override;

 private:
  int count_;
  ContourDialogRules rules_;
};

// The colour ramp of ContourDialogs.SpectrumTarget; reports through
// Dialogs.DialogCancelled.
// The pathline program's `ContourColors` opens on the two colours it passes,
// reports through ContourDialogs, has no Help and leaves the chosen colours
// in colour(0) and colour(1).
class ColorSpecturm final : public FlowForm {
 public:
  explicit ColorSpecturm(QWidget* parent = nullptr);
  ColorSpecturm(const std::array<std::int32_t, 2>& colours, QWidget* parent = nullptr);
  QPushButton* CmdBtn1(int i) const { return cmdbtn1_.at(std::size_t(i)); }
  std::int32_t colour(int i) const { return colours_.at(std::size_t(i)); }

 protected:
  void ok() override;

 private:
  void build(const std::array<std::int32_t, 2>& colours);
  void show_colour(int i);
  std::array<QPushButton*, 2> cmdbtn1_{};
  std::array<std::int32_t, 2> colours_{};
  bool into_model_ = true;
};

// Shows each dialog modally; true when it was cancelled.
bool Run_Label_Format(QWidget* parent);
bool Run_Contour_Levels(QWidget* parent);
bool Run_Contour_Labels(QWidget* parent);
bool Run_Color_Spectrum(QWidget* parent, int target);

}  // namespace aq::forms
