// The model session: the command-line rule, the recent-files list, opening,
// creating and refusing models, and the model checks of the menu commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/file_set_replacement.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/demo/demo_model.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/model_folder.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

using aq::CommandLineAction;
using platform::UiRecord;

TEST(CommandLine, OnlyAPathEndingInTheModelExtensionInAnyCaseOpens) {
  const struct {
    const char* text;
    CommandLineAction action;
  } cases[] = {
      {"C:\\models\\MODEL.AQ5", CommandLineAction::OpenModel},
      {"/home/x/model.aq5", CommandLineAction::OpenModel},
      {"model.Aq5", CommandLineAction::OpenModel},
      {"model.aq", CommandLineAction::Beep},
      {"model.aq5x", CommandLineAction::Beep},
      {"\"model.aq5\"", CommandLineAction::Beep},  // quotes are not removed
      {"", CommandLineAction::Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(aq::Command_Line_Action(c.text), c.action) << c.text;
}

TEST(CommandLine, FileTitleIsThePartAfterTheLastSeparatorOrColon) {
  EXPECT_EQ(aq::File_Name_Of("C:\\a\\b\\M1.aq5"), "M1.aq5");
  EXPECT_EQ(aq::File_Name_Of("/a/b/M1.aq5"), "M1.aq5");
  EXPECT_EQ(aq::File_Name_Of("C:M1.aq5"), "M1.aq5");
  EXPECT_EQ(aq::File_Name_Of("M1.aq5"), "M1.aq5");
}

TEST(RecentFiles, LongPathsAreShortenedBeforeTheFileName) {
  const std::string thirty = "/aaaaaaaaaaaaaaaaaaaa/bbbb.aq5";
  ASSERT_EQ(thirty.size(), 30u);
  EXPECT_EQ(aq::Recent_Display_Text(thirty), thirty);
  // 31 characters, file name of 9: the first 17 characters, "...", the name.
  const std::string path = "/aaaaaaaaaaaaaaaaaaaa/bbbbb.aq5";
  ASSERT_EQ(path.size(), 31u);
  EXPECT_EQ(aq::Recent_Display_Text(path), path.substr(0, 17) + ".../bbbbb.aq5");
  // A file name of more than 22 characters keeps 3 characters of the path.
  const std::string longName = "/data/models/a_very_long_model_name_x.aq5";
  EXPECT_EQ(aq::Recent_Display_Text(longName), "/da.../a_very_long_model_name_x.aq5");
}

aq::RecentList List_Of(std::initializer_list<const char*> paths) {
  aq::RecentList list;
  std::vector<std::string> in(paths.begin(), paths.end());
  for (auto p = in.rbegin(); p != in.rend(); ++p) aq::Add_Recent_Model(list, *p);
  return list;
}

std::vector<std::string> Tags(const aq::RecentList& list) {
  std::vector<std::string> tags;
  for (const auto& e : list)
    if (e.Visible) tags.push_back(e.Tag);
  return tags;
}

TEST(RecentFiles, ChosenEntryMovesToTheTopAndTheOldestIsDropped) {
  aq::RecentList list = List_Of({"/m/a.aq5", "/m/b.aq5", "/m/c.aq5", "/m/d.aq5"});
  aq::Add_Recent_Model(list, "/m/c.aq5");
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"/m/c.aq5", "/m/a.aq5", "/m/b.aq5", "/m/d.aq5"}));
  EXPECT_EQ(list[0].Caption, "&1 /m/c.aq5");
  EXPECT_EQ(list[1].Caption, "&2 /m/a.aq5");
  EXPECT_EQ(list[3].Caption, "&4 /m/d.aq5");

  aq::Add_Recent_Model(list, "/m/e.aq5");
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"/m/e.aq5", "/m/c.aq5", "/m/a.aq5", "/m/b.aq5"}));

  // Another letter case is another file here.
  aq::Add_Recent_Model(list, "/m/E.aq5");
  EXPECT_EQ(Tags(list)[0], "/m/E.aq5");
  EXPECT_EQ(Tags(list)[1], "/m/e.aq5");
}

