// The main window offscreen: the controls of each working mode, the layer
// box, the deferred redraw after resizing, the menus following the model and
// the Mesh Size command.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/main_commands.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/data_set_commands.h"
#include "aquon32/worksheet/grid_commands.h"
#include "aquon32/worksheet/main_menu.h"
#include "aquon32/worksheet/status_display.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

// Gives the numbers of the shown toolbar buttons in ascending order. Separators use up numbers of
// their own and are left out. It also works on a window that was never shown, which several tests
// below rely on.
std::vector<int> Visible_Buttons(const aq::aquon& w) {
  std::vector<int> shown;
  for (int i = 1; i <= 18; ++i)
    if (w.button(i)->data().toString() != "separator" && w.button(i)->isVisible()) shown.push_back(i);
  return shown;
}

// Gives each test a new window over cleared globals. The demo model is only written to the
// temporary folder; a test that needs it open calls open_demo itself, so the others see the window
// without a model.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    // Must come before the window is built, so that settings kept under the XDG configuration
    // folder are looked up in the temporary folder and not in the user's own.
    setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
    platform::set_ui(&ui_);
    // These globals outlive a test, so they are cleared before the constructor can read what an
    // earlier test left in them.
    aq::CurrentModel = {};
    aq::MainWindowSettings = {};
    aq::Editor = {};
    aq::Sheet = {};
    aq::ShellDialogs = {};
    ASSERT_EQ(aq::Write_Demo_Model(folder_.path() / "demo"), "");
    window_ = std::make_unique<aq::aquon>();
  }
  void TearDown() override {
    // The window goes first, while the scripted UI is still installed. The UI pointer is then
    // cleared because ui_ dies with the fixture.
    window_.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
    aq::ShellDialogs = {};
  }
  // Opens the demo through the same call for every test; ok comes back as -1 on success, and 0 is
  // only its starting value.
  void open_demo() {
    std::int16_t ok = 0;
    aq::Open_Model((folder_.path() / "demo" / "DEMO.aq5").string(), "DEMO.aq5", ok);
    ASSERT_EQ(ok, -1);
  }
  bool visible(const char* name) const { return window_->command(name)->isVisible(); }
  bool enabled(const char* name) const { return window_->command(name)->isEnabled(); }
  // Qt gives the keyboard focus only to widgets of an active window, so tests about focus have to
  // wait here until the activation has arrived.
  void show_and_activate() {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  aq_test::TempDir folder_;
  platform::ScriptedUi ui_;
  std::unique_ptr<aq::aquon> window_;
};

// No mode is set here: the constructor alone has to bring the window into the model menus, with no
// model open.
TEST_F(MainWindowTest, ModelMenusShowOnlyTheOpenButtonAndHideTheWorksheet) {
  aq::aquon& w = *window_;
  EXPECT_EQ(aq::Editor.EditorMode, aq::kModelMenus);
  EXPECT_EQ(Visible_Buttons(w), std::vector<int>{1});
  for (const char* menu : {"menu_grid", "menu_parameters", "menu_models", "menu_tools"}) EXPECT_TRUE(visible(menu));
  for (const char* menu : {"menu_value", "menu_options"}) EXPECT_FALSE(visible(menu));
  EXPECT_TRUE(visible("file_exit"));
  EXPECT_FALSE(visible("File_Leave_Editor"));
  // isVisibleTo asks whether the child would show if the window did, so the check means something
  // although the window is still hidden.
  EXPECT_FALSE(w.worksheet()->isVisibleTo(&w));
  EXPECT_FALSE(w.layer_box()->isVisibleTo(&w));
  EXPECT_EQ(w.layer_box()->text(), "1");
  EXPECT_TRUE(enabled("file_new_model"));
  EXPECT_TRUE(enabled("file_open_model"));
  // Commands whose dialogs are not there yet never look usable.
  EXPECT_FALSE(enabled("file_convert_model"));
  EXPECT_FALSE(enabled("run_modflow"));
  EXPECT_FALSE(enabled("file_save_plot_as"));
}

