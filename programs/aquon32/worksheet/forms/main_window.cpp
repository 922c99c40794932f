/*
 * Builds the main window and keeps its menus, toolbar, layer box and status bar in step with the
 * editor's mode. The constructor creates the widgets first, then registers callbacks through which
 * the session, menu state and cell values reach them, and ends with form_load, which reads the
 * settings, places the window and enters mode 1. Menu actions run handlers looked up by name;
 * toolbar clicks, keys, resizes and layer changes go out through the optional functions in hooks,
 * which are tested before each call. Set_Window_Mode switches between the model menus, the grid
 * designer and the cell-by-cell editor. Much of the state is shared through the globals Sheet,
 * Editor, Model and MainWindowSettings.
 */
#include "aquon32/worksheet/forms/main_window.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "aquon32/core/forms/artwork.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "aquon32/worksheet/environment_defaults.h"
#include "aquon32/worksheet/forms/toolbar_images.h"
#include "platform/events.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/main_menu.h"
#include "aquon32/worksheet/status_display.h"
#include "platform/cp1252.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aq {

namespace {

// Saved placements are in twips, 1440 to the inch, which is 15 per pixel at 96 dpi. A window 1024
// pixels wide is stored as 15360.
constexpr int kTwipsPerPixel = 15;

// The index is the button's position on the toolbar, counted from 1 with separators included;
// hooks.toolbar_click receives this number. The key is only kept as the action's data.
struct ButtonSpec {
  int index;
  const char* key;
  const char* tooltip;
  bool checkable;
};

// Indices must rise from row to row, because build_toolbar turns each number left out (3, 8, 13
// and 16) into a separator.
constexpr ButtonSpec kButtons[] = {
    {1, "open model", "Open a Model", false},
    {2, "leave editor", "Leave Editor", false},
    {4, "set value", "Switch to Value Entry Mode", true},
    {5, "set borehole", "Switch to Borehole Entry Mode", true},
    {6, "zoom in", "Zoom in", true},
    {7, "zoom out", "Show Full Extent", false},
    {9, "cell by cell", "Switch to Cell-by-cell Input Method", true},
    {10, "zone", "Switch to Zonal Input Method", true},
    {11, "rotate grid", "Rotate Grid", true},
    {12, "shift grid", "Shift Grid", true},
    {14, "model grid", "Switch to Local Coordinate System", true},
    {15, "full extent", "Switch to Real-World Coordinate System", true},
    {17, "cell copy on/off", "Switch Duplication On/Off", true},
    {18, "layer copy on/off", "Switch Layer Copy On/Off", true},
};

// The entries whose check mark and enabled state follow MenuState.
struct MenuEntryName {
  MenuEntry entry;
  const char* name;
};

// The names must match the names in the menu rows letter for letter, capitals included; command()
// finds nothing for a misspelt one, and its entry would then silently stop following the menu
// state.
constexpr MenuEntryName kMenuEntryNames[] = {
    {MenuEntry::Time, "parameters_time"},
    {MenuEntry::MeshSize, "grid_mesh_size"},
    {MenuEntry::TopOfLayers, "grid_top_of_layers"},
    {MenuEntry::BottomOfLayers, "grid_bottom_of_layers"},
    {MenuEntry::LayerType, "grid_layer_type"},
    {MenuEntry::Ibound, "grid_ibound"},
    {MenuEntry::Icbund, "grid_icbund"},
    {MenuEntry::Wetting, "packages_wetting_capability"},
    {MenuEntry::EffectivePorosity, "Parameters_effective_porosity"},
    {MenuEntry::SpecificStorage, "Parameters_Specific_Storage"},
    {MenuEntry::HorizontalConductivity, "parameters_h_conductivity"},
    {MenuEntry::VerticalConductivity, "Parameters_v_conductivity"},
    {MenuEntry::VerticalLeakance, "parameters_leakance"},
    {MenuEntry::InitialHeads, "Parameters_Starting_heads"},
    {MenuEntry::Transmissivity, "parameters_transmissivity"},
    {MenuEntry::StorageCoefficient, "Parameters_Storage_Coefficient"},
    {MenuEntry::SpecificYield, "Parameters_Specific_Yield"},
    {MenuEntry::Well, "packages_wel1"},
    {MenuEntry::Drain, "packages_drn1"},
    {MenuEntry::River, "packages_riv1"},
    {MenuEntry::Evapotranspiration, "packages_evt1"},
    {MenuEntry::GeneralHead, "packages_ghb1"},
    {MenuEntry::Recharge, "packages_rch1"},
    {MenuEntry::Stream, "packages_str1"},
    {MenuEntry::InterbedStorage, "packages_ibs1"},
    {MenuEntry::TimeVariantHead, "packages_chd1"},
    {MenuEntry::Sip, "packages_solvers_sip"},
    {MenuEntry::Ssor, "packages_solvers_ssor"},
    {MenuEntry::Pcg2, "packages_solvers_pcg2"},
    {MenuEntry::De45, "packages_solvers_de45"},
    {MenuEntry::Barriers, "packages_hfb1"},
    {MenuEntry::Reservoir, "packages_res1"},
    {MenuEntry::Density, "packages_den1"},
    {MenuEntry::FlowOutputControl, "packages_oc_modflow"},
    {MenuEntry::Moc3dSubgrid, "packages_moc3d_subgrid"},
    {MenuEntry::Moc3dDispersion, "packages_moc3d_dispersion"},
    {MenuEntry::Moc3dObservationWells, "packages_moc3d_observation_wells"},
    {MenuEntry::Moc3dOutputControl, "packages_moc3d_output_control"},
    {MenuEntry::Moc3dAdvection, "packages_moc3d_advection"},
    {MenuEntry::Moc3dStrongWeakFlag, "packages_moc3d_flags"},
    {MenuEntry::Moc3dFixedHeadConc, "packages_moc3d_Conc_fixed"},
    {MenuEntry::Moc3dSolver, "packages_moc3d_solver_cg1"},
    {MenuEntry::Moc3dInitialConc, "packages_moc3d_initial_concentration"},
    {MenuEntry::Moc3dWellConc, "packages_moc3d_Conc_well"},
    {MenuEntry::Moc3dRiverConc, "packages_moc3d_Conc_river"},
    {MenuEntry::Moc3dGeneralHeadConc, "packages_moc3d_Conc_ghb"},
    {MenuEntry::Moc3dRechargeConc, "packages_moc3d_Conc_recharge"},
    {MenuEntry::Mt3dInitialConc, "packages_mt3d_initial_concentration"},
    {MenuEntry::Mt3dWellConc, "source_wel1"},
    {MenuEntry::Mt3dRiverConc, "source_riv1"},
    {MenuEntry::Mt3dEvapotranspirationConc, "source_evt1"},
    {MenuEntry::Mt3dGeneralHeadConc, "source_ghb1"},
    {MenuEntry::Mt3dRechargeConc, "source_rch1"},
    {MenuEntry::Mt3dStreamConc, "source_str1"},
    {MenuEntry::Mt3dFixedHeadConc, "source_fix"},
    {MenuEntry::Mt3dTimeVariantConc, "source_tvsc"},
    {MenuEntry::Mt3dAdvection, "packages_mt3d_advection"},
    {MenuEntry::Mt3dDispersion, "packages_mt3d_dispersion"},
    {MenuEntry::Mt3dReactionLayerByLayer, "packages_mt3d_reaction_layer"},
    {MenuEntry::Mt3dReactionCellByCell, "packages_mt3d_reaction_cell"},
    {MenuEntry::Mt3dOutputControl, "packages_oc_MT3D"},
    {MenuEntry::Mt3dmsInitialConc, "packages_mt3dmsStartingConc"},
    {MenuEntry::Mt3dmsAdvection, "packages_mt3dms_advection"},
    {MenuEntry::Mt3dmsDispersion, "packages_mt3dms_dispersion"},
    {MenuEntry::Mt3dmsWellConc, "MT3DMS_SOURCE_WEL1"},
    {MenuEntry::Mt3dmsMassLoading, "MT3DMS_MASS_LOADING"},
    {MenuEntry::Mt3dmsRiverConc, "MT3DMS_SOURCE_RIV1"},
    {MenuEntry::Mt3dmsStreamConc, "MT3DMS_SOURCE_STR1"},
    {MenuEntry::Mt3dmsEvapotranspirationConc, "MT3DMS_SOURCE_EVT1"},
    {MenuEntry::Mt3dmsGeneralHeadConc, "MT3DMS_SOURCE_GHB1"},
    {MenuEntry::Mt3dmsRechargeConc, "MT3DMS_SOURCE_RCH1"},
    {MenuEntry::Mt3dmsFixedHeadConc, "MT3DMS_SOURCE_FIXED1"},
    {MenuEntry::Mt3dmsTimeVariantConc, "MT3DMS_SOURCE_TVSC1"},
    {MenuEntry::Mt3dmsReaction, "packages_mt3dmsChe1"},
    {MenuEntry::Mt3dmsSolver, "packages_mt3dms_gcg"},
    {MenuEntry::Mt3dmsOutputControl, "packages_oc_MT3DMS"},
};
// Catches an entry added to MenuEntry without a row here. It compares the counts only, so a
// duplicated row that replaces another one would pass.
static_assert(std::size(kMenuEntryNames) == kMenuEntryCount);

// These are the gaps in the kButtons indices; the two have to change together, or loops over 1 to
// 18 would treat a separator as a button.
bool Is_Separator_Button(int index) { return index == 3 || index == 8 || index == 13 || index == 16; }

bool Mesh_Checked() { return Model.Record.MenuState(2, 3) == 2 && Model.Record.MenuState(2, 4) == 2; }

}  // namespace

