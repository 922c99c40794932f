/*
 * Builds four small dialogs for contour settings: label format, level range, labelled lines and
 * the two end colours of a spectrum. Most have one constructor that takes its start values from
 * the model or session and another that takes them from the caller together with rules for the
 * checks. OK reads the boxes by index, runs the checks and stores the result before confirming; a
 * refusal returns with the dialog still open. The Run functions show a dialog modally and report
 * cancellation through the shared flag whose address the dialog gave to FlowForm.
 */
#include "aquon32/display/forms/contour_forms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/display/contour_dialogs.h"
#include "aquon32/worksheet/editor_session.h"
#include "platform/help.h"
#include "platform/ui.h"

namespace aq::forms {

namespace {

// Help contexts of the colour ramp: the contour colours and the
// search-and-modify colours.
constexpr long kContourColoursHelp = 80;
constexpr long kTraceColoursHelp = 79;

// Looks the buttons up by their first names, so it must run after add_buttons, and later lookups
// need the new names. A null help name hides the Help button, for dialogs without a topic.
void name_buttons(QDialog* d, const char* ok, const char* cancel, const char* help) {
  if (auto* b = d->findChild<QPushButton*>("OK")) b->setObjectName(ok);
  if (auto* b = d->findChild<QPushButton*>("Cancel")) b->setObjectName(cancel);
  if (auto* b = d->findChild<QPushButton*>("Help_Button")) {
    if (help) b->setObjectName(help);
    else b->hide();
  }
}

}  // namespace

labelFormat::labelFormat(QWidget* parent) : labelFormat(Model.CONTOURS, {}, parent) {}

labelFormat::labelFormat(ContourLabelSettings& labels, const ContourDialogRules& rules, QWidget* parent)
    : FlowForm("Label Format", 0, &ContourDialogs.ContourDialogCancelled, parent), labels_(labels), rules_(rules) {
  setObjectName("labelFormat");
  auto* layout = new QVBoxLayout(this);
  auto* styles = new QHBoxLayout;
  option1_[0] = new QRadioButton("Fixed", this);
  option1_[0]->setObjectName("Option1_0");
  option1_[1] = new QRadioButton("Exponential", this);
  option1_[1]->setObjectName("Option1_1");
  styles->addWidget(option1_[0]);
  styles->addWidget(option1_[1]);
  layout->addLayout(styles);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // The order of these add_box calls fixes the indexes used by fill and text_of: 0 digits, 1
  // prefix, 2 suffix. One character is allowed here, so no more than 9 decimals can be typed.
  add_box(form, "Text1_0", "Decimal digits:")->setMaxLength(1);
  add_box(form, "Text1_1", "Prefix:");
  add_box(form, "Text1_2", "Suffix:");
  add_buttons(layout);
  name_buttons(this, "Command1_0", "Command1_1", nullptr);
  // A style from a model file other than the two shown opens on "Fixed".
  option1_[labels.LabelStyle == 1 ? 1 : 0]->setChecked(true);
  fill({std::to_string(labels.Decimal), labels.LabelPrefix, labels.LabelSuffix});
}

QPushButton* labelFormat::Command1(int i) const {
  // Index 0 is the OK button; any other index gives Cancel.
  return findChild<QPushButton*>(i == 0 ? "Command1_0" : "Command1_1");
}

void labelFormat::ok() {
  LabelFormatEntry entry{option1_[1]->isChecked() ? 1 : 0, text_of(0), text_of(1), text_of(2)};
  // Under this rule the style is taken over before the checks, so it stays changed even if the
  // digits are then refused and the user cancels. Otherwise style and texts are stored together
  // after the checks.
  if (rules_.style_stored_first) labels_.LabelStyle = static_cast<std::int16_t>(entry.style);
  if (!passes(Label_Format_Check(entry, rules_))) return;
  Store_Label_Format(entry, labels_);
  confirm();
}

namespace {

// The range of the value set the contours are drawn of.
std::array<std::string, 3> contoured_range_texts() {
  // The boundary arrays are handed over only while the Ibound menu cell is on; otherwise the range
  // is taken with a null pointer in their place.
  const BoundaryLayers* ibound = Is_On(Model.Record.MenuState, cells::Ibound) ? &EditBoundaries : nullptr;
  ValueRange range;
  // Value sets count from 1. With none selected, or a number beyond the loaded sets, the texts
  // come from the initial limits of ValueRange. Inactive cells are left out only when
  // RangeIgnoreInactive is exactly 1.
  if (Contours.ContourValueSet >= 1 && Contours.ContourValueSet <= Editor.LayerValues.sets)
    range = Get_Layer_Value_Range(Editor.LayerValues, Contours.ContourValueSet, Contours.RangeIgnoreInactive == 1,
                                  ibound, Model.OPTIONS);
  return Contour_Levels_Texts(range.min, range.max);
}

}  // namespace

ContourLevels::ContourLevels(QWidget* parent) : ContourLevels(contoured_range_texts(), {}, parent) {}

ContourLevels::ContourLevels(const std::array<std::string, 3>& texts, const ContourDialogRules& rules,
                             QWidget* parent)
    : FlowForm("Contour Levels", 0, &ContourDialogs.ContourDialogCancelled, parent), rules_(rules) {
  setObjectName("ContourLevels");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  add_box(form, "Text1_0", "Minimum=");
  add_box(form, "Text1_1", "Maximum=");
  add_box(form, "Text1_2", "Interval=");
  add_buttons(layout);
  name_buttons(this, "Command1_0", "Command1_1", nullptr);
  fill({texts[0], texts[1], texts[2]});
}

void ContourLevels::ok() {
  const std::array<std::string, 3> texts = {text_of(0), text_of(1), text_of(2)};
  // Where the checks refuse unreadable boxes, each such box beeps first.
  if (rules_.unreadable_refused_by_checks) {
    // The focus moves with each box, so with several unreadable ones it rests on the last of the
    // list when the checks below run.
    for (int i : Unreadable_Level_Boxes(texts)) {
      platform::ui().beep();
      fields_[std::size_t(i)]->setFocus();
    }
  }
  LevelRange range;
  // The check fills range, and the shared limits are written only after it passes, so a refused
  // entry leaves the earlier minimum, maximum and interval in place.
  if (!passes(Contour_Levels_Check(texts, range, rules_))) return;
  ContourDialogs.LevelMinimum = range.minimum;
  ContourDialogs.LevelMaximum = range.maximum;
  ContourDialogs.LevelInterval = range.interval;
  confirm();
}

// The number of contour levels at opening time is kept in count_ and later given to the check,
// along with the two boxes.
ContourLabels::ContourLabels(QWidget* parent) : ContourLabels(Contours.ContourLevelCount(), {}, parent) {}

ContourLabels::ContourLabels(int count, const ContourDialogRules& rules, QWidget* parent)
    : FlowForm("Contour Labels", 0, &ContourDialogs.ContourDialogCancelled, parent), count_(count), rules_(rules) {
  setObjectName("ContourLabels");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  add_box(form, "Text1_0", "First labeled contour line:", "1");
  add_box(form, "Text1_1", "Labeled line frequency:", "1");
  add_buttons(layout);
  name_buttons(this, "Command1_0", "Command1_1", nullptr);
}

void ContourLabels::ok() {
  std::int16_t first = 1, frequency = 1;
  // The check writes into locals first. ContourDialogs therefore changes only on an accepted
  // entry, and a caller should read it after Run_Contour_Labels has returned false.
  if (!passes(Contour_Labels_Check({text_of(0), text_of(1)}, count_, first, frequency, rules_))) return;
  ContourDialogs.FirstLabeledLine = first;
  ContourDialogs.LabelFrequency = frequency;
  confirm();
}

// The form that works on the model. ContourDialogs.SpectrumTarget selects the pair of colours and
// must be set before construction; ok() reads it again to decide where to store, so it must not
// change while the dialog is open.
ColorSpecturm::ColorSpecturm(QWidget* parent)
    : FlowForm("Color Spectrum", 0, &Dialogs.DialogCancelled, parent) {
  setObjectName("ColorSpecturm");
  const int target = ContourDialogs.SpectrumTarget;
  const bool known = target >= 0 && target <= 2;
  const auto colours = Spectrum_Colours(target, Model.COLOR);
  // A target outside 0..2 has no pair of its own, so both buttons open white.
  build({known ? colours[0] : 0xFFFFFF, known ? colours[1] : 0xFFFFFF});
  name_buttons(this, "Command1_0", "Command1_1", "Command1_2");
  // Help shows the topic, then the dialog closes as if cancelled.
  if (auto* help = findChild<QPushButton*>("Command1_2")) {
    // Drops the handler the button already has, or a click would run that as well as the one
    // connected below. The lookup works only because name_buttons has just given the button this
    // name.
    help->disconnect();
    connect(help, &QPushButton::clicked, this, [this, target] {
      if (target == 0 || target == 1) Show_Dialog_Help(kContourColoursHelp);
      else if (target == 2) Show_Dialog_Help(kTraceColoursHelp);
      // Any non-zero value counts as cancelled, so Run_Color_Spectrum returns true. As ok() is not
      // run, colours picked before pressing Help are not stored.
      Dialogs.DialogCancelled = -1;
      reject();
    });
  }
}

// The form for a caller with its own colours. With into_model_ false, OK leaves Model.COLOR alone
// and the choice stays in colours_; cancellation is reported through the contour dialogs' flag,
// not the general one.
ColorSpecturm::ColorSpecturm(const std::array<std::int32_t, 2>& colours, QWidget* parent)
    : FlowForm("Color Spectrum", 0, &ContourDialogs.ContourDialogCancelled, parent), into_model_(false) {
  setObjectName("ContourColors");
  build(colours);
  name_buttons(this, "Command1_0", "Command1_1", nullptr);
}

void ColorSpecturm::build(const std::array<std::int32_t, 2>& colours) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const char* captions[2] = {"Minimum Color", "Maximum Color"};
  for (int i = 0; i < 2; ++i) {
    cmdbtn1_[std::size_t(i)] = new QPushButton(this);
    cmdbtn1_[std::size_t(i)]->setObjectName(i == 0 ? "CmdBtn1_0" : "CmdBtn1_1");
    form->addRow(captions[i], cmdbtn1_[std::size_t(i)]);
    colours_[std::size_t(i)] = colours[std::size_t(i)];
    show_colour(i);
    // A picked colour goes into colours_ and onto the button only, so cancelling the form leaves
    // the model as it was. Closing the colour picker without a choice keeps the previous colour.
    connect(cmdbtn1_[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
      const auto chosen = platform::ui().colour_dialog(colours_[std::size_t(i)]);
      if (!chosen) return;
      colours_[std::size_t(i)] = *chosen;
      show_colour(i);
    });
  }
  add_buttons(layout);
}