TEST(RecentFiles, DroppedEntryLetsTheOthersMoveUp) {
  aq::RecentList list = List_Of({"/m/a.aq5", "/m/b.aq5", "/m/c.aq5", "/m/d.aq5"});
  aq::Drop_Recent_Entry(list, 1);
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"/m/a.aq5", "/m/c.aq5", "/m/d.aq5"}));
  EXPECT_FALSE(list[3].Visible);
  EXPECT_TRUE(aq::Recent_Separator_Visible(list));

  aq::RecentList one = List_Of({"/m/a.aq5"});
  aq::Drop_Recent_Entry(one, 0);
  EXPECT_FALSE(aq::Recent_Separator_Visible(one));
}

class ModelSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
    platform::set_ui(&ui_);
    aq::CurrentModel = {};
    aq::MainWindowSettings = {};
    aq::Session = {};
    aq::SessionHooks = {};
    aq::SessionHooks.show_caption = [this](const std::string& c) { caption_ = c; };
    ASSERT_EQ(aq::Write_Demo_Model(folder_.path() / "demo"), "");
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    aq::SessionHooks = {};
    aq::CurrentModel = {};
  }
  std::string demo() const { return (folder_.path() / "demo" / "DEMO.aq5").string(); }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  // A model file that the version check refuses.
  std::string old_model() const {
    const auto path = folder_.path() / "OLD.aq5";
    std::ofstream(path) << "[VERSION]\r\nNUMBER=4000\r\n";
    return path.string();
  }

  aq_test::TempDir folder_;
  platform::ScriptedUi ui_;
  std::string caption_;
};

TEST_F(ModelSessionTest, CommandLineModelOpensWithCaptionRecentEntryAndGrid) {
  const std::string upper = (folder_.path() / "demo" / "DEMO.AQ5").string();
  std::filesystem::rename(demo(), upper);
  aq::Run_Command_Line(upper);
  ASSERT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(caption_, "Aquiverse - [DEMO.AQ5]");
  EXPECT_EQ(aq::CurrentModel.ModelIniPath, upper);
  EXPECT_EQ(aq::MainWindowSettings.RecentUsed[0].Tag, upper);
  EXPECT_EQ(aq::Model.Record.NLAY, 2);
  EXPECT_EQ(aq::Grid.columns(), 10);
  EXPECT_FLOAT_EQ(aq::Grid.X_EDGE[10], 1000.0f);
  EXPECT_TRUE(messages().empty());

  // The recent list was saved: a fresh read gives it back.
  aq::WindowSettings read;
  aq::Read_Settings(aq::Programs, read, {.recentFiles = true}, aq::ProgramContext);
  EXPECT_EQ(read.RecentUsed[0].Tag, upper);
}

// "aq5 DEMO.aq5" typed in the model's folder: the model gets its full path,
// so its runs, saves and side files work wherever the program goes on.
TEST_F(ModelSessionTest, AModelNamedRelativeToTheStartFolderGetsItsFullPath) {
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  aq::Run_Command_Line("demo/./DEMO.aq5");
  std::filesystem::current_path(started);
  ASSERT_TRUE(aq::CurrentModel.open());
  const std::filesystem::path full = folder_.path() / "demo";
  EXPECT_EQ(aq::CurrentModel.ModelFolder, full);
  EXPECT_EQ(aq::CurrentModel.ModelPath, full / "DEMO.aq5");
  EXPECT_EQ(aq::CurrentModel.ModelIniPath, full / "DEMO.aq5");
  EXPECT_EQ(aq::CurrentModel.ModelFileTitle, "demo.aq5");
  EXPECT_EQ(aq::MainWindowSettings.RecentUsed[0].Tag, (full / "DEMO.aq5").string());
  EXPECT_EQ(aq::Model.Record.NLAY, 2);
}

TEST_F(ModelSessionTest, CommandLineOfAnotherFileOnlyBeeps) {
  aq::Run_Command_Line(demo() + "x");
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_FALSE(aq::CurrentModel.open());
  aq::Run_Command_Line("");
  EXPECT_EQ(ui_.beeps(), 1);
}

TEST_F(ModelSessionTest, RefusedOpenLeavesNoModelAndThePreviousStateIntact) {
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  ASSERT_EQ(ok, -1);
  const aq::ModelRecord before = aq::Model.Record;
  const aq::RecentList recentBefore = aq::MainWindowSettings.RecentUsed;

  ui_.queue_file(platform::FileChoice{old_model()});
  aq::file_open_model();
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_EQ(aq::Model.Record, before);
  EXPECT_EQ(aq::MainWindowSettings.RecentUsed, recentBefore);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("is not a model file of AQ 5."), std::string::npos);
  EXPECT_EQ(aq::Check_Model_Open(), 0);
  EXPECT_EQ(messages().back(), "Create or Open a AQ-model first.");
}

