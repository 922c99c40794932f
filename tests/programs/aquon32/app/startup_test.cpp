// Start-up: the command-line rule with the real main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>

#include "aquon32/app/startup.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/water_budget.h"
#include <fstream>
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include <QTest>
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    platform::set_ui(&ui_);
    aq::CurrentModel = {};
    ASSERT_EQ(aq::Write_Demo_Model(dir_.path() / "demo"), "");
    options_.programFolder = dir_.path();  // no help file and no font here
    options_.splashMilliseconds = 0;
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }
  aq_test::TempDir dir_;
  platform::ScriptedUi ui_;
  aq::StartupOptions options_;
};

TEST_F(StartupTest, CommandLineModelIsOpenedInTheShownMainWindow) {
  auto window = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options_);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Aquiverse - [DEMO.AQ5]");
  EXPECT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(ui_.beeps(), 0);
}

TEST_F(StartupTest, OtherCommandLinesOpenNothing) {
  auto beeping = aq::Main((dir_.path() / "demo" / "DEMO.aq").string(), options_);
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_EQ(beeping->windowTitle(), "Aquiverse");
  beeping.reset();
  auto quiet = aq::Main("", options_);
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::Message).empty());
}

TEST_F(StartupTest, RunCommandsAreReachedFromTheMenus) {
  auto window = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options_);
  for (const char* name : {"run_modflow", "run_mt3d", "run_mt3dms", "run_AQTRAK", "run_field_interpolator",
                           "run_field_generator", "run_water_budget"})
    EXPECT_TRUE(window->command_built(name)) << name;
  window->command("run_field_interpolator")->trigger();
  auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Could not find the field interpolator AQFLD.EXE");
  // The demo model has no budget file yet.
  window->command("run_water_budget")->trigger();
  shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].text.find("BUDGET.DAT for saving the calculated cell-by-cell flow terms"), std::string::npos);

  // With a budget file, the dialog's Zones button opens the editor on the
  // subregions.
  std::ofstream(dir_.path() / "demo" / "budget.dat") << "x";
  aq::RunCommands.Show_Water_Budget_Dialog = [] { return aq::WaterBudgetAnswer::Zones; };
  window->command("run_water_budget")->trigger();
  EXPECT_EQ(aq::Editor.EditorMode, 1);
  EXPECT_EQ(aq::Editor.CurrentDataType, 81);
  EXPECT_EQ(aq::Editor.ReturnToWaterBudget, -1);
}

TEST_F(StartupTest, TheDataEditorIsReachedFromTheMenusAndTheWorksheetKeys) {
  auto window = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options_);
  for (const char* name : {"Parameters_effective_porosity", "packages_drn1", "packages_solvers_sip",
                           "parameters_time", "grid_top_of_layers", "File_Leave_Editor"})
    EXPECT_TRUE(window->command_built(name)) << name;
  window->command("Parameters_effective_porosity")->trigger();
  EXPECT_EQ(aq::Editor.EditorMode, 1);
  EXPECT_EQ(aq::Editor.CurrentDataType, 6);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "demo" / "DEMO.T6"));
  window->hooks.key_down(Qt::Key_Right, 0);
  EXPECT_EQ(aq::Editor.CurrentColumn, 2);
  window->hooks.key_down(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(aq::Editor.CurrentColumn, 2);

  // A double click highlights the cells of the current cell's value.
  aq::WorksheetPicture* sheet = window->worksheet();
  const float x = (aq::Grid.X_EDGE[1] + aq::Grid.X_EDGE[2]) / 2, y = (aq::Grid.Y_EDGE[0] + aq::Grid.Y_EDGE[1]) / 2;
  const QPoint cell = sheet->canvas().to_pixel(x, y);
  QTest::mouseDClick(sheet, Qt::LeftButton, Qt::NoModifier, cell);
  EXPECT_EQ(sheet->canvas().screen_pixel(cell.x(), cell.y() + 3), aq::Standard_Colour(1));

  ui_.queue_answer(platform::Answer::Yes);
  window->command("File_Leave_Editor")->trigger();
  EXPECT_EQ(aq::Editor.EditorMode, -1);
  EXPECT_EQ(aq::Model.Record.MenuState(3, 3), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "demo" / "DEMO.T6"));
}

TEST_F(StartupTest, LeavingTheGridDesignerWithYesKeepsTheGridAndWithNoReadsItAgain) {
  auto window = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options_);
  const float width = aq::Grid.DELR[1];
  for (platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
    window->Set_Window_Mode(2);
    aq::Grid.DELR[1] = width * 2;
    aq::Compute_Grid_Coordinates(aq::Grid, aq::Model.GRIDPOSITION);
    ui_.queue_answer(answer);
    window->command("File_Leave_Editor")->trigger();
    EXPECT_EQ(aq::Editor.EditorMode, -1);
    EXPECT_EQ(aq::Grid.DELR[1], answer == platform::Answer::Yes ? width * 2 : width);
  }
  aq::Read_Grid_File(aq::CurrentModel.base(), aq::Model, aq::Grid);
  EXPECT_EQ(aq::Grid.DELR[1], width * 2);  // the kept grid is in its file
}

TEST(SplashWait, EndsAfterItsTimeOnASteadyClock) {
  const auto start = std::chrono::steady_clock::now();
  aq::Wait_Without_Messages(120);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(120));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

}  // namespace
