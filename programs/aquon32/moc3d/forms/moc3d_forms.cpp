/*
 * Builds the modal Qt dialogs for the MOC3D transport input and moves their values between
 * widgets, global settings and model files. The constructors take the values from files or memory,
 * and the order of the add_box calls gives the field numbers that fill and text_of use. On OK a
 * table cell still being edited is committed first, the box texts are checked, and the values are
 * then stored and the dialog confirmed; a refusal returns before both. Committed table cells go
 * straight into the shared arrays, ahead of OK. run_form shows a dialog and takes its outcome from
 * Dialogs.DialogCancelled.
 */
#include "aquon32/moc3d/forms/moc3d_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"

namespace aq::forms {

namespace {

using K = GridTable::CellKind;

QString number_cell(float value) { return to_q(signed_text(value)); }

// A file or value problem after the dialog's own checks passed.
void report(const std::string& problem) {
  // The load and store functions return an empty text on success, so callers can pass their result
  // here without testing it first.
  if (problem.empty()) return;
  platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

// Stores a checked cell, or beeps and shows the refusal.
template <class Read>
bool store_cell(const QString& text, Read read, const Refusal& refusal, float& target) {
  // The reader both parses and checks the range; an empty optional means refusal. Target is then
  // left as it was, and false goes back to the caller of the table's commit.
  const std::optional<float> v = read(from_q(text));
  if (!v) {
    Show_Refusal(refusal);
    return false;
  }
  target = *v;
  return true;
}

// A table of one row per layer 1..NLAY: the layer number and the columns.
GridTable* layer_table(const std::vector<std::pair<QString, std::array<float, Moc3dSettingsRecord::kLayers + 1>*>>& columns,
                       QWidget* owner, std::function<void(int)> header = {}, std::function<bool(int, int)> locked = {}) {
  std::vector<GridTable::Column> captions{{"Layer", K::Fixed, {}}};
  for (const auto& c : columns) captions.push_back({c.first, K::Number, {}});
  GridTable::Source source;
  // The column list is captured by copy because the caller's list is a temporary, gone once the
  // table is built. The arrays behind its pointers are not copied, so they must outlive the table.
  // Row and column shift in opposite ways: row 0 in column 1 shows element 1 of the array behind
  // columns[0].
  source.text = [columns](int row, int column) {
    if (column == 0) return QString::number(row + 1);
    return number_cell((*columns[std::size_t(column - 1)].second)[std::size_t(row + 1)]);
  };
  source.commit = [columns](int row, int column, const QString& text) {
    // The layer number is derived from the row and has no array behind it; without this test
    // column 0 would index columns[-1].
    if (column == 0) return false;
    return store_cell(text, Nonnegative_Cell, Nonnegative_Cell_Refusal(),
                      (*columns[std::size_t(column - 1)].second)[std::size_t(row + 1)]);
  };
  source.header_clicked = std::move(header);
  source.locked = std::move(locked);
  auto* table = new GridTable(std::move(captions), std::move(source), owner);
  table->setObjectName("TDBGrid1");
  // The clamp keeps row + 1 within the arrays, whose last element is kLayers. An NLAY of 0 gives
  // an empty table, and one above kLayers shows kLayers rows.
  table->set_rows(std::clamp<int>(Model.Record.NLAY, 0, Moc3dSettingsRecord::kLayers));
  return table;
}

// Runs before the widgets are built, because the boxes and tables take their first values from
// Moc3dSettings. A problem with the file is shown, and the dialog opens all the same.
void load_settings() { report(Load_Open_Moc3d_Settings()); }

}  // namespace

// ------------------------------------------------------------ subgrid

Moc3d_sub::Moc3d_sub(QWidget* parent)
    : FlowForm("Subgrid for Transport (MOC3D)", 41, &Dialogs.DialogCancelled, parent) {
  setObjectName("Moc3d_sub");
  load_settings();
  auto* top = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  top->addWidget(tabs_);
  auto* subgrid = new QWidget(tabs_);
  auto* form = new QFormLayout(subgrid);
  // The order is fixed by Subgrid_Texts and Subgrid_OK: first and last of layer, row and column.
  // Swapping two labels would put a bound under the wrong caption.
  const char* labels[6] = {"Number of first layer for transport:",  "Number of last layer for transport:",
                           "Number of first row for transport:",    "Number of last row for transport:",
                           "Number of first column for transport:", "Number of last column for transport:"};
  for (int i = 0; i < 6; ++i)
    add_box(form, ("ValueEdit_" + std::to_string(i)).c_str(), labels[i]);
  tabs_->addTab(subgrid, "Subgrid");
  auto* outside = new QWidget(tabs_);
  auto* outside_layout = new QVBoxLayout(outside);
  auto* label = new QLabel(
      "MOC3D asssumes that the concentration outside of the subgrid is the same within each layer, so only one "
      "value is specified for each layer within and adjacent to the subgrid. Other values are ignored.",
      outside);
  label->setObjectName("Label2");
  label->setWordWrap(true);
  outside_layout->addWidget(label);
  // The table edits OutsideConcentration in place, so Subgrid_OK does not handle these values.
  // They reach the file when Store_Subgrid saves the settings.
  table_ = layer_table({{"Concentration", &Moc3dSettings.OutsideConcentration}}, outside);
  outside_layout->addWidget(table_);
  tabs_->addTab(outside, "*C' Outside of Subgrid");
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  const auto texts = Subgrid_Texts(Moc3dSettings.Subgrid);
  fill({texts.begin(), texts.end()});
}

void Moc3d_sub::ok() {
  // Must come before the store, so that a value still being typed in the table is in the settings
  // when they are saved.
  table_->commit_pending();
  std::array<std::string, 6> texts;
  for (int i = 0; i < 6; ++i) texts[std::size_t(i)] = text_of(i);
  // The check fills this local subgrid, so a refused entry leaves the subgrid in the settings
  // unchanged.
  Moc3dSubgrid g;
  const ModelRecord& m = Model.Record;
  if (Check refused = Subgrid_OK(texts, m.NCOL, m.NROW, m.NLAY, g)) {
    // The six boxes are on the first tab; it is brought forward so that the refused box can be
    // seen when it takes the focus.
    tabs_->setCurrentIndex(0);
    refuse(*refused);
    return;
  }
  // The dialog is confirmed before the store, so a message about a failed save comes afterwards
  // and does not turn OK into a cancel.
  confirm();
  report(Store_Subgrid(g));
}

// ------------------------------------------------------------ dispersion and reaction

moc3d_dispersion_reaction::moc3d_dispersion_reaction(QWidget* parent)
    : FlowForm("Dispersion / Chemical Reaction (MOC3D)", 44, &Dialogs.DialogCancelled, parent) {
  setObjectName("moc3d_dispersion_reaction");
  load_settings();
  auto* top = new QVBoxLayout(this);
  simulate_ = new QCheckBox("Simulate Dispersion", this);
  simulate_->setObjectName("Check1");
  top->addWidget(simulate_);
  auto* form = new QFormLayout;
  top->addLayout(form);
  add_box(form, "ValueEdit_0", "First order decay rate [1/T]:");
  add_box(form, "ValueEdit_1", "Effective molecular diffusion coefficient [L^2/T]:");
  Moc3dSettingsRecord& s = Moc3dSettings;
  // The order of the columns must match the list in fill_column, which finds its array by the
  // column number. The last function locks the three dispersivity columns unless
  // SimulateDispersion is -1; column 4, the retardation factor, stays open either way.
  table_ = layer_table({{" Longitudinal dispersivity [L]", &s.LongDispersivity},
                        {"Horizontal transverse dispersivity [L]", &s.HorizTransDispersivity},
                        {"Vertical transverse dispersivity [L]", &s.VertTransDispersivity},
                        {"Retardation factor [-]", &s.LayerRetardation}},
                       this, [this](int column) { fill_column(column); },
                       [](int, int column) { return column >= 1 && column <= 3 && Moc3dSettings.SimulateDispersion != -1; });
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  top->addWidget(table_);
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  simulate_->setChecked(s.SimulateDispersion == -1);
  // Connected after the first setChecked, so showing the stored state does not write it back. From
  // then on a click changes the setting at once, without waiting for OK, and the redisplay brings
  // the table in line with the new lock state.
  connect(simulate_, &QCheckBox::toggled, this, [this](bool on) {
    Moc3dSettings.SimulateDispersion = on ? -1 : 0;
    table_->redisplay();
  });
  const auto texts = Dispersion_Texts(s);
  fill({texts.begin(), texts.end()});
  resize(720, 420);
}

void moc3d_dispersion_reaction::fill_column(int column) {
  struct Fill {
    const char* caption;
    std::array<float, Moc3dSettingsRecord::kLayers + 1>* values;
  };
  Moc3dSettingsRecord& s = Moc3dSettings;
  const Fill fills[4] = {{"Long. Dispersivity", &s.LongDispersivity},
                         {"Horiz. Transverse Dispersivity", &s.HorizTransDispersivity},
                         {"Vert. Transverse Dispersivity", &s.VertTransDispersivity},
                         {"Retardation factor", &s.LayerRetardation}};
  // Column 0 holds the layer numbers and has nothing to fill. Columns 1 to 4 use fills 0 to 3, so
  // column 4 sets the retardation factors. Without a OneValue service the table is just redrawn.
  if (column >= 1 && column <= 4 && Services.OneValue) {
    const Fill& f = fills[column - 1];
    if (const auto v = Services.OneValue(f.caption, std::string(f.caption) + ":", "1")) {
      const int nlay = std::clamp<int>(Model.Record.NLAY, 0, Moc3dSettingsRecord::kLayers);
      // Element 0 is skipped because layers count from 1. With NLAY 3 the value goes into elements
      // 1, 2 and 3, and the elements above keep what they had.
      std::fill(f.values->begin() + 1, f.values->begin() + 1 + nlay, *v);
    }
  }
  table_->redisplay();
}

void moc3d_dispersion_reaction::ok() {
  table_->commit_pending();
  // The two box values go directly into Moc3dSettings, where the table cells already are, because
  // the store takes no record and saves the program's settings.
  if (!passes(Dispersion_Reaction_OK({text_of(0), text_of(1)}, Moc3dSettings))) return;
  // The pair names the menu item to be checked. The result is held until after confirm, so a
  // failure is reported once the dialog has been confirmed.
  const std::string failed = Store_Moc3d_Settings_Dialog({8, 2});
  confirm();
  report(failed);
}

// ------------------------------------------------------------ fixed-head zones

Moc3d_cfix::Moc3d_cfix(QWidget* parent)
    : FlowForm("Source Concentration (Fixed Head)", 47, &Dialogs.DialogCancelled, parent) {
  setObjectName("Moc3d_cfix");
  load_settings();
  auto* top = new QVBoxLayout(this);
  auto* label = new QLabel(
      "Zones are defined within the IBOUND array by specifying unique negative values for fixed-head cells to be "
      "associated with seperate fluid source concentration. Max. 200 zones are allowed here.",
      this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  top->addWidget(label);
  GridTable::Source source;
  // Zone numbers count from 1 and match the array index: row 0 is zone 1 and reads element 1.
  source.text = [](int row, int column) {
    return column == 0 ? QString::number(row + 1) : number_cell(Moc3dSettings.FixedHeadZoneConc[std::size_t(row + 1)]);
  };
  source.commit = [](int row, int column, const QString& text) {
    return column == 1 && store_cell(text, Nonnegative_Cell, Nonnegative_Cell_Refusal(),
                                     Moc3dSettings.FixedHeadZoneConc[std::size_t(row + 1)]);
  };
  table_ = new GridTable({{"Zone", K::Fixed, {}}, {"Source Concentration [M/L^3]", K::Number, {}}}, std::move(source),
                         this);
  table_->setObjectName("TDBGrid1");
  // The rows do not depend on the model: the whole zone table is offered, whatever IBOUND uses.
  table_->set_rows(Moc3dSettingsRecord::kZones);
  top->addWidget(table_);
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
}

void Moc3d_cfix::ok() {
  // There are no boxes to check here. Each concentration passed Nonnegative_Cell when its cell was
  // committed, so flushing the last cell is all that is needed before saving.
  table_->commit_pending();
  const std::string failed = Store_Moc3d_Settings_Dialog({9, 3});
  confirm();
  report(failed);
}

// ------------------------------------------------------------ particles

moc3d_particles::moc3d_particles(QWidget* parent)
    : FlowForm("Parameters for Advective Transport (MOC3D)", 43, &Dialogs.DialogCancelled, parent) {
  setObjectName("moc3d_particles");
  const ModelRecord& m = Model.Record;
  dimensions_ = Moc3d_Grid_Dimensions(m.NCOL, m.NROW, m.NLAY);
  const Moc3dParticleSettings s = Load_Particle_Settings(CurrentModel.ModelIniPath);
  // The file matters just for a negative NPTPND, which asks for custom positions. Positions that
  // the file lacks, or all of them when it is missing, stay as they are in memory.
  if (s.nptpnd < 0)
    Read_Particle_File(Particle_File_Path(CurrentModel.base()), Custom_Particle_Count(s.nptpnd), ParticlePositions);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);
  add_box(form, "ValueEdit_0", "Maximum number of particles (NPMAX):");
  add_box(form, "ValueEdit_1", "Courant number (CELDIS):");
  add_box(form, "ValueEdit_2", "Fraction limit for regenerating initial particles (FZERO):");
  // The filter lets the form see this box lose the focus, since its value decides how many rows
  // the position table has.
  add_box(form, "ValueEdit_3", "Initial number of particles per cell (NPTPND):")->installEventFilter(this);
  interpolation_ = new QComboBox(this);
  interpolation_->setObjectName("Combo1");
  interpolation_->addItems({"Linear", "Bilinear (X, Y directions)"});
  // INTRPL 2 selects the bilinear entry; any other stored value shows as linear.
  interpolation_->setCurrentIndex(s.intrpl == 2 ? 1 : 0);
  form->addRow("Interpolation scheme for particle velocity", interpolation_);
  GridTable::Source source;
  // Returns the address of a whole position array for columns 1, 2 and 3. Any other number would
  // also give PNEWC, so both callers deal with column 0 before they use it.
  auto column_of = [](int column) {
    Moc3dParticlePositions& t = ParticlePositions;
    return column == 1 ? &t.PNEWL : column == 2 ? &t.PNEWR : &t.PNEWC;
  };
  source.text = [column_of](int row, int column) {
    return column == 0 ? QString::number(row + 1) : number_cell((*column_of(column))[std::size_t(row + 1)]);
  };
  source.commit = [column_of](int row, int column, const QString& text) {
    return column >= 1 &&
           store_cell(text, Position_Cell, Position_Cell_Refusal(), (*column_of(column))[std::size_t(row + 1)]);
  };
  table_ = new GridTable({{"Particle No.", K::Fixed, {}}, {"PNEWL", K::Number, {}}, {"PNEWR", K::Number, {}},
                          {"PNEWC", K::Number, {}}},
                         std::move(source), this);
  table_->setObjectName("TDBGrid1");
  table_->setToolTip("Relative positions of particles. Active only if NPTPND<0.");
  // One row for each custom position: NPTPND -12 gives 12 rows, while 0 or a positive number
  // leaves the table empty.
  table_->set_rows(Custom_Particle_Count(s.nptpnd));
  top->addWidget(table_);
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  const auto texts = Particle_Texts(s);
  fill({texts.begin(), texts.end()});
}

bool moc3d_particles::leave_nptpnd() {
  std::int16_t v = 0;
  // A refused text changes neither the model nor the number of rows. An accepted one is put into
  // the model at once, before OK, and the table is resized to fit it.
  if (!passes(Nptpnd_Check(text_of(3), dimensions_, v))) return false;
  Model.MOC3DParticles.nptpnd = v;
  table_->set_rows(Custom_Particle_Count(v));
  return true;
}

bool moc3d_particles::eventFilter(QObject* watched, QEvent* event) {
  // The refusal's message box takes the focus; the box is not checked again
  // while that happens.
  if (event->type() == QEvent::FocusOut && watched == fields_[3] && !checking_) {
    checking_ = true;
    leave_nptpnd();
    checking_ = false;
  }
  // The event is passed on whatever the check said, so the box still does its own handling of the
  // lost focus.
  return FlowForm::eventFilter(watched, event);
}

void moc3d_particles::ok() {
  table_->commit_pending();
  // Works on a copy, so a refusal further down leaves the model's settings untouched.
  Moc3dParticleSettings s = Model.MOC3DParticles;
  // A refusal shown from here can move the focus away from the NPTPND box as well; the flag stops
  // the event filter from starting a second check in the middle of this one.
  checking_ = true;
  const bool passed =
      passes(Particles_OK({text_of(0), text_of(1), text_of(2), text_of(3)}, interpolation_->currentIndex(), dimensions_, s));
  checking_ = false;
  if (!passed) return;
  confirm();
  report(Store_Particles(s, CurrentModel.base(), CurrentModel.ModelIniPath));
}

// ------------------------------------------------------------ conjugate-gradient solver

MOC3D_CG1::MOC3D_CG1(QWidget* parent)
    : FlowForm("Conjugate-Gradient (MOC3D)", 86, &Dialogs.DialogCancelled, parent) {
  setObjectName("MOC3D_CG1");
  const Moc3dSolverSettings s = Load_Cg_Settings(CurrentModel.ModelIniPath);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);
  direction_ = new QComboBox(this);
  direction_->setObjectName("Direction_index");
  // Direction_Entry and Cg_OK work with the position in this list, so the entries must not be
  // reordered on their own.
  direction_->addItems({"X, Y, Z", "X, Z, Y", "Y, X, Z", "Y, Z, X", "Z, X, Y", "Z, Y, X"});
  direction_->setCurrentIndex(Direction_Entry(s.IDIREC));
  form->addRow("Direction Index for Permutation of the Red-black Node Renumbering Scheme:", direction_);
  add_box(form, "ValueEdit_0", "Weighting Factor for Temporal Differencing of dispersion equation  (FDTMTH):");
  add_box(form, "ValueEdit_1",
          "Number of Iterations for the explicitly-lagged cross-dispersive flux terrms (NCXIT):");
  add_box(form, "ValueEdit_2", "Tolerance on the relative residual (EPSSLV):");
  add_box(form, "ValueEdit_3", "Maximum Number of Iterations (MAXIT):");
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  const auto texts = Cg_Texts(s);
  fill({texts.begin(), texts.end()});
}

void MOC3D_CG1::ok() {
  // Starts from a copy of the solver settings; they are handed to Store_Cg after all the boxes
  // have passed.
  Moc3dSolverSettings s = Model.MOC3DCG1;
  if (!passes(Cg_OK({text_of(0), text_of(1), text_of(2), text_of(3)}, direction_->currentIndex(), s))) return;
  Store_Cg(s, CurrentModel.ModelIniPath);
  confirm();
}

// ------------------------------------------------------------ output control

moc3d_outputcontrol::moc3d_outputcontrol(QWidget* parent)
    : FlowForm("Output Control (MOC3D)", 48, &Dialogs.DialogCancelled, parent) {
  setObjectName("moc3d_outputcontrol");
  auto* top = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  top->addWidget(tabs_);
  const QStringList three{"at the end of every stress period", "at the end of every flow time step",
                          "at the end of the simulation"};
  // The velocity tab offers no flow time step, so the same position means different things: entry
  // 1 is the end of the simulation here, but the end of every flow time step in the longer list.
  const QStringList two{"at the end of every stress period", "at the end of the simulation"};
  struct Tab {
    const char* caption;
    int ascii, binary;  // Output_Terms indexes; 0 none
    const char* ascii_caption;
  };
  // The numbers end up in the check boxes' object names. The last tab has 0 for binary, so it gets
  // no such box and its Group::binary stays null, which the loading and storing code tests for.
  const Tab tabs[4] = {{"Concentration", 1, 2, "Save data in a separate ASCII file"},
                       {"Velocity", 4, 5, "Save data in a separate ASCII file"},
                       {"Particle locations", 7, 8, "Save data in a separate ASCII file"},
                       {"Disp. Coeff.", 9, 0,
                        "Print dispersion equation coefficients that include cell dimension factors in the listing "
                        "file."}};
  for (int i = 0; i < 4; ++i) {
    const Tab& t = tabs[i];
    Group& g = groups_[i];
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);
    g.ascii = new QCheckBox(t.ascii_caption, page);
    g.ascii->setObjectName(QString("Output_Terms_%1").arg(t.ascii));
    layout->addWidget(g.ascii);
    if (t.binary) {
      g.binary = new QCheckBox("Save data in a separate binary file", page);
      g.binary->setObjectName(QString("Output_Terms_%1").arg(t.binary));
      layout->addWidget(g.binary);
    }
    // The group makes the two choices exclude each other, with a separate group for each tab.
    auto* choice = new QButtonGroup(page);
    g.listed = new QRadioButton("These data will be printed or saved", page);
    g.listed->setObjectName(QString("Option%1_0").arg(i + 1));
    g.every = new QRadioButton("These data will be printed or saved every Nth particle moves.", page);
    g.every->setObjectName(QString("Option%1_1").arg(i + 1));
    choice->addButton(g.listed);
    choice->addButton(g.every);
    g.times = new QComboBox(page);
    g.times->setObjectName(QString("Combo1_%1").arg(i));
    g.times->addItems(i == 1 ? two : three);
    auto* listed_row = new QHBoxLayout;
    listed_row->addWidget(g.listed);
    listed_row->addWidget(g.times);
    layout->addLayout(listed_row);
    layout->addWidget(g.every);
    auto* n = new QFormLayout;
    // Box i belongs to tab i, which lets ok() use a refused field number as a tab index.
    add_box(n, ("ValueEdit_" + std::to_string(i)).c_str(), "N=");
    layout->addLayout(n);
    layout->addStretch();
    tabs_->addTab(page, t.caption);
  }
  auto* misc = new QWidget(tabs_);
  auto* misc_form = new QFormLayout(misc);
  // Added after the four N boxes, so it is field 4, and its page is tab 4.
  add_box(misc_form, "Text1", "Concentration associated with inactive cells (CNOFLO):");
  tabs_->addTab(misc, "Misc.");
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");

