#include "aquon32/core/file_set_replacement.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(Finish_Interrupted_Replacement(folder.base()), "");
    EXPECT_EQ(read_bytes(staged), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(std::filesystem::exists(Staging_Record_Path(folder.base())));
  }
  EXPECT_FALSE(std::filesystem::exists(staged));
  EXPECT_FALSE(std::filesystem::exists(Staging_Record_Path(folder.base())));
  EXPECT_EQ(read_bytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace aq
