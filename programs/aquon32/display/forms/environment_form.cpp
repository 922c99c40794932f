/*
 * Builds and runs the modal options dialog with its tabs for appearance, coordinate system and
 * contours. The constructor fills the pages from the model, the column headers and buttons change
 * the contour levels, and ok() checks the coordinate boxes before it stores anything in the model.
 * Display items and box texts stay in the dialog until OK, while level edits go straight into the
 * shared Contours.ContourLevelTable. Sub-dialogs are reached through the EnvironmentDialogs
 * callbacks and mostly hand back their values in ContourDialogs. The caller learns the outcome
 * from Dialogs.DialogCancelled and Sheet.ExtentChanged.
 */
#include "aquon32/core/model_session.h"
#include "aquon32/display/forms/environment_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/forms/information_windows.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/information.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/display/contour_dialogs.h"
#include "aquon32/display/forms/contour_forms.h"
#include "aquon32/display/forms/contour_level_grid.h"
#include "aquon32/display/forms/display_item_grid.h"
#include "aquon32/display/raster_map.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/help.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {

namespace {

constexpr long kEnvironmentHelp = 80;
constexpr const char* kContourFilter = "Contour Files (*.ctf)|*.ctf|All Files (*.*)|*.*";

// Columns of the contour-level grid.
enum LevelColumn { kLevel = 0, kLine, kFill, kLabel, kHeight, kSpacing };

void show_message(const std::string& text, platform::Icon icon) {
  platform::ui().message_box({text, kProgramTitle, icon});
}

// The dialog leaves its outcome in OneValueState, which is read after exec() returns. The cancel
// flag is also copied to ContourDialogs, and a nonzero flag becomes nullopt so that the caller
// changes nothing.
std::optional<float> run_one_value(const std::string& caption, const std::string& label, const std::string& text) {
  OneValue d;
  d.setWindowTitle(to_q(caption));
  d.Label1()->setText(to_q(label));
  d.Text1()->setText(to_q(text));
  d.exec();
  ContourDialogs.ContourDialogCancelled = OneValueState.OneValueCancelled;
  if (OneValueState.OneValueCancelled != 0) return std::nullopt;
  return OneValueState.OneValueResult;
}

// Gives the boundary layers only while the Ibound menu setting is on, otherwise null. The pointer
// refers to the shared EditBoundaries, so the caller must not delete it.
const BoundaryLayers* ibound_layer() {
  return Is_On(Model.Record.MenuState, cells::Ibound) ? &EditBoundaries : nullptr;
}

}  // namespace

// The four dialog runners return true when cancelled, whereas one_value reports a cancel as
// nullopt. The base map extent is computed when the callback runs, so it uses the georeference of
// that moment.
EnvironmentDialogs Program_Environment_Dialogs() {
  EnvironmentDialogs d;
  d.label_format = Run_Label_Format;
  d.contour_levels = Run_Contour_Levels;
  d.contour_labels = Run_Contour_Labels;
  d.color_spectrum = Run_Color_Spectrum;
  d.one_value = run_one_value;
  d.base_map_extent = [] { return Shown_Base_Map_Extent(Model.GeoReference); };
  return d;
}