TEST_F(MainWindowTest, GridDesignerShowsItsToolsAndTheLayerBox) {
  aq::aquon& w = *window_;
  w.show();
  w.Set_Window_Mode(2);
  QApplication::processEvents();
  EXPECT_EQ(aq::Editor.EditorMode, aq::kGridDesigner);
  EXPECT_EQ(Visible_Buttons(w), (std::vector<int>{2, 4, 6, 7, 11, 12, 17}));
  EXPECT_TRUE(w.button_pressed(4));
  // Button 15 is pressed although it is not among the visible ones: a button's pressed state is
  // kept apart from its visibility.
  EXPECT_TRUE(w.button_pressed(15));
  EXPECT_TRUE(w.layer_box()->isVisibleTo(&w));
  for (const char* menu : {"menu_grid", "menu_parameters", "menu_models", "menu_tools"}) EXPECT_FALSE(visible(menu));
  for (const char* menu : {"menu_value", "menu_options"}) EXPECT_TRUE(visible(menu));
  EXPECT_FALSE(visible("file_exit"));
  EXPECT_TRUE(visible("File_Leave_Editor"));
  EXPECT_FALSE(enabled("file_new_model"));
  EXPECT_FALSE(enabled("file_open_model"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.status_edit(i)->isVisibleTo(&w)) << i;
  EXPECT_FALSE(w.status_edit(4)->isVisibleTo(&w));

  w.Set_Window_Mode(7);  // not a mode: nothing changes
  EXPECT_EQ(aq::Editor.EditorMode, aq::kGridDesigner);
}

TEST_F(MainWindowTest, DataEditorShowsItsToolsAndKeepsTheDisplayMode) {
  aq::aquon& w = *window_;
  w.Set_Window_Mode(2);
  // Presses a designer tool by hand, so that the change to mode 3 has something to release.
  // Buttons 4 and 9 must be pressed afterwards and 11 released, while 15 carries over from the
  // designer.
  w.set_button_pressed(11, true);
  w.Set_Window_Mode(3);
  EXPECT_EQ(aq::Editor.EditorMode, aq::kCellByCell);
  EXPECT_EQ(Visible_Buttons(w), (std::vector<int>{2, 4, 6, 7, 9, 10, 14, 15, 17, 18}));
  EXPECT_TRUE(w.button_pressed(4));
  EXPECT_TRUE(w.button_pressed(9));
  EXPECT_TRUE(w.button_pressed(15));  // the display mode survives
  EXPECT_FALSE(w.button_pressed(11));

  // The hook is asked while the mode is being set, so mode 3 has to be set again for the code to
  // count. With 97, button 5 appears and 17 and 18 go.
  w.hooks.first_edit_code = [] { return 97; };  // the digitizer
  w.Set_Window_Mode(3);
  EXPECT_EQ(Visible_Buttons(w), (std::vector<int>{2, 4, 5, 6, 7, 9, 10, 14, 15}));

  w.Set_Window_Mode(1);
  EXPECT_EQ(Visible_Buttons(w), std::vector<int>{1});
  // Button 4 may stay pressed in the model menus as long as it is hidden; only both together would
  // fail.
  EXPECT_FALSE(w.button_pressed(4) && w.button(4)->isVisible());
}

TEST_F(MainWindowTest, RecentEntriesShowOnlyInTheModelMenus) {
  open_demo();
  aq::aquon& w = *window_;
  QAction* first = w.command("RecentUsed_0");
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->text().endsWith("DEMO.aq5"));
  // One model has been opened, so only the first entry is filled; an empty entry stays hidden even
  // in the model menus.
  EXPECT_FALSE(w.command("RecentUsed_1")->isVisible());
  w.Set_Window_Mode(2);
  EXPECT_FALSE(first->isVisible());
  w.Set_Window_Mode(1);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(MainWindowTest, OpenModelSetsCaptionAndMenuChecks) {
  open_demo();
  // The caption shows the file name in capitals, so DEMO.aq5 becomes DEMO.AQ5. The tooltip, tested
  // below, keeps the path as it was given.
  EXPECT_EQ(window_->windowTitle(), "Aquiverse - [DEMO.AQ5]");
  EXPECT_TRUE(window_->command("grid_mesh_size")->isChecked());
  EXPECT_TRUE(window_->command("grid_ibound")->isChecked());
  // The demo has wells and a river, no drains.
  EXPECT_TRUE(window_->command("packages_wel1")->isChecked());
  EXPECT_TRUE(window_->command("packages_riv1")->isChecked());
  EXPECT_FALSE(window_->command("packages_drn1")->isChecked());
  // Transport sources follow their flow package, but stay off while their
  // command is not there.
  EXPECT_FALSE(window_->command("source_wel1")->isEnabled());
}

TEST_F(MainWindowTest, TheTooltipTellsTwoModelsOfOneFileNameApartByTheirFolders) {
  ASSERT_EQ(aq::Write_Demo_Model(folder_.path() / "second"), "");
  EXPECT_EQ(window_->toolTip(), "") << "no model, no path";
  std::vector<std::pair<QString, QString>> shown;  // caption, tooltip
  for (const char* folder : {"demo", "second"}) {
    std::int16_t ok = 0;
    aq::Open_Model((folder_.path() / folder / "DEMO.aq5").string(), "DEMO.aq5", ok);
    ASSERT_EQ(ok, -1);
    shown.emplace_back(window_->windowTitle(), window_->toolTip());
    EXPECT_EQ(window_->toolTip().toStdString(), (folder_.path() / folder / "DEMO.aq5").string());
  }
  EXPECT_EQ(shown[0].first, shown[1].first) << "the caption stays the file name alone";
  EXPECT_NE(shown[0].second, shown[1].second);

  // The drawing keeps the tooltip off the cells under a resting mouse.
  window_->show();
  aq::WorksheetPicture& sheet = *window_->worksheet();
  sheet.show();
  // No mouse rests on an offscreen window, so the tooltip event is made by hand. Qt passes such an
  // event on to the parent when a widget does not accept it, so the drawing has to take it or the
  // window's path would appear.
  QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), sheet.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&sheet, &rest);
  EXPECT_FALSE(QToolTip::isVisible());
  // The counter-check: the same kind of event sent to the window does show a tooltip, so its
  // absence over the drawing is not for want of a text.
  QHelpEvent on_window(QEvent::ToolTip, QPoint(1, 1), window_->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(window_.get(), &on_window);
  EXPECT_TRUE(QToolTip::isVisible());
  // The tooltip belongs to the whole application, so it is hidden before the next test.
  QToolTip::hideText();
}

