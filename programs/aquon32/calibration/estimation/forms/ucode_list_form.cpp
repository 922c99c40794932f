/*
 * Edits the UCODE parameter list held in the global UcodeList through three tables and a set of
 * option controls, and stores it in a file. Table cells read and write UcodeList directly through
 * small callbacks, while the radio buttons and check boxes keep their state in the widgets until
 * ok() gathers it. The constructor builds the widgets, reads the working copy and then fills the
 * controls; load_file() repeats that filling for another file. Accepted cell edits reach memory at
 * once, but the working copy is written in ok() alone.
 */
#include "aquon32/calibration/estimation/forms/ucode_list_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/calibration/estimation/forms/list_form_parts.h"
#include "aquon32/calibration/estimation/ucode_list_edit.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform_widgets/fit_to_text.h"

namespace fs = std::filesystem;

namespace aq::forms {

// All widgets are built before the list is loaded, because show_options() sets the buttons. The
// base class gets the address of Dialogs.DialogCancelled, the variable Run_Ucode_list reads after
// exec().
Ucode_list::Ucode_list(fs::path workingCopy, QWidget* parent)
    : FlowForm("List of Calibration Parameters (UCODE)", 74, &Dialogs.DialogCancelled, parent),
      working_copy_(std::move(workingCopy)) {
  setObjectName("Ucode_list");
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  layout->addWidget(tabs_);
  using Kind = GridTable::CellKind;
  // The commit callbacks outlive this constructor, so each holds its own copy of this function and
  // reaches the list through the global. Capturing a local by reference here would leave it
  // dangling.
  auto verdict = [](const CellVerdict& v) { return Show_Cell_Verdict(v.taken, v.error, v.information); };

  {
    std::vector<GridTable::Column> columns;
    for (int c = 0; c < kUcodeColumns; ++c) {
      Kind kind = c == kUcodeNumber ? Kind::Fixed : (c == kUcodeActive || c == kUcodeLog) ? Kind::Box : Kind::Number;
      columns.push_back({kUcodeParameterCaptions[static_cast<std::size_t>(c)], kind, {}});
    }
    GridTable::Source s;
    // Grid rows count from 0 and the list's records from 1, so the callbacks add 1: the top row,
    // 0, shows parameter 1. The other two tables do the same.
    s.text = [](int row, int column) { return to_q(Ucode_Parameter_Cell_Text(UcodeList, row + 1, column)); };
    // Two columns are boxes, so a column other than kUcodeLog is taken as Active; a further box
    // column would need its own case here and in the column kinds above. A flag counts as set when
    // it is nonzero.
    s.checked = [](int row, int column) {
      const UcodeParameterRecord& r = UcodeList.Parameters[static_cast<std::size_t>(row + 1)];
      return (column == kUcodeLog ? r.LogTransform : r.Active) != 0;
    };
    s.commit = [verdict](int row, int column, const QString& text) {
      return verdict(Take_Ucode_Parameter_Cell(UcodeList, row + 1, column, from_q(text)));
    };
    s.toggle = [](int row, int column) { Toggle_Ucode_Parameter(UcodeList, row + 1, column); };
    tables_[0] = new GridTable(columns, s, tabs_);
  }
  {
    std::vector<GridTable::Column> columns{{kPriorCaptions[0], Kind::Fixed, {}},
                                           {kPriorCaptions[1], Kind::Box, {}},
                                           {kPriorCaptions[2], Kind::Number, {}}};
    GridTable::Source s;
    s.text = [](int row, int column) { return to_q(Prior_Cell_Text(UcodeList.Priors, row + 1, column)); };
    s.checked = [](int row, int) { return UcodeList.Priors[static_cast<std::size_t>(row + 1)].Active != 0; };
    s.commit = [verdict](int row, int column, const QString& text) {
      return verdict(Take_Prior_Cell(UcodeList.Priors, row + 1, column, from_q(text)));
    };
    s.toggle = [](int row, int) { Toggle_Prior(UcodeList.Priors, row + 1); };
    tables_[1] = new GridTable(columns, s, tabs_);
  }
  {
    std::vector<GridTable::Column> columns{{"Control Data", Kind::Fixed, {}}, {"Value", Kind::Number, {}}};
    GridTable::Source s;
    s.text = [](int row, int column) {
      return column == 0 ? QString(Ucode_Control_Title(row + 1)) : to_q(Ucode_Control_Text(UcodeList.Control, row + 1));
    };
    s.commit = [verdict](int row, int, const QString& text) {
      if (row + 1 > kUcodeControlItems) return false;  // the blank rows take nothing
      return verdict(Take_Ucode_Control_Value(UcodeList.Control, row + 1, from_q(text)));
    };
    // The index in tables_ equals the index of the tab that shows the table, 0 to 2. The Options
    // tab, 3, has no table, so table() must not be asked for it.
    tables_[2] = new GridTable(columns, s, tabs_);
  }
  tables_[0]->setObjectName("TDBGrid1");
  tables_[1]->setObjectName("TDBGrid3");
  tables_[2]->setObjectName("TDBGrid4");
  tabs_->addTab(tables_[0], "Parameters");
  tabs_->addTab(tables_[1], "Prior Information");

  auto* control = new QWidget(tabs_);
  auto* control_layout = new QVBoxLayout(control);
  control_layout->addWidget(tables_[2]);
  auto* method = new QGroupBox("Differencing Method:", control);
  auto* method_layout = new QVBoxLayout(method);
  const char* methods[2] = {"Use forward differencing to calculate sensitivities",
                            "Use central differencing to calculate sensitivities"};
  // The button index carries the meaning: 0 is forward, 1 is central, as show_options() and ok()
  // expect. Qt makes radio buttons of one parent exclude each other, so this pair and the scaling
  // buttons need separate group boxes.
  for (int i = 0; i < 2; ++i) {
    differencing_[static_cast<std::size_t>(i)] = new QRadioButton(methods[i], method);
    differencing_[static_cast<std::size_t>(i)]->setObjectName(QString("DifferencingOption_%1").arg(i));
    method_layout->addWidget(differencing_[static_cast<std::size_t>(i)]);
  }
  control_layout->addWidget(method);
  nopt_ = new QCheckBox(
      // Two lines: on one, the box alone would be wider than a small screen.
      "Apply quasi-Newton update when the sum-of-squared, weighted residuals changes less than 0.01\n"
      "over three regression iterations",
      control);
  nopt_->setObjectName("NoptCheck");
  control_layout->addWidget(nopt_);
  tabs_->addTab(control, "Control Data");

  auto* options = new QWidget(tabs_);
  auto* options_layout = new QVBoxLayout(options);
  print_ = new QCheckBox("Print residuals and sensitivities for intermediate iterations", options);
  print_->setObjectName("Print_Intermediate");
  options_layout->addWidget(print_);
  auto* scale = new QGroupBox("Scale Sensivities", options);
  auto* scale_layout = new QVBoxLayout(scale);
  const char* scales[4] = {"No Scaling", "Dimensionless scaled sensitivities are printed. ",
                           "One-Percent scaled sensitivities are printed. ",
                           "Both dimensionless and one-percent scaled sensitivities are printed."};
  // Here i is the scaling code itself, from 0 for none to 3 for both; ok() stores the index of the
  // checked button, so the order of the texts must not change.
  for (int i = 0; i < 4; ++i) {
    scale_[static_cast<std::size_t>(i)] = new QRadioButton(scales[i], scale);
    scale_[static_cast<std::size_t>(i)]->setObjectName(QString("Scale_Sensitivities_%1").arg(i));
    scale_layout->addWidget(scale_[static_cast<std::size_t>(i)]);
  }
  options_layout->addWidget(scale);
  options_layout->addStretch();
  tabs_->addTab(options, "Options");

  // Help follows the open tab: 74 for Parameters, 75 for Prior Information, 76 for Control Data
  // and 77 for Options. Moving a tab therefore changes its help topic.
  ok_button_ = Add_List_Buttons(this, layout, [this](int i) {
    switch (i) {
      case 0: ok(); break;
      case 1: reject(); break;
      case 2: Show_Dialog_Help(74 + tabs_->currentIndex()); break;
      case 3: save_file(); break;
      default: load_file();
    }
  });

  // With the error code overload, a failing lookup does not throw and counts as no file. UcodeList
  // then stays as it is in memory, without a message. A load that reports a problem still lets the
  // dialog open.
  std::error_code ec;
  if (fs::exists(working_copy_, ec)) {
    const std::string problem = Load_Ucode_List(UcodeList, working_copy_);
    if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
  }
  tables_[0]->set_rows(UcodeParameters::kParameters);
  tables_[1]->set_rows(UcodeParameters::kPriors);
  tables_[2]->set_rows(kUcodeControlRows);
  // Widths are measured from the cell contents, so this has to come after the load and the row
  // counts.
  for (GridTable* t : tables_) t->resizeColumnsToContents();
  tables_[0]->setCurrentCell(0, 0);
  show_options();
  resize(platform::Size_On_Screen(*this, sizeHint()));
}

// Carries the control data into the widgets, the reverse of what ok() does. The scale value picks
// one of four buttons and so has to lie in 0..3.
void Ucode_list::show_options() {
  const UcodeOptions o = Ucode_Options_Of(UcodeList.Control);
  differencing_[o.central ? 1 : 0]->setChecked(true);
  nopt_->setChecked(o.nopt);
  scale_[static_cast<std::size_t>(o.scale)]->setChecked(true);
  print_->setChecked(o.print_intermediate);
}

void Ucode_list::ok() {
  // A cell still being edited has not reached UcodeList yet; without this step its text would be
  // missing from the saved file.
  for (GridTable* t : tables_) t->commit_pending();
  UcodeOptions o;
  o.central = differencing_[1]->isChecked();
  o.nopt = nopt_->isChecked();
  // The stored code is the starting value, so it survives if no scaling button is checked. With
  // the third button checked, the loop sets 2.
  o.scale = UcodeList.Control.SCALE_SENSITIVITIES;
  for (int i = 0; i < 4; ++i)
    if (scale_[static_cast<std::size_t>(i)]->isChecked()) o.scale = i;
  o.print_intermediate = print_->isChecked();
  Take_Ucode_Options(UcodeList.Control, o);
  const std::string problem = Save_Ucode_List(UcodeList, working_copy_);
  // A failed save leaves the dialog open with the edits still in memory, so that OK can be tried
  // again.
  if (!problem.empty()) {
    Show_List_Message(problem, platform::Icon::Exclamation);
    return;
  }
  confirm();
}

// Replaces the list in memory but not the working copy. The tables and options are refreshed even
// after a problem was reported, so that the screen shows what UcodeList now holds.
void Ucode_list::load_file() {
  const auto choice = Choose_List_File(false, "UCODE Parameter list", "uco");
  if (!choice) return;
  const std::string problem = Load_Ucode_List(UcodeList, choice->path);
  if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
  for (GridTable* t : tables_) t->redisplay();
  show_options();
}

void Ucode_list::save_file() {
  const auto choice = Choose_List_File(true, "UCODE Parameter list", "uco");
  if (!choice) return;
  const std::string problem = Save_Ucode_List(UcodeList, choice->path);
  if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
}

// True means cancelled here, the opposite sense of Run_AboutRunningUcode.
bool Run_Ucode_list(QWidget* parent, const fs::path& workingCopy) {
  Ucode_list form(workingCopy, parent);
  form.exec();
  return Dialogs.DialogCancelled != 0;
}

}  // namespace aq::forms
