/*
 * Builds the four-tab options dialog, lets the user edit it and stores the result on OK. The
 * constructor fills the working copies of components and colours before it builds the tabs,
 * because the grids and colour buttons read them. The text boxes and most check boxes are not kept
 * as members; accept_values finds them again by object name. It commits open grid edits, checks
 * the boxes, applies the entry to the model and then writes the level file and the model file. The
 * contour level table is edited in the model itself, and EnvironmentCancelled tells the caller how
 * the dialog ended.
 */
#include "aqtrak32/views/forms/environment_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aqtrak32/tracking/forms/dialog_buttons.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aquon32/display/forms/contour_level_grid.h"
#include "aquon32/display/forms/display_item_grid.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aqtrak::forms {

namespace {

QString to_q(const std::string& s) { return QString::fromStdString(s); }
std::string from_q(const QString& s) { return s.toStdString(); }

// These values are the tab positions, so they must keep the order of the captions in the
// constructor. A refusal uses them to bring up the right tab.
enum Tab { kAppearance = 0, kSections = 1, kVectors = 2, kContours = 3 };

constexpr const char* kLevelFileFilter = "Contour Files (*.ctr)|*.ctr";

// A tab's frame at its top, laid out as a grid.
QGridLayout* framed_grid(QWidget* page, const char* caption) {
  // The stretch below the frame takes the spare height and keeps the frame at the top. The
  // returned grid's parentWidget is the frame, which callers use as parent for further controls.
  auto* layout = new QVBoxLayout(page);
  auto* frame = new QGroupBox(caption, page);
  layout->addWidget(frame);
  layout->addStretch();
  return new QGridLayout(frame);
}

// The object name is the only handle to the box later on: check() looks it up by that name, so a
// renamed box must be renamed in accept_values too.
QCheckBox* add_check(QGridLayout* grid, const char* name, const char* caption, bool on, int row, int column) {
  auto* c = new QCheckBox(caption, grid->parentWidget());
  c->setObjectName(name);
  c->setChecked(on);
  grid->addWidget(c, row, column);
  return c;
}

// The box of each refusal.
const char* box_name(EnvironmentField field) {
  // These names must match the object names given in build_sections and build_vectors, or the
  // refused box cannot be found for the focus. None comes with an empty message, so accept_values
  // does not ask for its name.
  switch (field) {
    case EnvironmentField::ProjectionRow: return "Projection_Row";
    case EnvironmentField::ProjectionColumn: return "Projection_Column";
    case EnvironmentField::MinElevation: return "MinElevation";
    case EnvironmentField::MaxElevation: return "MaxElevation";
    case EnvironmentField::Exaggeration: return "factor_edit";
    case EnvironmentField::VectorSize: return "vector_size_edit";
    case EnvironmentField::None: break;
  }
  return "";
}

}  // namespace

Environment_options::Environment_options(TrackModel& model, MainWindowState& state, QWidget* parent,
                                         ContourGridActions actions)
    : QDialog(parent), model_(model), state_(state), actions_(std::move(actions)) {
  setObjectName("Environment_options");
  setWindowTitle("Environment Options");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // Counts as cancelled from the start; only a completed accept_values sets it to 0.
  state_.EnvironmentCancelled = -1;
  Find_Layer_Min_Max(model_, model_.HEAD, model_.HeadMin, model_.HeadMax);
  Find_Layer_Min_Max(model_, model_.DDOWN, model_.DdownMin, model_.DdownMax);
  // A working copy: the appearance grid edits this table, and the component settings change only
  // when OK applies it.
  components_ = Load_Components(model_.Settings);
  // The table as the level file holds it: changes left by a cancelled
  // opening are gone.
  Load_Contour_Levels(model_);
  // Must be filled before the tabs are built, as colour_button paints each button from this array.
  // Element 0 is the groundwater surface, element 1 the vectors.
  colours_ = {state_.WaterTableLineColor, model_.Settings.VectorColor};

  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  layout->addWidget(tabs_);
  const char* captions[] = {"Appearance", "Cross Sections", " Velocity vectors", "Contours"};
  std::array<QWidget*, 4> pages{};
  for (int t = 0; t < 4; ++t) {
    // Created without a parent because addTab puts the page under the tab widget, which then owns
    // it.
    pages[std::size_t(t)] = new QWidget;
    tabs_->addTab(pages[std::size_t(t)], captions[t]);
  }
  build_appearance(pages[kAppearance]);
  build_sections(pages[kSections]);
  build_vectors(pages[kVectors]);
  build_contours(pages[kContours]);
  tabs_->setCurrentIndex(kAppearance);
  // Kept because choose_colour moves the focus to it. It is set after the colour buttons exist,
  // which is early enough since they can be clicked only once the dialog is shown.
  ok_ = Add_Ok_Cancel(this, layout, [this] { return accept_values(); });
}