TEST_F(MainWindowTest, MenusShowTheCaptionsOfTheCommandTables) {
  const aq::aquon& w = *window_;
  // Collects name and caption from three command tables, so that one loop can compare them all
  // with the menus. Data set commands with an empty caption are left out.
  std::vector<std::pair<std::string, std::string>> commands;
  for (const auto& c : aq::Data_Set_Commands())
    if (!c.caption.empty()) commands.emplace_back(c.name, c.caption);
  for (const auto& c : aq::Grid_Data_Set_Commands()) commands.emplace_back(c.name, c.caption);
  for (const auto& c : aq::Dialog_Commands()) commands.emplace_back(c.name, c.caption);
  for (const auto& [name, caption] : commands) {
    const QAction* a = w.command(QString::fromStdString(name));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->text().toStdString(), caption) << name;
  }
  // The entries that once had captions of their own.
  EXPECT_EQ(w.command("packages_rch1")->text(), "&Recharge");
  EXPECT_EQ(w.command("packages_riv1")->text(), "Ri&ver");
  EXPECT_EQ(w.command("packages_solvers_ssor")->text(), "SSO&R...");
  // Every row of the menu table is in the window with its caption.
  for (const aq::MainMenuRow& row : aq::Main_Menu_Rows()) {
    if (row.kind == aq::MainMenuRow::Kind::Separator) continue;
    const QAction* a = w.command(QString::fromStdString(row.name));
    ASSERT_NE(a, nullptr) << row.name;
    // Recent entries take their text from the files last opened, so only their presence is checked
    // and not a caption.
    if (!row.name.starts_with("RecentUsed_")) {
      EXPECT_EQ(a->text().toStdString(), row.caption) << row.name;
    }
  }
}

