#include "aqrun/batch_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class BatchRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/aqrun_testXXXXXX";
    root_ = mkdtemp(tmpl);
    folder_ = root_ / "model folder";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A stand-in engine: records its folder and standard input, exits with `code`.
  fs::path stand_in(const fs::path& where, const std::string& name, int code) {
    fs::path p = where / name;
    write(p, "#!/bin/sh\npwd > where.txt\ncat > got.txt\necho engine output\nexit " +
                 std::to_string(code) + "\n");
    ::chmod(p.c_str(), 0755);
    return p;
  }

  // Runs a batch text in the model folder; returns the console output.
  std::string run(const std::string& text, int* level = nullptr, std::vector<std::string>* failures = nullptr) {
    fs::path bat = folder_ / "TEST.BAT";
    write(bat, text);
    fs::path console = root_ / "console.txt";
    int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    platform::BatchRunOptions options;
    options.folder = folder_;
    options.out_fd = fd;
    options.program_folders = {root_ / "bin"};
    options.stand_ins = stand_ins_;
    failures_.clear();
    int rc = platform::Run_Batch_File(bat, options, &failures_);
    if (failures) *failures = failures_;
    ::close(fd);
    if (level) *level = rc;
    return read(console);
  }

  fs::path root_, folder_;
  std::vector<std::pair<std::string, fs::path>> stand_ins_;
  std::vector<std::string> failures_;
};