// The order matters: the menus, toolbar and status bar must exist before the appliers are
// registered, since the calls that follow at once write into their actions and labels.
aquon::aquon(QWidget* parent) : QMainWindow(parent) {
  setObjectName("aquon");
  setWindowTitle(QString::fromStdString(Main_Window_Caption("")));
  setWindowIcon(QIcon(QPixmap::fromImage(Program_Icon())));
  build_menus();
  build_toolbar();

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  client_ = new QWidget(central);
  client_->setObjectName("client_area");
  worksheet_ = new WorksheetPicture(client_);
  // The stretch factor gives the drawing area all the height that the fixed-height status bar
  // leaves.
  column->addWidget(client_, 1);
  build_status_bar();
  column->addWidget(statusBar_);
  setCentralWidget(central);

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { timer_tick(); });

  // These callbacks capture this window, so the destructor has to clear them before the window is
  // gone.
  SessionHooks.show_caption = [this](const std::string& caption) {
    setWindowTitle(platform::from_cp1252(caption));
    // The caption names the model file only; its path tells two models of
    // one file name in different folders apart.
    setToolTip(CurrentModel.open() ? QFile::decodeName(QByteArray::fromStdString(CurrentModel.ModelPath.string()))
                                   : QString());
  };
  SessionHooks.recent_changed = [this] { Show_Recent_Files(); };
  SessionHooks.layer_edit_active = [this] { return Layer_Edit_Active(); };
  SessionHooks.model_read = [this] { Show_Display_Mode(Model.GRID_APPEARANCE.DisplayFullExtent != 0); };

  SessionHooks.set_default_environment = [this] { Set_Default_Environment(&worksheet_->canvas()); };
  // The long drawings and the animation player look at this window's queue
  // for Esc; without it they would never see a key.
  platform::InputPoll::instance().set_main_window(this);
  // The applier reports later changes; the direct call after it brings the new actions to the
  // state that Menus already holds.
  Set_Menu_Applier([this](const MenuView& view) { Apply_Menu_View(view); });
  Apply_Menu_View(Menus);
  Set_Status_Applier([this](const CellValueDisplay& display) { Apply_Cell_Values(display); });
  Show_Display_Mode(Model.GRID_APPEARANCE.DisplayFullExtent != 0);

  connect_command("file_new_model", [] { file_new_model(); });
  connect_command("file_open_model", [] { file_open_model(); });
  connect_command("file_save_model_as", [] {});
  // Leaving through QApplication::exit ends the event loop without a closeEvent for this window,
  // so the placement and recent files are saved here first.
  connect_command("file_exit", [this] {
    remember_placement();
    Save_Recent_And_Placement();
    QApplication::exit(0);
  });
  for (int k = 0; k < 4; ++k)
    connect_command(QString("RecentUsed_%1").arg(k), [k] { Open_Recent_Model(k); });
  // The Open button borrows the menu command's handler, looked up at the click, so both do the
  // same even if that handler is replaced later.
  connect(buttons_[1], &QAction::triggered, this, [this] {
    if (command_built("file_open_model")) handlers_["file_open_model"]();
  });
  // Comes last because it enters mode 1 and starts the timer, which needs the widgets and
  // connections made above.
  form_load();
}