TEST_F(MainWindowTest, CheckMarksShowTheMenuStateWhateverTheCommandDid) {
  open_demo();
  aq::aquon& w = *window_;
  // Commands that end without changing the menu state (a Cancel, a No, a
  // missing model) leave every mark as the state has it.
  for (const char* name : {"packages_drn1", "packages_wel1", "grid_layer_type", "parameters_time",
                           "packages_solvers_pcg2", "packages_solvers_sip"}) {
    SCOPED_TRACE(name);
    const bool before = w.command(name)->isChecked();
    // Qt flips a checkable action by itself when it is triggered. With a handler that does
    // nothing, the mark can only match its earlier value if the window sets it again from the menu
    // state.
    w.connect_command(name, [] {});
    w.command(name)->trigger();
    EXPECT_EQ(w.command(name)->isChecked(), before);
  }
  // A command that changes the state shows the change.
  w.connect_command("packages_drn1", [] {
    // Changes the menu state entry behind the drain command and then has the menus updated; the
    // mark must follow the state and not merely the click.
    aq::Model.Record.MenuState(4, 4) = 2;
    aq::Update_Menu_State();
  });
  w.command("packages_drn1")->trigger();
  EXPECT_TRUE(w.command("packages_drn1")->isChecked());
}

TEST_F(MainWindowTest, OpeningAModelShowsItsDisplayMode) {
  aq::aquon& w = *window_;
  const auto ini = folder_.path() / "demo" / "DEMO.aq5";
  // The third round repeats the first value, so the display is seen to change in both directions
  // on one window.
  for (const bool realWorld : {true, false, true}) {
    SCOPED_TRACE(realWorld);
    // The model file is itself a profile with sections and keys, so the flag is written into it
    // before each opening, with -1 for real world and 0 for local.
    ASSERT_TRUE(platform::Profile_Write_String("GRID_APPEARANCE", "DisplayFullExtent", realWorld ? "-1" : "0", ini));
    open_demo();
    EXPECT_EQ(w.button_pressed(15), realWorld);
    EXPECT_EQ(w.button_pressed(14), !realWorld);
    EXPECT_EQ(w.command("options_display_real_world")->isChecked(), realWorld);
    EXPECT_EQ(w.command("options_display_local")->isChecked(), !realWorld);
  }
}

TEST_F(MainWindowTest, CellValuesReachTheStatusBar) {
  aq::aquon& w = *window_;
  w.Set_Window_Mode(2);
  aq::Editor.EditorMode = aq::kGridDesigner;
  aq::Editor.CurrentColumn = 2;
  aq::Editor.CurrentRow = 1;
  aq::Editor.EditTitle = "Mesh Size [L]";
  aq::Sheet.CursorShown = -1;
  // The sizes count from 1 and element 0 is a filler. Column 2 therefore reads DELR[2] = 20 and
  // row 1 reads DELC[1] = 5, and the texts expected below begin with a space.
  aq::Grid.DELR = {0, 10, 20};
  aq::Grid.DELC = {0, 5};
  aq::Show_Cell_Values();
  EXPECT_EQ(w.value_display(0)->text(), " 20");
  EXPECT_EQ(w.value_display(1)->text(), " 5");
  EXPECT_TRUE(w.value_display(0)->alignment() & Qt::AlignRight);
  EXPECT_EQ(w.status_edit(3)->text(), "Mesh Size [L]");

  // Without a shown cursor there is no cell to report: the fields change to centred dashes
  // although the current column and row are still set.
  aq::Sheet.CursorShown = 0;
  aq::Show_Cell_Values();
  EXPECT_EQ(w.value_display(0)->text(), "---");
  EXPECT_TRUE(w.value_display(0)->alignment() & Qt::AlignHCenter);

  // A window that is gone is no longer told.
  window_.reset();
  // The call must return without reaching the labels that were deleted with the window.
  aq::Show_Cell_Values();
}

