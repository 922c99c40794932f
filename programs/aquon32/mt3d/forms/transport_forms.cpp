/*
 * Builds the dialogs that edit the transport packages' settings: advection, GCG solver, output
 * control, and the layer tables for dispersion and reaction. Each constructor loads stored
 * settings and fills its widgets; grids hold no data of their own but read and write through the
 * text and commit functions of a GridTable::Source. Advection and the layer tables edit global
 * data in place, while the solver and output control work on copies until OK. The OK handlers of
 * the forms with a grid first commit the cell being edited. The Run_ functions show a form modally
 * and read the outcome from Dialogs.DialogCancelled.
 */
#include "aquon32/mt3d/forms/transport_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "platform/events.h"

namespace aq::forms {

namespace {

// Adds a labelled list as one row of the form. The label is handed back through label_widget when
// the caller needs to grey it together with the list.
QComboBox* add_list(QFormLayout* layout, QWidget* owner, const char* name, const QString& label,
                    const QStringList& items, QLabel** label_widget = nullptr) {
  auto* box = new QComboBox(owner);
  box->setObjectName(name);
  box->addItems(items);
  auto* l = new QLabel(label, owner);
  layout->addRow(l, box);
  if (label_widget) *label_widget = l;
  return box;
}

// A cell's value as the table shows it.
QString cell_text(double value) { return to_q(number_text(static_cast<float>(value))); }

void report_problem(FlowForm* form, const std::string& problem) {
  form->refuse(Refuse(-1, problem, kProgramTitle, platform::Icon::Exclamation));
}

}  // namespace

// ------------------------------------------------------------ advection

AdvectionForm::AdvectionForm(bool mt3dms, QWidget* parent)
    : FlowForm(mt3dms ? tr("Advection Package (MT3DMS)") : tr("Advection Package (MTADV1)"), mt3dms ? 60 : 51,
               &Dialogs.DialogCancelled, parent),
      mt3dms_(mt3dms) {
  setObjectName(mt3dms ? "MT3DMS_ADV1" : "MTADV1_Form");
  // Loaded before the widgets are built, since the grid and the lists below take what they show
  // from settings().
  settings() = Load_Advection_Settings(mt3dms, CurrentModel.ModelIniPath);
  auto* top = new QVBoxLayout(this);
  auto* lists = new QFormLayout;
  top->addLayout(lists);
  QStringList schemes{"Upstream Finite Difference Method", "Method of Characteristics (MOC)",
                      "Modified Method of Characteristics (MMOC)", "Hybrid MOC/MMOC (HMOC)"};
  // This gives entry 4, which choose_scheme() treats apart, to the MT3DMS dialog alone.
  if (mt3dms) schemes << "3rd-orderTVD Scheme (ULTIMATE)";
  solution_ = add_list(lists, this, "Solution", tr("Solution Scheme:"), schemes);
  if (mt3dms)
    weighting_ = add_list(lists, this, "weighting", tr("Weighting Scheme:"),
                          {"Upstream weighting", "Central-in-space weighting"}, &weighting_label_);
  tracking_ = add_list(lists, this, "trackingAlgorithm", tr("Particle Tracking Algorithm:"),
                       {"First-order Euler", "Fourth-order Runge-Kutta",
                        "Hybird 1st order Euler and 4th order Runge-Kutta"},
                       &algorithm_label_);
  using K = GridTable::CellKind;
  GridTable::Source source;
  // The rows are worked out from MIXELM at each call, so the grid follows the chosen scheme
  // without a copy that could go stale. A scheme without parameters shows one row holding a
  // notice, which commit refuses to change.
  source.text = [this](int row, int column) {
    const auto rows = Advection_Rows(mt3dms_, settings().MIXELM);
    if (rows.empty()) return column == 0 ? QString(kNoAdvectionParameter) : QString();
    const AdvectionRow& r = rows[static_cast<std::size_t>(row)];
    return column == 0 ? QString(r.caption) : cell_text(Advection_Value(settings(), r.parameter));
  };
  source.commit = [this](int row, int, const QString& text) {
    const auto rows = Advection_Rows(mt3dms_, settings().MIXELM);
    if (rows.empty()) return false;
    const AdvectionRow& r = rows[static_cast<std::size_t>(row)];
    // The row tells whether its parameter is an integer. An empty result means the text was not
    // accepted: the beep sounds and the setting keeps its old value.
    const auto v = Advection_Cell(from_q(text), r.integer);
    if (!v) {
      platform::ui().beep();
      return false;
    }
    Set_Advection_Value(settings(), r.parameter, *v);
    return true;
  };
  table_ = new GridTable({{tr("Parameter"), K::Fixed, {}}, {tr("Value"), K::Number, {}}}, std::move(source), this);
  table_->setObjectName("TDBGrid1");
  table_->setToolTip(tr("Simulation Parameters"));
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  top->addWidget(table_);
  add_buttons(top, "Help");
  resize(560, 420);

  AdvectionSettings& s = settings();
  if (weighting_) {
    // Any nonzero NADVFD shows as central weighting, but a choice by the user stores 0 or 2. A
    // stored 1 therefore selects entry 1 and stays 1 until the user picks from the list.
    weighting_->setCurrentIndex(s.NADVFD == 0 ? 0 : 1);
    connect(weighting_, &QComboBox::activated, this, [this](int entry) { settings().NADVFD = entry == 0 ? 0 : 2; });
  }
  // ITRACK counts from 1 and the list from 0, so 1 to 3 select entries 0 to 2. Any other value
  // shows the third entry; the setting itself changes when the user picks one.
  tracking_->setCurrentIndex(s.ITRACK >= 1 && s.ITRACK <= 3 ? s.ITRACK - 1 : 2);
  connect(tracking_, &QComboBox::activated, this, [this](int entry) {
    settings().ITRACK = static_cast<std::int16_t>(entry + 1);
  });
  connect(solution_, &QComboBox::activated, this, [this](int entry) { choose_scheme(entry); });
  // Called last because it greys the lists and sizes the table, which must exist by then. It also
  // writes the entry's scheme back to MIXELM.
  choose_scheme(Scheme_Entry(mt3dms, s.MIXELM));
}

// Returns a reference into the global Model, so edits in the lists and the grid land there at once
// and not at OK.
AdvectionSettings& AdvectionForm::settings() const { return mt3dms_ ? Model.MT3DMSADV1 : Model.MT3DADV1; }

// Serves both the user's click and the constructor. Setting the index here does not emit
// activated, so the method does not call itself again.
void AdvectionForm::choose_scheme(int entry) {
  solution_->setCurrentIndex(entry);
  settings().MIXELM = static_cast<std::int16_t>(Scheme_Of_Entry(entry));
  // Entries 1 to 3 are the schemes that move particles (MOC, MMOC, HMOC), so tracking applies to
  // them. For entry 0 the weighting list is enabled instead, and for entry 4 neither list is.
  const bool particles = entry >= 1 && entry <= 3;
  algorithm_label_->setEnabled(particles);
  tracking_->setEnabled(particles);
  if (weighting_) {
    weighting_label_->setEnabled(entry == 0);
    weighting_->setEnabled(entry == 0);
  }
  table_->setEnabled(entry != 4);
  const auto rows = Advection_Rows(mt3dms_, settings().MIXELM);
  // The single row stands for the notice that source.text gives when there are no parameters; with
  // zero rows it could not appear.
  table_->set_rows(rows.empty() ? 1 : static_cast<int>(rows.size()));
}

void AdvectionForm::ok() {
  // A value still being typed must reach the settings before they are stored, or the last edit
  // would be missed.
  table_->commit_pending();
  confirm();
  Advection_OK(mt3dms_, CurrentModel.ModelIniPath);
}

// ------------------------------------------------------------ GCG

MT3DMS_GCG1::MT3DMS_GCG1(QWidget* parent)
    : FlowForm(tr("Generalized Conjugate Gradient (GCG)"), 64, &Dialogs.DialogCancelled, parent) {
  setObjectName("MT3DMS_GCG1");
  const GcgSettings s = Load_Gcg_Settings(CurrentModel.ModelIniPath);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);
  preconditioner_ = add_list(form, this, "preconditioner", tr("Preconditioning Method:"),
                             {"Jacobi", "Symmetric SOR", "Modified Incomplete Cholesky"});
  // ISOLVE 1 to 3 maps to entries 0 to 2, and a value outside that range falls back to Jacobi.
  preconditioner_->setCurrentIndex(s.ISOLVE >= 1 && s.ISOLVE <= 3 ? s.ISOLVE - 1 : 0);
  add_box(form, "ValueEdit_0", tr("Max. Number of Outer Iterations (MXITER):"));
  add_box(form, "ValueEdit_1", tr("Max. Number of Inner Iterations (ITER1):"));
  add_box(form, "ValueEdit_2", tr("Relaxation Factor:"));
  add_box(form, "ValueEdit_3", tr("Concentration Closure Criterion:"));
  add_box(form, "ValueEdit_4", tr("Concentration Change Printout Interval:"));
  tensor_ = new QCheckBox(tr("Include full dispersion tensor (memory intensive)"), this);
  tensor_->setObjectName("IncludeDTensor");
  tensor_->setChecked(s.NCRS == 1);
  top->addWidget(tensor_);
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  // The texts go to the boxes by position, so Gcg_Texts() and the add_box calls above must keep
  // the same order.
  fill(Gcg_Texts(s));
}

