/*
 * Checks what is written to start a model run: the name file in its dialects, the MODPATH lists
 * and MODFLOW.BAT, and the question asked when an earlier run has left its lock. A FlowModel
 * supplies the input and a folder, the call under test returns text or writes into that folder,
 * and the result is compared byte for byte or by fragments. The batch file and the lock check
 * share flagfile: the batch creates it before the program starts and deletes it near its end, and
 * Check_Model_Running asks the user when it finds one.
 */
#include "aquon32/flow_writer/run_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/menu_cells.h"
#include "platform/batch_names.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;

// The value 2 marks a package as switched on; the lists below name a package's file on the
// strength of it.
void turn_on(aq::MenuState& m, aq::MenuCell c) { m(c.i, c.j) = 2; }

// A model with wells, a stream, interbed storage, density, a reservoir and
// the DE45 and PCG2 solvers switched on.
FlowModel& with_packages(FlowModel& f, int simulationMode) {
  // Taken by reference, so the changes reach the caller's model and the same model can be returned
  // for further use.
  aq::MenuState& m = f.model.Record.MenuState;
  for (auto c : {cells::Well, cells::Stream, cells::InterbedStorage, cells::Density, cells::Reservoir,
                 cells::De45, cells::Pcg2, cells::Barriers})
    turn_on(m, c);
  // Mode 1 is the steady-state case of the tests below and mode 2 the one in which interbed
  // storage files are listed. The field is 16 bits wide, hence the cast.
  f.model.OPTIONS.SIMULATION_MODE = static_cast<std::int16_t>(simulationMode);
  return f;
}

// The version text is compared with its letter case: "modflow96" does not match "MODFLOW96" and
// falls back to UnitAndFile, as does a name the program does not know, such as "User's own".
TEST(NameFiles, DialectsByVersion) {
  struct Case {
    const char* version;
    aq::NameDialect dialect;
  } cases[] = {{"MODFLOW96 + INTERFACE TO MT3D 1.XX", aq::NameDialect::KeywordWithLink},
               {"MODFLOW96 + INTERFACE TO MT3D96 AND LATER", aq::NameDialect::KeywordWithLink},
               {"MODFLOW96", aq::NameDialect::Keyword},
               {"MODFLOW + DENSITY PACKAGE FROM KIWA", aq::NameDialect::Density},
               {"MODFLOW + INTERFACE TO MT3DMS", aq::NameDialect::FileList},
               {"AQUON 4.X", aq::NameDialect::UnitAndFile},
               {"User's own", aq::NameDialect::UnitAndFile},
               {"modflow96", aq::NameDialect::UnitAndFile}};
  for (const auto& c : cases) EXPECT_EQ(aq::Name_Dialect(c.version), c.dialect) << c.version;
}

TEST(NameFiles, KeywordDialectWithoutOptionalPackages) {
  FlowModel f(2, 2, 1);
  // Even with IMT3D at 0 the KeywordWithLink dialect lists mt3d.flo on unit 32; the choice of
  // dialect alone is enough for it.
  f.model.OutputControl.IMT3D = 0;
  EXPECT_EQ(aq::Name_File_Text(f.input(), aq::NameDialect::KeywordWithLink, false),
            "LIST    3 output.dat\r\n"
            "BAS     1 bas.dat\r\n"
            "BCF   11 bcf.dat\r\n"
            "OC    22 oc.dat\r\n"
            "DATA(BINARY)  50 budget.dat\r\n"
            "DATA(BINARY)  51 heads.dat\r\n"
            "DATA(BINARY)  52 ddown.dat\r\n"
            "DATA(BINARY)  32 mt3d.flo\r\n");
  f.model.OutputControl.IMT3D = -1;  // MODFLOW96 never names the link file
  EXPECT_EQ(aq::Name_File_Text(f.input(), aq::NameDialect::Keyword, true).find("mt3d.flo"), std::string::npos);
  // Passing true as the last argument adds the moc3d.nam entry as the closing line. That line is
  // 20 characters long: 18 visible ones plus the line break, which is why the last 20 are cut out.
  std::string moc = aq::Name_File_Text(f.input(), aq::NameDialect::Keyword, true);
  EXPECT_EQ(moc.substr(moc.size() - 20), "CONC  54 moc3d.nam\r\n");
}