// The position and the cell read from the middle of their fields; the
// period, the title and the messages from the left.
TEST_F(MainWindowTest, StatusFieldsCentreThePositionAndTheCellOnly) {
  open_demo();
  aq::aquon& w = *window_;
  w.Set_Window_Mode(2);
  const Qt::Alignment wanted[5] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
  // The mask drops the vertical part of the alignment, so only left or centre is compared.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.status_edit(i)->alignment() & Qt::AlignHorizontal_Mask, wanted[i]) << i;
}

TEST_F(MainWindowTest, LayerBoxRefusesAnOutOfRangeLayerWithABeepAndKeepsTheFocus) {
  open_demo();
  aq::aquon& w = *window_;
  std::vector<int> changes;
  // Stands in for the loading of a layer. It records each request and moves CurrentLayer on, which
  // the last step of the test needs in order to find layer 2 already current.
  w.hooks.change_layer = [&](int n) {
    changes.push_back(n);
    aq::Editor.CurrentLayer = static_cast<std::int16_t>(n);
  };
  w.Set_Window_Mode(3);
  show_and_activate();
  // A hidden widget cannot take the focus, and an accepted layer passes the focus on to the
  // worksheet.
  w.worksheet()->show();  // as the redraw of the data editor shows it
  QLineEdit* box = w.layer_box();
  box->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(aq::Sheet.LayerBoxFocused, -1);

  // 3 lies above the 2 layers, so the box beeps once, keeps the focus and never calls the hook.
  box->setText("3");  // the demo has 2 layers
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(aq::Sheet.LayerBoxFocused, -1);
  EXPECT_TRUE(changes.empty());

  // 1.6 rounds to 2, which is within the range and differs from the current layer, so the hook is
  // called once with 2.
  box->setText("1.6");  // the nearest whole layer
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(aq::Sheet.LayerBoxFocused, 0);
  EXPECT_TRUE(w.worksheet()->hasFocus());

  box->setFocus();
  box->setText("2");  // the current layer: nothing is saved or loaded
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(changes, std::vector<int>{2});
  // The count is still the 1 from the refused layer, so entering the current layer is accepted
  // silently.
  EXPECT_EQ(ui_.beeps(), 1);
}

TEST_F(MainWindowTest, BurstOfResizesGivesOneRedrawAfterTheLast) {
  open_demo();
  aq::aquon& w = *window_;
  int redraws = 0;
  w.hooks.redraw_all = [&](std::int16_t reset) {
    // A redraw after resizing passes 0, whereas entering the grid designer passes -1, as the Mesh
    // Size test below checks.
    EXPECT_EQ(reset, 0);
    ++redraws;
  };
  show_and_activate();
  QTest::qWait(1200);  // the tick after start-up, in the model menus: nothing
  EXPECT_EQ(redraws, 0);
  w.Set_Window_Mode(3);
  // Five resizes 150 ms apart take 750 ms in all. Each one has a new size, since Qt sends no
  // resize event for an unchanged one, and the redraw must still be pending after the last.
  for (int i = 0; i < 5; ++i) {
    w.resize(700 + 20 * i, 500 + 10 * i);
    QTest::qWait(150);
  }
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(w.timer()->isActive());
  QTest::qWait(1300);
  EXPECT_EQ(redraws, 1);
  // The timer stops once it has redrawn, so an idle window does not go on redrawing.
  EXPECT_FALSE(w.timer()->isActive());
}