Environment_options::Environment_options(QWidget* parent, EnvironmentDialogs dialogs)
    : QDialog(parent), dialogs_(std::move(dialogs)) {
  setObjectName("Environment_options");
  setWindowTitle("Environment Options");
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint &
                 ~Qt::WindowMinMaxButtonsHint);
  // The dialog counts as cancelled from the start, and only ok() sets the flag to 0.
  Dialogs.DialogCancelled = -1;
  Sheet.ExtentChanged = 0;
  // Must be loaded before build_appearance, because the grid there works on a span over items_.
  // Resizing items_ while the grid exists would leave that span dangling.
  items_ = Load_Display_Items(Model);
  in_editor_ = Editor.EditorMode > 0;

  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tabs");
  layout->addWidget(tabs_);
  auto* appearance = new QWidget;
  auto* coordinates = new QWidget;
  auto* contours = new QWidget;
  tabs_->addTab(appearance, "Appearance");
  tabs_->addTab(coordinates, "Coordinate System");
  tabs_->addTab(contours, "Contours");
  // All three pages must exist before the settings are loaded further down, since check() finds
  // the boxes by object name.
  build_appearance(appearance);
  build_coordinates(coordinates);
  build_contours(contours);

  auto* zones = new QCheckBox("Display zones in the cell-by-cell mode", this);
  zones->setObjectName("display_zones");
  zones->setChecked(Model.GRID_APPEARANCE.ZONES != 0);
  layout->addWidget(zones);
  auto* row = new QHBoxLayout;
  row->addStretch();
  // The caption doubles as the object name, and the lookups below depend on it. Changing a caption
  // here means changing those lookups too.
  for (const char* caption : {"OK", "Cancel", "Help"}) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(caption);
    row->addWidget(b);
  }
  layout->addLayout(row);
  findChild<QPushButton*>("OK")->setDefault(true);
  connect(findChild<QPushButton*>("OK"), &QPushButton::clicked, this, [this] { ok(); });
  connect(findChild<QPushButton*>("Cancel"), &QPushButton::clicked, this, [this] { cancel(); });
  connect(findChild<QPushButton*>("Help"), &QPushButton::clicked, this, [] { Show_Dialog_Help(kEnvironmentHelp); });

  // In the editor the first parameter is selected and its value set stored now, because the level
  // loading below reads Contours.ContourValueSet. Outside the editor only the Coordinate System
  // tab can be used.
  if (in_editor_) {
    titles_ = ValueSetTitles(Current_Value_Set_Title_Inputs(), TitleListForm::Short);
    for (const auto& t : titles_) contour_parameter_->addItem(to_q(t.title));
    if (!titles_.empty()) contour_parameter_->setCurrentIndex(0);
    Contours.ContourValueSet = static_cast<std::int16_t>(selected_value_set());
    tabs_->setCurrentIndex(0);
  } else {
    tabs_->setTabEnabled(0, false);
    tabs_->setTabEnabled(2, false);
    tabs_->setCurrentIndex(1);
  }
  // The model keeps these settings as numbers, where any nonzero value means on. They are set
  // before the levels load because Ignore_Inactive_Cells is read back from its box there.
  check("Check1")->setChecked(Model.CONTOURS.LabelUphill != 0);
  check("display_contour_line")->setChecked(Model.GRID_APPEARANCE.Contour_lines != 0);
  check("Contour_Visible")->setChecked(Model.GRID_APPEARANCE.CONTOURS != 0);
  check("Contour_fill")->setChecked(Model.GRID_APPEARANCE.Fill_CONTOURS != 0);
  check("Ignore_Inactive_Cells")->setChecked(Model.GRID_APPEARANCE.IGNORE_INACTIVE != 0);
  if (in_editor_) {
    std::string problem;
    // The assignment replaces the contents of the same table object, so the reference held by the
    // level grid stays valid.
    Contours.ContourLevelTable =
        Load_Contour_Data(CurrentModel.ModelPath, Editor.LayerValues, Contours.ContourValueSet,
                          check("Ignore_Inactive_Cells")->isChecked(), ibound_layer(), Model.OPTIONS, diagonal(),
                          problem);
    // A load problem is only reported; the dialog still opens with the table that was returned.
    if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
  } else {
    // The aq:: qualifier is needed, because inside aq::forms the plain name ContourLevels means
    // the dialog class.
    Contours.ContourLevelTable = aq::ContourLevels(6);
    grid2_->setEnabled(false);
  }
  // The grid was built before the table was filled, so its row count has to be brought up to date.
  refresh_levels();
}

// The name must match one given in build_contours, since callers use the result directly and an
// unknown name yields null.
QCheckBox* Environment_options::check(const char* name) const { return findChild<QCheckBox*>(name); }

void Environment_options::build_appearance(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  grid1_ = Display_Item_Grid(items_, page);
  layout->addWidget(grid1_);
}

