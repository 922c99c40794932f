// A named engine run is judged when its batch file has ended: the batch
// files keep their text (their closing message reads "run is complete"
// whatever the engine did), so the runner says below it that the run failed,
// why, and where to look.
#include "aqrun/run_verdict.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "aqrun/batch_launch.h"

namespace fs = std::filesystem;

namespace {

class RunVerdict : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/aqrun_verdictXXXXXX";
    root_ = mkdtemp(tmpl);
    folder_ = root_ / "model";
    fs::create_directories(folder_);
    fs::create_directories(root_ / "bin");
    write(folder_ / "model.aq5", "model");
    write(folder_ / "mtmsfile", "OUTPUT.MTM\r\n");
    // An MT3DMS batch file: the lock's DEL after the engine leaves ERRORLEVEL 0.
    write(folder_ / "mt3dms.bat",
          "@COPY model.aq5 flagfile>NUL\r\nengine<mtmsfile\r\n@DEL flagfile>NUL\r\n"
          "@ECHO MT3D run is complete. See the following file for full run details\r\n@PAUSE\r\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stand-in engine: a shell script body, in the model folder.
  void engine(const std::string& body) {
    const fs::path p = root_ / "bin" / "engine";
    write(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
  }
  static platform::RunCheck mt3dms_check() { return {"MT3DMS", "OUTPUT.MTM", "END OF MODEL OUTPUT", {"MT3D001.UCN"}}; }

  // Runs a batch file of the folder judged by check; the console output.
  std::string run(const platform::RunCheck& check, platform::JudgedRun& judged,
                  const std::string& batch = "mt3dms.bat") {
    const fs::path console = root_ / "console.txt";
    const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    platform::BatchRunOptions options;
    options.folder = folder_;
    options.out_fd = fd;
    options.program_folders = {root_ / "bin"};
    judged = platform::Run_And_Judge(folder_ / batch, options, check);
    ::close(fd);
    return read(console);
  }

  fs::path root_, folder_;
};

constexpr const char* kListingEnd = "printf ' | M T |\\n | 3 D | END OF MODEL OUTPUT\\n' > OUTPUT.MTM\n";

TEST_F(RunVerdict, AFailedEngineRunSaysWhyAndWhereToLook) {
  struct Case {
    const char* what;
    std::string engine;  // empty: no engine at all
    std::string reason;
    bool sent_to_listing;
  } cases[] = {
      {"exit status", std::string(kListingEnd) + "echo x > MT3D001.UCN\nexit 3\n",
       "- The program " + (root_ / "bin" / "engine").string() + " ended with exit status 3.", true},
      {"no normal end", "echo ' STOP. GCG SOLVER FAILED TO CONVERGE.' > OUTPUT.MTM\necho x > MT3D001.UCN\n",
       "- The listing OUTPUT.MTM does not show the normal end of the run (\"END OF MODEL OUTPUT\").", true},
      {"no output", kListingEnd, "- The run did not write MT3D001.UCN.", true},
      {"no listing", "echo ' STOP. Specified Name file does not exist: OUTPUT.MTM'\n",
       "- The run did not write its listing OUTPUT.MTM.", false},
      {"no program", "", "- The program engine was not found.", false},
  };
  for (const Case& c : cases) {
    fs::remove(root_ / "bin" / "engine");
    for (const char* f : {"OUTPUT.MTM", "MT3D001.UCN"}) fs::remove(folder_ / f);
    if (!c.engine.empty()) engine(c.engine);
    platform::JudgedRun judged;
    const std::string out = run(mt3dms_check(), judged);
    EXPECT_TRUE(judged.failed) << c.what;
    // The lock's DEL left ERRORLEVEL 0: the failed run still ends with 1.
    EXPECT_EQ(judged.status, 1) << c.what;
    // The batch file's own message stays; the verdict follows it.
    const size_t complete = out.find("MT3D run is complete.");
    const size_t verdict = out.find("\n*** The MT3DMS run failed. ***\n");
    ASSERT_NE(verdict, std::string::npos) << c.what << "\n" << out;
    EXPECT_LT(complete, verdict) << c.what;
    EXPECT_NE(out.find(c.reason, verdict), std::string::npos) << c.what << "\n" << out;
    const std::string look = c.sent_to_listing
                                 ? "See the listing " + (folder_ / "OUTPUT.MTM").string() + " and the messages above"
                                 : "See the messages of the program above";
    EXPECT_NE(out.find(look, verdict), std::string::npos) << c.what << "\n" << out;
    EXPECT_FALSE(fs::exists(folder_ / "flagfile")) << c.what;
  }
}

TEST_F(RunVerdict, ARunThatEndedNormallyOrIsNotNamedKeepsItsStatusAndSaysNothingMore) {
  engine(std::string(kListingEnd) + "echo x > MT3D001.UCN\n");
  platform::JudgedRun judged;
  std::string out = run(mt3dms_check(), judged);
  EXPECT_FALSE(judged.failed);
  EXPECT_EQ(judged.status, 0);
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // The same engine failing in a batch file run without a name (as PEST
  // runs its model batch file): the batch rules, the last ERRORLEVEL.
  engine("exit 3\n");
  out = run({}, judged);
  EXPECT_FALSE(judged.failed);
  EXPECT_EQ(judged.status, 0);
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
}

// The engine runs in a batch file that the judged one calls: its failure
// counts all the same, though its listing and output look complete and the
// lock's DEL leaves ERRORLEVEL 0 in both batch files.
TEST_F(RunVerdict, AProgramThatFailedInACalledBatchFileFailsTheRun) {
  fs::rename(folder_ / "mt3dms.bat", folder_ / "inner.bat");
  write(folder_ / "mt3dms.bat", "@CALL inner.bat\r\n");
  engine(std::string(kListingEnd) + "echo x > MT3D001.UCN\nexit 3\n");
  platform::JudgedRun judged;
  const std::string out = run(mt3dms_check(), judged);
  EXPECT_TRUE(judged.failed);
  EXPECT_EQ(judged.status, 1);
  const size_t verdict = out.find("\n*** The MT3DMS run failed. ***\n");
  ASSERT_NE(verdict, std::string::npos) << out;
  EXPECT_NE(out.find("- The program " + (root_ / "bin" / "engine").string() + " ended with exit status 3.", verdict),
            std::string::npos)
      << out;
}

TEST_F(RunVerdict, ListingAndOutputsOfAnEarlierRunDoNotCount) {
  write(folder_ / "OUTPUT.MTM", " | 3 D | END OF MODEL OUTPUT\n");
  write(folder_ / "MT3D001.UCN", "x");
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(folder_ / "OUTPUT.MTM", earlier);
  fs::last_write_time(folder_ / "MT3D001.UCN", earlier);
  engine("exit 0\n");
  platform::JudgedRun judged;
  const std::string out = run(mt3dms_check(), judged);
  EXPECT_TRUE(judged.failed);
  EXPECT_NE(out.find("- The run did not write its listing OUTPUT.MTM."), std::string::npos) << out;
  EXPECT_NE(out.find("- The run did not write MT3D001.UCN."), std::string::npos) << out;
}

// MODFLOW-96 ends with exit status 0 after its own error messages: the run
// is judged by its listing, which shows the budget of the last time step of
// the last stress period only when the run got there, and by the head file
// that the listing says was saved. The listings are cut from MODFLOW-96's.
TEST_F(RunVerdict, AMODFLOWRunThatStoppedOnItsOwnMessageFailsThoughItEndedWithZero) {
  write(folder_ / "modflow.bat",
        "@COPY model.aq5 flagfile>NUL\r\nengine<startit\r\n@DEL flagfile>NUL\r\n"
        "@ECHO MODFLOW run is complete. See the following file for full run details\r\n");
  write(folder_ / "startit", "model.nam\r\n");
  const std::string tsmult =
      "                              NUMBER OF TIME STEPS =     1\n\n"
      "                               MULTIPLIER FOR DELT =     0.000\n\n"
      " TSMULT MUST BE GREATER THAN 0.0\n";
  const auto budget = [](const char* step, const char* period) {
    return std::string(" HEAD WILL BE SAVED ON UNIT  51 AT END OF TIME STEP") + step + ", STRESS PERIOD" + period +
           "\n1\n  VOLUMETRIC BUDGET FOR ENTIRE MODEL AT END OF TIME STEP" + step + " IN STRESS PERIOD" + period +
           "\n  ------\n";
  };
  const std::string last = " shows no budget for time step 4 of stress period 2, the last of the run";
  const struct Case {
    const char* what;
    std::string listing;
    bool heads;
    std::string reason;  // empty: the run succeeded
  } cases[] = {
      {"stopped on its own message", tsmult, false, last},
      {"stopped after the first period", budget("  4", "  1"), true, last},
      {"another step of the last period", budget("  3", "  2"), true, last},
      {"failed to converge in the last step",
       "           ****FAILED TO CONVERGE IN TIME STEP  4 OF STRESS PERIOD  2****\n" + budget("  4", "  2"), true,
       "- The listing output.dat says \"FAILED TO CONVERGE\"."},
      {"saved no heads", budget("  4", "  2"), false,
       "- The listing output.dat says that heads.dat was written, but the run left it empty or did not write it."},
      {"came to its end", budget("  2", "  1") + budget("  4", "  2"), true, ""},
  };
  platform::RunCheck check{"MODFLOW", "output.dat", "", {}};
  check.stop_texts = {"FAILED TO CONVERGE"};
  check.last_budget = {2, 4};
  check.listed_outputs = {{"heads.dat", "HEAD WILL BE SAVED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(root_ / "listing", c.listing);
    engine("cp '" + (root_ / "listing").string() + "' output.dat\n: > heads.dat\n" +
           (c.heads ? "echo x > heads.dat\n" : "") + "exit 0\n");
    platform::JudgedRun judged;
    const std::string out = run(check, judged, "modflow.bat");
    const size_t verdict = out.find("\n*** The MODFLOW run failed. ***\n");
    if (c.reason.empty()) {
      EXPECT_FALSE(judged.failed);
      EXPECT_EQ(judged.status, 0);
      EXPECT_EQ(verdict, std::string::npos) << out;
      continue;
    }
    EXPECT_TRUE(judged.failed);
    EXPECT_EQ(judged.status, 1);
    ASSERT_NE(verdict, std::string::npos) << out;
    EXPECT_NE(out.find(c.reason, verdict), std::string::npos) << out;
    EXPECT_NE(out.find("See the listing " + (folder_ / "output.dat").string(), verdict), std::string::npos) << out;
  }
  // Numbers of more than three digits: MODFLOW-96 prints "***".
  check.last_budget = {1000, 1};
  write(root_ / "listing", budget("  1", "***"));
  platform::JudgedRun judged;
  run(check, judged, "modflow.bat");
  EXPECT_FALSE(judged.failed);

  // The runner is started with the check in its arguments.
  std::vector<std::string> args = platform::Run_Check_Arguments(check);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  platform::RunCheck read_back;
  for (int i = 0; i < int(argv.size()); ++i)
    ASSERT_TRUE(platform::Read_Run_Check_Argument(int(argv.size()), argv.data(), i, read_back)) << argv[i];
  EXPECT_EQ(read_back.stop_texts, check.stop_texts);
  EXPECT_EQ(read_back.last_budget.period, 1000);
  EXPECT_EQ(read_back.last_budget.step, 1);
  EXPECT_EQ(read_back.listed_outputs, check.listed_outputs);
}

TEST_F(RunVerdict, AStartedRunCarriesItsCheckAndItsLogSaysThatItFailed) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  engine("echo ' STOP. Specified Name file does not exist: OUTPUT.MTM'\n");
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((root_ / "bin").string() + ":" + saved_path).c_str(), 1);
  const platform::BatchLaunch launch = platform::Launch_Batch_Runner(
      fs::path(AQ_BIN_DIR) / "aqrun", folder_ / "mt3dms.bat", folder_,
      {"MT3DMS", "OUTPUT.MTM", "END OF MODEL OUTPUT", {"MT3D001.UCN", "MT3D002.UCN"}});
  ::setenv("PATH", saved_path.c_str(), 1);
  ASSERT_TRUE(launch.started) << launch.message;
  const fs::path log = platform::Batch_Log_Path(folder_ / "mt3dms.bat");
  std::string text;
  for (int i = 0; i < 200 && text.find("See the messages") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    text = read(log);
  }
  EXPECT_NE(text.find("Specified Name file does not exist"), std::string::npos) << text;
  const size_t verdict = text.find("*** The MT3DMS run failed. ***");
  ASSERT_NE(verdict, std::string::npos) << text;
  for (const char* reason : {"- The run did not write its listing OUTPUT.MTM.", "- The run did not write MT3D001.UCN.",
                             "- The run did not write MT3D002.UCN."})
    EXPECT_NE(text.find(reason, verdict), std::string::npos) << reason << "\n" << text;
}

}  // namespace
