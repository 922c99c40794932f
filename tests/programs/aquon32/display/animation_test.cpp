/*
 * Tests animation frames: numbered files such as plume.1 that share a base name, which are
 * counted, deleted, guarded by the dialog's checks and made from a result file. Making goes
 * through callbacks: for a stored time step the values go to `show` and the frame's file name to
 * `save`, and `escape` may end the run. The period table Times is shared state, so the fixture
 * resets it before and after a test; the user interface is likewise replaced by a scripted one
 * that logs messages.
 */
#include "aquon32/display/animation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <map>

#include "aquon32/core/time_table.h"
#include "platform/scripted_ui.h"
#include "support/result_files/result_file_writer.h"

namespace aq {
namespace {

struct AnimationFiles : ::testing::Test {
  QTemporaryDir temp;
  std::filesystem::path dir{temp.path().toStdString()};
  std::filesystem::path model = dir / "model";
  std::filesystem::path frames = dir / "frames";
  platform::ScriptedUi ui;
  void SetUp() override {
    // The pointer refers to a member, so TearDown has to take it back before the fixture is
    // destroyed.
    platform::set_ui(&ui);
    std::filesystem::create_directories(model);
    std::filesystem::create_directories(frames);
    // Heads are found even though the file is empty; no ddown.dat is made, which the drawdown case
    // below depends on.
    std::ofstream(model / "heads.dat") << "";
    Reset_Time_Table(Times);
  }
  void TearDown() override {
    Reset_Time_Table(Times);
    platform::set_ui(nullptr);
  }
  void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
  std::string base() const { return (frames / "plume").string(); }
  AnimationEntry entry(const std::string& time = " .3", bool create = true) {
    AnimationEntry e;
    e.frame_base = base();
    e.display_time = time;
    e.create_frames = create;
    return e;
  }
};

TEST_F(AnimationFiles, FramesAreCountedByTheirLargestNumberAndOtherNamesAreNotFrames) {
  for (const char* name : {"plume.1", "plume.2", "plume.10", "plume.bmp", "plume.3x", "plumes.4", "plume.0"})
    touch(frames / name);
  // The count is the largest number, not the number of files, so gaps are counted too. plume.3x
  // has a letter after the number, plumes.4 another base, and 0 is no frame number.
  EXPECT_EQ(Count_Frames(base()), 10);
  std::vector<int> numbers;
  for (const auto& [n, path] : Frame_Files(base())) numbers.push_back(n);
  // In order of number: sorting by name would put 10 before 2.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 10}));
  EXPECT_EQ(Count_Frames((frames / "none").string()), 0);
}

TEST_F(AnimationFiles, OldFramesAreAskedAboutAndOnlyTheFramesAreDeleted) {
  for (int n = 1; n <= 9; ++n) touch(frames / ("plume." + std::to_string(n)));
  touch(frames / "plume.txt");
  const auto question = Old_Frames_Question(base());
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text,
            "There are files(s) with the same base name in the selected folder, e.g. plume.1 Delete the existing "
            "files?");
  EXPECT_EQ(question->buttons, platform::Buttons::YesNo);
  EXPECT_TRUE(Delete_Frames(base()));
  EXPECT_EQ(Count_Frames(base()), 0);
  EXPECT_TRUE(std::filesystem::exists(frames / "plume.txt"));
  EXPECT_FALSE(Old_Frames_Question(base()));
}

TEST_F(AnimationFiles, TheDialogChecksInTheirOrder) {
  struct Case {
    const char* what;
    AnimationEntry e;
    std::string message;  // empty: accepted
  };
  AnimationEntry no_file = entry();
  no_file.frame_base = kNoFrameFile;
  AnimationEntry drawdown = entry();
  drawdown.result_type = 1;
  AnimationEntry in_model = entry();
  in_model.frame_base = (model / "plume").string();
  // Playing writes no frames, so the model folder is accepted here.
  AnimationEntry in_model_play = entry(" .3", false);
  in_model_play.frame_base = (model / "plume").string();
  AnimationEntry in_model_dotted = entry();
  // The path contains a "." step, so comparing the texts of the two folders would miss that they
  // are the same.
  in_model_dotted.frame_base = (model / "." / "plume").string();
  const std::string range = "Valid range of Display Time is 0.1 to 10)";
  const std::string folder = "File(s) for the animation cannot be saved in the same folder containing the model data.";
  const std::vector<Case> cases = {
      {"drawdowns missing", drawdown, "Could not find the result file " + (model / "ddown.dat").string()},
      {"no frame file", no_file, kNoFrameFile},
      {"0.05 s", entry("0.05"), range},
      {"12 s", entry("12"), range},
      {"0.1 s", entry("0.1"), ""},
      {"10 s", entry("10"), ""},
      {"frames in the model folder", in_model, folder},
      {"the model folder by another name", in_model_dotted, folder},
      {"played from the model folder", in_model_play, ""},
  };
  for (const Case& c : cases) {
    float t = 0;
    const Check check = Animation_Check(c.e, model, t);
    if (c.message.empty()) {
      // A Check that tests false means accepted; both ends of the range, 0.1 and 10, are valid.
      EXPECT_FALSE(check) << c.what;
    } else {
      ASSERT_TRUE(check && check->message) << c.what;
      EXPECT_EQ(check->message->text, c.message) << c.what;
    }
  }
}

// An MT3DMS species without a concentration file of the last run: the
// message says why rather than naming an empty file name.
TEST_F(AnimationFiles, AnMt3dmsSpeciesWithoutAFileOfTheRunSaysWhy) {
  AnimationEntry e = entry();
  e.result_type = 3;
  e.species = 2;
  // The concentration file alone is not enough: without mtmsbtn1.dat the entry is refused.
  std::ofstream(model / "MT3D001.UCN") << "concentrations";
  float t = 0;
  Check check = Animation_Check(e, model, t);
  ASSERT_TRUE(check && check->message);
  EXPECT_EQ(check->message->text.find("The concentration files of MT3DMS in " + model.string() + " were not read."),
            0u)
      << "no basic transport file";
  // The run simulated species 1 alone.
  std::ofstream(model / "mtmsbtn1.dat", std::ios::binary)
      << "title\r\n\r\n         1         2         3         1         1         1\r\n"
         "         0         0                             0 A13. Starting concentration in layer  1 for species # 1"
      << std::string(80, ' ') << "\r\n";
  check = Animation_Check(e, model, t);
  ASSERT_TRUE(check && check->message);
  EXPECT_EQ(check->message->text, "The last MT3DMS run did not simulate species 2: no concentration file holds it.");
  e.species = 1;
  EXPECT_FALSE(Animation_Check(e, model, t));
}

TEST_F(AnimationFiles, HeadFramesAreNumberedWithoutGapsAndEscStopsTheMaking) {
  // One period of 10 steps; the file holds steps 5 and 10 of layer 1.
  Times.PERIOD_ACTIVE[1] = 1;
  Times.NSTP[1] = 10;
  Times.PERLEN[1] = 10;
  {
    // The inner braces close the stream, so the records are on disk before the frames are made.
    std::ofstream out(model / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    const std::vector<float> five(6, 5.0f), ten(6, 10.0f);
    w.layer_record(5, 1, 5, 5, "            HEAD", 3, 2, 1, five);
    w.layer_record(10, 1, 10, 10, "            HEAD", 3, 2, 1, ten);
  }
  AnimationPlan plan;
  plan.ResultType = 0;
  plan.Layer = 1;
  plan.FrameBase = base();
  std::map<int, float> shown;  // frame number: first value
  std::vector<std::filesystem::path> saved;
  FrameServices services;
  services.show = [&](std::span<const float> v, int period) {
    EXPECT_EQ(period, 1);
    // The key is the order of the calls, 1 for the first, so the map shows which values went into
    // which frame.
    shown[int(shown.size()) + 1] = v[0];
  };
  services.save = [&](const std::filesystem::path& p) {
    saved.push_back(p);
    return true;
  };
  const FrameGrid grid{3, 2, 1, 1, 1, 1};
  // Steps 5 and 10 become frames 1 and 2: numbers follow the frames made, not the time steps.
  EXPECT_EQ(Make_Animation_Frames(plan, model, grid, services), 2);
  EXPECT_EQ(shown, (std::map<int, float>{{1, 5.0f}, {2, 10.0f}}));
  EXPECT_EQ(saved, (std::vector<std::filesystem::path>{base() + ".1", base() + ".2"}));

  services.escape = [] { return true; };
  saved.clear();
  // `escape` answers true at the first asking, yet one frame is made and saved: it ends the run
  // only after a frame.
  EXPECT_EQ(Make_Animation_Frames(plan, model, grid, services), 1);
  EXPECT_EQ(saved.size(), 1u);

  // A frame that cannot be written (a full disk) ends the making, and says so.
  services.escape = {};
  services.save = [&](const std::filesystem::path& p) {
    saved.push_back(p);
    return p != base() + ".2";
  };
  saved.clear();
  ui.clear_log();
  // The return value counts frames written, so the failed second one is left out although `save`
  // was called for it.
  EXPECT_EQ(Make_Animation_Frames(plan, model, grid, services), 1);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "The frame " + base() + ".2 could not be written; the animation ends before it.");
}

TEST_F(AnimationFiles, ATimeTakesTheActivePeriodThatHoldsItOrTheKeptOne) {
  Times.PERIOD_ACTIVE[1] = Times.PERIOD_ACTIVE[3] = 1;
  Times.PERLEN[1] = 10;
  Times.PERLEN[2] = 99;  // not active: no time of its own
  Times.PERLEN[3] = 5;
  const auto periods = Active_Periods();
  // Period 1 covers 0 up to but not including 10, and period 3 takes over from 10 until 15, since
  // period 2 adds nothing. At 15 no period is left, so the 7 handed in is returned.
  const std::vector<std::pair<double, int>> cases = {{0, 1}, {9.5, 1}, {10, 3}, {14.9, 3}, {15, 7}};
  for (const auto& [t, period] : cases) EXPECT_EQ(Period_Of_Time(periods, t, 7), period) << t;
}

}  // namespace
}  // namespace aq