TEST_F(ModelSessionTest, RefusedOpenWithoutDialogPutsNoStaleRecordBack) {
  // The command line takes no copy of the record: the refused open leaves
  // the record as the refused read left it, never an older copy.
  aq::Session.SavedModelRecord.reset();
  aq::Model.Record.NCOL = 7;
  std::int16_t ok = 0;
  aq::Open_Model(old_model(), "OLD.aq5", ok);
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_EQ(aq::Model.Record.NCOL, 7);
}

TEST_F(ModelSessionTest, CancelledOpenDialogRestoresModelAndRecord) {
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  aq::Model.Record.NPER = 3;  // as a dialog of the open model left it
  ui_.queue_file(std::nullopt);
  aq::file_open_model();
  EXPECT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(aq::CurrentModel.ModelFileTitle, "demo.aq5");
  EXPECT_EQ(aq::Model.Record.NPER, 3);
  EXPECT_FALSE(aq::Session.SavedModelRecord.has_value());
}

TEST_F(ModelSessionTest, OpenDialogRefusesAFileOfAnotherExtension) {
  const auto other = folder_.path() / "notes.txt";
  std::ofstream(other) << "x";
  ui_.queue_file(platform::FileChoice{other});
  aq::file_open_model();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], other.string() + " is not a model file of AQ 5.");
  EXPECT_EQ(ui_.logged(UiRecord::Kind::Message)[0].icon, platform::Icon::Critical);
}

TEST_F(ModelSessionTest, OpenDialogIsRefusedWhileALayerNumberIsTyped) {
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  aq::SessionHooks.layer_edit_active = [] { return true; };
  aq::file_open_model();
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_TRUE(ui_.logged(UiRecord::Kind::OpenFile).empty());
}

TEST_F(ModelSessionTest, MissingRecentModelIsReportedAndDropped) {
  const std::string gone = (folder_.path() / "GONE.aq5").string();
  aq::Add_Recent_Model(aq::MainWindowSettings.RecentUsed, demo());
  aq::Add_Recent_Model(aq::MainWindowSettings.RecentUsed, gone);
  aq::Open_Recent_Model(0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Could not find " + gone});
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_EQ(Tags(aq::MainWindowSettings.RecentUsed), std::vector<std::string>{demo()});

  // A model that exists opens and goes to the top again.
  aq::Open_Recent_Model(0);
  EXPECT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(Tags(aq::MainWindowSettings.RecentUsed), std::vector<std::string>{demo()});
}

TEST_F(ModelSessionTest, NewModelOverAnOldOneLeavesNoOldFileBehind) {
  // A species data file (code above 1200) and a side file in another case.
  int speciesCode = 0;
  for (int code = 1201; code <= 1400 && !speciesCode; ++code)
    if (!aq::DataTypeExt(code).empty()) speciesCode = code;
  ASSERT_NE(speciesCode, 0);
  const auto dir = folder_.path() / "demo";
  std::ofstream(dir / ("DEMO" + aq::DataTypeExt(speciesCode))) << "old";
  std::ofstream(dir / "DEMO.CHE") << "old";
  std::ofstream(dir / "OTHER.top") << "another model";
  // A refinement of the old model that could not put its new top
  // elevations in place: the next opening would.
  {
    aq::FileSetReplacement files(dir / "DEMO", "grid refinement");
    std::string problem;
    const auto staged = files.stage(dir / "DEMO.top", problem);
    ASSERT_FALSE(staged.empty()) << problem;
    std::ofstream(staged) << "old model, refined";
    platform::set_file_write_fault([](const std::filesystem::path&) { return EIO; });
    EXPECT_FALSE(files.commit().empty());
    platform::set_file_write_fault({});
  }

  ui_.queue_file(platform::FileChoice{dir / "DEMO.aq5"});
  ui_.queue_answer(platform::Answer::Yes);  // replace the existing file
  ASSERT_TRUE(aq::file_new_model());
  EXPECT_EQ(aq::Finish_Interrupted_Replacement(dir / "DEMO").message, "");
  EXPECT_FALSE(std::filesystem::exists(dir / ("DEMO" + aq::DataTypeExt(speciesCode))));
  EXPECT_FALSE(std::filesystem::exists(dir / "DEMO.CHE"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DEMO.top"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DEMO.ibd"));
  EXPECT_TRUE(std::filesystem::exists(dir / "OTHER.top"));
  EXPECT_TRUE(std::filesystem::exists(dir / "DEMO.aq5"));
  EXPECT_EQ(caption_, "Aquiverse - [DEMO.AQ5]");
  // A new model: time, PCG2 and the output controls on, no mesh.
  const aq::MenuState& m = aq::Model.Record.MenuState;
  EXPECT_EQ(m(1, 3), 2);
  EXPECT_EQ(m(5, 5), 2);
  EXPECT_NE(m(2, 3), 2);
  EXPECT_EQ(aq::Check_Model_Open(), 0);
  EXPECT_EQ(messages().back(),
            "Select Mesh Size from the Grid menu to specify the size of the model mesh first.");
}

TEST_F(ModelSessionTest, CancelledNewModelChangesNothing) {
  ui_.queue_file(std::nullopt);
  EXPECT_FALSE(aq::file_new_model());
  EXPECT_FALSE(aq::CurrentModel.open());
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "demo" / "DEMO.top"));
}