void MT3DMS_GCG1::ok() {
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back(text_of(i));
  // The check fills a copy, so refused input leaves the Model as it was. Starting from the stored
  // settings keeps the value of any member the check does not set.
  GcgSettings s = Model.MT3DMSGCG1;
  if (!passes(Gcg_OK(texts, preconditioner_->currentIndex(), tensor_->isChecked(), s))) return;
  Store_Gcg(s, CurrentModel.ModelIniPath);
  confirm();
}

// ------------------------------------------------------------ output control

MinMaxInterval::MinMaxInterval(double total_time, QWidget* parent)
    : FlowForm(tr("Output Time"), 0, nullptr, parent) {
  setObjectName("MinMaxInterval");
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);
  add_box(form, "Text1_0", tr("Minimum="));
  add_box(form, "Text1_1", tr("Maximum="));
  add_box(form, "Text1_2", tr("Interval="));
  add_buttons(top, "Help", "Command1_0", "Command1_1");
  // The button is created with the others by add_buttons() and then hidden, as this box is opened
  // with help number 0.
  if (auto* help = findChild<QWidget*>("Help")) help->hide();
  const auto texts = Time_Range_Texts(total_time);
  fill({texts.begin(), texts.end()});
}

void MinMaxInterval::ok() {
  // On success the parsed values are left in the public member range, which the caller reads after
  // exec() returns Accepted. This form gets no cancel flag, so the result of exec() is what tells
  // OK from Cancel.
  if (!passes(Time_Range_OK({text_of(0), text_of(1), text_of(2)}, range))) return;
  accept();
}

