/*
 * Checks file lookup, whole-file writing, bitmap saving and the starting of programs against a
 * real temporary folder. The write tests provoke failures with a file-size limit, an injected
 * error and a killed process, then compare both the contents and the folder listing, since a
 * leftover partial file counts as a failure too. The fault hook and the batch runner are
 * process-wide settings, so the tests that set them clear them again before they end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "programs/platform/temp_folder.h"
#include "support/write_faults/write_faults.h"

namespace fs = std::filesystem;

namespace {

TEST(FindIgnoringCase, FindsTheFileWhateverTheCaseOfTheName) {
  TempFolder dir;
  // The folder must be on a case-sensitive file system, because a.TRN and a.trn have to be two
  // separate files.
  for (const char* name : {"MODEL.TRN", "mt3d.bat", "a.TRN", "a.trn", "B.sth", "b.STH"})
    write_bytes(dir / name, "");
  // An exact spelling wins over other matches: a.trn and a.TRN each find themselves. With no exact
  // match among several, the expected one is first in byte order, capitals before small letters,
  // so A.TRN gives a.TRN and b.sth gives B.sth. A name with no match comes back as asked.
  const std::pair<const char*, const char*> cases[] = {
      {"model.trn", "MODEL.TRN"}, {"MT3D.BAT", "mt3d.bat"}, {"a.trn", "a.trn"},
      {"a.TRN", "a.TRN"},         {"A.TRN", "a.TRN"},       {"b.sth", "B.sth"},
      {"none.dat", "none.dat"}};
  for (const auto& [asked, found] : cases) {
    EXPECT_EQ(platform::find_ignoring_case(dir.path(), asked), dir / found) << asked;
    EXPECT_EQ(platform::find_ignoring_case(dir / asked), dir / found) << asked;
  }
  // A folder that does not exist is no error either: the path is returned as it was asked for.
  EXPECT_EQ(platform::find_ignoring_case(dir / "missing", "X.BAT"), dir / "missing" / "X.BAT");
}

// A program's old results go in every spelling, so that no stale file of
// another letter case is found in place of the next run's.
TEST(RemoveIgnoringCase, RemovesEverySpellingOfTheNamesAndNothingElse) {
  TempFolder dir;
  for (const char* name : {"MT3D001.UCN", "mt3d001.ucn", "Mt3d001.Ucn", "heads.dat", "MT3D002.UCN", "keep.txt"})
    write_bytes(dir / name, "");
  // The first name takes three files with it and HEADS.DAT takes heads.dat. A name that matches
  // nothing is passed over, and MT3D002.UCN stays because it differs by more than case.
  platform::remove_ignoring_case(dir.path(), {"MT3D001.UCN", "HEADS.DAT", "none.dat"});
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"MT3D002.UCN", "keep.txt"}));
}

// An empty path, a folder and a missing name all count as not existing.
TEST(FileExists, OnlyReadableFilesExist) {
  TempFolder dir;
  write_bytes(dir / "f.aq5", "x");
  fs::create_directory(dir / "sub");
  EXPECT_TRUE(platform::file_exists(dir / "f.aq5"));
  EXPECT_FALSE(platform::file_exists(""));
  EXPECT_FALSE(platform::file_exists(dir / "sub"));
  EXPECT_FALSE(platform::file_exists(dir / "none.aq5"));
}

// Directory iteration has no fixed order, so the names are sorted to allow comparison with a
// literal list.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A whole-file write that fails (a full disk, a file-size limit) or whose
// program ends during it keeps the old file and leaves no part of the new
// one; the next write clears what the ended one left.
TEST(WriteWholeFile, AWriteThatFailsOrEndsKeepsTheOldFile) {
  TempFolder dir;
  const fs::path file = dir / "out.grd";
  write_bytes(file, "old");
  const std::string big(50000, 'n');
  // The 50000 bytes exceed the limit of 20480, so the write fails partway with EFBIG, after some
  // data could already have reached the disk.
  EXPECT_EQ(aqtest::with_file_size_limit(20480, [&] { return platform::write_whole_file(file, big); }), EFBIG);
  EXPECT_EQ(read_bytes(file), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.grd"});
  platform::set_file_write_fault([](const fs::path&) { return ENOSPC; });
  EXPECT_EQ(platform::write_whole_file(file, "new"), ENOSPC);
  EXPECT_EQ(platform::write_whole_file(dir / "fresh.grd", "new"), ENOSPC);
  // The hook has to be removed here, or the later writes in this test would fail with ENOSPC as
  // well.
  platform::set_file_write_fault(nullptr);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.grd"});
  // The listing is not compared right after the kill, since an ended process may leave a partial
  // file behind. It is compared after the next successful write, which has to clear it.
  EXPECT_TRUE(aqtest::killed_at_the_write_of(file, [&] { return platform::write_whole_file(file, big); }));
  EXPECT_EQ(read_bytes(file), "old");
  EXPECT_EQ(platform::write_whole_file(file, big), 0);
  EXPECT_EQ(read_bytes(file), big);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.grd"});
}

// What is not a file of its own is not replaced: a link's target is
// written, a pipe (standing for a device; the test's own, held open so
// nothing waits) is written through, a read-only file stays as it is.
TEST(WriteWholeFile, LinksPipesAndReadOnlyFilesAreNotReplaced) {
  TempFolder dir;
  write_bytes(dir / "target.txt", "old");
  fs::create_symlink(dir / "target.txt", dir / "link.txt");
  EXPECT_EQ(platform::write_whole_file(dir / "link.txt", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(read_bytes(dir / "target.txt"), "new");

  const fs::path pipe = dir / "plotter";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening the pipe for both reading and writing gives it a reader in advance, so the writer's
  // open does not block. The seven bytes of "through" then wait in the pipe until they are read
  // below.
  const int held = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  EXPECT_EQ(platform::write_whole_file(pipe, "through"), 0);
  char got[16] = {};
  EXPECT_EQ(::read(held, got, sizeof got), 7);
  ::close(held);
  EXPECT_EQ(std::string(got), "through");
  EXPECT_TRUE(fs::is_fifo(pipe));

  write_bytes(dir / "kept.txt", "old");
  fs::permissions(dir / "kept.txt", fs::perms::owner_read);
  // Root may write despite the permission bits, so the refusal can be checked only for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_EQ(platform::write_whole_file(dir / "kept.txt", "new"), EACCES);
    EXPECT_EQ(read_bytes(dir / "kept.txt"), "old");
  }
}

// Pictures are written the same way: a bitmap that cannot be written whole
// keeps the old file, and a new name gets no part of one.
TEST(SaveBitmapFile, APictureThatCannotBeWrittenWholeKeepsTheOldFile) {
  TempFolder dir;
  const std::string old(50000, 'o');
  write_bytes(dir / "plot.bmp", old);
  // At 400 by 300 pixels the bitmap needs far more than the 20480 bytes allowed, so both limited
  // saves must fail.
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  EXPECT_NE(aqtest::with_file_size_limit(20480, [&] { return platform::save_bitmap_file(picture, dir / "plot.bmp"); }), 0);
  EXPECT_EQ(read_bytes(dir / "plot.bmp"), old);
  EXPECT_NE(aqtest::with_file_size_limit(20480, [&] { return platform::save_bitmap_file(picture, dir / "new.bmp"); }), 0);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plot.bmp"});
  ASSERT_EQ(platform::save_bitmap_file(picture, dir / "plot.bmp"), 0);
  const QImage read(QString::fromStdString((dir / "plot.bmp").string()));
  EXPECT_EQ(read.size(), picture.size());
  EXPECT_EQ(read.pixel(10, 10), picture.pixel(10, 10));
}

TEST(ShortPathName, IsThePathItselfWhenItExists) {
  TempFolder dir;
  write_bytes(dir / "long name.dat", "x");
  std::error_code ec;
  EXPECT_EQ(platform::short_path_name(dir / "long name.dat", false, ec), dir / "long name.dat");
  // Without the create flag a missing file gives an empty path but no error, so a caller has to
  // test the path and not just ec.
  EXPECT_EQ(platform::short_path_name(dir / "missing.dat", false, ec), fs::path());
  EXPECT_FALSE(ec);
  EXPECT_FALSE(fs::exists(dir / "missing.dat"));

  EXPECT_EQ(platform::short_path_name(dir / "new file.dat", true, ec), dir / "new file.dat");
  EXPECT_FALSE(ec);
  EXPECT_EQ(read_bytes(dir / "new file.dat"), "");
  EXPECT_EQ(platform::short_path_name(dir / "long name.dat", true, ec), dir / "long name.dat");
  EXPECT_EQ(read_bytes(dir / "long name.dat"), "x");  // an existing file is left alone

  // Creating a file does not create its folder: a missing parent gives an empty path and sets ec.
  EXPECT_EQ(platform::short_path_name(dir / "no" / "x.dat", true, ec), fs::path());
  EXPECT_TRUE(ec);
}

// Waits up to about five seconds, 500 rounds of 10 ms, because a started program does its work in
// its own time. The result tells whether the file appeared.
bool wait_for(const fs::path& file) {
  for (int i = 0; i < 500 && !fs::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(file);
}

TEST(StartProgram, PassesArgumentsUnchangedInTheGivenFolder) {
  TempFolder dir;
  // A shell would split this at the blanks and the semicolon and run a second touch. Passed on as
  // one argument, it becomes the name of a single file.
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
  // Cleared so that the check below proves the second failure wrote a message of its own.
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
  // The runner captures locals of this test by reference, so it must be unregistered before the
  // test returns.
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
  // Two runs for three calls: the missing file is refused before the runner is asked. The
  // assertion stops the test here if the count is wrong, before runs[0] is read.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], std::make_pair(dir / "MODFLOW.BAT", dir.path()));
  platform::set_batch_runner({});
}

}  // namespace