TEST_F(BatchRunner, ProgramGetsItsStandardInputAndRunsInTheModelFolder) {
  fs::create_directories(root_ / "bin");
  fs::path engine = stand_in(root_ / "bin", "mf96", 0);
  write(folder_ / "startit", "model.nam\noutput.dat\n");
  int level = -1;
  // The program path is followed directly by "<", as in MODFLOW.BAT.
  std::string out = run("@" + engine.string() + "<startit\r\n", &level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(read(folder_ / "got.txt"), "model.nam\noutput.dat\n");
  EXPECT_EQ(read(folder_ / "where.txt"), folder_.string() + "\n");
  EXPECT_EQ(out, "engine output\n");
}

TEST_F(BatchRunner, ProgramNamesResolveWithoutRegardToCaseAndExe) {
  fs::create_directories(root_ / "bin");
  stand_in(root_ / "bin", "aqubud", 0);
  write(folder_ / "WBLFILE", "answers\n");
  struct Case { std::string name; int level; } cases[] = {
      {"AQUBUD.EXE", 0}, {"aqubud", 0}, {"AqUbUd.exe", 0}, {"nosuchprog.exe", 9009}};
  for (const auto& c : cases) {
    int level = -1;
    std::string out = run("@" + c.name + " <WBLFILE\n", &level);
    EXPECT_EQ(level, c.level) << c.name;
    if (c.level == 9009) {
      EXPECT_NE(out.find("is not recognized"), std::string::npos);
    }
  }
}

// On this system "\\" is an ordinary character of a file name: a program,
// a COPY operand or a "<" input is the file named as written, never another
// one found by reading "\\" as a folder separator. A decoy at the place the
// separator reading would reach must not be touched.
TEST_F(BatchRunner, BackslashIsPartOfAFileNameNeverAFolderSeparator) {
  auto decoy = [&](const fs::path& where, const std::string& name) {
    fs::create_directories(where);
    write(where / name, "#!/bin/sh\ntouch \"" + (root_ / "decoy ran").string() + "\"\nexit 0\n");
    ::chmod((where / name).c_str(), 0755);
  };
  decoy(root_ / "progs a" / "b", "mf96");
  decoy(folder_ / "tools", "Run.exe");
  write(folder_ / "startit", "model.nam\n");
  fs::create_directories(folder_ / "in");
  write(folder_ / "in" / "put", "decoy input\n");
  fs::create_directories(folder_ / "sub");
  write(folder_ / "sub" / "model.aq5", "decoy model\n");
  const std::string engine = (root_ / "progs a\\b" / "mf96").string();
  struct Case {
    std::string line;
    int level;
    const char* message;
  } missing[] = {
      {"\"" + engine + "\"<startit", 9009, "is not recognized"},
      {"@tools\\RUN.EXE <NUL", 9009, "is not recognized"},
      {"@COPY sub\\model.aq5 flagfile>NUL", 1, ""},
      {"@COPY sub\\model.aq5 flagfile", 1, "cannot find the file"},
  };
  for (const Case& c : missing) {
    int level = -1;
    const std::string out = run(c.line + "\r\n", &level);
    EXPECT_EQ(level, c.level) << c.line;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.line << ": " << out;
    EXPECT_FALSE(fs::exists(root_ / "decoy ran")) << c.line;
    EXPECT_FALSE(fs::exists(folder_ / "flagfile")) << c.line;
  }
  // The same lines run and read the files whose names hold the "\\".
  fs::create_directories(root_ / "progs a\\b");
  stand_in(root_ / "progs a\\b", "mf96", 0);
  int level = -1;
  EXPECT_NE(run("\"" + engine + "\"<in\\put\r\n", &level).find("cannot find the file"), std::string::npos);
  EXPECT_EQ(level, 1);
  EXPECT_FALSE(fs::exists(folder_ / "got.txt"));
  stand_in(folder_, "tools\\run.exe", 4);
  write(folder_ / "sub\\model.aq5", "the model\n");
  write(folder_ / "in\\put", "the input\n");
  run("\"" + engine + "\"<in\\put\r\n", &level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(read(folder_ / "got.txt"), "the input\n");
  run("@tools\\RUN.EXE <NUL\r\n", &level);
  EXPECT_EQ(level, 4);
  run("@COPY sub\\model.aq5 flagfile>NUL\r\n", &level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(read(folder_ / "flagfile"), "the model\n");
  EXPECT_FALSE(fs::exists(root_ / "decoy ran"));
}

TEST_F(BatchRunner, ErrorlevelGotoAndIfExistBranch) {
  fs::create_directories(root_ / "bin");
  stand_in(root_ / "bin", "fails", 3);
  std::string text =
      "@ECHO OFF\n"
      "fails <NUL >NUL\n"
      "IF ERRORLEVEL 4 GOTO four\n"
      "IF ERRORLEVEL 3 GOTO three\n"
      "ECHO none\n"
      "GOTO end\n"
      ":four\n"
      "ECHO four\n"
      "GOTO end\n"
      ":THREE\n"
      "ECHO three\n"
      "IF NOT ERRORLEVEL 4 ECHO below four\n"
      "IF EXIST MODEL.AQ5 ECHO model there\n"
      "IF NOT EXIST missing.dat ECHO missing absent\n"
      ":end\n"
      "ECHO done\n";
  write(folder_ / "model.aq5", "[VERSION]\r\n");
  EXPECT_EQ(run(text), "three\nbelow four\nmodel there\nmissing absent\ndone\n");
}

TEST_F(BatchRunner, EchoPrintsShellCharactersAsTheyStand) {
  std::string text =
      "@ECHO a & b | c ; d $(touch pwned) `touch pwned2` > notafile\n"
      "@ECHO.\n"
      "@ECHO C:\\A&B\\x;rm -rf\n";
  EXPECT_EQ(run(text), "a & b | c ; d $(touch pwned) `touch pwned2` > notafile\n\nC:\\A&B\\x;rm -rf\n");
  EXPECT_FALSE(fs::exists(folder_ / "pwned"));
  EXPECT_FALSE(fs::exists(folder_ / "pwned2"));
  EXPECT_FALSE(fs::exists(folder_ / "notafile"));
}

TEST_F(BatchRunner, CopyAndDelMakeAndRemoveTheLock) {
  write(folder_ / "Demo Model.aq5", "[VERSION]\r\nNUMBER=5000\r\n");
  std::string out = run("@COPY \"Demo Model.aq5\" flagfile>NUL\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(read(folder_ / "flagfile"), "[VERSION]\r\nNUMBER=5000\r\n");
  // DOS names do not distinguish case: FLAGFILE removes flagfile.
  run("@DEL FLAGFILE>NUL\n");
  EXPECT_FALSE(fs::exists(folder_ / "flagfile"));
  int level = -1;
  out = run("@COPY nothere.dat x.dat\n", &level);
  EXPECT_EQ(level, 1);
  EXPECT_NE(out.find("cannot find"), std::string::npos);
}

TEST_F(BatchRunner, AbsolutePathsAreNamesAndOnlyRealSwitchesAreSwitches) {
  // The model folder's name has a blank, so its paths are quoted; the
  // other folder's are not.
  write(folder_ / "MODEL.aq5", "lock text");
  write(root_ / "MODEL.aq5", "lock text");
  const std::string model = (folder_ / "MODEL.aq5").string(), plain = (root_ / "MODEL.aq5").string();
  const std::string lock = (folder_ / "flagfile").string();
  struct Case {
    std::string line;
    bool locked;  // flagfile exists afterwards
  } cases[] = {
      {"@COPY \"" + model + "\" flagfile>NUL", true},
      {"@DEL \"" + lock + "\">NUL", false},
      {"@COPY " + plain + " flagfile>NUL", true},
      {"@DEL /Q /F /A:R \"" + lock + "\">NUL", false},
      {"@COPY /Y " + plain + " /B flagfile>NUL", true},
      {"@DEL flagfile>NUL", false},
      {"@COPY /-y \"" + model + "\" \"" + lock + "\">NUL", true},
  };
  for (const auto& c : cases) {
    int level = -1;
    run(c.line + "\r\n", &level);
    EXPECT_EQ(level, 0) << c.line;
    EXPECT_EQ(fs::exists(lock), c.locked) << c.line;
    if (c.locked) {
      EXPECT_EQ(read(lock), "lock text") << c.line;
    }
  }
  for (std::string_view word : {"/Y", "/-Y", "/b", "/A:RH", "/A-H"})
    EXPECT_TRUE(platform::Is_Batch_Switch(word, "ABVNYZDL")) << word;
  for (std::string_view word : {"/", "/tmp/x", "/Desktop", "/Q", "/A:R/x", "Y", "/-"})
    EXPECT_FALSE(platform::Is_Batch_Switch(word, "ABVNYZDL")) << word;
}

TEST_F(BatchRunner, FailingCopyOrDelSetsTheErrorlevelThatTheBatchTests) {
  write(folder_ / "there.dat", "x");
  fs::create_directories(folder_ / "locked");
  write(folder_ / "locked" / "inside.dat", "x");
  ::chmod((folder_ / "locked").c_str(), 0555);
  const bool can_lock = ::access((folder_ / "locked").c_str(), W_OK) != 0;  // not as root
  struct Case {
    std::string line;
    int level;
  } cases[] = {
      {"@COPY missing.dat copy.dat>NUL", 1},
      {"@COPY there.dat \"" + (root_ / "no folder" / "x.dat").string() + "\">NUL", 1},
      {"@COPY there.dat copy.dat>NUL", 0},
      {"@DEL missing.dat>NUL", 1},
      {"@DEL copy.dat>NUL", 0},
      {"@DEL locked/inside.dat>NUL", can_lock ? 1 : 0},
  };
  for (const auto& c : cases) {
    int level = -1;
    // The level reaches the next line, as the batch files' IF ERRORLEVEL sees it.
    const std::string out = run(c.line + "\r\n@IF ERRORLEVEL 1 ECHO failed\r\n", &level);
    EXPECT_EQ(level, c.level) << c.line;
    EXPECT_EQ(out == "failed\n", c.level == 1) << c.line << ": " << out;
  }
  ::chmod((folder_ / "locked").c_str(), 0755);
}

TEST_F(BatchRunner, IfErrorlevelHoldsForEveryExitCodeOfNOrMore) {
  fs::create_directories(root_ / "bin");
  struct Case {
    int code;
    bool three_or_more;
  } cases[] = {{0, false}, {2, false}, {3, true}, {4, true}, {200, true}};
  for (const auto& c : cases) {
    stand_in(root_ / "bin", "engine", c.code);
    const std::string out =
        run("@engine <NUL >NUL\r\n@IF ERRORLEVEL 3 ECHO yes\r\n@IF NOT ERRORLEVEL 3 ECHO no\r\n");
    EXPECT_EQ(out, c.three_or_more ? "yes\n" : "no\n") << c.code;
  }
}

TEST_F(BatchRunner, SetExpandsVariablesAndDelTakesWildcards) {
  write(folder_ / "a.ucn", "");
  write(folder_ / "B.UCN", "");
  write(folder_ / "keep.dat", "");
  std::string out = run("@SET NAME=mt3d\n@ECHO %name% 100%%\n@DEL *.ucn\n");
  EXPECT_EQ(out, "mt3d 100%\n");
  EXPECT_FALSE(fs::exists(folder_ / "a.ucn"));
  EXPECT_FALSE(fs::exists(folder_ / "B.UCN"));
  EXPECT_TRUE(fs::exists(folder_ / "keep.dat"));
}

TEST_F(BatchRunner, OutputRedirectionWritesAFileAndEchoOnShowsCommands) {
  fs::create_directories(root_ / "bin");
  stand_in(root_ / "bin", "prog", 0);
  std::string out = run("prog <NUL >run.log\nREM nothing\n@PAUSE>NUL\n");
  EXPECT_EQ(read(folder_ / "run.log"), "engine output\n");
  EXPECT_NE(out.find(">prog <NUL >run.log"), std::string::npos);
  EXPECT_EQ(out.find("Press any key"), std::string::npos);
}

// A program that is there but may not be run is said to be so: the user
// looks for the wrong fault when told it was not found.
TEST_F(BatchRunner, AProgramThatCannotBeExecutedIsSaidSoNotNotFound) {
  fs::create_directories(root_ / "bin");
  write(root_ / "bin" / "mf96", "#!/bin/sh\nexit 0\n");
  for (const std::string& name : {std::string("mf96"), std::string("MF96.EXE"), (root_ / "bin" / "mf96").string()}) {
    int level = 0;
    const std::string out = run("@" + name + " <NUL\n", &level);
    EXPECT_EQ(level, 9009) << name;
    EXPECT_EQ(out.find("is not recognized"), std::string::npos) << out;
    // Named on the console too, where no verdict follows the run.
    EXPECT_EQ(out, "Access is denied - " + (root_ / "bin" / "mf96").string() + "\n") << name;
    EXPECT_EQ(failures_, std::vector<std::string>{"The program " + (root_ / "bin" / "mf96").string() +
                                                  " cannot be executed."})
        << name;
  }
  run("@nosuchprog <NUL\n");
  EXPECT_EQ(failures_, std::vector<std::string>{"The program nosuchprog was not found."});
}

// The model batch files of PEST and UCODE run MODBORE.EXE from the
// estimation program's folder and test that it exists: without one there
// the system's borehole utility stands in; one that is there runs itself.
TEST_F(BatchRunner, ModboreIsTheStandInWhereNoneIsWhereTheBatchFileLooks) {
  fs::create_directories(root_ / "bin");
  stand_ins_ = {{"MODBORE", stand_in(root_ / "bin", "aqbore", 0)}};
  write(folder_ / "modbore.dat", "answers\n");
  const std::string pest = (root_ / "pest").string() + "/";
  const std::string text = "@ECHO OFF\n" + pest + "MODBORE.EXE < modbore.dat >NUL\nif exist " + pest +
                           "MODBORE.EXE goto Check2\nECHO not located\ngoto end\n:Check2\nECHO ran\n:end\n";
  EXPECT_EQ(run(text), "ran\n");
  EXPECT_EQ(read(folder_ / "got.txt"), "answers\n");

  fs::create_directories(root_ / "pest");
  write(root_ / "pest" / "MODBORE.EXE", "#!/bin/sh\necho own > own.txt\n");
  ::chmod((root_ / "pest" / "MODBORE.EXE").c_str(), 0755);
  fs::remove(folder_ / "got.txt");
  EXPECT_EQ(run(text), "ran\n");
  EXPECT_TRUE(fs::exists(folder_ / "own.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "got.txt"));

  // A batch file written on Windows names it in a "C:\" folder.
  fs::remove_all(root_ / "pest");
  fs::remove(folder_ / "got.txt");
  EXPECT_EQ(run("@ECHO OFF\nC:\\PEST\\MODBORE.EXE < modbore.dat >NUL\nif exist C:\\PEST\\MODBORE.EXE ECHO ran\n"),
            "ran\n");
  EXPECT_EQ(read(folder_ / "got.txt"), "answers\n");

  stand_ins_.clear();
  const std::string out = run(text);
  EXPECT_NE(out.find("not located\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("ran\n"), std::string::npos) << out;
}

// ">" sends a program's standard output away, never its standard error: the
// messages of the borehole utility that the model batch files run with
// ">NUL" reach the console of the calibration run, or the run's window or
// log.
TEST_F(BatchRunner, RedirectedOutputLeavesTheStandardErrorOnTheConsole) {
  fs::create_directories(root_ / "bin");
  write(root_ / "bin" / "speaks", "#!/bin/sh\necho values\necho \"note on a dry borehole\" >&2\n");
  ::chmod((root_ / "bin" / "speaks").c_str(), 0755);
  const std::string text = "@speaks >NUL\r\n@speaks >out.txt\r\n";
  // With a log (or window) of its own.
  EXPECT_EQ(run(text), "note on a dry borehole\nnote on a dry borehole\n");
  EXPECT_EQ(read(folder_ / "out.txt"), "values\n");
  // On the runner's own console, as when PEST++ or UCODE start it.
  write(folder_ / "T.BAT", text);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  const std::string command = "cd '" + folder_.string() + "' && '" + (fs::path(AQ_BIN_DIR) / "aqrun").string() +
                              "' T.BAT >'" + (root_ / "stdout.txt").string() + "' 2>'" +
                              (root_ / "stderr.txt").string() + "' </dev/null";
  const int status = std::system(command.c_str());
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read(root_ / "stderr.txt"), "note on a dry borehole\nnote on a dry borehole\n");
  EXPECT_EQ(read(root_ / "stdout.txt").find("values"), std::string::npos) << read(root_ / "stdout.txt");
}

TEST_F(BatchRunner, MissingInputFileIsReportedAndNothingRuns) {
  fs::create_directories(root_ / "bin");
  stand_in(root_ / "bin", "prog", 0);
  int level = 0;
  std::string out = run("@prog <nofile\n", &level);
  EXPECT_EQ(level, 1);
  EXPECT_FALSE(fs::exists(folder_ / "where.txt"));
}

}  // namespace

#include "aqrun/batch_launch.h"
#include "platform/shell.h"

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

TEST_F(BatchRunner, OpenedBatchFileRunsDetachedWithItsLogBesideIt) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  platform::Install_Batch_Runner(AQ_BIN_DIR);
  write(folder_ / "model.aq5", "x");
  write(folder_ / "RUN.BAT", "@COPY model.aq5 flagfile>NUL\r\n@ECHO run & done\r\n@DEL flagfile>NUL\r\n@PAUSE\r\n");
  std::string error;
  ASSERT_TRUE(platform::open_batch_file(folder_ / "RUN.BAT", folder_, &error)) << error;
  fs::path log = platform::Batch_Log_Path(folder_ / "RUN.BAT");
  std::string text;
  for (int i = 0; i < 100 && text.find("Press any key") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    text = read(log);
  }
  EXPECT_EQ(text, "run & done\nPress any key to continue . . . \n");
  EXPECT_FALSE(fs::exists(folder_ / "flagfile"));
  platform::set_batch_runner({});
}

// PEST and UCODE run the model's batch file by starting the runner by name
// through the search path (PEST++ splits its model command line at blanks
// and loses a leading "/"): a program that a batch file starts finds the
// runner, though its folder is on no search path of the user.
TEST_F(BatchRunner, AProgramStartedFromABatchFileStartsTheRunnerByName) {
  fs::create_directories(root_ / "bin");
  write(root_ / "bin" / "estimator", "#!/bin/sh\naqrun MODELRUN.BAT\necho $? > rc.txt\n");
  ::chmod((root_ / "bin" / "estimator").c_str(), 0755);
  write(folder_ / "PEST.BAT", "@ECHO Start PEST\r\nestimator\r\n");
  write(folder_ / "MODELRUN.BAT", "@ECHO OFF\r\nCOPY model.txt ran.txt>NUL\r\n");
  write(folder_ / "model.txt", "model ran\n");
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  const std::string command = "'" + (fs::path(AQ_BIN_DIR) / "aqrun").string() + "' --folder '" + folder_.string() +
                              "' PEST.BAT > '" + (root_ / "console.txt").string() + "'";
  const int status = std::system(command.c_str());
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read(folder_ / "rc.txt"), "0\n");
  EXPECT_EQ(read(folder_ / "ran.txt"), "model ran\n");
}

TEST(SearchPath, TheRunnerFolderComesFirstAndOnce) {
  const fs::path bin = "/opt/aq/bin";
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {nullptr, "/opt/aq/bin"},
      {"", "/opt/aq/bin"},
      {"/usr/bin:/bin", "/opt/aq/bin:/usr/bin:/bin"},
      {"/usr/bin:/opt/aq/bin:/bin", "/opt/aq/bin:/usr/bin:/bin"},
      {"/usr/bin::/bin", "/opt/aq/bin:/usr/bin::/bin"},  // an empty entry (the current folder) stays
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Search_Path_With(bin, c.path), c.expected) << c.expected;
}

TEST_F(BatchRunner, AFinishedRunIsReapedAndNeedsNoTerminal) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // No terminal program on PATH: the run still goes.
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (root_ / "empty").c_str(), 1);
  write(folder_ / "RUN.BAT", "@ECHO done\r\n");
  platform::BatchLaunch launch = platform::Launch_Batch_Runner(fs::path(AQ_BIN_DIR) / "aqrun", folder_ / "RUN.BAT", folder_);
  ::setenv("PATH", saved_path.c_str(), 1);
  ASSERT_TRUE(launch.started) << launch.message;
  ASSERT_GT(launch.pid, 0);
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // A defunct process still answers signal 0; a reaped one is gone.
    gone = ::kill(launch.pid, 0) != 0 && errno == ESRCH;
  }
  EXPECT_TRUE(gone) << "the finished runner is reaped";
  EXPECT_EQ(read(platform::Batch_Log_Path(folder_ / "RUN.BAT")), "done\n");
}

}  // namespace

