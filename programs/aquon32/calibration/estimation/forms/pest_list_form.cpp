/*
 * Shows the process-wide PestList in four grids and a page of check boxes, and edits it in place.
 * The grids hold callbacks instead of data: they fetch cell texts from PestList and pass each edit
 * to a function that accepts or refuses it. The check boxes are gathered on OK. Opening loads the
 * working copy before the grids get their rows, and OK takes the open edits and options, checks
 * the tied parameters and saves, closing only when all of that succeeded.
 */
#include "aquon32/calibration/estimation/forms/pest_list_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/calibration/estimation/forms/list_form_parts.h"
#include "aquon32/calibration/estimation/pest_list_edit.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/zones.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/ui.h"
#include "platform_widgets/fit_to_text.h"

namespace fs = std::filesystem;

namespace aq::forms {

namespace {

template <std::size_t N>
QStringList items(const std::array<const char*, N>& texts) {
  QStringList list;
  for (const char* t : texts) list << t;
  return list;
}

// The position ties everything together: caption i belongs to the check box PestOutput_i and to
// ticked[i] in PestOptions. Reordering the captions alone would attach them to the wrong options.
constexpr const char* kOptionCaptions[5] = {
    "Write covariance matrix", "Write correlation coefficient matrix", "Write normalised eigenvector matrix",
    "Save data for a possible restart", "Include decimal point even if redundant"};

// The dialog opens showing every column of its tables and this many rows.
constexpr int kRowsInView = 15;

}  // namespace

Pest_list::Pest_list(fs::path workingCopy, QWidget* parent)
    : FlowForm("List of Calibration Parameters (PEST)", 68, &Dialogs.DialogCancelled, parent),
      working_copy_(std::move(workingCopy)) {
  setObjectName("Pest_list");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  layout->addWidget(tabs_);
  using Kind = GridTable::CellKind;
  // Turns a CellVerdict into messages and into the bool that a commit callback returns. The
  // callbacks capture it by value because they run long after this constructor's locals are gone;
  // the copy holds only the dialog's pointer.
  auto verdict = [this](const CellVerdict& v) { return report(v.taken, v.error, v.information); };

  // Parameters.
  {
    std::vector<GridTable::Column> columns;
    for (int c = 0; c < kParColumns; ++c) {
      // Each column starts as a number column, and the tests below change the kind of the special
      // ones. The list columns keep their caption and take their choices from a fixed table of
      // texts.
      GridTable::Column col{kPestParameterCaptions[static_cast<std::size_t>(c)], Kind::Number, {}};
      if (c == kParNumber) col.kind = Kind::Fixed;
      if (c == kParActive) col.kind = Kind::Box;
      if (c == kPARTRANS) col = {col.caption, Kind::List, items(kPartransTexts)};
      if (c == kPARCHGLIM) col = {col.caption, Kind::List, items(kParchglimTexts)};
      columns.push_back(col);
    }
    GridTable::Source s;
    // Grid rows count from 0 and the entries of PestList from 1, so grid row 0 shows parameter 1.
    // The callbacks of all four grids make the same shift.
    s.text = [](int row, int column) { return to_q(Pest_Parameter_Cell_Text(PestList, row + 1, column)); };
    s.checked = [](int row, int) { return PestList.Parameters[static_cast<std::size_t>(row + 1)].Active != 0; };
    s.commit = [verdict](int row, int column, const QString& text) {
      return verdict(Take_Pest_Parameter_Cell(PestList, row + 1, column, from_q(text)));
    };
    // Switching a parameter can be refused. The returned text is the reason, and an empty text
    // means that the switch was made.
    s.toggle = [this](int row, int) {
      const std::string refusal = Toggle_Pest_Parameter(PestList, row + 1);
      if (!refusal.empty()) report(false, refusal, {});
    };
    tables_[0] = new GridTable(columns, s, tabs_);
  }
  // Group definitions.
  {
    std::vector<GridTable::Column> columns;
    for (int c = 0; c < kGroupColumns; ++c) {
      GridTable::Column col{kPestGroupCaptions[static_cast<std::size_t>(c)], Kind::Number, {}};
      if (c == kGroupNumber) col.kind = Kind::Fixed;
      if (c == kINCTYP) col = {col.caption, Kind::List, items(kInctypTexts)};
      if (c == kFORCEN) col = {col.caption, Kind::List, items(kForcenTexts)};
      if (c == kDERMTHD) col = {col.caption, Kind::List, items(kDermthdTexts)};
      columns.push_back(col);
    }
    // No column of this table is a box, so the source needs neither checked nor toggle.
    GridTable::Source s;
    s.text = [](int row, int column) { return to_q(Pest_Group_Cell_Text(PestList, row + 1, column)); };
    s.commit = [verdict](int row, int column, const QString& text) {
      return verdict(Take_Pest_Group_Cell(PestList, row + 1, column, from_q(text)));
    };
    tables_[1] = new GridTable(columns, s, tabs_);
  }
  // Prior information.
  {
    std::vector<GridTable::Column> columns{{kPriorCaptions[0], Kind::Fixed, {}},
                                           {kPriorCaptions[1], Kind::Box, {}},
                                           {kPriorCaptions[2], Kind::Number, {}}};
    GridTable::Source s;
    s.text = [](int row, int column) { return to_q(Prior_Cell_Text(PestList.Priors, row + 1, column)); };
    s.checked = [](int row, int) { return PestList.Priors[static_cast<std::size_t>(row + 1)].Active != 0; };
    s.commit = [verdict](int row, int column, const QString& text) {
      return verdict(Take_Prior_Cell(PestList.Priors, row + 1, column, from_q(text)));
    };
    // Unlike a parameter's switch, this one has no refusal to report.
    s.toggle = [](int row, int) { Toggle_Prior(PestList.Priors, row + 1); };
    tables_[2] = new GridTable(columns, s, tabs_);
  }
  // Control data.
  {
    std::vector<GridTable::Column> columns{{"Control Data", Kind::Fixed, {}}, {"Value", Kind::Number, {}}};
    GridTable::Source s;
    // Each control item is a row of its own, with its name in column 0 and its value in column 1.
    // Column 0 is fixed, so commit can ignore the column it is given.
    s.text = [](int row, int column) {
      return column == 0 ? QString(Pest_Control_Name(row + 1))
                         : to_q(number_text(Pest_Control_Value(PestList.Control, row + 1)));
    };
    s.commit = [verdict](int row, int, const QString& text) {
      return verdict(Take_Pest_Control_Value(PestList.Control, row + 1, from_q(text)));
    };
    tables_[3] = new GridTable(columns, s, tabs_);
  }
  // The captions must stay in the order in which tables_ was filled. The options page is added
  // last and gets tab index 4.
  const char* captions[4] = {"Parameters", "Group Definitions", "Prior Information", "Control Data"};
  for (int t = 0; t < 4; ++t) {
    tables_[static_cast<std::size_t>(t)]->setObjectName(QString("TDBGrid%1").arg(t + 1));
    tables_[static_cast<std::size_t>(t)]->set_rows_in_view(kRowsInView);
    tabs_->addTab(tables_[static_cast<std::size_t>(t)], captions[t]);
  }
  // Options.
  auto* page = new QWidget(tabs_);
  auto* page_layout = new QVBoxLayout(page);
  auto* frame = new QGroupBox("Execution/Output Options", page);
  auto* frame_layout = new QVBoxLayout(frame);
  for (int i = 0; i < 5; ++i) {
    options_[static_cast<std::size_t>(i)] = new QCheckBox(kOptionCaptions[i], frame);
    options_[static_cast<std::size_t>(i)]->setObjectName(QString("PestOutput_%1").arg(i));
    frame_layout->addWidget(options_[static_cast<std::size_t>(i)]);
  }
  page_layout->addWidget(frame);
  page_layout->addStretch();
  tabs_->addTab(page, "Options");

  // The indexes are those that Add_List_Buttons assigns; default stands for 4, "Load...".
  ok_button_ = Add_List_Buttons(this, layout, [this](int i) {
    switch (i) {
      case 0: ok(); break;
      case 1: reject(); break;
      case 2: help(); break;
      case 3: save_file(); break;
      default: load_file();
    }
  });

  // Opening: the working copy read, the rows given, the zone's parameter
  // made the current row.
  std::error_code ec;
  // The error_code form of exists() does not throw. Without a working copy PestList stays as it is
  // in memory, and a failed load is reported but does not keep the dialog from opening.
  if (fs::exists(working_copy_, ec)) {
    const std::string problem = Load_Pest_List(PestList, working_copy_);
    if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
  }
  // The row counts are fixed sizes of the list, which is why load_file() only has to redisplay the
  // grids.
  tables_[0]->set_rows(PestParameters::kParameters);
  tables_[1]->set_rows(PestParameters::kGroups);
  tables_[2]->set_rows(PestParameters::kPriors);
  tables_[3]->set_rows(kPestControlItems);
  float zone_value = 0;
  // The range test protects the array index. Without a valid selected zone the search below runs
  // with the value 0.
  if (CurrentZones.SelectedZone >= 1 && CurrentZones.SelectedZone <= kMaxZones)
    zone_value = CurrentZones.Zones[static_cast<std::size_t>(CurrentZones.SelectedZone)].Value;
  const int current = Pest_Row_For_Zone(zone_value);
  // Pest_Row_For_Zone counts from 1: a result of 7 makes grid row 6 the current one.
  tables_[0]->setCurrentCell(current - 1, kParActive);
  tables_[0]->scrollToItem(tables_[0]->item(current - 1, kParActive));
  show_options();
  resize(platform::Size_On_Screen(*this, sizeHint()));
}

bool Pest_list::report(bool taken, const std::string& error, const std::string& information) {
  return Show_Cell_Verdict(taken, error, information);
}

void Pest_list::show_options() {
  // The ticks are derived from the control data, so this must run again whenever PestList has been
  // loaded.
  const PestOptions o = Pest_Options_Of(PestList.Control);
  for (std::size_t i = 0; i < options_.size(); ++i) options_[i]->setChecked(o.ticked[i]);
}

void Pest_list::ok() {
  // An edit still open in a grid has to reach PestList first, or the check and the save below
  // would work on the old value.
  for (GridTable* t : tables_) t->commit_pending();
  PestOptions o;
  for (std::size_t i = 0; i < options_.size(); ++i) o.ticked[i] = options_[i]->isChecked();
  Take_Pest_Options(PestList.Control, o);
  // The result is a row counted from 1, with 0 for none found. For row 5 the first tab comes
  // forward with grid row 4 current in its PARTIED column, and the dialog stays open for the
  // correction.
  if (const int row = First_Tied_To_Tied_Or_Fixed(PestList)) {
    report(false, "The 'parent parameter' must not be a tied or fixed parameter.", {});
    tabs_->setCurrentIndex(0);
    tables_[0]->setCurrentCell(row - 1, kPARTIED);
    tables_[0]->setFocus();
    return;
  }
  const std::string problem = Save_Pest_List(PestList, working_copy_);
  if (!problem.empty()) {
    // The list stays open: nothing the user typed is lost.
    Show_List_Message(problem, platform::Icon::Exclamation);
    return;
  }
  confirm();
}

void Pest_list::load_file() {
  const auto choice = Choose_List_File(false, "PEST Parameter list", "pes");
  if (!choice) return;
  // The chosen file goes into the list in memory only; the working copy changes when ok() saves.
  const std::string problem = Load_Pest_List(PestList, choice->path);
  if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
  // The refresh also follows a reported problem, so the grids and check boxes show whatever
  // PestList holds by then.
  for (GridTable* t : tables_) t->redisplay();
  show_options();
}

void Pest_list::save_file() {
  const auto choice = Choose_List_File(true, "PEST Parameter list", "pes");
  if (!choice) return;
  // Writes to the chosen path and leaves the dialog open; working_copy_ stays the target of OK.
  const std::string problem = Save_Pest_List(PestList, choice->path);
  if (!problem.empty()) Show_List_Message(problem, platform::Icon::Exclamation);
}

// Help topics follow the tab order: Parameters at index 0 asks for 68, Options at index 4 for 72.
// Moving a tab changes the topic it opens.
void Pest_list::help() { Show_Dialog_Help(68 + tabs_->currentIndex()); }

bool Run_Pest_list(QWidget* parent, const fs::path& workingCopy) {
  Pest_list form(workingCopy, parent);
  form.exec();
  // The answer comes from the flag whose address the constructor gave to FlowForm, not from
  // exec(). True means cancelled, the reverse of Run_New_Label.
  return Dialogs.DialogCancelled != 0;
}

}  // namespace aq::forms