void Environment_options::build_coordinates(QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  layout->addLayout(left);
  const EnvironmentBoxes texts = Environment_Box_Texts(Model);
  // The box order is shared with Environment_Box_Texts and with the field numbers that ok() gets
  // from the check. Boxes 0 to 2 go under Grid Position and 3 to 6 under Worksheet Size, so box 3
  // is X1.
  const char* labels[kEnvironmentBoxes] = {"Xo=", "Yo=", "A=", "X1=", "Y1=", "X2=", "Y2="};
  auto* position = new QGroupBox("Grid Position", page);
  auto* sheet = new QGroupBox("Worksheet Size", page);
  auto* pform = new QFormLayout(position);
  auto* sform = new QFormLayout(sheet);
  for (int i = 0; i < kEnvironmentBoxes; ++i) {
    auto* box = new QLineEdit(to_q(texts[std::size_t(i)]), page);
    box->setObjectName(QString("ValueEdit_%1").arg(i));
    (i < 3 ? pform : sform)->addRow(labels[i], box);
    value_edit_.push_back(box);
  }
  left->addWidget(position);
  left->addWidget(sheet);
  auto* picture = new QGroupBox("Worksheet / Coordinate System", page);
  auto* grid = new QGridLayout(picture);
  grid->addWidget(new QLabel("(X2, Y2)"), 0, 2, Qt::AlignRight);
  grid->addWidget(new QLabel("Your model grid\n(Xo, Yo)  +  J, I\n(A=Rotation angle in degree)"), 1, 1,
                  Qt::AlignCenter);
  grid->addWidget(new QLabel("(X1, Y1)"), 2, 0, Qt::AlignLeft);
  grid->addWidget(new QLabel("Y"), 0, 0);
  grid->addWidget(new QLabel("X"), 2, 2);
  layout->addWidget(picture);
}

void Environment_options::build_contours(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* boxes = new QGridLayout;
  layout->addLayout(boxes);
  const std::pair<const char*, const char*> checks[] = {{"Contour_Visible", "Visible"},
                                                        {"display_contour_line", "Display contour lines"},
                                                        {"Contour_fill", "Fill contours"},
                                                        {"Ignore_Inactive_Cells", "Ignore inactive cells"},
                                                        {"Check1", "Orient labels uphill"}};
  int n = 0;
  for (const auto& [name, caption] : checks) {
    auto* c = new QCheckBox(caption, page);
    c->setObjectName(name);
    // Three boxes per row: the fifth one has n = 4 and lands in row 1, column 1.
    boxes->addWidget(c, n / 3, n % 3);
    ++n;
  }
  auto* parameter = new QHBoxLayout;
  parameter->addWidget(new QLabel("Parameter:", page));
  contour_parameter_ = new QComboBox(page);
  contour_parameter_->setObjectName("contour_parameter");
  contour_parameter_->setEditable(false);
  parameter->addWidget(contour_parameter_, 1);
  layout->addLayout(parameter);

  // The columns must stay in the order of LevelColumn, because level_header receives only the
  // position. A click on Label Height, for example, arrives as 4, which is kHeight.
  grid2_ = Contour_Level_Grid(Contours.ContourLevelTable,
                              {{"Level...", LevelField::Level},
                               {"Line...", LevelField::LineColor},
                               {"Fill...", LevelField::FillColor},
                               {"Label...", LevelField::Labeled},
                               {"Label Height...", LevelField::LabelHeight},
                               {"Label Spacing...", LevelField::LabelSpacing}},
                              [this](int column) { level_header(column); }, kProgramTitle, page);
  layout->addWidget(grid2_);
  auto* buttons = new QHBoxLayout;
  const char* captions[4] = {"Save", "Load", "Restore Defaults", "Label Format"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(captions[i], page);
    b->setObjectName(QString("Command1_%1").arg(i));
    buttons->addWidget(b);
    command1_.push_back(b);
  }
  layout->addLayout(buttons);
  connect(command1_[0], &QPushButton::clicked, this, [this] { save_levels(); });
  connect(command1_[1], &QPushButton::clicked, this, [this] { load_levels(); });
  connect(command1_[2], &QPushButton::clicked, this, [this] { restore_defaults(); });
  // The cancel result is ignored, as nothing in this dialog depends on it.
  connect(command1_[3], &QPushButton::clicked, this, [this] {
    if (dialogs_.label_format) dialogs_.label_format(this);
  });
}

// Translates the position in the list into a value set number through titles_, so the combo box
// entries must keep the order of titles_.
int Environment_options::selected_value_set() const {
  return Value_Set_Of_Entry(titles_, contour_parameter_->currentIndex());
}

// Uses the last entry of each edge array as the far corner of the grid. Without edges it returns
// 0, since back() on an empty array is undefined.
float Environment_options::diagonal() const {
  if (Grid.X_EDGE.empty() || Grid.Y_EDGE.empty()) return 0;
  return Grid_Diagonal(Grid.X_EDGE.back(), Grid.Y_EDGE.back());
}