// Removes the callbacks that point into this window, so that a session, menu or status change
// after its destruction does not reach a dead object.
aquon::~aquon() {
  platform::InputPoll::instance().set_main_window(nullptr);
  SessionHooks = SessionWindow{};
  Set_Menu_Applier({});
  Set_Status_Applier({});
}

// Sets the two menu checks and the buttons 14 and 15 as opposite pairs. It changes the display
// only; callers that switch the mode store DisplayFullExtent themselves.
void aquon::Show_Display_Mode(bool realWorld) {
  set_command_checked("options_display_real_world", realWorld);
  set_command_checked("options_display_local", !realWorld);
  set_button_pressed(14, !realWorld);
  set_button_pressed(15, realWorld);
}

void aquon::Apply_Cell_Values(const CellValueDisplay& display) {
  statusEdit_[3]->setText(platform::from_cp1252(display.editTitle));
  for (int i = 0; i < CellValueDisplay::kValueLabels; ++i) {
    const std::optional<StatusLabel>& label = display.values[static_cast<std::size_t>(i)];
    // An empty optional means no news for this field: its old text and alignment stay. To blank a
    // field, the display has to carry a label with empty text.
    if (!label) continue;
    QLabel* field = valueDisplay_[static_cast<std::size_t>(i)];
    field->setText(platform::from_cp1252(label->text));
    const Qt::Alignment align = label->align == LabelAlign::Right    ? Qt::AlignRight
                                : label->align == LabelAlign::Center ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
    field->setAlignment(align | Qt::AlignVCenter);
  }
}

// The check mark is set for each listed entry, but Keep leaves the enabled state as it was.
// Enabling goes through set_command_enabled, so an entry without a handler stays grey even when
// the view says On.
void aquon::Apply_Menu_View(const MenuView& view) {
  for (const MenuEntryName& e : kMenuEntryNames) {
    set_command_checked(e.name, view.is_checked(e.entry));
    switch (view.enable_of(e.entry)) {
      case MenuView::Enable::On:
        set_command_enabled(e.name, true);
        break;
      case MenuView::Enable::Off:
        set_command_enabled(e.name, false);
        break;
      case MenuView::Enable::Keep:
        break;
    }
  }
}

// A null parent puts the menu on the menu bar. The menu's own action is registered under the name,
// which lets set_command_visible hide a whole menu like a single command.
QMenu* aquon::add_menu(QMenu* parent, const char* name, const char* caption) {
  QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  actions_[name] = menu->menuAction();
  return menu;
}

