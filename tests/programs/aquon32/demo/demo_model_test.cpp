// examples/demo is exactly what the generator writes, and opens as a model.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "aquon32/core/model_file.h"
#include "aquon32/demo/demo_model.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, so an example missing from the folder
// differs from any generated file with content.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoModel, CommittedExampleIsWhatTheGeneratorWrites) {
  aq_test::TempDir dir;
  // An empty string means success.
  ASSERT_EQ(aq::Write_Demo_Model(dir.path()), "");
  const std::filesystem::path example = std::filesystem::path(AQ_SOURCE_DIR) / "examples" / "demo";
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    made.push_back(e.path().filename());
    EXPECT_EQ(Bytes(e.path()), Bytes(example / e.path().filename())) << e.path().filename();
  }
  // Without this the comparison above would pass on an empty folder, since the loop would compare
  // nothing.
  EXPECT_GE(made.size(), 10u);
  aq::ModelSettings read = aq::Model_File_Defaults();
  // Reads the committed copy, not the one just made.
  ASSERT_TRUE(aq::Read_Model_File(read, example / aq::kDemoModelName, true).ok);
  EXPECT_EQ(read.Record.NCOL, 10);
  EXPECT_EQ(read.Record.NROW, 10);
  EXPECT_EQ(read.Record.NLAY, 2);
}

}  // namespace