// Cell contents are read from the table on demand, so only the row count has to be passed on. Call
// this after anything that may change the number of levels.
void Environment_options::refresh_levels() {
  grid2_->set_rows(static_cast<int>(Contours.ContourLevelTable.size()));
}

void Environment_options::save_levels() {
  platform::FileDialogRequest r;
  r.title = "Save File";
  r.filter = kContourFilter;
  r.folder = CurrentModel.ModelFolder;
  r.pathMustExist = true;
  // The guard also takes the title, so r.title must be set before this line.
  r.refuse = Model_File_Guard(CurrentModel.ModelIniPath, r.title);
  const auto chosen = platform::ui().save_file_dialog(r);
  if (!chosen) return;
  // An empty text means that the file was written.
  const std::string problem = Write_Contour_File(chosen->path, Contours.ContourLevelTable);
  if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
}

void Environment_options::load_levels() {
  platform::FileDialogRequest r;
  r.title = "Open File";
  r.filter = kContourFilter;
  r.folder = CurrentModel.ModelFolder;
  r.fileMustExist = true;
  const auto chosen = platform::ui().open_file_dialog(r);
  if (!chosen) return;
  // Reads into the live table. The refresh below also runs after a failure, so the grid matches
  // whatever the table then holds.
  const ContourTextResult result = Read_Contour_File(chosen->path, Contours.ContourLevelTable);
  if (result.status != ContourFileStatus::Read) {
    platform::ui().beep();
    show_message(result.problem, platform::Icon::Exclamation);
  }
  refresh_levels();
}

// Rebuilds the levels from the value range of the selected parameter, honouring the current state
// of the Ignore_Inactive_Cells box even though that setting is not stored yet.
void Environment_options::restore_defaults() {
  Contours.ContourValueSet = static_cast<std::int16_t>(selected_value_set());
  ValueRange range;
  // Value sets count from 1. With a number outside 1 to sets the lookup is skipped and the
  // defaults are built from the initial ValueRange.
  if (Contours.ContourValueSet >= 1 && Contours.ContourValueSet <= Editor.LayerValues.sets)
    range = Get_Layer_Value_Range(Editor.LayerValues, Contours.ContourValueSet,
                                  check("Ignore_Inactive_Cells")->isChecked(), ibound_layer(), Model.OPTIONS);
  Contours.ContourLevelTable = Default_Contour_Levels(range.min, range.max, diagonal());
  // 0 colours the lines and 1 the fills, as in level_header. Both calls must follow the assignment
  // above, which replaces the rows they colour.
  AssignColor(Contours.ContourLevelTable, 0, Model.COLOR);
  AssignColor(Contours.ContourLevelTable, 1, Model.COLOR);
  refresh_levels();
}

// Runs the dialog that belongs to the clicked header and applies its result to the whole table.
// The bool callbacks return true on cancel, so a level change goes ahead only on false; a callback
// that is not set leaves the table alone.
void Environment_options::level_header(int column) {
  auto& table = Contours.ContourLevelTable;
  switch (column) {
    case kLevel: {
      // Both values are set before the dialog opens because it opens on the range of the contoured
      // value set.
      Contours.ContourValueSet = static_cast<std::int16_t>(selected_value_set());
      Contours.RangeIgnoreInactive = check("Ignore_Inactive_Cells")->isChecked() ? 1 : 0;
      if (!dialogs_.contour_levels || dialogs_.contour_levels(this)) break;
      std::string problem;
      const LevelRange range{ContourDialogs.LevelMinimum, ContourDialogs.LevelMaximum, ContourDialogs.LevelInterval};
      // If no table can be made from the entered range, the reason is shown and the existing
      // levels stay.
      if (auto levels = Level_Action_Table(range, diagonal(), Model.COLOR, problem)) table = std::move(*levels);
      else show_message(problem, platform::Icon::Exclamation);
      break;
    }
    case kLine:
    case kFill:
      if (dialogs_.color_spectrum && !dialogs_.color_spectrum(this, column == kLine ? 0 : 1))
        AssignColor(table, column == kLine ? 0 : 1, Model.COLOR);
      break;
    case kLabel:
      if (dialogs_.contour_labels && !dialogs_.contour_labels(this))
        Apply_Labeled_Lines(table, ContourDialogs.FirstLabeledLine, ContourDialogs.LabelFrequency);
      break;
    case kHeight:
    case kSpacing: {
      // The box opens on the first level's value, so an empty table has nothing to offer. The
      // answer goes to every level: with heights 10, 20 and 30 it opens on 10, and entering 15
      // makes all three 15.
      if (!dialogs_.one_value || table.empty()) break;
      const bool height = column == kHeight;
      const float first = height ? table[0].LabelHeight : table[0].LabelSpacing;
      const auto v = dialogs_.one_value(height ? "Label Height" : "Label Spacing",
                                        height ? "Label Height=" : "Label Spacing=", plain_form(first));
      if (!v) break;
      for (ContourLevel& r : table) (height ? r.LabelHeight : r.LabelSpacing) = *v;
      break;
    }
    default: break;
  }
  refresh_levels();
}