QAction* aquon::add_command(QMenu* menu, const char* name, const char* caption,
                            const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  actions_[name] = action;
  // The entry is wanted but starts disabled; connect_command enables it once a handler exists. An
  // entry that gets no handler therefore stays grey.
  wanted_[name] = true;
  action->setEnabled(false);
  const QString key = name;
  connect(action, &QAction::triggered, this, [this, key] {
    // The handler is looked up at the click rather than captured, so connect_command may be called
    // after the menu is built or again to replace a handler.
    auto h = handlers_.find(key);
    if (h != handlers_.end()) h->second();
    // A click toggles a checkable entry by itself; the data-set entries show
    // the menu state whatever the command did (a Cancel or No included).
    Apply_Menu_View(Menus);
  });
  return action;
}

// Turns the flat rows into nested menus. The vector open holds the current menu of each depth:
// after a menu A at depth 0 and B at depth 1 it is [A, B], and a command at depth 2 goes into B. A
// new menu C at depth 1 cuts it to [A] and makes it [A, C].
void aquon::build_menus() {
  std::vector<QMenu*> open;  // the menu of each depth
  std::vector<QMenu*> submenus;
  for (const MainMenuRow& row : Main_Menu_Rows()) {
    // A row may be at most one level deeper than the menus open at that point; otherwise at()
    // throws. Separators and commands need a depth of 1 or more, since they are added to the
    // parent.
    QMenu* parent = row.depth > 0 ? open.at(static_cast<std::size_t>(row.depth - 1)) : nullptr;
    switch (row.kind) {
      case MainMenuRow::Kind::Menu: {
        QMenu* menu = add_menu(parent, row.name.c_str(), row.caption.c_str());
        open.resize(static_cast<std::size_t>(row.depth));
        open.push_back(menu);
        if (parent) submenus.push_back(menu);
        break;
      }
      case MainMenuRow::Kind::Separator: {
        QAction* line = parent->addSeparator();
        if (!row.name.empty()) line->setObjectName(QString::fromStdString(row.name));
        if (row.hidden) line->setVisible(false);
        // Show_Recent_Files shows and hides this line together with the recent files.
        if (row.name == "RSS") rss_ = line;
        break;
      }
      case MainMenuRow::Kind::Command: {
        QAction* action = add_command(parent, row.name.c_str(), row.caption.c_str(),
                                      QKeySequence(QString::fromStdString(row.shortcut)));
        if (row.hidden) action->setVisible(false);
        if (row.checkable) {
          action->setCheckable(true);
          action->setChecked(row.checked);
        }
        const QString name = QString::fromStdString(row.name);
        // The prefix is 11 characters long, so RecentUsed_2 yields slot 2. A number outside the
        // array makes at() throw.
        if (name.startsWith("RecentUsed_")) recent_.at(name.mid(11).toInt()) = action;
        break;
      }
    }
  }
  // Submenus are always enabled; their entries carry the state.
  for (QMenu* menu : submenus) {
    wanted_[menu->objectName()] = true;
    // The empty handler makes command_built true for the submenu; without it, a later
    // set_command_enabled would grey the submenu out.
    handlers_[menu->objectName()] = [] {};
  }
  for (const auto& [name, action] : actions_)
    if (action->menu()) action->setEnabled(true);
}

// Fills buttons_ so that an index equals the toolbar position. The counter next is the first
// position not yet used: after button 2 it is 3, so button 4 first gets a separator at 3.
void aquon::build_toolbar() {
  toolbar_ = addToolBar("Toolbar1");
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(16, 16));
  int next = 1;
  for (const ButtonSpec& spec : kButtons) {
    for (; next < spec.index; ++next) {
      buttons_[next] = toolbar_->addSeparator();
      buttons_[next]->setObjectName(QString("Toolbar1_%1").arg(next));
      buttons_[next]->setData(QString("separator"));
    }
    QAction* b = toolbar_->addAction(QIcon(QPixmap::fromImage(Toolbar_Image(spec.index))), spec.tooltip);
    b->setObjectName(QString("Toolbar1_%1").arg(spec.index));
    b->setData(QString(spec.key));
    b->setToolTip(spec.tooltip);
    b->setCheckable(spec.checkable);
    buttons_[spec.index] = b;
    next = spec.index + 1;
    // Button 1 is left out because the constructor connects it to the open command.
    if (spec.index > 1) {
      const int index = spec.index;
      // The hook is tested at the click, so it may be set after the window is built. The index is
      // copied into the lambda and does not depend on the loop variable.
      connect(b, &QAction::triggered, this, [this, index] {
        if (hooks.toolbar_click) hooks.toolbar_click(index);
      });
    }
  }
  auto* gap = new QWidget(toolbar_);
  gap->setFixedWidth(6);
  toolbar_->addWidget(gap);
  layerBox_ = new QLineEdit(toolbar_);
  layerBox_->setObjectName("layer_spin_edit");
  layerBox_->setToolTip("Current Layer");
  layerBox_->setFixedWidth(48);
  layerBox_->setAlignment(Qt::AlignRight);
  // The filter reports focus changes and Enter in the box to eventFilter, which does the range
  // check and the layer change.
  layerBox_->installEventFilter(this);
  // A widget on a toolbar is shown and hidden through its action, so this action is kept for
  // Set_Window_Mode.
  layerBoxAction_ = toolbar_->addWidget(layerBox_);
}