// Interbed storage and time-variant head are switched on in the menu, yet a steady-state run must
// not name their files. The simulation mode therefore overrides the menu, and interbed.dat, the
// output of the storage package, disappears with its input.
TEST(NameFiles, SteadyStateListsNoInterbedOrTimeVariantHead) {
  for (auto dialect : {aq::NameDialect::KeywordWithLink, aq::NameDialect::UnitAndFile, aq::NameDialect::FileList,
                       aq::NameDialect::Density}) {
    FlowModel f(2, 2, 1);
    with_packages(f, 1);
    turn_on(f.model.Record.MenuState, cells::TimeVariantHead);
    std::string text = aq::Name_File_Text(f.input(), dialect, false);
    EXPECT_EQ(text.find("ibs1.dat"), std::string::npos);
    EXPECT_EQ(text.find("chd1.dat"), std::string::npos);
    EXPECT_EQ(text.find("interbed.dat"), std::string::npos);
  }
}

TEST(NameFiles, UnitAndFileAndDensityVariants) {
  FlowModel f(2, 2, 1);
  with_packages(f, 2);
  f.model.OutputControl.IMT3D = -1;
  EXPECT_EQ(aq::Name_File_Text(f.input(), aq::NameDialect::UnitAndFile, true),
            "   3 output.dat\r\n"
            "   1 bas.dat\r\n"
            "  11 bcf.dat\r\n"
            "  22 oc.dat\r\n"
            "  12 wel.dat\r\n"
            "  27 res1.dat\r\n"
            "  28 str1.dat\r\n"
            "  26 hfb1.dat\r\n"
            "  29 ibs1.dat\r\n"
            "  23 pcg2.dat\r\n"
            "  20 de45.dat\r\n"
            " -50 budget.dat\r\n"
            " -51 heads.dat\r\n"
            " -52 ddown.dat\r\n"
            " -53 interbed.dat\r\n"
            " -32 mt3d.flo\r\n");
  // Density is the variant that names den1.dat, between the barrier and solver files. It drops the
  // reservoir, interbed storage and DE45 files even though their packages are switched on.
  std::string density = aq::Name_File_Text(f.input(), aq::NameDialect::Density, false);
  EXPECT_NE(density.find("  26 hfb1.dat\r\n  31 den1.dat\r\n  23 pcg2.dat\r\n"), std::string::npos);
  for (const char* never : {"res1.dat", "ibs1.dat", "de45.dat", "interbed.dat"})
    EXPECT_EQ(density.find(never), std::string::npos) << never;
  // FileList carries no unit numbers, so a file is known by its position alone. Output control
  // comes after the packages here, not before them as in the other dialects, and changing the
  // order would change the meaning.
  EXPECT_EQ(aq::Name_File_Text(f.input(), aq::NameDialect::FileList, false),
            "output.dat\r\nbas.dat\r\nbcf.dat\r\nwel.dat\r\nstr1.dat\r\nhfb1.dat\r\npcg2.dat\r\n"
            "oc.dat\r\nheads.dat\r\nddown.dat\r\nbudget.dat\r\nmt3d.flo\r\n");
}

// The startit file holds nothing but the name of the name file, because the batch feeds it to the
// program as its keyboard input.
TEST(NameFiles, ResponseFileAndModpathLists) {
  FlowModel f(2, 2, 1);
  with_packages(f, 2);
  ASSERT_TRUE(aq::Write_Name_Files(f.input(), "MODFLOW96", false).ok);
  EXPECT_EQ(f.file("startit"), "model.nam\r\n");
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "model.nam"));
  // The MODPATH lists are written with their main files, not here.
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "pathfile"));
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "mpath30"));
  // Version 1 names the well file but not the stream file, although both packages are on. Its
  // units are its own: heads.dat stands on -52 here and on 51 in the name file.
  EXPECT_EQ(aq::Modpath_List_Text(f.input(), aq::ModpathVersion::V1),
            "100  'main.dat'\r\n 12  'wel.dat'\r\n-50  'budget.dat'\r\n-52  'heads.dat'\r\n");
  // Version 3 aligns the label to the right in 16 columns and the unit in 5 more, so "WEL" gets 13
  // leading blanks. Stream cells are listed as well.
  EXPECT_EQ(aq::Modpath_List_Text(f.input(), aq::ModpathVersion::V3),
            "            MAIN  300 main30.dat\r\n"
            "    HEAD(BINARY)  301 heads.dat\r\n"
            "          BUDGET  302 budget.dat\r\n"
            "        ENDPOINT  303 endpoint\r\n"
            "        PATHLINE  304 pathline\r\n"
            "     TIME-SERIES  305 timesers\r\n"
            "             WEL   12 wel.dat\r\n"
            "             STR   28 str1.dat\r\n");
}