  // Load: the values in memory; an option or list position that the lists do
  // not hold shows the first entry.
  const Moc3dOutputControlSettings& oc = Model.Moc3dOutputControl;
  const std::int16_t ascii[4] = {oc.CSASCII, oc.VSASCII, oc.PSASCII, oc.DPASCII};
  // The closing 0 only fills the place of the tab without a binary box and is not read.
  const std::int16_t binary[4] = {oc.CSBINARY, oc.VSBINARY, oc.PSBINARY, 0};
  const std::int16_t option[4] = {oc.COPTION, oc.VOPTION, oc.POPTION, oc.DOPTION};
  const std::int16_t list[4] = {oc.CLISTINDEX, oc.VLISTINDEX, oc.PLISTINDEX, oc.DLISTINDEX};
  for (int i = 0; i < 4; ++i) {
    Group& g = groups_[i];
    g.ascii->setChecked(ascii[i] != 0);
    if (g.binary) g.binary->setChecked(binary[i] != 0);
    (option[i] != 0 ? g.every : g.listed)->setChecked(true);
    // The bound is the length of that tab's own list: a stored 2 selects the third entry on the
    // concentration tab but falls back to entry 0 on the velocity tab, which has two.
    g.times->setCurrentIndex(list[i] >= 0 && list[i] < g.times->count() ? list[i] : 0);
  }
  std::vector<std::string> texts;
  for (const std::string& t : Moc3d_Oc_N_Texts(oc)) texts.push_back(t);
  texts.push_back(signed_text(Model.OPTIONS.CINACT));
  fill(texts);
  tabs_->setCurrentIndex(0);
}