void aquon::build_status_bar() {
  statusBar_ = new QWidget(this);
  statusBar_->setObjectName("StatusBar");
  statusBar_->setAutoFillBackground(true);
  // Two rows: the position, cell, period and title above, the values of the
  // current cell below, so that eleven values keep room for their digits
  // next to a title.
  auto* rows = new QVBoxLayout(statusBar_);
  rows->setContentsMargins(2, 2, 2, 2);
  rows->setSpacing(2);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  for (QHBoxLayout* row : {first, second}) {
    row->setSpacing(2);
    rows->addLayout(row);
  }
  // Makes one sunken field, adds it to the given row and returns it, so that the loops below can
  // store it by index.
  auto field = [&](QHBoxLayout* row, const QString& name, bool centred) {
    auto* label = new StatusField(statusBar_);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (centred) label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    return label;
  };
  for (int i = 0; i < 5; ++i) statusEdit_[i] = field(first, QString("StatusBar_Edit_%1").arg(i), i < 2);
  // Field 3 holds the title of the edited data, which can be long; the other fields keep the
  // default.
  statusEdit_[3]->set_cut_at_words(true);
  meter_ = new QProgressBar(statusBar_);
  meter_->setObjectName("Meter");
  meter_->setRange(0, 100);
  meter_->setVisible(false);
  first->addWidget(meter_);
  first->addStretch(1);
  for (int i = 0; i < 11; ++i)
    valueDisplay_[i] = field(second, QString("Value_Display_%1").arg(i), i == 9 || i == 10);
  second->addStretch(1);
  fix_status_heights();
}

// Computes one height for the fields and the meter from the first field. With a font height of 16,
// a frame of 1 and no margin it is 16 + 2 + 0 + 2 = 20; the bar then takes two rows, the spacing
// of 2 and the margins of 2 + 2, in all 46.
void aquon::fix_status_heights() {
  const StatusField* probe = statusEdit_[0];
  const int height = probe->fontMetrics().height() + 2 * probe->frameWidth() + 2 * probe->margin() + 2;
  for (QLabel* field : statusEdit_) field->setFixedHeight(height);
  for (QLabel* field : valueDisplay_) field->setFixedHeight(height);
  meter_->setFixedHeight(height);
  const QMargins margins = statusBar_->layout()->contentsMargins();
  statusBar_->setFixedHeight(2 * height + statusBar_->layout()->spacing() + margins.top() + margins.bottom());
}

// Searches the menu actions first, then the toolbar by object name, such as Toolbar1_4. An unknown
// name gives null, which the setters below treat as nothing to do.
QAction* aquon::command(const QString& name) const {
  auto a = actions_.find(name);
  if (a != actions_.end()) return a->second;
  for (QAction* b : buttons_)
    if (b && b->objectName() == name) return b;
  return nullptr;
}

void aquon::connect_command(const QString& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
  // Only menu actions are touched here. A toolbar button is also found by command() but has no
  // entry in wanted_, and reading one would create it as false and disable the button.
  if (QAction* a = command(name); a && actions_.count(name)) a->setEnabled(wanted_[name]);
}

bool aquon::command_built(const QString& name) const { return handlers_.count(name) > 0; }

// The wish is stored even when no handler is there yet, and connect_command applies it later. The
// entry is enabled only when both the wish and the handler are present.
void aquon::set_command_enabled(const QString& name, bool enabled) {
  wanted_[name] = enabled;
  if (QAction* a = command(name)) a->setEnabled(enabled && command_built(name));
}

void aquon::set_command_visible(const QString& name, bool visible) {
  if (QAction* a = command(name)) a->setVisible(visible);
}