std::string Bytes_Of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(ModelSessionTest, EmptyOrCutModelFileIsKeptAndOpensOnlyWhenTheUserSaysSo) {
  const std::string whole = Bytes_Of(demo());
  const std::filesystem::path copy = demo() + ".damaged";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Cut after a whole line, so that no value of its own is damaged.
  const std::string half = whole.substr(0, whole.find('\n', whole.size() / 2) + 1);
  const Case cases[] = {{"empty", ""}, {"cut in half", half}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(demo(), std::ios::binary | std::ios::trunc) << c.bytes;
    std::filesystem::remove(copy);
    ui_.clear_log();

    // No: nothing is written, nothing is opened.
    ui_.queue_answer(platform::Answer::No);
    std::int16_t ok = 0;
    aq::Open_Model(demo(), "DEMO.aq5", ok);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(aq::CurrentModel.open());
    EXPECT_EQ(Bytes_Of(demo()), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(copy));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], aq::Incomplete_Model_Message(demo()));
    EXPECT_EQ(ui_.logged(UiRecord::Kind::Message)[0].buttons, platform::Buttons::YesNo);

    // Yes: the file as it was is kept beside it, then the model opens.
    ui_.queue_answer(platform::Answer::Yes);
    aq::Open_Model(demo(), "DEMO.aq5", ok);
    EXPECT_EQ(ok, -1);
    EXPECT_TRUE(aq::CurrentModel.open());
    EXPECT_EQ(Bytes_Of(copy), c.bytes);
    EXPECT_FALSE(aq::Model_File_Incomplete(demo()));
  }
  // A model file written whole is not asked about.
  ui_.clear_log();
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  EXPECT_EQ(ok, -1);
  EXPECT_TRUE(messages().empty());
}

TEST_F(ModelSessionTest, NegativeRowCountOpensWithTheDefaultAndSaysSo) {
  ASSERT_TRUE(platform::Profile_Write_String("DIMENSION", "NY", "-5", demo()));
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(aq::Model.Record.NROW, 30);
  EXPECT_GE(aq::Grid.rows(), 1);
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(messages()[0].find("[DIMENSION] NY=-5"), std::string::npos) << messages()[0];
}

TEST_F(ModelSessionTest, ShortOrOlderLayerOptionsFileOpensWithDefaultsAndSaysSo) {
  const auto layers = folder_.path() / "demo" / "DEMO.l";
  // Two layers announced, the options of the first only: an older file.
  std::ofstream(layers, std::ios::binary | std::ios::trunc) << "2\r\n1\r\n";
  std::int16_t ok = 0;
  aq::Open_Model(demo(), "DEMO.aq5", ok);
  EXPECT_EQ(ok, -1);
  EXPECT_TRUE(aq::CurrentModel.open());
  EXPECT_EQ(aq::Layers.LAYCON[1], 1);
  EXPECT_EQ(aq::Layers.LAYCON[2], 0);
  EXPECT_FLOAT_EQ(aq::Layers.TRPY[2], 1.0f);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("The layer options file " + layers.string() + " is damaged"), std::string::npos)
      << messages()[0];
}