void moc3d_outputcontrol::ok() {
  // Both values start from what the model holds, and the model is not touched until every check
  // has passed.
  Moc3dOutputControlSettings oc = Model.Moc3dOutputControl;
  float cinact = Model.OPTIONS.CINACT;
  if (Check refused = Moc3d_Oc_OK({text_of(0), text_of(1), text_of(2), text_of(3)}, text_of(4), oc, cinact)) {
    // Field and tab numbers agree: a bad N for particle locations is field 2 and opens tab 2, a
    // bad CNOFLO is field 4 and opens the last tab.
    tabs_->setCurrentIndex(refused->field);
    refuse(*refused);
    return;
  }
  auto flag = [](const QCheckBox* box) { return static_cast<std::int16_t>(box->isChecked() ? 1 : 0); };
  // Reads one tab back as the mirror of the loading code: option 0 for the listed times, 1 for
  // every Nth move. The list position is kept in both cases. A null binary pointer skips the box
  // that the last tab does not have.
  auto store = [&](const Group& g, std::int16_t* ascii, std::int16_t* binary, std::int16_t& option,
                   std::int16_t& list) {
    *ascii = flag(g.ascii);
    if (binary) *binary = flag(g.binary);
    option = g.listed->isChecked() ? 0 : 1;
    list = static_cast<std::int16_t>(g.times->currentIndex());
  };
  store(groups_[0], &oc.CSASCII, &oc.CSBINARY, oc.COPTION, oc.CLISTINDEX);
  store(groups_[1], &oc.VSASCII, &oc.VSBINARY, oc.VOPTION, oc.VLISTINDEX);
  store(groups_[2], &oc.PSASCII, &oc.PSBINARY, oc.POPTION, oc.PLISTINDEX);
  store(groups_[3], &oc.DPASCII, nullptr, oc.DOPTION, oc.DLISTINDEX);
  confirm();
  Store_Moc3d_Oc(oc, cinact, CurrentModel.ModelIniPath);
}

// ------------------------------------------------------------ entries

namespace {
// Builds a new form for each call, so its values are loaded afresh each time. The result can be
// read after exec because it is kept in the global Dialogs, whose flag the form was given at
// construction; 0 means the dialog was not cancelled.
template <class Form>
bool run_form(QWidget* parent) {
  Form form(parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}
}  // namespace

bool Run_Moc3d_sub(QWidget* parent) { return run_form<Moc3d_sub>(parent); }
bool Run_Moc3d_Dispersion_Reaction(QWidget* parent) { return run_form<moc3d_dispersion_reaction>(parent); }
bool Run_Moc3d_cfix(QWidget* parent) { return run_form<Moc3d_cfix>(parent); }
bool Run_Moc3d_Particles(QWidget* parent) { return run_form<moc3d_particles>(parent); }
bool Run_MOC3D_CG1(QWidget* parent) { return run_form<MOC3D_CG1>(parent); }
bool Run_Moc3d_Output_Control(QWidget* parent) { return run_form<moc3d_outputcontrol>(parent); }

}  // namespace aq::forms