MT3D_OC::MT3D_OC(QWidget* parent)
    : FlowForm(tr("Output Control (MT3D, MT3DMS)"), 56, &Dialogs.DialogCancelled, parent) {
  setObjectName("MT3D_OC");
  // Choices and times are held in members of the form, and OK hands them to Output_Control_OK().
  // Until then edits here touch nothing outside the dialog.
  choices_ = Load_Oc_Choices(CurrentModel.ModelIniPath);
  times_ = Read_Output_Times(Output_Times_Path(CurrentModel.base()));
  auto* top = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("SSTab1");
  top->addWidget(tabs);

  auto* terms_page = new QWidget(tabs);
  auto* terms = new QVBoxLayout(terms_page);
  const char* captions[] = {"Concentration (ASCII)",         "Number of particles (ASCII)",
                            "Ratardation factor (ASCII)",    "Dispersion coefficient (ASCII)",
                            "Concentration (unformatted)",   "Cell-by-Cell mass (unformatted, only MT3D96)"};
  // The boxes are created in the order of choices_.terms, so that index i means the same term in
  // terms_, in the object name and in the stored flags.
  for (int i = 0; i < 6; ++i) {
    auto* box = new QCheckBox(tr(captions[i]), terms_page);
    box->setObjectName(QString("Output_Terms_%1").arg(i));
    box->setChecked(choices_.terms[static_cast<std::size_t>(i)]);
    terms_.push_back(box);
  }
  // The display order differs from the index order: the two unformatted outputs, 4 and 5, come
  // first. Rearranging the page means changing this list and not the captions.
  for (int i : {4, 5, 0, 1, 2, 3}) terms->addWidget(terms_[static_cast<std::size_t>(i)]);
  tabs->addTab(terms_page, tr("Output Terms"));

  auto* times_page = new QWidget(tabs);
  auto* times_layout = new QVBoxLayout(times_page);
  auto* nprs_form = new QFormLayout;
  times_layout->addLayout(nprs_form);
  // The boxes count through all pages in the order they are added: 0 is NPRS, 1 CINACT, 2 THKMIN
  // and 3 NPRMAS. The fill() call below, Check_Oc_Field() and take_field() rely on these numbers.
  add_box(nprs_form, "valueEdit_0", tr("Output Frequency, NPRS="));
  using K = GridTable::CellKind;
  GridTable::Source source;
  // The shown number counts from 1 but TIMPRS from 0, so the row labelled 1 holds TIMPRS[0].
  source.text = [this](int row, int column) {
    return column == 0 ? QString::number(row + 1) : cell_text(times_.TIMPRS[static_cast<std::size_t>(row)]);
  };
  source.commit = [this](int row, int, const QString& text) {
    const auto v = Output_Time_Cell(from_q(text));
    if (!v) {
      Show_Refusal(Refuse(-1, Output_Time_Refusal(Times.TOTAL_TIME), kProgramTitle, platform::Icon::Critical));
      return false;
    }
    times_.TIMPRS[static_cast<std::size_t>(row)] = *v;
    return true;
  };
  source.header_clicked = [this](int column) {
    if (column == 1) fill_times();
  };
  table_ = new GridTable({{tr("Number"), K::Fixed, {}}, {tr("Output Time..."), K::Number, {}}}, std::move(source),
                         times_page);
  table_->setObjectName("TDBGrid1");
  times_layout->addWidget(table_);
  tabs->addTab(times_page, tr("Output Times"));

  auto* misc_page = new QWidget(tabs);
  auto* misc = new QFormLayout(misc_page);
  add_box(misc, "valueEdit_1", tr("CINACT ="))
      ->setToolTip(tr("Concentration associated with inactive cells for transport"));
  add_box(misc, "valueEdit_2", tr("THKMIN ="));
  add_box(misc, "valueEdit_3", tr("NPRMAS ="));
  tabs->addTab(misc_page, tr("Misc."));

  add_buttons(top, "Help_button", "OK_Button", "Cancel_Button");
  fill({Box_Text(static_cast<std::int64_t>(times_.NPRS)), Box_Text(choices_.CINACT), Box_Text(choices_.THKMIN),
        Box_Text(static_cast<std::int64_t>(choices_.NPRMAS))});
  // Installed after fill(), once all four boxes exist; eventFilter() uses it to take a box when
  // the user leaves it.
  for (QLineEdit* field : fields_) field->installEventFilter(this);
  // NPRS may be zero or negative, and then there are no times to list: -1 gives an empty table.
  table_->set_rows(std::max<int>(times_.NPRS, 0));
  resize(480, 420);
}

