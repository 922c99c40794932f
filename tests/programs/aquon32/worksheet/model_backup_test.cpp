// The model backup offered before a refinement.
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/model_backup.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

// The tests that name a model relative to the working folder change it;
// the folder comes back at their end.
struct KeepWorkingFolder {
  std::filesystem::path before = std::filesystem::current_path();
  ~KeepWorkingFolder() { std::filesystem::current_path(before); }
};

// The question before a backup into folder.
std::string backup_question(const std::filesystem::path& folder) {
  return "Prior to refining the model, a backup copy of your model can be saved in the folder " +
         (folder / "").string() + ". Do you want to save a backup copy?";
}

class ModelBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui_);
    for (const char* name : {"M[1].aq5", "M[1].xy", "M[1].TRN", "m[1].top", "M1.aq5", "M[1]x.aq5", "other.txt"})
      std::ofstream(dir_ / name) << name;
    aq::CurrentModel = aq::Model_Identity(dir_ / "M[1].aq5");
    aq::Model.Flags.BAS1 = -1;
    aq::RefinementSteps.Columns = {0, 2, 1};
    aq::RefinementSteps.Rows = {0, 3};
    aq::RefinementSteps.Layers = {0, 1};
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }
  aq_test::TempDir dir_;
  platform::ScriptedUi ui_;
};

TEST_F(ModelBackupTest, FirstFreeNumberIsTaken) {
  std::filesystem::create_directory(dir_ / "aq5_1");
  std::filesystem::create_directory(dir_ / "aq5_3");
  EXPECT_EQ(aq::Backup_Folder_Candidate(dir_.path()), dir_ / "aq5_2");
  std::filesystem::create_directory(dir_ / "aq5_2");
  EXPECT_EQ(aq::Backup_Folder_Candidate(dir_.path(), 3), std::nullopt);
}

TEST_F(ModelBackupTest, YesCopiesTheModelFilesOnlyAndMarksInputFilesStale) {
  ui_.queue_answer(platform::Answer::Yes);
  aq::make_backup_of_model();
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, backup_question(dir_ / "aq5_1"));
  EXPECT_EQ(shown[0].buttons, platform::Buttons::YesNo);
  std::vector<std::string> copied;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "aq5_1")) copied.push_back(e.path().filename());
  std::sort(copied.begin(), copied.end());
  // The brackets of the name are matched literally; case does not matter.
  EXPECT_EQ(copied, (std::vector<std::string>{"M[1].TRN", "M[1].aq5", "M[1].xy", "m[1].top"}));
  EXPECT_EQ(aq::Model.Flags.BAS1, 0);
  EXPECT_EQ(aq::RefinementSteps.Columns[1], 2);
}

// A model named relative to the working folder keeps the folder it was
// named in: the question names that folder in full even after the working
// folder has changed.
TEST_F(ModelBackupTest, TheQuestionNamesTheFullFolderOfAModelNamedByARelativePath) {
  const KeepWorkingFolder restore;
  std::filesystem::create_directories(dir_ / "work" / "elsewhere");
  for (const std::string relative : {"../M[1].aq5", "./../M[1].aq5"}) {
    SCOPED_TRACE(relative);
    std::filesystem::current_path(dir_ / "work");
    const std::filesystem::path model_folder = std::filesystem::current_path().parent_path();
    aq::CurrentModel = aq::Model_Identity(relative);
    std::filesystem::current_path(dir_ / "work" / "elsewhere");
    ui_.queue_answer(platform::Answer::No);
    aq::make_backup_of_model();
    const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, backup_question(model_folder / "aq5_1"));
  }
}

// A model path that stayed relative (its identity could not be made full)
// is taken from the working folder, and the question still names the
// backup folder in full.
TEST_F(ModelBackupTest, TheQuestionNamesTheFullFolderOfAModelPathThatStayedRelative) {
  const KeepWorkingFolder restore;
  std::filesystem::create_directory(dir_ / "work");
  std::filesystem::current_path(dir_ / "work");
  const std::filesystem::path model_folder = std::filesystem::current_path().parent_path();
  aq::CurrentModel.ModelPath = "./../M[1].aq5";
  ui_.queue_answer(platform::Answer::Yes);
  aq::make_backup_of_model();
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, backup_question(model_folder / "aq5_1"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "aq5_1" / "M[1].xy"));
}

TEST_F(ModelBackupTest, NoMakesNoFolderAndKeepsTheFlags) {
  ui_.queue_answer(platform::Answer::No);
  aq::make_backup_of_model();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "aq5_1"));
  EXPECT_EQ(aq::Model.Flags.BAS1, -1);
}

TEST_F(ModelBackupTest, FailureIsReportedAndNeutralisesTheRefinement) {
  std::ofstream(dir_ / "aq5_1") << "a file where the folder would go";
  ui_.queue_answer(platform::Answer::Yes);
  aq::make_backup_of_model();
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text.rfind(
                "Refinement aborted: Cannot make a correct copy of the original model due to the error: ", 0),
            0u);
  EXPECT_EQ(aq::RefinementSteps.Columns, (std::vector<std::int16_t>{0, 1, 1}));
  EXPECT_EQ(aq::RefinementSteps.Rows, (std::vector<std::int16_t>{0, 1}));
}

}  // namespace