// Returns null for a name that no child carries, and accept_values uses the result unchecked, so
// names here and in the builders have to agree.
QLineEdit* Environment_options::box(const char* name) const { return findChild<QLineEdit*>(name); }
QCheckBox* Environment_options::check(const char* name) const { return findChild<QCheckBox*>(name); }

void Environment_options::build_appearance(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  grid1_ = aq::forms::Display_Item_Grid(components_, page);
  grid1_->setMinimumWidth(420);
  grid1_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grid1_);
}

void Environment_options::build_sections(QWidget* page) {
  const TrackSettings& s = model_.Settings;
  QGridLayout* grid = framed_grid(page, "Cross Sections");
  QWidget* frame = grid->parentWidget();
  add_check(grid, "CrossVisible", "Visible", s.CROSS_SECTIONS.VISIBLE != 0, 0, 1);
  add_check(grid, "CrossGrid", "Show grid", s.CROSS_SECTIONS.SHOW_GRID != 0, 1, 1);
  water_table_color_ = colour_button(frame, "WaterTableColor", 0);
  grid->addWidget(water_table_color_, 2, 0);
  add_check(grid, "WaterTableShow", "Show groundwater surface (potential)", s.CROSS_SECTIONS.WATER_TABLE != 0, 2, 1);
  // The table below points into these texts, so they must stay alive until the loop has copied
  // them into the edits.
  const EnvironmentBoxes texts = Environment_Box_Texts(s, state_);
  const std::pair<const char*, const std::string*> boxes[] = {{"factor_edit", &texts.exaggeration},
                                                              {"Projection_Row", &texts.projection_row},
                                                              {"Projection_Column", &texts.projection_column},
                                                              {"MinElevation", &texts.min_elevation},
                                                              {"MaxElevation", &texts.max_elevation}};
  // Matched to the boxes by index: a box added or moved above needs its label at the same place.
  const char* labels[] = {"Exaggeration:", "Projection Row:", "Projection Column:", "Minimum Elevation:",
                          "Maximum Elevation:"};
  auto* form = new QFormLayout;
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    auto* edit = new QLineEdit(to_q(*boxes[i].second), frame);
    edit->setObjectName(boxes[i].first);
    form->addRow(labels[i], edit);
  }
  grid->addLayout(form, 3, 0, 1, 2);
}

void Environment_options::build_vectors(QWidget* page) {
  const TrackSettings& s = model_.Settings;
  QGridLayout* grid = framed_grid(page, "Velocity Vectors");
  QWidget* frame = grid->parentWidget();
  vector_color_ = colour_button(frame, "velocity_vector_color", 1);
  grid->addWidget(vector_color_, 0, 0);
  add_check(grid, "velocity_vector_check", "Visible", s.VectorsVisible != 0, 0, 1);
  grid->addWidget(new QLabel("Vector Size:", frame), 1, 0, 1, 2);
  auto* size = new QLineEdit(to_q(Environment_Box_Texts(s, state_).vector_size), frame);
  size->setObjectName("vector_size_edit");
  grid->addWidget(size, 1, 2);
}

