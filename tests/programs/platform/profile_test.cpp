/*
 * Checks the reading and writing of text files made of sections and keys, first by single calls on
 * a file and then inside a ProfileBatch, which holds changes in memory until it is committed or
 * ends. The write cases compare the whole file byte for byte, so a change outside the written line
 * shows up. The read cases run over the same text twice, from disk and through a batch. Later
 * tests cover failed writes, temporary files, file mode and symlinks, and how often a file is
 * rewritten.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <climits>
#include <optional>

#include "programs/platform/temp_folder.h"

using platform::Profile_Get_Int;
using platform::Profile_Get_String;
using platform::Profile_Write_String;
using platform::ProfileBatch;
namespace fs = std::filesystem;

namespace {

// One write, with the exact bytes of the file before and after it. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct WriteCase {
  const char* name;
  std::string before;  // "<none>" when the file does not exist
  std::string section, key, value;
  std::string after;
};

// gtest finds this through the type's namespace and prints the case name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheWrittenLine) {
  const WriteCase& c = GetParam();
  TempFolder dir;
  const fs::path file = dir / "model.aq5";
  if (c.before != "<none>") write_bytes(file, c.before);
  ASSERT_TRUE(Profile_Write_String(c.section, c.key, c.value, file));
  EXPECT_EQ(read_bytes(file), c.after);
}

// Names match without regard to case, also for the single bytes \xC9 and \xE9, and the file keeps
// its own spelling. The written line is built anew, so "k = v " becomes "k=w", while its
// neighbours keep even a bare line feed. The last value is given with its length, 16, because the
// NUL inside would end a plain literal; each CR, LF and NUL turns into one blank, so the value
// cannot start a section of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplacesInPlace", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", "9", "[A]\r\nx=9\r\ny=2\r\n"},
        WriteCase{"MatchesNamesIgnoringCaseAndKeepsTheFileSpelling",
                  "[color]\r\nreservoir=255\r\n", "COLOR", "Reservoir", "1",
                  "[color]\r\nreservoir=1\r\n"},
        WriteCase{"MatchesAccentedNamesIgnoringCase", "[\xC9tat]\r\n\xC4=1\r\n", "\xE9TAT", "\xE4",
                  "2", "[\xC9tat]\r\n\xC4=2\r\n"},
        WriteCase{"AppendsAsLastKeyOfItsSectionBeforeBlankLines",
                  "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
                  "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        WriteCase{"AppendsToAnEmptySection", "[A]\r\n[B]\r\nb=1\r\n", "A", "a", "1",
                  "[A]\r\na=1\r\n[B]\r\nb=1\r\n"},
        WriteCase{"AddsAMissingSectionAtTheEnd", "[A]\r\nx=1\r\n", "Output Control", "y", "2",
                  "[A]\r\nx=1\r\n[Output Control]\r\ny=2\r\n"},
        WriteCase{"EndsAnUnterminatedLastLineBeforeAppending", "[A]\r\nx=1", "A", "y", "2",
                  "[A]\r\nx=1\r\ny=2\r\n"},
        WriteCase{"EndsAnUnterminatedLastLineBeforeANewSection", "[A]\r\nx=1", "B", "y", "2",
                  "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"CreatesAMissingFile", "<none>", "VERSION", "NUMBER", "5000",
                  "[VERSION]\r\nNUMBER=5000\r\n"},
        WriteCase{"LeavesOtherBytesAlone",
                  "; note\n[A]  \nk = v \r\n[TIME]\r\nT=\xE9 \x80\r\n", "a", "K", "w",
                  "; note\n[A]  \nk=w\r\n[TIME]\r\nT=\xE9 \x80\r\n"},
        WriteCase{"WritesTheFirstOfTwoSameSections", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "3",
                  "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
        WriteCase{"IgnoresKeysBeforeTheFirstSection", "x=1\r\n[A]\r\n", "A", "x", "2",
                  "x=1\r\n[A]\r\nx=2\r\n"},
        WriteCase{"WritesLineBreaksAndNulInAValueAsBlanks", "[A]\r\nx=1\r\n", "A", "x",
                  std::string("a\r\n[EVIL]\r\ny=1\0z", 16), "[A]\r\nx=a  [EVIL]  y=1 z\r\n"}),
    [](const auto& info) { return info.param.name; });

// The section name Info comes twice, to show which of the two a read uses, and HUGE and TINY lie
// beyond the range of a 64-bit long.
const char* const kReadFile =
    "[Info]\r\n"
    "DESCRIPTION=  a model with blanks  \r\n"
    "EQ=a=b=c\r\n"
    "cut=ab  cdef\r\n"
    "EMPTY=\r\n"
    "[dimension]\r\n"
    "NX=12abc\r\n"
    "NEG=-7\r\n"
    "POS=+5\r\n"
    "TEXT=abc\r\n"
    "PADDED=  42  \r\n"
    "BIG=40000\r\n"
    "REAL=1.5E3\r\n"
    "HUGE=99999999999999999999999\r\n"
    "TINY=-99999999999999999999999\r\n"
    "[Info]\r\n"
    "SECOND=only in the second section of that name\r\n";

// Reads go to the file itself or, inside a batch, to its copy in memory:
// both must give the same answers.
class ProfileRead : public ::testing::TestWithParam<bool> {
 protected:
  // The bytes go to disk first, so that the batch finds them when it is opened.
  void SetUp() override {
    write_bytes(file, kReadFile);
    if (GetParam()) batch.emplace(file);
  }
  // The order of these members matters: file is built from dir, and batch, declared last, is
  // destroyed first, while the folder still exists.
  TempFolder dir;
  const fs::path file = dir / "m.aq5";
  std::optional<ProfileBatch> batch;
};

INSTANTIATE_TEST_SUITE_P(FileAndBatch, ProfileRead, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InBatch" : "FromFile"; });

// Parsing stops at the first character that does not belong to a whole number: 12abc gives 12 and
// 1.5E3 gives 1. Text without a leading number gives 0, not the default -3, which is for missing
// keys. Numbers too large for a long stop at LONG_MAX or LONG_MIN.
TEST_P(ProfileRead, IntegerTakesTheLeadingSignAndDigits) {
  const std::pair<const char*, long> cases[] = {
      {"NX", 12},     {"NEG", -7},      {"POS", 5},         {"TEXT", 0},
      {"PADDED", 42}, {"BIG", 40000},   {"REAL", 1},        {"HUGE", LONG_MAX},
      {"TINY", LONG_MIN}, {"MISSING", -3}, {"nx", 12}};
  for (const auto& [key, expected] : cases)
    EXPECT_EQ(Profile_Get_Int("DIMENSION", key, -3, file), expected) << key;
  // A key that is there but empty counts as 0, while a missing section or a missing file gives the
  // default.
  EXPECT_EQ(Profile_Get_Int("Info", "EMPTY", -3, file), 0);
  EXPECT_EQ(Profile_Get_Int("NOSECTION", "NX", 8, file), 8);
  EXPECT_EQ(Profile_Get_Int("DIMENSION", "NX", 8, dir / "missing.aq5"), 8);
}

// One place of the buffer is kept back, as for a closing NUL: size 6 leaves five characters, "a
// mod", and sizes 1 and 0 leave none. The default is cut in the same way, so "dflt" with size 3
// gives "df".
TEST_P(ProfileRead, TextIsTrimmedAndCutToTheBuffer) {
  struct Case {
    const char* section;
    const char* key;
    std::size_t buffer;
    std::string expected;
  };
  const Case cases[] = {
      {"INFO", "description", 300, "a model with blanks"},
      {"INFO", "DESCRIPTION", 6, "a mod"},
      {"INFO", "cut", 5, "ab"},  // cut to 4 characters, then the blanks at the end go
      {"INFO", "EQ", 20, "a=b=c"},
      {"INFO", "EMPTY", 20, ""},
      {"INFO", "DESCRIPTION", 1, ""},
      {"INFO", "DESCRIPTION", 0, ""},
      {"INFO", "MISSING", 20, "dflt"},
      {"NONE", "DESCRIPTION", 3, "df"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Profile_Get_String(c.section, c.key, "dflt", c.buffer, file), c.expected)
        << c.key << " " << c.buffer;
  EXPECT_EQ(Profile_Get_String("INFO", "DESCRIPTION", "dflt", 120, dir / "none.aq5"), "dflt");
  // Only the first section of a name is searched, so a key that stands in the second [Info] alone
  // gives the default.
  EXPECT_EQ(Profile_Get_String("INFO", "SECOND", "dflt", 120, file), "dflt");
}

TEST(ProfileWriteFailure, LeavesTheFileAsItWas) {
  TempFolder dir;
  // Missing folders are not made on the way: the write fails and "no" still does not exist.
  EXPECT_FALSE(Profile_Write_String("A", "x", "1", dir / "no" / "such" / "m.aq5"));
  EXPECT_FALSE(fs::exists(dir / "no"));

  const fs::path readOnly = dir / "ro.aq5";
  write_bytes(readOnly, "[A]\r\nx=1\r\n");
  // The folder stays writable, so the refusal has to come from the mode of the file itself.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(Profile_Write_String("A", "x", "2", readOnly));
  EXPECT_EQ(read_bytes(readOnly), "[A]\r\nx=1\r\n");

  // A folder in the place of the file fails the write, and a read from it gives the default, 7.
  fs::create_directory(dir / "folder.aq5");
  EXPECT_FALSE(Profile_Write_String("A", "x", "2", dir / "folder.aq5"));
  EXPECT_EQ(Profile_Get_Int("A", "x", 7, dir / "folder.aq5"), 7);
}

TEST(ProfileWriteFailure, AWriteCutShortLeavesTheWholeOldFile) {
  TempFolder dir;
  const fs::path file = dir / "m.aq5";
  // The long line makes the file 2012 bytes (10 + 2000 + 2), so a rewrite of it has to cross the
  // limit of 1024 set below.
  const std::string before = "[A]\r\nx=1\r\n" + std::string(2000, ';') + "\r\n";
  write_bytes(file, before);
  // The file size limit stops the rewrite half way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
  // limit returns an error that the code can report.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // Only the soft limit is lowered, because an ordinary process cannot raise its hard limit again
  // afterwards.
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool single = Profile_Write_String("A", "x", "2", file);
  // Starts as true, so that the check below passes only if commit itself returns false.
  bool committed = true;
  {
    // The batch has to end while the limit still holds; after that its destructor could write the
    // pending changes and the old file would be gone.
    ProfileBatch batch(file);
    for (int i = 0; i < 100; ++i) Profile_Write_String("B", "k" + std::to_string(i), "v", file);
    committed = batch.commit();
  }
  // Limit and signal are put back before the checks, so that the report of a failure is not cut
  // short and later tests run as usual.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(single);
  EXPECT_FALSE(committed);
  EXPECT_EQ(read_bytes(file), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  // The one entry is m.aq5 itself: neither failed write left a temporary file.
  EXPECT_EQ(entries, 1);
}

TEST(ProfileWriteFile, KeepsModeAndSymlinkAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const fs::path real = dir / "real.aq5";
  write_bytes(real, "[A]\r\nx=1\r\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = dir / "link.aq5";
  fs::create_symlink(real, link);

  // The write goes through the link and must change its target. Replacing the path as given would
  // turn the link into a plain file and leave real.aq5 with the old value.
  ASSERT_TRUE(Profile_Write_String("A", "x", "2", link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_bytes(real), "[A]\r\nx=2\r\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  // The two entries are the file and its link.
  EXPECT_EQ(entries, 2);
}

// A process ended during its write (killed, or stopped by a file-size limit
// before that limit became a write error) leaves its temporary file: the
// next write of that file removes it. Temporary files of a process still
// running, and those of other files, stay.
TEST(ProfileWriteFile, TemporaryFilesOfEndedWritesAreRemoved) {
  TempFolder dir;
  // A child that ends at once and has been waited for supplies the number of a process that is no
  // longer running.
  const pid_t ended = ::fork();
  // _exit skips the exit handlers and the buffered output that the child inherited from the test
  // process.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string gone = ".m.aq5.tmp" + std::to_string(ended) + "_3";
  // Each of these differs from the removed name in a part that counts: a process still running
  // (this one), another file's name, no number after the underscore, and no leading dot or process
  // number.
  const std::vector<std::string> kept = {".m.aq5.tmp" + std::to_string(::getpid()) + "_9999",
                                         ".n.aq5.tmp" + std::to_string(ended) + "_3",
                                         ".m.aq5.tmp" + std::to_string(ended) + "_x", "m.aq5.tmp~"};
  for (const std::string& name : kept) write_bytes(dir / name, "[A]\r\n");
  write_bytes(dir / gone, "[A]\r\n");
  ASSERT_TRUE(Profile_Write_String("A", "x", "1", dir / "m.aq5"));
  EXPECT_FALSE(fs::exists(dir / gone));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST(ProfileWriteFile, AnUnchangedValueDoesNotRewriteTheFile) {
  TempFolder dir;
  const fs::path file = dir / "m.aq5";
  write_bytes(file, "[A]\r\nx=1\r\n");
  const auto before = platform::profile_file_rewrites();
  // The names are in another case on purpose: x has to be found under X and its value compared
  // before the write can be left out. The call still returns true.
  ASSERT_TRUE(Profile_Write_String("a", "X", "1", file));
  EXPECT_EQ(platform::profile_file_rewrites(), before);
}

TEST(ProfileBatchMode, ReadsSeeTheCopyAndTheFileIsWrittenOnce) {
  TempFolder dir;
  const fs::path file = dir / "m.aq5";
  write_bytes(file, "[A]\r\nx=1\r\n");
  const auto before = platform::profile_file_rewrites();
  {
    ProfileBatch batch(file);
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(Profile_Write_String("MENUSTATE", "MENU_1_" + std::to_string(i), "2", file));
    ASSERT_TRUE(Profile_Write_String("A", "x", "5", dir / "." / "m.aq5"));  // same file, other spelling
    // The disk keeps the old text while the reads below already see the new one.
    EXPECT_EQ(read_bytes(file), "[A]\r\nx=1\r\n");
    EXPECT_EQ(Profile_Get_Int("A", "x", 0, file), 5);
    EXPECT_EQ(Profile_Get_String("menustate", "menu_1_49", "", 20, file), "2");
    {
      // An inner batch on the same file joins the outer one: its end writes nothing, and y reaches
      // the disk with the rest.
      ProfileBatch inner(file);
      ASSERT_TRUE(Profile_Write_String("A", "y", "6", file));
    }
    EXPECT_EQ(platform::profile_file_rewrites(), before);
  }
  // 52 changes (50 menu entries, x and y) cost a single rewrite.
  EXPECT_EQ(platform::profile_file_rewrites(), before + 1);
  EXPECT_EQ(Profile_Get_Int("A", "y", 0, file), 6);
  EXPECT_EQ(Profile_Get_String("MENUSTATE", "MENU_1_49", "", 20, file), "2");
}

TEST(ProfileBatchMode, CommitReportsFailureAndAnUnusedBatchCreatesNothing) {
  TempFolder dir;
  {
    ProfileBatch batch(dir / "none" / "m.aq5");
    // Inside a batch this changes only the copy, so it succeeds; the missing folder comes to light
    // at the commit.
    ASSERT_TRUE(Profile_Write_String("A", "x", "1", dir / "none" / "m.aq5"));
    EXPECT_FALSE(batch.commit());
  }
  {
    ProfileBatch batch(dir / "m.aq5");
    EXPECT_EQ(Profile_Get_Int("A", "x", 4, dir / "m.aq5"), 4);
    // Nothing was changed, so the commit succeeds without creating the file.
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_FALSE(fs::exists(dir / "m.aq5"));
  {
    ProfileBatch batch(dir / "m.aq5");
    Profile_Write_String("A", "x", "1", dir / "m.aq5");
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(read_bytes(dir / "m.aq5"), "[A]\r\nx=1\r\n");
    // The batch goes on after a commit: this later change is written when the batch ends.
    Profile_Write_String("A", "x", "2", dir / "m.aq5");
  }
  EXPECT_EQ(read_bytes(dir / "m.aq5"), "[A]\r\nx=2\r\n");
}

// The x at each end protects the blanks and tabs within, since a read trims the ends of a value.
// CR, LF and NUL are left out because a write turns them into blanks. The value has 255
// characters, well within the buffer of 1000.
TEST(ProfileRoundTrip, EveryByteValueButLineBreaksAndNulSurvives) {
  TempFolder dir;
  std::string value = "x";
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') value.push_back(static_cast<char>(b));
  value += "x";
  ASSERT_TRUE(Profile_Write_String("S", "k", value, dir / "m.aq5"));
  EXPECT_EQ(Profile_Get_String("S", "k", "", 1000, dir / "m.aq5"), value);
}

}  // namespace
