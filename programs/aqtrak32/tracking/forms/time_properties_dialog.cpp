/*
 * Edits the tracking time, mode, stop, colour and recharge settings of a TrackModel in three tabs.
 * The constructor builds the widgets and load() fills them from Time_Properties_Of; on OK,
 * properties() gathers them again, Check_Time_Properties judges them and Store_Time_Properties
 * takes them over. Number fields travel as plain text in both directions, so the checking is left
 * to that one call. The layer colours take another path: the table shows and changes the model's
 * LayerColors directly, without waiting for OK.
 */
#include "aqtrak32/tracking/forms/time_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aqtrak32/tracking/forms/dialog_buttons.h"
#include "aquon32/core/number_forms.h"
#include "platform/ui.h"

namespace aqtrak::forms {

namespace {

// These two convert between Qt text and std::string as Latin-1, one byte to a character.
QString q(const std::string& s) { return QString::fromLatin1(s.c_str()); }
std::string s(const QString& t) { return t.toLatin1().toStdString(); }

QLineEdit* box(QFormLayout* form, const char* name, const char* label) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  form->addRow(label, edit);
  return edit;
}

// Same packing as Show_Button_Colour, red in the lowest byte: 255 is red, 16711680 is blue.
QColor colour_of(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// The model is held by reference and must outlive the dialog. choose_ramp_colours may be empty, in
// which case a click on the table's header does nothing.
TimePropertiesDialog::TimePropertiesDialog(TrackModel& model, QWidget* parent,
                                           std::function<bool(QWidget*)> choose_ramp_colours)
    : QDialog(parent), model_(model), choose_ramp_colours_(std::move(choose_ramp_colours)) {
  setObjectName("pathlines");
  setWindowTitle("Particle Tracking (Time) Properties");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->setObjectName("SSTab1");
  layout->addWidget(tabs_);

  auto* time_tab = new QWidget;
  auto* time_layout = new QVBoxLayout(time_tab);
  auto* current = new QGroupBox("Current Time");
  auto* current_form = new QFormLayout(current);
  stress_period_ = box(current_form, "Stress_period", "Stress period");
  time_step_ = box(current_form, "time_step", "Time step");
  auto* step = new QGroupBox("Tracking Step");
  auto* step_form = new QFormLayout(step);
  time_unit_ = new QComboBox;
  time_unit_->setObjectName("time_unit");
  // The position in this list is the unit number stored in the properties and given to
  // Convert_Time: 0 undefined, 3 hours, 4 days. Reordering the entries would change the meaning of
  // stored settings.
  time_unit_->addItems({"undefined", "seconds", "minutes", "hours", "days", "years"});
  step_form->addRow("Time unit", time_unit_);
  step_length_ = box(step_form, "Step_length", "Step length");
  maximum_steps_ = box(step_form, "Maximum_steps", "Maximum number of steps");
  auto* mark = new QGroupBox("Time Mark");
  auto* mark_form = new QFormLayout(mark);
  mark_interval_ = box(mark_form, "Mark_interval", "Interval (tracking steps)");
  auto* plan = new QGroupBox("Plan View");
  auto* plan_form = new QFormLayout(plan);
  draw_mark_ = new QCheckBox("Draw marks");
  draw_mark_->setObjectName("draw_mark_check");
  plan_form->addRow(draw_mark_);
  arrow_size_ = box(plan_form, "arrow_size_edit", "Size");
  auto* sections = new QGroupBox("Cross Sections");
  auto* sections_form = new QFormLayout(sections);
  v_draw_mark_ = new QCheckBox("Draw marks");
  v_draw_mark_->setObjectName("v_draw_mark_check");
  sections_form->addRow(v_draw_mark_);
  v_size_ = box(sections_form, "v_size_Edit", "Size");
  mark_form->addRow(plan);
  mark_form->addRow(sections);
  auto* mode = new QGroupBox("Simulation Mode");
  auto* mode_layout = new QVBoxLayout(mode);
  mode_[0] = new QRadioButton("Flowlines, use the flow field from the current time step");
  mode_[1] = new QRadioButton("Pathlines, use transient flow fields");
  auto* stop = new QGroupBox("Stop Condition");
  auto* stop_layout = new QVBoxLayout(stop);
  stop_[0] = new QCheckBox("Particles stop, when they enter cells with internal sinks");
  stop_[1] = new QCheckBox("Particles stop, when the simulation time limit is reached");
  // The radio buttons exclude each other because they share a group box as parent; the stop
  // conditions are check boxes and can be combined. Switching the mode toggles both radio buttons,
  // so mode_changed may run twice, which does no harm as it only reads the final state.
  for (int i = 0; i < 2; ++i) {
    mode_[std::size_t(i)]->setObjectName(QString("simulation_mode_option_%1").arg(i));
    mode_layout->addWidget(mode_[std::size_t(i)]);
    stop_[std::size_t(i)]->setObjectName(QString("particle_stop_option_%1").arg(i));
    stop_layout->addWidget(stop_[std::size_t(i)]);
    connect(mode_[std::size_t(i)], &QRadioButton::toggled, this, [this] { mode_changed(); });
  }
  // In two columns: one above the other the boxes are taller than a
  // 1024 x 768 screen.
  auto* columns = new QHBoxLayout;
  for (const auto& column : {std::initializer_list<QWidget*>{current, step, mark}, {mode, stop}}) {
    auto* boxes = new QVBoxLayout;
    for (QWidget* w : column) boxes->addWidget(w);
    boxes->addStretch();
    columns->addLayout(boxes);
  }
  time_layout->addLayout(columns);
  tabs_->addTab(time_tab, "Simulation Mode/Time");

  auto* colour_tab = new QWidget;
  auto* colour_layout = new QVBoxLayout(colour_tab);
  use_layer_colors_ = new QCheckBox("Use the following table, ignore the particle colors");
  use_layer_colors_->setObjectName("Check1");
  layer_table_ = new QTableWidget(0, 2);
  layer_table_->setObjectName("TDBGrid1");
  layer_table_->setHorizontalHeaderLabels({"Layer", "Color"});
  layer_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(layer_table_, &QTableWidget::cellClicked, this, &TimePropertiesDialog::pick_layer_color);
  // A click on either column's header starts the ramp for all layers, while a click on a cell
  // changes one layer.
  connect(layer_table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { pick_color_ramp(); });
  colour_layout->addWidget(use_layer_colors_);
  colour_layout->addWidget(layer_table_);
  tabs_->addTab(colour_tab, "Pathline Colors");
  // Runs on a change to any tab, so the table is rebuilt from the model's present layers and
  // colours before it is looked at.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { refresh_layer_table(); });

  auto* flux_tab = new QWidget;
  auto* flux_layout = new QVBoxLayout(flux_tab);
  recharge_frame_ = new QGroupBox("Recharge");
  auto* recharge_layout = new QVBoxLayout(recharge_frame_);
  const char* recharge_texts[] = {"Assign recharge to the top face of cells", "Assign recharge to the bottom face of cells",
                                  "Assign recharge to top and bottom cell faces",
                                  "Treat recharge as a distributed source"};
  // The button's position is the assignment number itself: "Treat recharge as a distributed
  // source" is 3. The evapotranspiration buttons below work the same way with 0 and 1.
  for (int i = 0; i < 4; ++i) {
    recharge_[std::size_t(i)] = new QRadioButton(recharge_texts[i]);
    recharge_[std::size_t(i)]->setObjectName(QString("Recharge_assignment_%1").arg(i));
    recharge_layout->addWidget(recharge_[std::size_t(i)]);
  }
  et_frame_ = new QGroupBox("Evapotranspiration");
  auto* et_layout = new QVBoxLayout(et_frame_);
  const char* et_texts[] = {"Assign evapotranspiration to the top face of cells",
                            "Treat evapotranspiration as a distributed sink"};
  for (int i = 0; i < 2; ++i) {
    et_[std::size_t(i)] = new QRadioButton(et_texts[i]);
    et_[std::size_t(i)]->setObjectName(QString("Evapotranspiration_assignment_%1").arg(i));
    et_layout->addWidget(et_[std::size_t(i)]);
  }
  flux_layout->addWidget(recharge_frame_);
  flux_layout->addWidget(et_frame_);
  tabs_->addTab(flux_tab, "RCH/EVT Options");

  ok_ = Add_Ok_Cancel(this, layout, [this] { return accept_values(); });
  load();
  // Connected only after load(), so that putting the stored unit into the list does not count as a
  // change of unit by the user and convert the step length.
  connect(time_unit_, &QComboBox::currentIndexChanged, this, &TimePropertiesDialog::unit_changed);
}

void TimePropertiesDialog::load() {
  const TimeProperties p = Time_Properties_Of(model_);
  use_layer_colors_->setChecked(p.use_layer_colors);
  const aq::MenuState& menu = model_.Record.MenuState;
  // A frame is usable only when the model has the package, whether switched on in the menu state
  // (2) or found in an imported model. For evapotranspiration this is the same test by which
  // Load_Cell_Flows reads the ET term.
  recharge_frame_->setEnabled(menu(4, 8) == 2 || model_.ImportHasRCH);
  et_frame_->setEnabled(menu(4, 6) == 2 || model_.ImportHasEVT);
  stress_period_->setText(q(p.stress_period));
  time_step_->setText(q(p.time_step));
  draw_mark_->setChecked(p.mark_on_plan);
  v_draw_mark_->setChecked(p.mark_on_sections);
  mark_interval_->setText(q(p.mark_interval));
  arrow_size_->setText(q(p.mark_size_plan));
  v_size_->setText(q(p.mark_size_sections));
  // Remembers the unit in which the step length is shown; the first conversion in unit_changed
  // starts from it.
  current_unit_ = static_cast<std::int16_t>(p.time_unit);
  time_unit_->setCurrentIndex(p.time_unit);
  step_length_->setText(q(p.step_length));
  maximum_steps_->setText(q(p.maximum_steps));
  mode_[1]->setEnabled(Transient_Mode_Possible(model_));
  // Mode 1 selects flowlines and any other value pathlines, even when the pathline button has just
  // been disabled.
  mode_[p.tracking_mode == 1 ? 0 : 1]->setChecked(true);
  stop_[0]->setChecked(p.stop_at_sinks);
  stop_[1]->setChecked(p.stop_at_time_limit);
  // A stored number out of range picks the nearest button instead of indexing past the array: 7
  // selects button 3, and -1 selects button 0.
  recharge_[std::size_t(std::clamp(p.recharge_assignment, 0, 3))]->setChecked(true);
  et_[std::size_t(std::clamp(p.et_assignment, 0, 1))]->setChecked(true);
  mode_changed();
  refresh_layer_table();
}

// Converts the shown step length from the former unit to the new one: a change from days to hours
// with 2 in the box calls Convert_Time(2, 4, 3). Text that is not a number counts as 0. Choosing
// "undefined" (0) leaves the text alone.
void TimePropertiesDialog::unit_changed(int index) {
  if (index != 0) {
    const double shown = aq::box_number(s(step_length_->text())).value_or(0.0);
    step_length_->setText(q(aq::signed_text(Convert_Time(shown, current_unit_, index))));
  }
  // Must follow the conversion, which still needs the former unit as its source.
  current_unit_ = static_cast<std::int16_t>(index);
  ok_->setFocus();
}

// Only disables the time limit box; its check mark stays and is still returned by properties().
void TimePropertiesDialog::mode_changed() { stop_[1]->setEnabled(mode_[1]->isChecked()); }

void TimePropertiesDialog::refresh_layer_table() {
  const int nlay = model_.NLAY();
  // Colours are indexed by layer number, with entry 0 unused, so 3 layers need 4 entries. The
  // vector only grows here, and new entries are 0, which is black.
  if (model_.LayerColors.size() < std::size_t(nlay + 1)) model_.LayerColors.resize(std::size_t(nlay + 1), 0);
  layer_table_->setRowCount(nlay);
  for (int r = 0; r < nlay; ++r) {
    auto* layer = new QTableWidgetItem(QString::number(r + 1));
    auto* colour = new QTableWidgetItem;
    colour->setBackground(colour_of(model_.LayerColors[std::size_t(r + 1)]));
    // The table owns its items and deletes the ones replaced, so rebuilding on each refresh leaks
    // nothing.
    layer_table_->setItem(r, 0, layer);
    layer_table_->setItem(r, 1, colour);
  }
}

void TimePropertiesDialog::pick_layer_color(int row, int column) {
  if (column != 1) return;
  const std::size_t layer = std::size_t(row + 1);
  const std::optional<platform::Colour> chosen = platform::ui().colour_dialog(model_.LayerColors[layer]);
  if (!chosen) return;
  // Goes into the model at once, so the refresh that follows can read it back. Row 0 is layer 1,
  // hence entry 1.
  model_.LayerColors[layer] = *chosen;
  refresh_layer_table();
}

void TimePropertiesDialog::pick_color_ramp() {
  // The contour ramp's two colours, from the top layer to the deepest.
  if (!choose_ramp_colours_ || !choose_ramp_colours_(this)) return;
  // Read after the callback has returned, so colours it has just put into the settings are the
  // ones used.
  const TrackColors& c = model_.Settings.COLOR;
  model_.LayerColors = Layer_Color_Ramp(static_cast<std::int32_t>(aq::round_half_even(c.MinContour)),
                                        static_cast<std::int32_t>(aq::round_half_even(c.MaxContour)), model_.NLAY());
  refresh_layer_table();
}

TimeProperties TimePropertiesDialog::properties() const {
  TimeProperties p;
  p.stress_period = s(stress_period_->text());
  p.time_step = s(time_step_->text());
  p.step_length = s(step_length_->text());
  p.maximum_steps = s(maximum_steps_->text());
  p.mark_interval = s(mark_interval_->text());
  p.mark_size_plan = s(arrow_size_->text());
  p.mark_size_sections = s(v_size_->text());
  p.mark_on_plan = draw_mark_->isChecked();
  p.mark_on_sections = v_draw_mark_->isChecked();
  p.time_unit = time_unit_->currentIndex();
  // The inverse of load(): button 0 is mode 1, button 1 is mode 2.
  p.tracking_mode = mode_[0]->isChecked() ? 1 : 2;
  p.stop_at_sinks = stop_[0]->isChecked();
  p.stop_at_time_limit = stop_[1]->isChecked();
  p.use_layer_colors = use_layer_colors_->isChecked();
  // With no button checked, the assignment keeps the default of TimeProperties.
  for (int i = 0; i < 4; ++i)
    if (recharge_[std::size_t(i)]->isChecked()) p.recharge_assignment = i;
  for (int i = 0; i < 2; ++i)
    if (et_[std::size_t(i)]->isChecked()) p.et_assignment = i;
  return p;
}

bool TimePropertiesDialog::accept_values() {
  const TimeProperties p = properties();
  const TimeCheck check = Check_Time_Properties(model_, p);
  if (!check.message.empty()) {
    platform::ui().beep();
    platform::ui().message_box({check.message, check.title, platform::Icon::Exclamation});
    // The fields that can be refused are all on the first tab, which has to be in front before one
    // of them takes the focus.
    tabs_->setCurrentIndex(0);
    // Any field not named here falls through to the mark size for cross sections, so a new
    // TimeField needs its own case.
    QLineEdit* field = check.field == TimeField::StressPeriod   ? stress_period_
                       : check.field == TimeField::TimeStep     ? time_step_
                       : check.field == TimeField::StepLength   ? step_length_
                       : check.field == TimeField::MarkSizePlan ? arrow_size_
                                                                : v_size_;
    field->setFocus();
    return false;
  }
  // A failed write is reported but does not hold the dialog open: the answer is true either way.
  if (!Store_Time_Properties(model_, p))
    platform::ui().message_box({"The settings could not be written into the model file " +
                                    model_.ModelSettingsPath.string() + ".",
                                "AQTRAK", platform::Icon::Exclamation});
  return true;
}

}  // namespace aqtrak::forms
