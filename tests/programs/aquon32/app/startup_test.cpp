// Start-up: the command-line rule with the real main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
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
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/flow_writer/run_state.h"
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
       "line 6 holds more values than the 2 the writer puts there: the transport step size and most transport "
       "steps of stress period 2",
       -1},
      {"a line lost", [](auto& l) { l.erase(l.begin() + 3); },
       "line 4 holds more values than the 1 the writer puts there: the transport step multiplier of stress period 1",
       -1},
      {"a step multiplier of 0", [](auto& l) { l[1] = "-1  1  1  0"; },
       "line 2 holds 0 as the step multiplier of the active stress period 1; a multiplier is above 0", 1},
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

// A model made where letter case does not matter may carry every extension
// in capitals ("DEMO.TOP", "DEMO.WEL", "DEMO.TRN"): File > Open Model reads
// every file of it, the MODFLOW input written from it is the same, and
// what is written goes back under the name found. Where one data file is
// there in two spellings, the opening names both and reads neither.
TEST_F(StartupTest, AModelWhoseExtensionsAreInCapitalsIsReadWholeAndWrittenUnderItsNames) {
  namespace fs = std::filesystem;
  const fs::path folder = dir_.path() / "demo";
  const fs::path model = folder / "DEMO.aq5";
  const int codes[] = {3, 4, 5, 8, 9, 10, 11, 14, 15, 16};
  const char* const inputs[] = {"bas.dat", "bcf.dat", "oc.dat", "pcg2.dat", "wel.dat", "riv.dat"};
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (const std::string name = entry.path().filename().string(); name.rfind("DEMO.", 0) == 0 && name != "DEMO.aq5")
      files.push_back(entry.path());
  ASSERT_EQ(files.size(), 17u);  // ten data files, grid, time, layer, borehole and parameter files
  auto window = aq::Main("", options_);
  const auto open = [&] {
    ui_.clear_log();
    ui_.queue_file(platform::FileChoice{model});
    window->command("file_open_model")->trigger();
    ASSERT_EQ(window->windowTitle(), "Aquiverse - [DEMO.AQ5]");
  };
  // Every layer of every data file, and the MODFLOW input written from them.
  const auto read_all = [&] {
    std::vector<std::vector<float>> layers;
    const aq::FileContext ctx = aq::File_Context(aq::CurrentModel.base(), aq::Model.Record);
    for (int code : codes)
      for (int k = 1; k <= aq::Layers_Per_Record(ctx, code); ++k) {
        std::vector<float> v(100);
        EXPECT_TRUE(aq::Read_Layer_Data(ctx, code, 1, k, v, -7.0f, aq::Report::Quiet).ok) << code;
        layers.push_back(v);
      }
    aq::FlowRunState run;
    aq::AsciiFileFlags flags = aq::Model.Flags;
    aq::Load_Modflow_Run_Table(run, aq::Programs, flags, aq::Model.Record.MenuState,
                               aq::Model.OPTIONS.SIMULATION_MODE, folder, aq::Model.OPTIONS.HDRY);
    for (int i = 1; i <= run.InputFileCount; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
    aq::Generate_Modflow_Files(aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, false), run, flags,
                               "MODFLOW96", folder / "mf96");
    std::string input;
    for (const char* name : inputs) input += file_text(folder / name);
    return std::pair{layers, input};
  };
  open();
  const auto original = read_all();
  ASSERT_EQ(original.first.size(), 20u);
  EXPECT_EQ(original.first[0][0], 20.5f);  // the top of layer 1, column 1

  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    fs::rename(file, folder / name);
  }
  for (const char* name : inputs) fs::remove(folder / name);
  fs::remove(folder / "DEMO.nam");
  open();
  EXPECT_TRUE(ui_.logged(platform::UiRecord::Kind::Message).empty())
      << ui_.logged(platform::UiRecord::Kind::Message).front().text;
  EXPECT_EQ(aq::Check_Data_Files(aq::Open_Model_Flow_Codes(aq::FlowRun::Modflow)), -1);
  const auto upper = read_all();
  EXPECT_EQ(upper.first, original.first);
  EXPECT_EQ(upper.second, original.second);
  // A layer written goes into DEMO.TOP; no second spelling appears.
  const aq::FileContext ctx = aq::File_Context(aq::CurrentModel.base(), aq::Model.Record);
  std::vector<float> v(100, 33.0f);
  ASSERT_TRUE(aq::Write_Layer_Data(ctx, 3, 1, 1, v, aq::Report::Quiet).ok);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::count(names.begin(), names.end(), "DEMO.TOP"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "DEMO.top"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "DEMO.TRN"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "DEMO.grd"), 0);
  std::vector<float> back(100);
  ASSERT_TRUE(aq::Read_Layer_Data(ctx, 3, 1, 1, back, 0.0f, aq::Report::Quiet).ok);
  EXPECT_EQ(back, v);

  // Two spellings of one data file: named at the opening, neither read nor
  // written.
  fs::copy_file(folder / "DEMO.WEL", folder / "DEMO.wel");
  const std::string wel = file_text(folder / "DEMO.WEL");
  open();
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The data file " + (folder / "DEMO.wel").string() +
                               " is there in more than one letter case (DEMO.wel and DEMO.WEL): neither is read or "
                               "written until all but one of them are removed or renamed.");
  v.assign(100, 1.0f);
  const aq::FileResult read = aq::Read_Layer_Data(ctx, 11, 1, 2, v, -7.0f, aq::Report::Quiet);
  EXPECT_EQ(read.message, shown[0].text);
  EXPECT_EQ(v, std::vector<float>(100, -7.0f));
  EXPECT_FALSE(aq::Write_Layer_Data(ctx, 11, 1, 2, v, aq::Report::Quiet).ok);
  EXPECT_EQ(file_text(folder / "DEMO.WEL"), wel);
  EXPECT_EQ(file_text(folder / "DEMO.wel"), wel);
}

// DEMO.top one layer (400 bytes) short, or with a layer put in at its
// start (which would read as layer 1): File > Open Model names it with
// what it should hold, and leaves it as it is.
TEST_F(StartupTest, ADataFileALayerShortOrLongIsNamedWhenTheModelOpens) {
  const std::filesystem::path model = dir_.path() / "demo" / "DEMO.aq5";
  const std::filesystem::path top = dir_.path() / "demo" / "DEMO.top";
  const std::string good = file_text(top);
  ASSERT_EQ(good.size(), 4800u);
  const struct {
    std::string bytes, said;
  } cases[] = {
      {good.substr(0, 4400),
       "it holds 4400 bytes, where its period tables and its 1 record of 2 layers of 10 x 10 values take 4800 bytes."},
      {good.substr(0, 4000) + std::string(400, '\0') + good.substr(4000),
       "its size of 5200 bytes is not its period tables and whole records of 2 layers of 10 x 10 values."},
  };
  auto window = aq::Main("", options_);
  for (const auto& c : cases) {
    std::ofstream(top, std::ios::binary) << c.bytes;
    ui_.clear_log();
    ui_.queue_file(platform::FileChoice{model});
    window->command("file_open_model")->trigger();
    EXPECT_EQ(window->windowTitle(), "Aquiverse - [DEMO.AQ5]");
    const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The data file " + top.string() + " is damaged: " + c.said);
    EXPECT_EQ(file_text(top), c.bytes);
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
