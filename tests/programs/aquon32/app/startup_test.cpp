// Start-up: the command-line rule with the real main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>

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

// Every file under a folder with its bytes.
std::map<std::string, std::string> folder_bytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return out;
}

// A model file that was removed while its data files stayed, picked from
// the recent files or named on the command line: it is named, nothing is
// opened, and nothing is written into its folder, also when the program
// ends (a model made anew from defaults would sit beside data files of
// another grid).
TEST_F(StartupTest, AMissingModelFileIsNamedAndItsFolderLeftAsItIs) {
  const std::filesystem::path model = dir_.path() / "demo" / "DEMO.aq5";
  // The program ends by its window's close, which saves what File > Exit
  // saves (File > Exit would end the running event loops of later tests).
  auto end_program = [](std::unique_ptr<aq::aquon>& window) {
    window->close();
    window.reset();
    aq::CurrentModel = {};  // the next start is a program started afresh
  };
  auto window = aq::Main(model.string(), options_);  // into the recent files
  end_program(window);

  // File > the recent entry, its model file removed while the program runs.
  window = aq::Main("", options_);
  QAction* recent = window->command("RecentUsed_0");
  ASSERT_TRUE(recent && recent->isVisible());
  EXPECT_NE(recent->text().toStdString().find("DEMO.aq5"), std::string::npos);
  std::filesystem::remove(model);
  const auto before = folder_bytes(dir_.path() / "demo");
  ui_.clear_log();
  recent->trigger();
  auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Could not find " + model.string());
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_FALSE(window->command("RecentUsed_0")->isVisible());
  end_program(window);
  EXPECT_EQ(folder_bytes(dir_.path() / "demo"), before);

  // The command line.
  ui_.clear_log();
  window = aq::Main(model.string(), options_);
  shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Could not find " + model.string());
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_EQ(window->windowTitle(), "Aquiverse");
  end_program(window);
  EXPECT_EQ(folder_bytes(dir_.path() / "demo"), before);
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

// A budget file that a flow program wrote in capitals (or a folder copied
// from a system that ignores letter case) is the flow run's budget file.
TEST_F(StartupTest, TheWaterBudgetFindsTheBudgetFileInAnyLetterCase) {
  auto window = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options_);
  std::ofstream(dir_.path() / "demo" / "BUDGET.DAT") << "x";
  bool asked = false;
  const auto shown = aq::RunCommands.Show_Water_Budget_Dialog;
  aq::RunCommands.Show_Water_Budget_Dialog = [&] {
    asked = true;
    return aq::WaterBudgetAnswer::Cancel;
  };
  window->command("run_water_budget")->trigger();
  aq::RunCommands.Show_Water_Budget_Dialog = shown;
  EXPECT_TRUE(asked);
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::Message).empty());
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

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a text (CR LF), the ends removed, and back.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A damaged time file is read as list input reads it, but File > Open Model
// names it as damaged, with the line and what is wrong there, and leaves
// it as it is; a sound one opens without a word.
TEST_F(StartupTest, ADamagedTimeFileIsNamedWhenTheModelOpensAndLeftAsItIs) {
  const std::filesystem::path model = dir_.path() / "demo" / "DEMO.aq5";
  const std::filesystem::path trn = dir_.path() / "demo" / "DEMO.TRN";
  const std::vector<std::string> good = split_lines(file_text(trn));
  ASSERT_EQ(good.size(), 3001u);
  ASSERT_EQ(good[1], "-1  1  1  1");  // period 1, active
  const struct {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    const char* said;  // empty: no message
    std::int16_t nper;
  } cases[] = {
      {"sound", [](auto&) {}, "", 1},
      {"a lone sign as period 1's flag", [](auto& l) { l[1] = "-  1  1  1"; },
       "line 2 holds \"-\" where a value of stress period 1 belongs", 0},
      {"a letter as a period length", [](auto& l) { l[1] = "-1  x  1  1"; },
       "line 2 holds \"x\" where a value of stress period 1 belongs", 1},
      {"a line given twice", [](auto& l) { l.insert(l.begin() + 4, l[4]); },
       "line 3000 holds \"1\" after the 1000 period records that its first line announces", -1},
      {"a line lost", [](auto& l) { l.erase(l.begin() + 3); },
       "it ends on line 3000, inside the record of stress period 1000", -1},
      {"a time unit beyond the list", [](auto& l) { l[0] = "1000          9"; },
       "line 1 holds the time unit 9; the units are numbered 0 to 5", 1},
      {"no period records", [](auto& l) { l[0] = "0  1"; }, "line 1 holds 0 period records", 1},
      {"a count with a letter", [](auto& l) { l[0] = "1e00x  1"; },
       "line 1 holds \"1e00x\" where the number of period records belongs", -1},
  };
  auto window = aq::Main("", options_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = good;
    c.damage(lines);
    std::ofstream(trn, std::ios::binary) << joined(lines);
    const std::string damaged = file_text(trn);
    ui_.clear_log();
    ui_.queue_file(platform::FileChoice{model});
    window->command("file_open_model")->trigger();
    EXPECT_EQ(window->windowTitle(), "Aquiverse - [DEMO.AQ5]");
    const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
    if (*c.said == 0) {
      EXPECT_TRUE(shown.empty()) << shown.front().text;
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].text.find("The time file " + trn.string() + " is damaged: " + c.said), std::string::npos)
          << shown[0].text;
      EXPECT_NE(shown[0].text.find("the file is left as it is"), std::string::npos) << shown[0].text;
    }
    if (c.nper >= 0) {
      EXPECT_EQ(aq::Model.Record.NPER, c.nper);
    }
    EXPECT_EQ(file_text(trn), damaged);
  }
}

TEST(SplashWait, EndsAfterItsTimeOnASteadyClock) {
  const auto start = std::chrono::steady_clock::now();
  aq::Wait_Without_Messages(120);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(120));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

}  // namespace