TEST_F(ModelSessionTest, ReadOnlyModelFolderOpensAndSaysWhatCouldNotBeWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = folder_.path() / "demo";
  // A period map out of order, so the open has a data file to repair.
  const fs::path top = dir / "DEMO.top";
  {
    std::fstream f(top, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(2);
    const char two[2] = {0, 0};
    f.write(two, 2);
  }
  const std::string topBefore = Bytes_Of(top);
  const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto traversable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(folder_.path(), traversable);
  fs::create_directories(folder_.path() / "config");
  fs::permissions(folder_.path() / "config", fs::perms::all);
  for (const auto& entry : fs::directory_iterator(dir)) fs::permissions(entry.path(), readable);
  fs::permissions(dir, traversable);
  const auto open_read_only = [&] {
    return aq::test::run_unprivileged([this] {
      std::int16_t ok = 0;
      aq::Open_Model(demo(), "DEMO.aq5", ok);
      std::string text = ok == -1 && aq::CurrentModel.open() ? "opened" : "not opened";
      for (const std::string& m : messages()) text += "\n--\n" + m;
      return text;
    });
  };
  const std::string grd_message =
      "The file " + (dir / "DEMO.grd").string() + " could not be written (Permission denied).";
  std::string seen = open_read_only();
  EXPECT_EQ(seen.rfind("opened", 0), 0u) << seen;
  EXPECT_EQ(seen.find("Could not read"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Could not write the data file " + top.string()), std::string::npos) << seen;
  // The grid summary file, derived from the model at every opening, holds
  // what the opening would write: nothing to write, nothing to say.
  EXPECT_EQ(seen.find(grd_message), std::string::npos) << seen;

  // One that does not is named.
  fs::permissions(dir, fs::perms::owner_all);
  fs::permissions(dir / "DEMO.grd", fs::perms::owner_all);
  std::ofstream(dir / "DEMO.grd", std::ios::app) << " ";
  fs::permissions(dir / "DEMO.grd", readable);
  fs::permissions(dir, traversable);
  seen = open_read_only();
  EXPECT_NE(seen.find(grd_message), std::string::npos) << seen;

  fs::permissions(dir, fs::perms::owner_all);
  for (const auto& entry : fs::directory_iterator(dir)) fs::permissions(entry.path(), fs::perms::owner_all);
  EXPECT_EQ(Bytes_Of(top), topBefore);
}

// A name stands for a file of the model when it is one under another name:
// a link to it inside or outside the model's folder (also one whose target
// is not there yet), a hard link, the model's folder through a link or
// "..", a model file's name in another letter case. Names beside the model
// that are not its own, and its own names elsewhere, are not.
TEST_F(ModelSessionTest, AFileOfTheModelIsKnownUnderEveryNameThatStandsForIt) {
  namespace fs = std::filesystem;
  const fs::path dir = folder_.path() / "demo", out = folder_.path() / "out";
  fs::create_directories(out);
  fs::create_directories(dir / "sub");
  fs::create_symlink(dir / "DEMO.top", out / "plot.bmp");
  fs::create_symlink("DEMO.top", dir / "inside.bmp");
  fs::create_symlink(dir / "DEMO.time_parameters", out / "later.bmp");
  fs::create_symlink(out / "later.bmp", out / "chain.bmp");
  fs::create_hard_link(dir / "DEMO.ibd", out / "hard.dat");
  fs::create_directory_symlink(dir, out / "model");
  aq::test::write_bytes(out / "DEMO.top", {1});
  aq::test::write_bytes(out / "other.dat", {1});
  const struct {
    fs::path name;
    bool own;
  } cases[] = {
      {out / "plot.bmp", true},
      {dir / "inside.bmp", true},
      {out / "later.bmp", true},
      {out / "chain.bmp", true},
      {out / "hard.dat", true},
      {out / "model" / "DEMO.wel", true},
      {dir / "demo.AQ5", true},
      {dir / "sub" / ".." / "DEMO.aq5", true},
      {dir / "DEMO.TIME_PARAMETERS", true},
      {dir / "DEMO.lyp", true},
      {dir / "DEMO.bmp", false},
      {dir / "sub" / "DEMO.top", false},
      {out / "DEMO.top", false},
      {out / "other.dat", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aq::Is_Model_Own_File(demo(), c.name), c.own) << c.name;
}

}  // namespace
