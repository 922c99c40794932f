#include "aquon32/core/file_set_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/aquon32/core/model_folder.h"

namespace aq {
namespace {

using test::read_bytes;

// An opening of the model while another run of the program is replacing
// its files (or this one still is) takes nothing away from it; once the
// replacement has ended without putting its files in place, the opening
// takes them away.
TEST(FileSetReplacementTest, AnOpeningLeavesAReplacementGoingOnAlone) {
  test::ModelFolder folder;
  const std::filesystem::path target = folder.base().string() + ".top";
  test::write_bytes(target, {1, 2, 3});
  std::filesystem::path staged;
  {
    FileSetReplacement files(folder.base(), "grid refinement");
    std::string problem;
    staged = files.stage(target, problem);
    ASSERT_FALSE(staged.empty()) << problem;
    test::write_bytes(staged, {4, 5});
    EXPECT_EQ(Finish_Interrupted_Replacement(folder.base()).message, "");
    EXPECT_EQ(read_bytes(staged), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(std::filesystem::exists(Staging_Record_Path(folder.base())));
  }
  EXPECT_FALSE(std::filesystem::exists(staged));
  EXPECT_FALSE(std::filesystem::exists(Staging_Record_Path(folder.base())));
  EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A model of two files, each with its new content staged beside it, and a
// record of the replacement in the form given.
class InterruptedRecord : public ::testing::Test {
 protected:
  static constexpr const char* kFiles[] = {"Model1.xy", "Model1.aq5"};

  void stage_in(const std::filesystem::path& dir) {
    for (const char* name : kFiles) {
      test::write_bytes(dir / name, {'o', 'l', 'd'});
      test::write_bytes(dir / (std::string(name) + ".staged~"), {'n', 'e', 'w'});
    }
  }
  static void write_text(const std::filesystem::path& file, const std::string& text) {
    test::write_bytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // The lines naming the two files by their full paths in dir, as records
  // of earlier releases do.
  static std::string full_paths(const std::filesystem::path& dir) {
    std::string lines;
    for (const char* name : kFiles) lines += (dir / name).string() + "\n";
    return lines;
  }
  std::vector<std::uint8_t> content(const std::filesystem::path& dir, const char* name) {
    return test::read_bytes(dir / name);
  }

  test::ModelFolder folder_;
  aq_test::TempDir elsewhere_;
};

// Records of earlier releases name files by their full paths. Opened in
// their own folder they act there; opened in a copy of it they act on the
// copy's own files only; a file they name outside the folder is never
// touched, and a set that cannot be finished without it is not opened.
TEST_F(InterruptedRecord, FullPathsOfAnEarlierReleaseActOnlyInTheFolderOpened) {
  const std::filesystem::path own = folder_.dir(), copy = elsewhere_ / "copy";
  stage_in(own);
  const std::string header = "AQ5 FILE SET REPLACEMENT\ngrid refinement\n";
  write_text(Commit_Record_Path(folder_.base()), header + full_paths(own) + "END\n");
  write_text(Staging_Record_Path(folder_.base()), header + full_paths(own));
  std::filesystem::copy(own, copy, std::filesystem::copy_options::recursive);
  const auto original = test::folder_files(own);

  InterruptedReplacement done = Finish_Interrupted_Replacement(copy / "Model1");
  EXPECT_TRUE(done.openable);
  EXPECT_NE(done.message.find("has now been completed"), std::string::npos) << done.message;
  for (const char* name : kFiles) EXPECT_EQ(content(copy, name), (std::vector<std::uint8_t>{'n', 'e', 'w'})) << name;
  EXPECT_EQ(test::folder_files(copy).size(), 2u);
  EXPECT_EQ(test::folder_files(own), original);

  done = Finish_Interrupted_Replacement(folder_.base());
  EXPECT_TRUE(done.openable);
  for (const char* name : kFiles) EXPECT_EQ(content(own, name), (std::vector<std::uint8_t>{'n', 'e', 'w'})) << name;
  EXPECT_EQ(test::folder_files(own).size(), 2u);

  // Before the commit: the copy's new files go, the original's stay.
  stage_in(own);
  write_text(Staging_Record_Path(folder_.base()), header + full_paths(own));
  std::filesystem::remove_all(copy);
  std::filesystem::copy(own, copy, std::filesystem::copy_options::recursive);
  done = Finish_Interrupted_Replacement(copy / "Model1");
  EXPECT_NE(done.message.find("as it was before it"), std::string::npos) << done.message;
  EXPECT_EQ(test::folder_files(copy).size(), 2u);
  EXPECT_EQ(test::folder_files(own).size(), 5u);

  // A whole record naming a file of another folder.
  const std::filesystem::path outside = elsewhere_ / "shared.dat";
  test::write_bytes(outside, {'o', 'l', 'd'});
  test::write_bytes(outside.string() + ".staged~", {'n', 'e', 'w'});
  stage_in(copy);
  write_text(Commit_Record_Path(copy / "Model1"), header + full_paths(own) + outside.string() + "\nEND\n");
  const auto before = test::folder_files(copy);
  done = Finish_Interrupted_Replacement(copy / "Model1");
  EXPECT_FALSE(done.openable);
  EXPECT_NE(done.message.find("not in the model's folder"), std::string::npos) << done.message;
  EXPECT_EQ(test::folder_files(copy), before);
  EXPECT_EQ(test::read_bytes(outside), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// Records that the program did not write whole are not taken for a set to
// put in place: a first line of another kind, a line after the last one, a
// staging record that ended before its first line (no message then).
TEST_F(InterruptedRecord, OnlyAWholeRecordOfTheProgramPutsFilesInPlace) {
  const std::string names = "Model1.xy\nModel1.aq5\n";
  const struct {
    const char* name;
    std::string commit;
    std::string staging;
    bool message;
  } cases[] = {
      {"another first line", "AQ5 FILE SET\ngrid refinement\n" + names + "END\n", "", false},
      {"a line after the last", "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names + "END\nModel1.l\n", "", false},
      {"a staging record of the set",
       "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names,
       "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names, true},
      {"an empty staging record", "", "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage_in(folder_.dir());
    if (!c.commit.empty()) write_text(Commit_Record_Path(folder_.base()), c.commit);
    if (!c.staging.empty()) write_text(Staging_Record_Path(folder_.base()), c.staging);
    const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
    EXPECT_TRUE(done.openable);
    EXPECT_EQ(done.message.empty(), !c.message) << done.message;
    for (const char* name : kFiles)
      EXPECT_EQ(content(folder_.dir(), name), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << name;
    EXPECT_FALSE(std::filesystem::exists(Commit_Record_Path(folder_.base())));
    for (const auto& entry : std::filesystem::directory_iterator(folder_.dir())) std::filesystem::remove(entry);
  }
}

}  // namespace
}  // namespace aq
