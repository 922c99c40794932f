#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/shell.h"
#include "programs/platform/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(FindIgnoringCase, FindsTheFileWhateverTheCaseOfTheName) {
  TempFolder dir;
  for (const char* name : {"MODEL.TRN", "mt3d.bat", "a.TRN", "a.trn", "B.sth", "b.STH"})
    write_bytes(dir / name, "");
  const std::pair<const char*, const char*> cases[] = {
      {"model.trn", "MODEL.TRN"}, {"MT3D.BAT", "mt3d.bat"}, {"a.trn", "a.trn"},
      {"a.TRN", "a.TRN"},         {"A.TRN", "a.TRN"},       {"b.sth", "B.sth"},
      {"none.dat", "none.dat"}};
  for (const auto& [asked, found] : cases) {
    EXPECT_EQ(platform::find_ignoring_case(dir.path(), asked), dir / found) << asked;
    EXPECT_EQ(platform::find_ignoring_case(dir / asked), dir / found) << asked;
  }
  EXPECT_EQ(platform::find_ignoring_case(dir / "missing", "X.BAT"), dir / "missing" / "X.BAT");
}

TEST(FileExists, OnlyReadableFilesExist) {
  TempFolder dir;
  write_bytes(dir / "f.aq5", "x");
  fs::create_directory(dir / "sub");
  EXPECT_TRUE(platform::file_exists(dir / "f.aq5"));
  EXPECT_FALSE(platform::file_exists(""));
  EXPECT_FALSE(platform::file_exists(dir / "sub"));
  EXPECT_FALSE(platform::file_exists(dir / "none.aq5"));
}

TEST(ShortPathName, IsThePathItselfWhenItExists) {
  TempFolder dir;
  write_bytes(dir / "long name.dat", "x");
  std::error_code ec;
  EXPECT_EQ(platform::short_path_name(dir / "long name.dat", false, ec), dir / "long name.dat");
  EXPECT_EQ(platform::short_path_name(dir / "missing.dat", false, ec), fs::path());
  EXPECT_FALSE(ec);
  EXPECT_FALSE(fs::exists(dir / "missing.dat"));

  EXPECT_EQ(platform::short_path_name(dir / "new file.dat", true, ec), dir / "new file.dat");
  EXPECT_FALSE(ec);
  EXPECT_EQ(read_bytes(dir / "new file.dat"), "");
  EXPECT_EQ(platform::short_path_name(dir / "long name.dat", true, ec), dir / "long name.dat");
  EXPECT_EQ(read_bytes(dir / "long name.dat"), "x");  // an existing file is left alone

  EXPECT_EQ(platform::short_path_name(dir / "no" / "x.dat", true, ec), fs::path());
  EXPECT_TRUE(ec);
}

bool wait_for(const fs::path& file) {
  for (int i = 0; i < 500 && !fs::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(file);
}

TEST(StartProgram, PassesArgumentsUnchangedInTheGivenFolder) {
  TempFolder dir;
  const std::string odd = "a b; touch injected $(x) `y` \"q\"";
  std::string error;
  ASSERT_TRUE(platform::start_program("touch", {odd, "second"}, dir.path(), &error)) << error;
  EXPECT_TRUE(wait_for(dir / odd));
  EXPECT_TRUE(wait_for(dir / "second"));
  EXPECT_FALSE(fs::exists(dir / "injected"));
}

TEST(StartProgram, ReportsWhatCannotStart) {
  TempFolder dir;
  std::string error;
  EXPECT_FALSE(platform::start_program(dir / "no-such-program", {}, dir.path(), &error));
  EXPECT_NE(error.find("no-such-program"), std::string::npos);
  error.clear();
  EXPECT_FALSE(platform::start_program("touch", {"x"}, dir / "no-such-folder", &error));
  EXPECT_FALSE(error.empty());
}

TEST(OpenBatchFile, HandsTheFileToTheRegisteredRunner) {
  TempFolder dir;
  write_bytes(dir / "MODFLOW.BAT", "echo\r\n");
  std::string error;
  platform::set_batch_runner({});
  EXPECT_FALSE(platform::open_batch_file(dir / "MODFLOW.BAT", dir.path(), &error));
  EXPECT_NE(error.find("MODFLOW.BAT"), std::string::npos);

  std::vector<std::pair<fs::path, fs::path>> runs;
  bool succeed = true;
  platform::set_batch_runner([&](const fs::path& file, const fs::path& folder, std::string* e) {
    runs.emplace_back(file, folder);
    if (!succeed && e) *e = "runner failed";
    return succeed;
  });
  EXPECT_TRUE(platform::open_batch_file(dir / "MODFLOW.BAT", dir.path(), &error));
  succeed = false;
  EXPECT_FALSE(platform::open_batch_file(dir / "MODFLOW.BAT", dir.path(), &error));
  EXPECT_EQ(error, "runner failed");
  EXPECT_FALSE(platform::open_batch_file(dir / "MISSING.BAT", dir.path(), &error));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], std::make_pair(dir / "MODFLOW.BAT", dir.path()));
  platform::set_batch_runner({});
}

}  // namespace