namespace {

TEST_F(BatchRunner, ABatchFileIsMarkedAsRunningUntilItsRunEnds) {
  fs::create_directories(root_ / "bin");
  // A program of the batch file asks, as another process would, whether its
  // batch file is free.
  write(root_ / "bin" / "probe", "#!/bin/sh\nflock -n -x TEST.BAT true\necho $? > held.txt\n");
  ::chmod((root_ / "bin" / "probe").c_str(), 0755);
  run("@probe\r\n");
  EXPECT_EQ(read(folder_ / "held.txt"), "1\n");
  EXPECT_FALSE(platform::batch_file_running(folder_ / "TEST.BAT"));
  {
    const platform::BatchRunMark mark(folder_ / "TEST.BAT");
    EXPECT_TRUE(platform::batch_file_running(folder_ / "TEST.BAT"));
  }
  EXPECT_FALSE(platform::batch_file_running(folder_ / "TEST.BAT"));
  EXPECT_FALSE(platform::batch_file_running(folder_ / "MISSING.BAT"));
}

// A batch file that calls itself, with or without CALL, or through another
// one, would nest until the stack runs out: the run stops at a fixed depth,
// says which batch file it stopped at, and counts as failed. No line after
// the call runs on the way back.
TEST_F(BatchRunner, BatchFilesCallingThemselvesStopWithAMessageAndFail) {
  write(folder_ / "OTHER.BAT", "@CALL TEST.BAT\r\n");
  struct Case {
    const char* text;
    const char* stopped_at;
  } cases[] = {
      {"@CALL TEST.BAT\r\n@ECHO back\r\n", "TEST.BAT"},
      {"@TEST.BAT\r\n@ECHO back\r\n", "TEST.BAT"},
      {"@ECHO OFF\r\nCALL OTHER.BAT\r\nECHO back\r\n", "OTHER.BAT"},
  };
  for (const Case& c : cases) {
    int level = -1;
    std::vector<std::string> failures;
    const std::string out = run(c.text, &level, &failures);
    EXPECT_EQ(level, 1) << c.text;
    const std::string sentence = "The batch file " + (folder_ / c.stopped_at).string() +
                                 " is called more than 64 levels deep (does it call itself?); the run stops here.";
    EXPECT_EQ(failures, std::vector<std::string>{sentence}) << c.text;
    EXPECT_EQ(out, sentence + "\n") << c.text;
  }
}

}  // namespace