void aquon::set_command_checked(const QString& name, bool checked) {
  if (QAction* a = command(name)) {
    // A check mark needs a checkable action, so a plain entry is made checkable first.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

void aquon::set_menu_visible(const char* name, bool visible) { set_command_visible(name, visible); }

bool aquon::button_pressed(int index) const {
  QAction* b = buttons_.at(index);
  return b && b->isChecked();
}

// setChecked does not emit triggered, so pressing a button from code does not run toolbar_click.
// Buttons that are not checkable are left alone.
void aquon::set_button_pressed(int index, bool pressed) {
  QAction* b = buttons_.at(index);
  if (!b || Is_Separator_Button(index)) return;
  if (b->isCheckable()) b->setChecked(pressed);
}

// The flag, not the real keyboard focus, decides: it stays set while the box holds a rejected
// number, until a valid layer is entered or the editor is left.
bool aquon::Layer_Edit_Active() const { return Sheet.LayerBoxFocused != 0; }

// A recent entry counts as shown when it is marked visible and has a tag. Entries and separator
// appear only with the model menus, but the enabled state is updated in the other modes too.
void aquon::Show_Recent_Files() {
  const bool modelMenus = Editor.EditorMode == kModelMenus;
  const RecentList& list = MainWindowSettings.RecentUsed;
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    recent_[k]->setText(platform::from_cp1252(list[k].Caption));
    const bool shown = list[k].Visible && !list[k].Tag.empty();
    recent_[k]->setVisible(modelMenus && shown);
    set_command_enabled(recent_[k]->objectName(), shown);
    any = any || shown;
  }
  rss_->setVisible(modelMenus && any);
}

// Mode 1 is the model menus, 2 the grid designer and 3 the cell-by-cell editor; another number
// changes nothing. Each case sets EditorMode first, because helpers and hooks called further down
// may read it.
void aquon::Set_Window_Mode(int mode) {
  auto show_buttons = [this](std::initializer_list<int> indices, bool visible) {
    for (int i : indices) buttons_[i]->setVisible(visible);
  };
  // With release set, checkable buttons are also popped up, so that a tool chosen in the last
  // editor does not stay active behind a hidden button.
  auto hide_tool_buttons = [this](bool release) {
    for (int i = 1; i <= 18; ++i) {
      if (Is_Separator_Button(i)) continue;
      if (release) set_button_pressed(i, false);
      buttons_[i]->setVisible(false);
    }
  };
  // The model menus and the editor's Value and Options menus take turns: one group is hidden
  // whenever the other is shown.
  auto menus = [this](bool modelMenus) {
    for (const char* name : {"menu_grid", "menu_parameters", "menu_models", "packages_mt3d_source", "menu_tools"})
      set_menu_visible(name, modelMenus);
    set_menu_visible("menu_value", !modelMenus);
    set_menu_visible("menu_options", !modelMenus);
  };
  auto file_commands = [this](bool modelMenus) {
    for (const char* name : {"file_new_model", "file_open_model", "file_convert_model"})
      set_command_enabled(name, modelMenus);
    set_command_visible("file_exit", modelMenus);
    set_command_visible("File_Leave_Editor", !modelMenus);
  };
  switch (mode) {
    case 1: {
      Sheet.AskSpecies = -1;
      Editor.FirstEdit = -1;
      Editor.EditorMode = kModelMenus;
      Sheet.FromMoc3dMenu = 0;
      Sheet.DigitizerOn = 0;
      menus(true);
      set_command_visible("value_load_grid", false);
      file_commands(true);
      for (const char* name : {"file_save_plot_as", "file_animation", "file_print_plot"})
        set_command_enabled(name, false);
      // Reads EditorMode, so it has to run after the mode is set above; otherwise the recent files
      // would stay hidden.
      Show_Recent_Files();
      hide_tool_buttons(false);
      buttons_[1]->setVisible(true);
      layerBoxAction_->setVisible(false);
      layerBox_->setText("1");
      for (QLabel* l : statusEdit_) l->setVisible(false);
      for (QLabel* l : valueDisplay_) {
        l->setVisible(false);
        l->clear();
      }
      // Contours are switched off on leaving an editor and the key is written to the model's file
      // at once. With no model there is no path to write to, so the step is skipped.
      if (!CurrentModel.ModelIniPath.empty()) {
        Model.GRID_APPEARANCE.CONTOURS = 0;
        if (hooks.hide_contours) hooks.hide_contours();
        Write_Model_Key(Model, "GRID_APPEARANCE", "CONTOURS", CurrentModel.ModelIniPath);
      }
      worksheet_->setVisible(false);
      break;
    }
    case 2: {
      Editor.EditorMode = kGridDesigner;
      menus(false);
      set_command_enabled("file_print_plot", true);
      // Loading a grid is offered only as long as the mesh has not been checked.
      set_command_visible("value_load_grid", !Mesh_Checked());
      file_commands(false);
      set_command_enabled("file_save_plot_as", false);
      for (QAction* r : recent_) r->setVisible(false);
      rss_->setVisible(false);
      for (const char* name : {"options_display_mode", "options_input_method", "value_matrix_browse",
                               "value_matrix_reset", "value_zones", "value_points", "value_trace",
                               "Values_Results_Extractor"})
        set_command_enabled(name, false);
      // Releases the buttons before Show_Display_Mode and the presses below set the ones this mode
      // needs; in the other order they would be cleared again.
      hide_tool_buttons(true);
      show_buttons({2, 4, 6, 7, 11, 12, 17}, true);
      layerBoxAction_->setVisible(true);
      layerBox_->setText("1");
      set_button_pressed(4, true);
      // The designer shows real-world coordinates; the menu and the stored
      // mode follow the buttons.
      Show_Display_Mode(true);
      Model.GRID_APPEARANCE.DisplayFullExtent = -1;
      for (int i = 0; i < 4; ++i) statusEdit_[i]->setVisible(true);
      if (hooks.layout_value_display) hooks.layout_value_display();
      break;
    }
    case 3: {
      Editor.EditorMode = kCellByCell;
      menus(false);
      set_command_visible("value_load_grid", false);
      set_command_enabled("file_print_plot", true);
      // Pending events run here in the middle of the switch. Handlers called now see the new
      // EditorMode and menus, but still the old toolbar.
      QApplication::processEvents();
      for (const char* name : {"value_matrix_browse", "value_matrix_reset", "value_zones", "value_trace",
                               "Values_Results_Extractor"})
        set_command_enabled(name, true);
      set_command_enabled("value_points", false);
      file_commands(false);
      set_command_enabled("file_save_plot_as", true);
      // Without the hook the type counts as 0, which leaves the animation command disabled.
      const int dataType = hooks.current_data_type ? hooks.current_data_type() : 0;
      set_command_enabled("file_animation", dataType == 83);
      for (QAction* r : recent_) r->setVisible(false);
      rss_->setVisible(false);
      set_command_enabled("options_display_mode", true);
      set_command_enabled("options_input_method", true);
      for (int i = 1; i <= 18; ++i) {
        if (Is_Separator_Button(i)) continue;
        buttons_[i]->setVisible(false);
        // Buttons 14 and 15 keep their state because they show the display mode, which entering
        // this editor does not change.
        if (i != 14 && i != 15) set_button_pressed(i, false);
      }
      show_buttons({2, 4, 6, 7, 9, 10, 14, 15, 17, 18}, true);
      show_buttons({1, 5, 11, 12}, false);
      layerBoxAction_->setVisible(true);
      layerBox_->setText("1");
      set_button_pressed(4, true);
      // The editor starts with value entry (4) and the cell-by-cell method (9) both pressed; they
      // belong to different choices.
      set_button_pressed(9, true);
      for (int i = 0; i < 4; ++i) statusEdit_[i]->setVisible(true);
      if (hooks.layout_value_display) hooks.layout_value_display();
      // This data set is edited as points: the borehole button and the points command replace the
      // two copy buttons. It must follow the general button setup above, which hides 5 and shows
      // 17 and 18.
      if (hooks.first_edit_code && hooks.first_edit_code() == 97) {
        set_command_enabled("value_points", true);
        show_buttons({17, 18}, false);
        buttons_[5]->setVisible(true);
      }
      break;
    }
    default:
      return;
  }
  update();
}

void aquon::form_load() {
  // The resize caused by placing the window is not a user's resize, so resizeEvent must not
  // restart the timer or drop the rotated raster for it.
  Sheet.IgnoreNextResize = -1;
  // The settings have to be read before apply_placement and before mode 1 lists the recent files,
  // since both use them.
  Read_Settings(Programs, MainWindowSettings, {.recentFiles = true}, ProgramContext);
  apply_placement();
  Set_Window_Mode(1);
  if (hooks.layout_worksheet) hooks.layout_worksheet();
  timer1_->start();
}

// Returns the names of the hooks that are not set, in the order listed; an empty result means that
// the listed ones are there. A new hook has to be added to this list by hand.
std::vector<std::string> Missing_Hooks(const WorksheetHooks& h) {
  std::vector<std::string> missing;
  const std::pair<bool, const char*> provided[] = {
      {bool(h.layout_worksheet), "layout_worksheet"},
      {bool(h.layout_value_display), "layout_value_display"},
      {bool(h.current_data_type), "current_data_type"},
      {bool(h.first_edit_code), "first_edit_code"},
      {bool(h.redraw_all), "redraw_all"},
      {bool(h.move_cell_cursor), "move_cell_cursor"},
      {bool(h.invalidate_raster_rotation), "invalidate_raster_rotation"},
      {bool(h.hide_contours), "hide_contours"},
      {bool(h.overlay_restore), "overlay_restore"},
      {bool(h.cursor_remove), "cursor_remove"},
      {bool(h.key_down), "key_down"},
      {bool(h.change_layer), "change_layer"},
      {bool(h.toolbar_click), "toolbar_click"},
      {bool(h.leave_editor_for_close), "leave_editor_for_close"},
  };
  for (const auto& [set, name] : provided)
    if (!set) missing.emplace_back(name);
  return missing;
}

// Shrinks the rectangle to the screen, then moves it inside. On a screen of 1920 x 1040 at 0,0, a
// window of 1024 x 720 wanted at 2500,100 gets left = 1920 - 1024 = 896 and keeps top 100. An
// empty screen returns the wish unchanged.
QRect Placement_On_Screen(const QRect& wanted, const QRect& screen) {
  if (screen.isEmpty()) return wanted;
  const int width = std::min(wanted.width(), screen.width());
  const int height = std::min(wanted.height(), screen.height());
  // QRect::right() is left + width - 1, hence the + 1. Limiting the size first keeps the upper
  // bound from falling below the lower one, which std::clamp requires.
  const int left = std::clamp(wanted.left(), screen.left(), screen.right() + 1 - width);
  const int top = std::clamp(wanted.top(), screen.top(), screen.bottom() + 1 - height);
  return QRect(left, top, width, height);
}

void aquon::apply_placement() {
  const WindowPlacement& p = MainWindowSettings.Placement;
  // The placement is the frame's, so that the title bar is on the screen. A
  // placement saved on a larger screen, or on one that is gone, is brought
  // onto the screen that is there now.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  // A saved placement counts only with a positive width and height; otherwise the window opens at
  // 1024 x 720 where it stands.
  const QRect wanted = p.ApplyGeometry && p.Width > 0 && p.Height > 0
                           ? QRect(p.Left / kTwipsPerPixel, p.Top / kTwipsPerPixel, p.Width / kTwipsPerPixel,
                                   p.Height / kTwipsPerPixel)
                           : QRect(frameGeometry().topLeft(), QSize(1024, 720));
  platform::Place_Frame(this, Placement_On_Screen(wanted, available));
  // Maximizing comes after the placement, so that restoring the window later brings it back to
  // that rectangle. A saved minimized state (1) is not applied.
  if (p.ApplyGeometry && p.WindowState == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

void aquon::remember_placement() {
  WindowPlacement& p = MainWindowSettings.Placement;
  // The stored states are 0 for normal, 1 for minimized and 2 for maximized; apply_placement
  // relies on the same numbers.
  p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  const QRect g = platform::Normal_Frame(*this);
  p.Left = g.x() * kTwipsPerPixel;
  p.Top = g.y() * kTwipsPerPixel;
  p.Width = g.width() * kTwipsPerPixel;
  p.Height = g.height() * kTwipsPerPixel;
}

void aquon::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Each resize restarts the one-second timer, so dragging the border leads to one redraw after
  // the last change instead of one per step.
  if (!Sheet.IgnoreNextResize) {
    timer1_->stop();
    timer1_->start();
    if (hooks.invalidate_raster_rotation) hooks.invalidate_raster_rotation();
  }
  // The flag covers a single event; the next resize counts as the user's again.
  Sheet.IgnoreNextResize = 0;
  remember_placement();
}

void aquon::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  remember_placement();
}

// Acts as a single shot: it redraws the worksheet and the cell cursor, then stops the timer until
// the next resize. Nothing is drawn while the window is minimized or the model menus are up.
void aquon::timer_tick() {
  if (!isMinimized() && Editor.EditorMode != kModelMenus) {
    if (hooks.redraw_all) hooks.redraw_all(0);
    if (hooks.move_cell_cursor) hooks.move_cell_cursor(0, 0);
  }
  timer1_->stop();
}

void aquon::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    if (hooks.cursor_remove) hooks.cursor_remove();
  } else {
    // Restoring or maximizing changes the size as well. The next resize event is ignored, and the
    // overlay is restored directly instead.
    Sheet.IgnoreNextResize = -1;
    if (hooks.overlay_restore) hooks.overlay_restore();
  }
}

