#include "aquon32/core/file_set_replacement.h"

#include <sys/stat.h>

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

// A commit record that the program did not write whole (it writes one
// whole or not at all) may stand for files already put in place: it is
// named, kept, and the model not opened, whatever is beside it. A staging
// record cut short before its first line says nothing.
TEST_F(InterruptedRecord, ACommitRecordTheProgramCannotReadIsNamedKeptAndTheModelNotOpened) {
  const std::string names = "Model1.xy\nModel1.aq5\n";
  const struct {
    const char* name;
    std::string commit;
    std::string staging;
  } cases[] = {
      {"another first line", "AQ5 FILE SET\ngrid refinement\n" + names + "END\n", ""},
      {"a line after the last", "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names + "END\nModel1.l\n", ""},
      {"line ends of CR LF", "AQ5 FILE SET REPLACEMENT\r\ngrid refinement\r\nModel1.xy\r\nModel1.aq5\r\nEND\r\n",
       "AQ5 FILE SET REPLACEMENT\r\ngrid refinement\r\nModel1.xy\r\nModel1.aq5\r\n"},
      {"no last line, beside a staging record of the set",
       "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names,
       "AQ5 FILE SET REPLACEMENT\ngrid refinement\n" + names},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage_in(folder_.dir());
    write_text(Commit_Record_Path(folder_.base()), c.commit);
    if (!c.staging.empty()) write_text(Staging_Record_Path(folder_.base()), c.staging);
    const auto before = test::folder_files(folder_.dir());
    const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
    EXPECT_FALSE(done.openable);
    EXPECT_EQ(done.message.rfind("The record " + Commit_Record_Path(folder_.base()).string() +
                                     " of a change of the model's files that was not finished is not one this "
                                     "program can read",
                                 0),
              0u)
        << done.message;
    EXPECT_NE(done.message.find("The model is not opened"), std::string::npos) << done.message;
    EXPECT_EQ(test::folder_files(folder_.dir()), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.dir())) std::filesystem::remove(entry);
  }

  stage_in(folder_.dir());
  write_text(Staging_Record_Path(folder_.base()), "\n");
  const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
  EXPECT_TRUE(done.openable);
  EXPECT_EQ(done.message, "");
  for (const char* name : kFiles) EXPECT_EQ(content(folder_.dir(), name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// A record is input read from disk: whatever it holds, the opening renames,
// removes and writes nothing outside the folder it opens. Full paths of the
// earlier form whose first path names the folder opened (directly, through
// "..", through a link to it) beside paths of another folder; names that
// lead out of it (a link in the folder, ".."); a record that is itself a
// link to a record elsewhere. Each as a commit record and as a staging
// record; a commit record that cannot be completed leaves the model closed.
TEST_F(InterruptedRecord, AHostileRecordChangesNothingOutsideTheFolderOpened) {
  namespace fs = std::filesystem;
  const fs::path own = folder_.dir(), victim = elsewhere_ / "victim", link = elsewhere_ / "link";
  fs::create_directories(victim);
  fs::create_directory_symlink(own, link);
  const fs::path secret = victim / "secret.txt";
  const std::string header = "AQ5 FILE SET REPLACEMENT\ngrid refinement\n";
  // Files of the victim folder that an opening acting there would change.
  const auto fill_victim = [&] {
    test::write_bytes(secret, {'s'});
    for (const char* tail : {".staged~", ".staged~.tmp~", ".tmp~", ".new~"})
      test::write_bytes(secret.string() + tail, {'x'});
    test::write_bytes(victim / ".secret.txt.staged~.tmp1", {'x'});
    test::write_bytes(victim / "Model1.aq5", {'v'});
    test::write_bytes(victim / "Model1.aq5.staged~", {'x'});
    write_text(victim / "record", header + (victim / "Model1.aq5").string() + "\n" + secret.string() + "\nEND\n");
  };
  const std::string names = "Model1.xy\nModel1.aq5\n";
  const struct {
    const char* name;
    std::string lines;
    bool record_is_link = false;
  } cases[] = {
      {"the folder named directly", full_paths(own) + secret.string() + "\n"},
      {"the folder named through ..",
       (own / ".." / own.filename() / "Model1.aq5").string() + "\n" + (own / fs::relative(secret, own)).string() + "\n"},
      {"the folder named through a link to it", full_paths(link) + secret.string() + "\n"},
      {"a name of the folder that is a link out of it", names + "Model1.top\n"},
      {"a name of ..", names + "..\n"},
      {"a path of .. below the folder", full_paths(own) + (own / fs::relative(secret, own)).string() + "\n"},
      {"a record that is a link to a record elsewhere", "", true},
  };
  for (const bool commit : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (commit ? ", commit record" : ", staging record"));
      for (const auto& entry : fs::directory_iterator(own)) fs::remove(entry);
      fs::remove_all(victim);
      fs::create_directories(victim);
      fill_victim();
      stage_in(own);
      fs::create_symlink(secret, own / "Model1.top");
      const fs::path record = commit ? Commit_Record_Path(folder_.base()) : Staging_Record_Path(folder_.base());
      if (c.record_is_link)
        fs::create_symlink(victim / "record", record);
      else
        write_text(record, header + c.lines + (commit ? "END\n" : ""));
      const auto victim_before = test::folder_files(victim);
      const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
      EXPECT_EQ(test::folder_files(victim), victim_before);
      EXPECT_TRUE(fs::is_symlink(own / "Model1.top"));
      if (commit || c.record_is_link) {
        EXPECT_FALSE(done.openable) << done.message;
        EXPECT_NE(done.message.find("The model is not opened"), std::string::npos) << done.message;
      }
    }
  }
}

// A replacement cut after its last file was put in place, opened where its
// folder cannot be written: the records stay, and the opening says once
// that it is complete and why they stay; later openings say nothing, nor
// does the one that can remove them at last.
TEST_F(InterruptedRecord, RecordsThatCannotBeRemovedAreReportedOnce) {
  namespace fs = std::filesystem;
  const fs::path own = folder_.dir(), config = elsewhere_ / "config";
  fs::create_directories(config);
  fs::permissions(config, fs::perms::all);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  for (const char* name : kFiles) test::write_bytes(own / name, {'n', 'e', 'w'});
  const std::string header = "AQ5 FILE SET REPLACEMENT\ngrid refinement\n";
  write_text(Commit_Record_Path(folder_.base()), header + "Model1.xy\nModel1.aq5\nEND\n");
  write_text(Staging_Record_Path(folder_.base()), header + "Model1.xy\nModel1.aq5\n");
  test::set_folder_writable(own, false);
  const auto open_read_only = [&] {
    return test::run_unprivileged([&] {
      const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
      return std::string(done.openable ? "openable" : "closed") + ": " + done.message;
    });
  };
  EXPECT_EQ(open_read_only(),
            "openable: The grid refinement of the model was cut short when the program ended, after all its new "
            "files had been written; it has now been completed. Its records Model1.staged~ and Model1.commit~ could "
            "not be removed (Permission denied); they go at the first opening where the model's folder can be "
            "written, and until then this is not said again.");
  EXPECT_EQ(open_read_only(), "openable: ");
  EXPECT_EQ(open_read_only(), "openable: ");
  test::set_folder_writable(own, true);
  const InterruptedReplacement done = Finish_Interrupted_Replacement(folder_.base());
  EXPECT_TRUE(done.openable);
  EXPECT_EQ(done.message, "");
  EXPECT_EQ(test::folder_files(own).size(), 2u);

  // Cut after the staging record went: the record that stays is named.
  write_text(Commit_Record_Path(folder_.base()), header + "Model1.xy\nModel1.aq5\nEND\n");
  test::set_folder_writable(own, false);
  const std::string seen = open_read_only();
  test::set_folder_writable(own, true);
  EXPECT_NE(seen.find("; it has now been completed. Its record Model1.commit~ could not be removed (Permission "
                      "denied); it goes at the first opening"),
            std::string::npos)
      << seen;
}

// What a replacement is given to write is a plain file of the model's own
// folder: a name that is not one (".." or a name holding a line end, which
// the record would read as two names) or a file the rename cannot replace
// as one (a folder, a named pipe) is refused before the record names it.
TEST(FileSetReplacementTest, ATargetThatIsNotAPlainFileOfTheFolderIsRefusedBeforeTheRecordNamesIt) {
  test::ModelFolder folder;
  const std::filesystem::path dir = folder.dir();
  std::filesystem::create_directory(dir / "Model1.sub");
  ASSERT_EQ(::mkfifo((dir / "Model1.top").c_str(), 0600), 0);
  const struct {
    std::filesystem::path target;
    std::string problem;
  } cases[] = {
      {dir / "..", "cannot be replaced together with the other files of the model."},
      {dir / "Model1.\nModel1.aq5", "cannot be replaced together with the other files of the model."},
      {dir / "Model1.sub", "could not be written: a folder or a device has its name."},
      {dir / "Model1.top", "could not be written: a folder or a device has its name."},
  };
  FileSetReplacement files(folder.base(), "grid refinement");
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_TRUE(files.stage(c.target, problem).empty()) << c.target;
    EXPECT_EQ(problem, "The file " + c.target.string() + " " + c.problem);
  }
  EXPECT_EQ(test::read_bytes(Staging_Record_Path(folder.base())),
            (std::vector<std::uint8_t>{'A', 'Q', '5', ' ', 'F', 'I', 'L', 'E', ' ', 'S', 'E', 'T', ' ', 'R', 'E', 'P',
                                       'L', 'A', 'C', 'E', 'M', 'E', 'N', 'T', '\n', 'g', 'r', 'i', 'd', ' ', 'r',
                                       'e', 'f', 'i', 'n', 'e', 'm', 'e', 'n', 't', '\n'}));
}

}  // namespace
}  // namespace aq