void Environment_options::build_contours(QWidget* page) {
  const TrackSettings& s = model_.Settings;
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* visible = new QCheckBox("Visible", page);
  visible->setObjectName("Contour_Visible");
  visible->setChecked(s.CONTOURS_Visible != 0);
  row->addWidget(visible);
  const char* sources[] = {"Head", "Drawdown"};
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(sources[i], page);
    option->setObjectName(QString("Option1_%1").arg(i));
    option1_[std::size_t(i)] = option;
    row->addWidget(option);
    // The level table's defaults follow the source at once.
    connect(option, &QRadioButton::clicked, this,
            [this, i] { model_.Settings.CONTOUR_LABELS.DataSource = static_cast<std::int16_t>(i); });
  }
  // Drawdown can be chosen only when the model has drawdowns loaded.
  option1_[1]->setEnabled(model_.DrawdownsLoaded);
  const int source = s.CONTOUR_LABELS.DataSource;
  // A stored source other than 0 or 1 leaves both buttons unselected; the index is tested first
  // because it also addresses the array. OK then stores 0, heads.
  if (source == 0 || source == 1) option1_[std::size_t(source)]->setChecked(true);
  auto* uphill = new QCheckBox("Orient labels uphill", page);
  uphill->setObjectName("Check1");
  uphill->setChecked(s.CONTOUR_LABELS.LabelUphill != 0);
  row->addWidget(uphill);
  row->addStretch();
  using aq::forms::LevelField;
  // The grid works on the model's own level table, so loading a file or restoring defaults changes
  // the data beneath it and must be followed by refresh_levels.
  grid2_ = aq::forms::Contour_Level_Grid(model_.ContourLevelTable,
                                         {{"Level", LevelField::Level},
                                          {"Color", LevelField::LineColor},
                                          {"Label", LevelField::Labeled},
                                          {"Label Height", LevelField::LabelHeight},
                                          {"Label Spacing", LevelField::LabelSpacing}},
                                         [this](int column) { level_header(column); }, "AQTRAK", page);
  grid2_->setMinimumWidth(560);
  layout->addWidget(grid2_);
  auto* buttons = new QHBoxLayout;
  const char* captions[4] = {"Save", "Load", "Restore Defaults", "Label Format"};
  // Shown from "Label Format" to "Save".
  for (int i = 3; i >= 0; --i) {
    // The index, not the place on screen, identifies a button: Command1_0 is Save although it is
    // added last.
    auto* b = new QPushButton(captions[i], page);
    b->setObjectName(QString("Command1_%1").arg(i));
    buttons->addWidget(b);
    command1_[std::size_t(i)] = b;
  }
  layout->addLayout(buttons);
  connect(command1_[0], &QPushButton::clicked, this, [this] { save_levels(); });
  connect(command1_[1], &QPushButton::clicked, this, [this] { load_levels(); });
  connect(command1_[2], &QPushButton::clicked, this, [this] { restore_defaults(); });
  connect(command1_[3], &QPushButton::clicked, this, [this] {
    // The action may be left empty, and calling an empty std::function throws.
    if (actions_.label_format) actions_.label_format(this);
  });
}

// A loaded or default table can have another number of levels, so the grid is given the row count
// anew.
void Environment_options::refresh_levels() { grid2_->set_rows(static_cast<int>(model_.ContourLevelTable.size())); }

// The action reports no result, so the grid is refreshed whether its dialog was accepted or not.
void Environment_options::level_header(int column) {
  if (actions_.header) actions_.header(this, column);
  refresh_levels();
}

// Writes the table to a file of the user's choice, apart from the model's own level file, which OK
// saves. The refuse hook passes the file to Refuse_Model_File with this dialog's title. Cancelling
// the file dialog writes nothing.
void Environment_options::save_levels() {
  platform::FileDialogRequest r;
  r.title = "Save File";
  r.filter = kLevelFileFilter;
  r.folder = model_.OpenModelPath.parent_path();
  r.refuse = [this](const std::filesystem::path& file) { return Refuse_Model_File(model_, file, "Save File"); };
  const auto chosen = platform::ui().save_file_dialog(r);
  if (chosen) Save_Contour_Level_File(model_, chosen->path);
}

void Environment_options::load_levels() {
  platform::FileDialogRequest r;
  r.title = "Open File";
  r.filter = kLevelFileFilter;
  r.folder = model_.OpenModelPath.parent_path();
  r.fileMustExist = true;
  const auto chosen = platform::ui().open_file_dialog(r);
  // Cancelled: the level table and the grid stay as they are.
  if (!chosen) return;
  Load_Contour_Level_File(model_, chosen->path);
  refresh_levels();
}

void Environment_options::restore_defaults() {
  // Replaces the whole table, edited levels included. The result reaches the model's level file
  // only when OK saves it.
  model_.ContourLevelTable = Default_Pathline_Contour_Levels(model_);
  refresh_levels();
}