// Checks one box and takes its value into choices_ or times_. On a refusal it reports the reason,
// changes nothing and returns false, which lets ok() stop at the first bad box.
bool MT3D_OC::take_field(int field) {
  const OcField r = Check_Oc_Field(field, text_of(field));
  if (r.refusal) {
    refuse(*r.refusal);
    return false;
  }
  switch (field) {
    case 0:
      // The number of times and the number of rows must change together, since the grid indexes
      // TIMPRS by row.
      Set_Output_Count(times_, static_cast<std::int16_t>(r.value));
      table_->set_rows(std::max<int>(times_.NPRS, 0));
      break;
    case 1: choices_.CINACT = static_cast<float>(r.value); break;
    case 2: choices_.THKMIN = static_cast<float>(r.value); break;
    default: choices_.NPRMAS = static_cast<std::int16_t>(r.value); break;
  }
  return true;
}

bool MT3D_OC::eventFilter(QObject* watched, QEvent* event) {
  // A field takes effect when the user leaves it, but not while the dialog
  // itself goes away, nor when a refusal's box or another window takes the
  // focus: a field is never refused while a refusal is shown, and OK takes
  // every field in any case.
  if (event->type() == QEvent::FocusOut && isVisible() && platform::User_Moved_Focus(event))
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i)
      if (watched == fields_[static_cast<std::size_t>(i)]) take_field(i);
  // The event is passed on even after a box was taken, so that the line edit still does its own
  // focus handling.
  return FlowForm::eventFilter(watched, event);
}