// Checks first and stores afterwards, so a refused entry or a declined question leaves the dialog
// open with the model unchanged. The pending cell edit is committed first, so that it is in the
// table when the level file is written.
void Environment_options::ok() {
  grid2_->commit_pending();
  EnvironmentBoxes boxes;
  for (int i = 0; i < kEnvironmentBoxes; ++i) boxes[std::size_t(i)] = from_q(value_edit_[std::size_t(i)]->text());
  EnvironmentValues values{};
  // A refusal may name the box at fault by its index; a negative field means no single box is
  // concerned. The tab is switched before the focus is set, because the box lies on the Coordinate
  // System page.
  if (const Check refused = Environment_Values_Check(boxes, values)) {
    Show_Refusal(*refused);
    if (refused->field >= 0) {
      tabs_->setCurrentIndex(1);
      value_edit_[std::size_t(refused->field)]->setFocus();
    }
    return;
  }
  // The question comes up only when there is a base map extent and Base_Map_Question finds
  // something to ask. Any answer other than Yes returns to the X1 box.
  if (dialogs_.base_map_extent) {
    if (const auto extent = dialogs_.base_map_extent()) {
      if (const auto question = Base_Map_Question(values, *extent)) {
        if (platform::ui().message_box(*question) != platform::Answer::Yes) {
          tabs_->setCurrentIndex(1);
          value_edit_[3]->setFocus();
          return;
        }
      }
    }
  }
  EnvironmentEntry entry;
  entry.items = items_;
  entry.display_zones = findChild<QCheckBox*>("display_zones")->isChecked();
  entry.contour_visible = check("Contour_Visible")->isChecked();
  entry.contour_lines = check("display_contour_line")->isChecked();
  entry.contour_fill = check("Contour_fill")->isChecked();
  entry.ignore_inactive = check("Ignore_Inactive_Cells")->isChecked();
  entry.labels_uphill = check("Check1")->isChecked();
  // Outside the editor the parameter list is empty, so 0 is stored as the value set.
  entry.contour_value_set = in_editor_ ? selected_value_set() : 0;
  // Apply_Environment writes the entry to the model and its result becomes the extent flag, -1 for
  // changed and 0 for not. A change also marks the raster rotation as not prepared.
  const bool changed = Apply_Environment(entry, values, Model, Grid, Contours);
  Sheet.ExtentChanged = changed ? -1 : 0;
  if (changed) Sheet.RasterRotationPrepared = false;
  // Outside the editor the table is only the placeholder made in the constructor, so it must not
  // be written over the model's level file.
  if (in_editor_) {
    const std::string problem =
        Write_Contour_Level_File(Contour_Level_File_Path(CurrentModel.ModelPath), Contours.ContourLevelTable);
    // The other settings are stored; only the levels did not reach the file.
    if (!problem.empty()) show_message(problem, platform::Icon::Exclamation);
  }
  // accept() does not pass through reject(), so the 0 set here survives until the caller reads it.
  Dialogs.DialogCancelled = 0;
  accept();
}

void Environment_options::cancel() { reject(); }

void Environment_options::reject() {
  // Cancel, Esc and the window's close button end the dialog alike.
  Dialogs.DialogCancelled = -1;
  Sheet.ExtentChanged = 0;
  QDialog::reject();
}

// A dialog can be shown more than once; centring only the first time keeps a position the user has
// moved it to.
void Environment_options::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  platform::Center_Window(this);
}

// Returns true when the dialog was cancelled, taken from the shared flag and not from the result
// of exec(). After an OK, Sheet.ExtentChanged tells whether the extent changed.
bool Run_Environment_Options(QWidget* parent) {
  Environment_options d(parent);
  d.exec();
  return Dialogs.DialogCancelled != 0;
}

}  // namespace aq::forms
