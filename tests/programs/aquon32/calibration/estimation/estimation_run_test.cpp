// The PEST and UCODE run commands open their batch file through the batch
// runner, which judges the run when it has ended: an estimation program
// that fails, or leaves no run record, is said to have failed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "aquon32/calibration/estimation/pest_generation.h"
#include "aquon32/calibration/estimation/ucode_generation.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/flow_writer/engine_run.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/session_model.h"

namespace {

namespace fs = std::filesystem;

// A one-layer model that passes the flow check, opened in the session, and
// a stand-in estimation program that stops at once.
class EstimationRunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    aq::test::Install_Logging_Batch_Runner();
    aq::Run = aq::FlowRunState{};
    aq::test::Complete_Flow_Model(f);
    aq::test::Open_As_Session_Model(f);
    aq::Editor = aq::EditSession{};
    ASSERT_TRUE(aq::Write_Model_File(aq::Model, aq::CurrentModel.ModelIniPath));
    engine = f.dir.path() / "estimator";
    std::ofstream(engine, std::ios::binary) << "#!/bin/sh\necho 'cannot read the control file'\nexit 2\n";
    ::chmod(engine.c_str(), 0755);
  }
  void TearDown() override {
    platform::set_batch_runner({});
    aq::EstimationRuns = aq::EstimationRunServices{};
    aq::UcodeRuns = aq::UcodeRunServices{};
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }
  // The dialog's OK as the generation leaves it: the batch file written,
  // the program to be started.
  std::function<bool()> dialog_ok(const char* batch, std::int16_t& start) {
    return [this, batch, &start] {
      std::ofstream(f.dir.path() / batch, std::ios::binary)
          << "@COPY model.aq5 flagfile>NUL\r\n" + engine.string() + " PESTCTL\r\n@DEL flagfile>NUL\r\n@PAUSE\r\n";
      start = -1;
      return true;
    };
  }

  platform::ScriptedUi ui;
  aq::test::FlowModel f{3, 2, 1};
  fs::path engine;
};

TEST_F(EstimationRunCommand, AFailedEstimationRunSaysSoInItsLog) {
  aq::EstimationRuns.Show_Pest_Run_Dialog = dialog_ok("PEST.BAT", aq::Run.StartPEST);
  aq::UcodeRuns.Show_Ucode_Run_Dialog = dialog_ok("ucode.bat", aq::Run.StartUCODE);
  const struct {
    void (*run)();
    const char* log;
    const char* failed;
    const char* record;
  } cases[] = {
      {aq::run_pest, "PEST.BAT.log", "*** The PEST run failed. ***", "- The run did not write its listing PESTCTL.REC."},
      {aq::models_ucode_run, "ucode.bat.log", "*** The UCODE run failed. ***",
       "- The run did not write its listing UCODE._OT."},
  };
  for (const auto& c : cases) {
    c.run();
    const std::string log = aq::test::judged_log(f.dir.path() / c.log);
    const size_t verdict = log.find(c.failed);
    ASSERT_NE(verdict, std::string::npos) << log;
    EXPECT_LT(log.find("cannot read the control file"), verdict) << log;
    EXPECT_NE(log.find("- The program " + engine.string() + " ended with exit status 2.", verdict), std::string::npos)
        << log;
    EXPECT_NE(log.find(c.record, verdict), std::string::npos) << log;
    ASSERT_TRUE(aq::test::wait_for(f.dir.path() / "flagfile", false));
  }
}

// The estimation runs write the flow files: a data file that the model
// marks as entered but that is gone is named, and neither dialog opens.
TEST_F(EstimationRunCommand, ADataFileMarkedAsEnteredButMissingRefusesTheRun) {
  bool shown = false;
  aq::EstimationRuns.Show_Pest_Run_Dialog = [&] { return shown = true; };
  aq::UcodeRuns.Show_Ucode_Run_Dialog = [&] { return shown = true; };
  const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", 8);
  fs::remove(file);
  for (auto run : {&aq::run_pest, &aq::models_ucode_run}) {
    run();
    const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, aq::test::Missing_Data_File_Message(file));
  }
  EXPECT_FALSE(shown);
}

}  // namespace