void MT3D_OC::fill_times() {
  // Done before TOTAL_TIME is read, because that total both seeds the interval box and goes into
  // the filling of the times.
  Count_Active_Periods(Times);
  MinMaxInterval box(Times.TOTAL_TIME, this);
  if (box.exec() != QDialog::Accepted) return;
  times_ = Fill_Output_Times(box.range, Times.TOTAL_TIME);
  // The new times bring their own count. The box must show it, because ok() takes every box as it
  // stands and would otherwise set the old count again.
  fields_[0]->setText(to_q(Box_Text(static_cast<std::int64_t>(times_.NPRS))));
  table_->set_rows(times_.NPRS);
}

void MT3D_OC::ok() {
  table_->commit_pending();
  // The fields are taken as they stand, as when they lose the focus.
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i)
    if (!take_field(i)) return;
  for (std::size_t i = 0; i < terms_.size(); ++i) choices_.terms[i] = terms_[i]->isChecked();
  // Returns the text of a problem, or an empty string on success. With a problem the method
  // returns before confirm(), so the user can correct the entries.
  const std::string problem = Output_Control_OK(choices_, times_, CurrentModel.base(), CurrentModel.ModelIniPath);
  if (!problem.empty()) {
    report_problem(this, problem);
    return;
  }
  confirm();
}

// ------------------------------------------------------------ layer tables

MTDSP1_Form::MTDSP1_Form(QWidget* parent)
    : FlowForm(tr("Dispersion Package (MT3D/MT3DMS)"), 52, &Dialogs.DialogCancelled, parent) {
  setObjectName("MTDSP1_Form");
  const int nlay = Model.Record.NLAY;
  Read_Dispersion_File(Dispersion, nlay, Dispersion_File_Path(CurrentModel.base()));
  auto* top = new QVBoxLayout(this);
  auto* label = new QLabel(tr("You need to specify the following values for each layer. When finished, click OK to "
                              "specify the longitudinal dispersivity [L] for each cell."),
                           this);
  label->setObjectName("Label");
  label->setWordWrap(true);
  top->addWidget(label);
  using K = GridTable::CellKind;
  GridTable::Source source;
  // Maps grid column minus 1 to a member array of DispersionTable. The arrays count layers from 1,
  // hence the extra element: row 0, column 3 is DMCOEF[1]. The static table also lets the lambdas
  // below use it without a capture.
  static constexpr std::array<float, DispersionTable::kLayers + 1> DispersionTable::*kColumns[] = {
      &DispersionTable::TRPT, &DispersionTable::TRPV, &DispersionTable::DMCOEF};
  source.text = [](int row, int column) {
    if (column == 0) return QString::number(row + 1);
    return cell_text((Dispersion.*kColumns[column - 1])[static_cast<std::size_t>(row + 1)]);
  };
  source.commit = [](int row, int column, const QString& text) {
    if (column == 0) return false;
    float v = 0;
    // A refusal converts to true here, so v is stored in the code below when the check returns
    // none.
    if (const Check c = Dispersion_Cell(from_q(text), v)) {
      Show_Refusal(*c);
      return false;
    }
    (Dispersion.*kColumns[column - 1])[static_cast<std::size_t>(row + 1)] = v;
    return true;
  };
  table_ = new GridTable({{tr("Layer"), K::Fixed, {}},
                          {tr("TRPT"), K::Number, {}},
                          {tr("TRPV"), K::Number, {}},
                          {tr("DMCOEF"), K::Number, {}}},
                         std::move(source), this);
  table_->setObjectName("TDBGrid1");
  top->addWidget(table_);
  auto* label1 = new QLabel(tr("TRPT: Horizontal transverse dispersivity / Longitudinal dispersivity.\r\n"
                               "TRPV: Vertical transverse dispersivity / Longitudinal dispersivity.\r\n"
                               "DMCOEF: The effective molecular diffusion coefficient [L^2/T]"),
                            this);
  label1->setObjectName("Label1");
  top->addWidget(label1);
  add_buttons(top, "Help");
  // One row for each layer; rows beyond NLAY would show layers the file was not read for.
  table_->set_rows(nlay);
  resize(480, 400);
}