void aquon::closeEvent(QCloseEvent* event) {
  // The hook returns true to keep the window open, for instance when the user does not leave the
  // editor. The placement is then not saved either.
  if (Editor.EditorMode >= 0 && hooks.leave_editor_for_close && hooks.leave_editor_for_close()) {
    event->ignore();
    return;
  }
  remember_placement();
  Save_Recent_And_Placement();
  event->accept();
}

void aquon::keyPressEvent(QKeyEvent* event) {
  // With a hook set, the key goes to it alone and the base class does not see it.
  if (hooks.key_down) hooks.key_down(event->key(), static_cast<int>(event->modifiers()));
  else QMainWindow::keyPressEvent(event);
}

bool aquon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == layerBox_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        Sheet.LayerBoxFocused = -1;
        break;
      case QEvent::FocusOut:
        layer_box_lost_focus();
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          // Moving the focus away raises FocusOut on the box, so Enter runs the same check as
          // clicking elsewhere. Returning true keeps the key from the line edit.
          worksheet_->setFocus();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Takes the typed layer over, or beeps and sends the user back to the box. Sheet.LayerBoxFocused
// is cleared only when the number is accepted or no editor is open.
void aquon::layer_box_lost_focus() {
  const std::optional<double> number = box_number(platform::to_cp1252(layerBox_->text()));
  // Halves go to the even number: with 3 layers, 2.5 becomes 2 and is accepted, while 3.5 becomes
  // 4 and is refused. Text that is no number fails the check below.
  const double rounded = number ? round_half_even(*number) : 0.0;
  // The Leave Editor button is visible in the editor modes only, so its absence means that the
  // number no longer matters.
  if (!buttons_[2]->isVisible()) {
    Sheet.LayerBoxFocused = 0;
    return;
  }
  if (!number || rounded < 1 || rounded > Model.Record.NLAY) {
    platform::ui().beep();
    // The focus change is still under way here, so taking it back waits for the next turn of the
    // event loop. With the box as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, layerBox_, [box = layerBox_] { box->setFocus(); });
    return;
  }
  const int n = static_cast<int>(rounded);
  Sheet.LayerBoxFocused = 0;
  // The designer needs only the new number; the change_layer hook is not called in this mode.
  if (Editor.EditorMode == kGridDesigner) {
    Editor.CurrentLayer = static_cast<std::int16_t>(n);
    return;
  }
  // Leaving the box without a change must not trigger a layer change.
  if (n == Editor.CurrentLayer) return;
  if (hooks.change_layer) hooks.change_layer(n);
  else Editor.CurrentLayer = static_cast<std::int16_t>(n);
}

// Takes the cell cursor off before a dialog covers the worksheet, but only if it is shown and the
// input is not zonal. After_Modal is its counterpart and has to follow once the dialog closes.
void aquon::Before_Modal() {
  if (Editor.EditorMode != kZonalInput && Sheet.CursorShown && hooks.cursor_remove)
    hooks.cursor_remove();
}

void aquon::After_Modal() {
  if (hooks.overlay_restore) hooks.overlay_restore();
}

}  // namespace aq