void ColorSpecturm::show_colour(int i) {
  const std::int32_t c = colours_[std::size_t(i)];
  // The colour number holds red in its lowest byte, then green, then blue, the reverse of the
  // usual web order. So 0x0000FF gives rgb(255, 0, 0), red, and 0xFF8000 gives rgb(0, 128, 255).
  cmdbtn1_[std::size_t(i)]->setStyleSheet(
      QString("background-color: rgb(%1, %2, %3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
}

void ColorSpecturm::ok() {
  if (into_model_) Store_Spectrum_Colours(ContourDialogs.SpectrumTarget, colours_[0], colours_[1], Model.COLOR);
  confirm();
}

bool Run_Label_Format(QWidget* parent) {
  labelFormat d(parent);
  d.exec();
  return ContourDialogs.ContourDialogCancelled != 0;
}

bool Run_Contour_Levels(QWidget* parent) {
  ContourLevels d(parent);
  d.exec();
  return ContourDialogs.ContourDialogCancelled != 0;
}

bool Run_Contour_Labels(QWidget* parent) {
  ContourLabels d(parent);
  d.exec();
  return ContourDialogs.ContourDialogCancelled != 0;
}

bool Run_Color_Spectrum(QWidget* parent, int target) {
  // Has to come before the dialog is constructed, because the constructor picks the colours and
  // the help topic from it.
  ContourDialogs.SpectrumTarget = static_cast<std::int16_t>(target);
  ColorSpecturm d(parent);
  d.exec();
  // Reads the general flag, unlike the three functions above, because the constructor used here
  // passes that one to FlowForm.
  return Dialogs.DialogCancelled != 0;
}

}  // namespace aq::forms