void MTDSP1_Form::ok() {
  table_->commit_pending();
  // The edits are already in the global Dispersion table, so OK just has it checked and written
  // for the model's layers.
  const std::string problem = Dispersion_OK(Dispersion, Model.Record.NLAY, CurrentModel.base());
  if (!problem.empty()) {
    report_problem(this, problem);
    return;
  }
  confirm();
}

MTRCT1_Form::MTRCT1_Form(QWidget* parent)
    : FlowForm(tr("Chemical Reaction Package (MTRCT1)"), 53, &Dialogs.DialogCancelled, parent) {
  setObjectName("MTRCT1_Form");
  const int nlay = Model.Record.NLAY;
  // Fills the global Reaction, which the grid, setup() and ok() then share.
  Read_Reaction_File(Reaction, nlay, With_Suffix(CurrentModel.base(), ".che"));
  auto* top = new QVBoxLayout(this);
  auto* lists = new QFormLayout;
  top->addLayout(lists);
  sorption_ = add_list(lists, this, "Sorption", tr("Type of Sorption:"),
                       {"No sorption", "Linear equilibrium isotherm", "Freudlich nonlinear equilibrium isotherm",
                        "Langmuir nonlinear equilibrium isotherm"});
  reaction_ = new QCheckBox(tr("Simulate the radioactive decay or biodegradation"), this);
  reaction_->setObjectName("reaction");
  top->addWidget(reaction_);
  using K = GridTable::CellKind;
  // Columns 1 to 5 in grid order. As in the dispersion table the arrays count from 1, so row 1,
  // column 2 is SP1[2].
  static constexpr std::array<float, ReactionFile::kLayers + 1> ReactionFile::*kColumns[] = {
      &ReactionFile::RHOB, &ReactionFile::SP1, &ReactionFile::SP2, &ReactionFile::RC1, &ReactionFile::RC2};
  GridTable::Source source;
  source.text = [](int row, int column) {
    if (column == 0) return QString::number(row + 1);
    return cell_text((Reaction.*kColumns[column - 1])[static_cast<std::size_t>(row + 1)]);
  };
  source.commit = [this](int row, int column, const QString& text) {
    // The sorption and reaction choices lock the columns they do not use. The locked flags are
    // indexed by grid column, and column 0 is refused before they are looked up.
    if (column == 0 || setup_.locked[static_cast<std::size_t>(column)]) {
      platform::ui().beep();
      return false;
    }
    float v = 0;
    if (const Check c = Reaction_Cell(from_q(text), v)) {
      Show_Refusal(*c);
      return false;
    }
    (Reaction.*kColumns[column - 1])[static_cast<std::size_t>(row + 1)] = v;
    return true;
  };
  table_ = new GridTable({{tr("Layer"), K::Fixed, {}},
                          {tr("RHOB"), K::Number, {}},
                          {tr("SP1"), K::Number, {}},
                          {tr("SP2"), K::Number, {}},
                          {tr("RC1"), K::Number, {}},
                          {tr("RC2"), K::Number, {}}},
                         std::move(source), this);
  table_->setObjectName("TDBGrid1");
  top->addWidget(table_);
  for (QLabel** l : {&label1_, &label2_}) {
    *l = new QLabel(this);
    (*l)->setWordWrap(true);
    top->addWidget(*l);
  }
  label1_->setObjectName("Label1");
  label2_->setObjectName("Label2");
  add_buttons(top, "Help");
  table_->set_rows(nlay);
  // A stored type outside 0 to 3 shows as the linear isotherm. The setup() call below then writes
  // that entry back, so a stored 7 becomes 1 in Reaction.
  sorption_->setCurrentIndex(Reaction.SorptionType >= 0 && Reaction.SorptionType <= 3 ? Reaction.SorptionType : 1);
  reaction_->setChecked(Reaction.ReactionSwitch == 1);
  connect(sorption_, &QComboBox::activated, this, [this] { setup(); });
  connect(reaction_, &QCheckBox::clicked, this, [this] { setup(); });
  // Must follow set_rows() and the two choices: it reads the choices, fills the labels and colours
  // the cells of existing rows.
  setup();
  resize(620, 460);
}