// A new model named in a folder that does not exist is refused in the
// dialog, saying so; the model that was open stays open and nothing is
// written anywhere.
TEST_F(MainWindowTest, NewModelInAMissingFolderIsRefusedInTheDialog) {
  aq::aquon& w = *window_;
  open_demo();
  const QString caption = w.windowTitle();
  const auto missing = folder_.path() / "models" / "road";
  // Only one choice is queued. The dialog refuses it and asks again, and finds no further answer.
  ui_.queue_file(platform::FileChoice{missing / "ROAD.aq5"});
  // then the dialog is cancelled
  w.command("file_new_model")->trigger();
  const auto refused = ui_.logged(platform::UiRecord::Kind::Refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, "Path does not exist");
  EXPECT_EQ(refused[0].result, (missing / "ROAD.aq5").string());
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::Message).empty()) << "no write was tried";
  // Looks at the parent folder, so that neither level of the missing path may have been created.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "models"));
  EXPECT_EQ(aq::CurrentModel.ModelPath, folder_.path() / "demo" / "DEMO.aq5");
  EXPECT_EQ(w.windowTitle(), caption);

  // A folder that exists takes the new model.
  std::filesystem::create_directories(missing);
  // The same path as before: the folder's existence is the only thing that has changed between
  // refusal and success.
  ui_.queue_file(platform::FileChoice{missing / "ROAD.aq5"});
  w.command("file_new_model")->trigger();
  EXPECT_EQ(aq::CurrentModel.ModelPath, missing / "ROAD.aq5");
  EXPECT_TRUE(std::filesystem::is_regular_file(missing / "ROAD.aq5"));
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::Message).empty());
}

TEST_F(MainWindowTest, CancelledMeshSizePutsTheGridLineFlagBack) {
  aq::aquon& w = *window_;
  int dialogs = 0;
  // The hook returns true for a cancelled dialog, so the command has to stop after this call and
  // undo what it had prepared.
  aq::ShellDialogs.Grid_Number = [&](QWidget*) {
    ++dialogs;
    return true;  // cancelled
  };
  aq::Connect_Main_Commands(w);
  // A new model has no mesh: the dimension dialog comes first.
  ui_.queue_file(platform::FileChoice{folder_.path() / "NEW.aq5"});
  ASSERT_TRUE(aq::file_new_model());
  // Entering the designer turns this flag to -1, so starting from 0 makes it visible whether a
  // cancel restores the earlier value.
  aq::Model.GRID_APPEARANCE.MESH = 0;
  w.command("grid_mesh_size")->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.MESH, 0);
  EXPECT_EQ(aq::Editor.EditorMode, aq::kModelMenus);
}

TEST_F(MainWindowTest, MeshSizeOfAModelWithAMeshEntersTheDesignerWithoutTheDialog) {
  aq::aquon& w = *window_;
  int dialogs = 0, redraws = 0;
  // Counts the call and reports the dialog as confirmed. The designer would be entered even if the
  // dialog had opened, so the count of 0 below is what proves that it did not.
  aq::ShellDialogs.Grid_Number = [&](QWidget*) { return ++dialogs, false; };
  w.hooks.redraw_all = [&](std::int16_t reset) {
    EXPECT_EQ(reset, -1);
    ++redraws;
  };
  aq::Connect_Main_Commands(w);
  open_demo();
  aq::Model.GRID_APPEARANCE.MESH = 0;
  aq::Editor.EditShortName = "Drain";  // left over from an earlier edit
  aq::Editor.EditTransient = -1;
  w.command("grid_mesh_size")->trigger();
  EXPECT_EQ(aq::Editor.EditShortName, "Mesh Size");
  EXPECT_EQ(aq::Editor.EditTransient, 0);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(aq::Editor.EditorMode, aq::kGridDesigner);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.MESH, -1);
  // The value from before the command, 0, is kept here while MESH itself is -1 in the designer.
  EXPECT_EQ(aq::Sheet.SavedMeshFlag, 0);
  EXPECT_EQ(w.status_edit(2)->text(), "Time independent");
  EXPECT_EQ(w.status_edit(3)->text(), "Mesh Size [L]");
  EXPECT_TRUE(w.button_pressed(15));
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, -1);
  EXPECT_EQ(redraws, 1);
}

TEST_F(MainWindowTest, CommandsThatNeedAModelSayWhatIsMissing) {
  aq::Connect_Main_Commands(*window_);
  // No model is open in this test, so the command has to end with one message and one beep.
  window_->command("file_model_information")->trigger();
  ASSERT_EQ(ui_.logged(platform::UiRecord::Kind::Message).size(), 1u);
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message)[0];
  EXPECT_EQ(shown.text, "Create or Open a AQ-model first.");
  EXPECT_EQ(shown.title, "Message");
  EXPECT_EQ(ui_.beeps(), 1);
}