TEST(ModflowBatch, TwentyOneLinesThatTheRunnerRuns) {
  FlowModel f(2, 2, 1);
  std::filesystem::path program = f.dir.path() / "mf96";
  // An empty file is enough to stand for the program, as the writer looks at whether it exists and
  // does not start it.
  std::ofstream(program) << "";
  ASSERT_TRUE(aq::Write_Modflow_Batch(f.input(), "MODFLOW96", program).ok);
  auto lines = f.lines("MODFLOW.BAT");
  ASSERT_EQ(lines.size(), 21u);
  // The lock is made by copying the model file to flagfile before the program runs, and it goes
  // away in the line before the last. A run that is broken off in between leaves it behind for
  // Check_Model_Running to find.
  EXPECT_EQ(lines[0], "@COPY model.aq5 flagfile>NUL");
  EXPECT_EQ(lines[1], program.string() + "<startit");
  EXPECT_EQ(lines[3], "@ECHO ------------------------- AQUON Message --------------------------");
  // The list file's path as it is spelled: another letter case names a
  // folder that does not exist here.
  EXPECT_EQ(lines[5], "@ECHO " + (f.dir.path() / "output.dat").string());
  EXPECT_EQ(lines[19], "@DEL flagfile>NUL");
  EXPECT_EQ(lines[20], "@PAUSE");

  // The second call replaces the batch of the first. In this version the program reads model.nam
  // directly, without the detour through startit.
  ASSERT_TRUE(aq::Write_Modflow_Batch(f.input(), "MODFLOW + INTERFACE TO MT3DMS", program).ok);
  EXPECT_EQ(f.lines("MODFLOW.BAT")[1], program.string() + "<model.nam");
  // A missing program leaves the program part empty.
  ASSERT_TRUE(aq::Write_Modflow_Batch(f.input(), "MODFLOW96", f.dir.path() / "none").ok);
  EXPECT_EQ(f.lines("MODFLOW.BAT")[1], "<startit");
}

// The program gets a folder of its own here, so that MODFLOW.EER can reach the model folder only
// by being copied from beside the program.
TEST(ModflowBatch, BringsTheProgramsEerFilesIntoTheModelFolder) {
  FlowModel f(2, 2, 1);
  const std::filesystem::path engine = f.dir.path() / "engine";
  std::filesystem::create_directories(engine);
  std::ofstream(engine / "mf96") << "";
  std::ofstream(engine / "MODFLOW.EER") << "messages";
  ASSERT_TRUE(aq::Write_Modflow_Batch(f.input(), "MODFLOW96", engine / "mf96").ok);
  EXPECT_EQ(f.file("MODFLOW.EER"), "messages");
}

// Quotes are added when a name needs them and not otherwise; a blank would split the name into two
// arguments.
TEST(ModflowBatch, NamesWithBlanksAreQuoted) {
  EXPECT_EQ(platform::batch_name("my model.aq5"), "\"my model.aq5\"");
  EXPECT_EQ(platform::batch_name("model.aq5"), "model.aq5");
}

// Names a batch line cannot carry, and where they stand: a folder shows in
// an ECHO line, a model, input or program name in a command.
struct HostileName {
  const char* what;
  std::string folder, model, program;
  bool refused;
};

// A percent sign starts a variable in a batch line, and a line break would begin a new command, so
// both are refused even in a folder that is merely echoed. A quote is refused in a command name,
// where it would end the quoting early, but accepted in the folder.
std::vector<HostileName> hostile_names() {
  return {
      {"line break in the folder", "x\nTOUCH PWNED\ny", "model", "mf96", true},
      {"carriage return in the folder", "x\rTOUCH PWNED", "model", "mf96", true},
      {"percent in the folder", "100%done", "model", "mf96", true},
      {"tab in the model name", "models", "a\tb", "mf96", true},
      {"quote in the model name", "models", "a\"b", "mf96", true},
      {"redirection in the model name", "models", "a>b", "mf96", true},
      {"input redirection in the program", "models", "model", "mf<96", true},
      {"line break in the program", "models", "model", "mf\nTOUCH PWNED", true},
      {"quote in the folder (echoed only)", "my \"best\" models", "model", "mf96", false},
      {"blanks and ampersand", "My Models & Runs", "my model", "mf 96", false},
  };
}