// Carries the two choices into Reaction and derives from them the locked columns, the captions of
// SP1 and SP2 and the explanations below the table. Values in a column that becomes locked are not
// cleared, so they show again when it is unlocked.
void MTRCT1_Form::setup() {
  Reaction.SorptionType = static_cast<std::int16_t>(sorption_->currentIndex());
  Reaction.ReactionSwitch = reaction_->isChecked() ? 1 : 0;
  setup_ = Reaction_Table_Setup(Reaction.SorptionType, reaction_->isChecked());
  // The table widget takes ownership of the new header item and deletes the one it replaces, so
  // repeated calls do not pile up items.
  table_->setHorizontalHeaderItem(2, new QTableWidgetItem(to_q(setup_.sp1)));
  table_->setHorizontalHeaderItem(3, new QTableWidgetItem(to_q(setup_.sp2)));
  label1_->setText(to_q(setup_.label1));
  label2_->setText(to_q(setup_.label2));
  table_->redisplay();
  // Columns the choices do not use are grey.
  for (int r = 0; r < table_->rowCount(); ++r)
    for (int c = 1; c <= 5; ++c)
      if (QTableWidgetItem* item = table_->item(r, c))
        item->setBackground(setup_.locked[static_cast<std::size_t>(c)] ? QColor(192, 192, 192) : QColor(Qt::white));
}

void MTRCT1_Form::ok() {
  table_->commit_pending();
  // Works on Reaction as setup() and the cell commits left it; the lists need no reading here.
  const std::string problem = Reaction_Table_OK(Reaction, Model.Record.NLAY, CurrentModel.base());
  if (!problem.empty()) {
    report_problem(this, problem);
    return;
  }
  confirm();
}

namespace {
// The result comes from the shared cancel flag and not from exec(), so it suits forms that were
// given &Dialogs.DialogCancelled. MinMaxInterval has no such flag and must not be run through
// here.
template <class Form, class... Args>
bool run(Args&&... args) {
  Form form(std::forward<Args>(args)...);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}
}  // namespace

bool Run_Advection(QWidget* parent, bool mt3dms) { return run<AdvectionForm>(mt3dms, parent); }
bool Run_MT3DMS_GCG1(QWidget* parent) { return run<MT3DMS_GCG1>(parent); }
bool Run_MT3D_OC(QWidget* parent) { return run<MT3D_OC>(parent); }
bool Run_MTDSP1(QWidget* parent) { return run<MTDSP1_Form>(parent); }
bool Run_MTRCT1(QWidget* parent) { return run<MTRCT1_Form>(parent); }

}  // namespace aq::forms