// The size is first limited to the screen and the position then moved only as far as needed. In
// the third case x becomes 1024 - 640 = 384 and y becomes 768 - 480 = 288.
TEST(WindowPlacement, APlacementFromAnotherScreenIsBroughtOntoThisOne) {
  const QRect screen(0, 0, 1024, 768);
  const struct {
    QRect wanted, placed;
  } cases[] = {
      {{100, 50, 640, 480}, {100, 50, 640, 480}},     // fits: as it was
      {{0, 0, 1600, 1200}, {0, 0, 1024, 768}},        // larger than the screen
      {{1500, 1000, 640, 480}, {384, 288, 640, 480}}, // beyond the right and bottom
      {{-700, -20, 640, 480}, {0, 0, 640, 480}},      // left of and above it
  };
  for (const auto& c : cases) EXPECT_EQ(aq::Placement_On_Screen(c.wanted, screen), c.placed) << c.wanted.x();
  // A screen that does not start at 0: x is raised from -5 to its left edge at 1024, and y drops
  // from 700 to 600 - 200 = 400.
  EXPECT_EQ(aq::Placement_On_Screen({-5, 700, 300, 200}, {1024, 0, 800, 600}), QRect(1024, 400, 300, 200));
}

TEST_F(MainWindowTest, ASavedPlacementOffTheScreenOpensOnIt) {
  window_->setGeometry(40, 50, 640, 480);
  window_->close();
  // The first window is closed and gone before the settings are edited, so it cannot write its own
  // placement over them.
  window_.reset();
  aq::WindowSettings saved;
  aq::Read_Settings(aq::Programs, saved, {.recentFiles = true}, aq::ProgramContext);
  // The saved placement counts 15 units to the pixel, so this puts the left edge at pixel 5000.
  saved.Placement.Left = 5000 * 15;
  saved.Placement.Top = 4000 * 15;
  saved.Placement.Width = 1600 * 15;
  saved.Placement.Height = 1200 * 15;
  aq::Save_Settings(aq::Programs, saved, {.recentFiles = true});
  // The placement is read while the window is built, so a new window is needed to see the edited
  // settings take effect.
  window_ = std::make_unique<aq::aquon>();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window_->geometry())) << window_->geometry().x() << "," << window_->geometry().y();
}

TEST_F(MainWindowTest, ClosingSavesTheRecentFilesAndThePlacement) {
  open_demo();
  window_->setGeometry(40, 50, 640, 480);
  // The window object lives on until TearDown, so what is read below was written by closing it and
  // not by its destructor.
  window_->close();
  aq::WindowSettings read;
  aq::Read_Settings(aq::Programs, read, {.recentFiles = true}, aq::ProgramContext);
  EXPECT_EQ(read.RecentUsed[0].Tag, (folder_.path() / "demo" / "DEMO.aq5").string());
  EXPECT_EQ(read.Placement.Width, 640 * 15);
}

// The program starts only with every hook: each one left out is named.
TEST(WorksheetHooksTest, EachHookLeftOutIsNamed) {
  // With nothing set, all 14 hooks are reported missing; after two are given, 12 remain.
  aq::WorksheetHooks hooks;
  const std::vector<std::string> all = aq::Missing_Hooks(hooks);
  EXPECT_EQ(all.size(), 14u);
  hooks.first_edit_code = [] { return 97; };
  hooks.overlay_restore = [] {};
  const std::vector<std::string> rest = aq::Missing_Hooks(hooks);
  EXPECT_EQ(rest.size(), 12u);
  // Each given hook must be in the first list and gone from the second, so the names are checked
  // as well as the counts.
  for (const char* provided : {"first_edit_code", "overlay_restore"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), provided), all.end()) << provided;
    EXPECT_EQ(std::find(rest.begin(), rest.end(), provided), rest.end()) << provided;
  }
}

}  // namespace