TEST(ModflowBatch, NamesThatWouldBreakALineAreRefusedBeforeAnythingIsWritten) {
  for (const HostileName& c : hostile_names()) {
    // A new model for each case means a new folder, so a MODFLOW.BAT found below can come only
    // from this case.
    FlowModel f(2, 2, 1);
    aq::FlowInput in = f.input();
    in.folder = f.dir.path() / c.folder;
    // Some of these names hold line breaks, quotes or angle brackets, which Windows file systems
    // do not accept; the cases need a file system that does.
    std::filesystem::create_directories(in.folder);
    in.data.model_base = in.folder / c.model;
    const std::filesystem::path program = f.dir.path() / c.program;
    std::ofstream(program) << "";
    const aq::WriteResult r = aq::Write_Modflow_Batch(in, "MODFLOW96", program);
    EXPECT_EQ(r.ok, !c.refused) << c.what << ": " << r.message;
    // The file's absence shows that the names are checked before the batch is opened, so a refusal
    // leaves no half-written file.
    EXPECT_EQ(std::filesystem::exists(in.folder / "MODFLOW.BAT"), !c.refused) << c.what;
    if (!c.refused) continue;
    EXPECT_NE(r.message.find("Nothing was started."), std::string::npos) << c.what;
    // The refused name may itself hold a line break or tab, so the message must not repeat it raw.
    EXPECT_EQ(r.message.find_first_of("\r\n\t"), std::string::npos) << "shown on one line: " << r.message;
  }
}

// Whether a name is accepted depends on its place: a<b is refused in a command and accepted in an
// echo. Callers must therefore pass the place where the name will stand.
TEST(ModflowBatch, BatchNameProblemsByPlace) {
  struct Case {
    const char* name;
    platform::BatchPlace place;
    const char* said;  // empty: accepted
  } cases[] = {
      {"/a/b c/d.aq5", platform::BatchPlace::Command, ""},
      {"a\nb", platform::BatchPlace::Echo, "a line break"},
      {"a\x01b", platform::BatchPlace::Command, "a control character"},
      {"a\tb", platform::BatchPlace::Echo, "a tab"},
      {"a%b", platform::BatchPlace::Echo, "the character %"},
      {"a<b", platform::BatchPlace::Command, "the character <"},
      {"a<b", platform::BatchPlace::Echo, ""},
      {"a\"b", platform::BatchPlace::Echo, ""},
  };
  for (const Case& c : cases) {
    const std::string problem = platform::batch_name_problem(c.name, c.place, "X.BAT");
    if (*c.said == 0) EXPECT_EQ(problem, "") << c.name;
    else EXPECT_NE(problem.find(std::string("contains ") + c.said), std::string::npos) << problem;
  }
}

// The scripted interface answers in place of a user and logs what was shown. It is registered
// program-wide by pointer, so TearDown must take it out before the fixture and its ui member are
// destroyed.
class RunLock : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_ui(&ui); }
  void TearDown() override { platform::set_ui(nullptr); }
  platform::ScriptedUi ui;
  aq_test::TempDir dir;
};

// A result of 0 means the run may go on, and -1 that it must not.
TEST_F(RunLock, NoLockGoesOnSilently) {
  EXPECT_EQ(aq::Check_Model_Running(dir.path()), 0);
  EXPECT_TRUE(ui.log().empty());
}

TEST_F(RunLock, CancelKeepsTheLockAndOkRemovesIt) {
  std::ofstream(dir.path() / "flagfile") << "x";
  ui.queue_answer(platform::Answer::Cancel);
  EXPECT_EQ(aq::Check_Model_Running(dir.path()), -1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "flagfile"));
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  auto box = ui.logged(platform::UiRecord::Kind::Message)[0];
  EXPECT_EQ(box.buttons, platform::Buttons::OkCancel);
  // Button 2 is Cancel in an OK/Cancel box, so pressing Enter without reading does not start a
  // second run.
  EXPECT_EQ(box.defaultButton, 2);
  EXPECT_EQ(box.icon, platform::Icon::Exclamation);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_NE(box.text.find("you may click on OK to start the simulation or modeling tool. "), std::string::npos);
  // Cancel left the lock in place, so the second call asks again and needs an answer of its own;
  // OK deletes the file and lets the run go on.
  ui.queue_answer(platform::Answer::Ok);
  EXPECT_EQ(aq::Check_Model_Running(dir.path()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "flagfile"));
}

}  // namespace