// The number picks the element of colours_ that the button shows, and the click handler carries it
// on to choose_colour.
QPushButton* Environment_options::colour_button(QWidget* frame, const char* name, int button) {
  auto* b = new QPushButton(frame);
  b->setObjectName(name);
  b->setFixedSize(22, 22);
  Show_Button_Colour(b, colours_[std::size_t(button)]);
  connect(b, &QPushButton::clicked, this, [this, button] { choose_colour(button); });
  return b;
}

void Environment_options::choose_colour(int button) {
  // The dialog starts from the setting, not from an unconfirmed choice.
  const std::int32_t setting = button == 0 ? state_.WaterTableLineColor : model_.Settings.VectorColor;
  const auto chosen = platform::ui().colour_dialog(setting);
  if (!chosen) return;
  // Only the working colour changes here; the setting follows when accept_values passes both
  // colours to Apply_Environment.
  colours_[std::size_t(button)] = *chosen;
  Show_Button_Colour(button == 0 ? water_table_color_ : vector_color_, *chosen);
  ok_->setFocus();
}

// Checks everything before it stores anything, so a refusal leaves the boxes as typed and the
// dialog ready for another try. The order after that matters: settings first, then the files, then
// the flag that reports success.
bool Environment_options::accept_values() {
  // A cell still being edited has not reached its table yet. Without these calls the last typed
  // value would be missing from components_ and from the saved levels.
  grid1_->commit_pending();
  grid2_->commit_pending();
  EnvironmentBoxes b;
  b.projection_row = from_q(box("Projection_Row")->text());
  b.projection_column = from_q(box("Projection_Column")->text());
  b.min_elevation = from_q(box("MinElevation")->text());
  b.max_elevation = from_q(box("MaxElevation")->text());
  b.exaggeration = from_q(box("factor_edit")->text());
  b.vector_size = from_q(box("vector_size_edit")->text());
  // Uses the check box as it stands now, not the stored setting: with the sections switched off,
  // the elevations are not tested.
  const EnvironmentCheck refused =
      Check_Environment(b, check("CrossVisible")->isChecked(), model_.NROW(), model_.NCOL());
  if (!refused.message.empty()) {
    platform::ui().beep();
    platform::ui().message_box({refused.message, "AQTRAK", platform::Icon::Exclamation});
    // The tab comes forward before the focus is set, so the user sees the box concerned. The
    // vector size is the only checked box outside the Cross Sections tab.
    tabs_->setCurrentIndex(refused.field == EnvironmentField::VectorSize ? kVectors : kSections);
    box(box_name(refused.field))->setFocus();
    return false;
  }
  EnvironmentEntry e;
  e.components = components_;
  e.boxes = b;
  e.sections_visible = check("CrossVisible")->isChecked();
  e.sections_grid = check("CrossGrid")->isChecked();
  e.water_table = check("WaterTableShow")->isChecked();
  e.water_table_color = colours_[0];
  e.vectors_visible = check("velocity_vector_check")->isChecked();
  e.vector_color = colours_[1];
  e.labels_uphill = check("Check1")->isChecked();
  e.contours_visible = check("Contour_Visible")->isChecked();
  e.data_source = option1_[1]->isChecked() ? 1 : 0;
  // Has to run before the two writers below: they are given only the model, so the new settings
  // must already be in it.
  Apply_Environment(e, model_.Settings, state_);
  // A level file that cannot be written is reported; the settings go on.
  Save_Contour_Levels(model_);
  // The settings hold in this run even when the file keeps the old ones.
  if (!Write_Model_Settings(model_))
    platform::ui().message_box({"The settings could not be written into the model file " +
                                    model_.ModelSettingsPath.string() + ".",
                                "AQTRAK", platform::Icon::Exclamation});
  // Reached even when the model file could not be written, because the settings then still hold in
  // memory.
  state_.EnvironmentCancelled = 0;
  return true;
}

// Qt sends OK, Cancel, Esc and the window's close button through done, so this one place covers
// each way of leaving without acceptance. An accepted result keeps the 0 set by accept_values.
void Environment_options::done(int result) {
  if (result != QDialog::Accepted) state_.EnvironmentCancelled = -1;
  QDialog::done(result);
}

void Environment_options::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the first showing only; a dialog hidden and shown again stays where the user moved
  // it.
  if (centred_) return;
  centred_ = true;
  platform::Center_Window(this);
}

}  // namespace aqtrak::forms
