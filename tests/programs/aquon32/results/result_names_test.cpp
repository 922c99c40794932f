// The results tools find an engine's files whatever the letter case of
// their names: MT3DMS 5.3 writes "MT3D001.UCN", the tools ask for
// "mt3d001.ucn"; a folder copied from another system may hold "HEADS.DAT".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "aquon32/results/curve_results.h"
#include "aquon32/results/result_names.h"
#include "result_fixture.h"

namespace {

class ResultNames : public ResultFileTest {
 protected:
  void put(const std::string& name) { std::ofstream(dir_ / name) << name; }
};

TEST_F(ResultNames, EachToolFindsItsFileInAnyLetterCase) {
  for (const char* name : {"MT3D001.UCN", "mt3d003.ucn", "Mt3d012.Ucn", "HEADS.DAT", "Ddown.dat", "MOCCONC.ASC",
                           "MT3D.UCN", "INTERBED.DAT"})
    put(name);
  EXPECT_EQ(aq::Species_With_Results(dir_), (std::vector<int>{1, 3, 12}));
  EXPECT_EQ(aq::Species_Result_File(dir_, 1), dir_ / "MT3D001.UCN");
  EXPECT_EQ(aq::Species_Result_File(dir_, 2), dir_ / "mt3d002.ucn");  // none: the name asked for

  aq::CurveModel m;
  m.folder = dir_;
  m.species = 12;
  const std::pair<std::int16_t, const char*> curves[] = {
      {aq::kCurveHead, "HEADS.DAT"},        {aq::kCurveDrawdown, "Ddown.dat"},
      {aq::kCurveMt3dConc, "MT3D.UCN"},     {aq::kCurveMoc3dConc, "MOCCONC.ASC"},
      {aq::kCurveMt3dmsConc, "Mt3d012.Ucn"}, {aq::kCurveSubsidence, "INTERBED.DAT"}};
  for (const auto& [quantity, file] : curves) EXPECT_EQ(aq::Curve_Result_File(quantity, m), dir_ / file) << file;
}

// A folder, a pipe or a dangling link that carries a result file's name is
// no result: it is never taken for the results, also when it is newer than
// the file; where nothing else carries the name, the entry that is there is
// named, so the reader's message says what the folder holds.
TEST_F(ResultNames, OnlyFilesAreResultsAndAnotherEntryOfTheNameIsNamedAsItIs) {
  namespace fs = std::filesystem;
  const auto make = [&](const std::string& kind, const fs::path& at) {
    if (kind == "folder") fs::create_directory(at);
    else if (kind == "pipe") ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    else fs::create_symlink(dir_ / "gone", at);
  };
  for (const std::string kind : {"folder", "pipe", "dangling link"}) {
    SCOPED_TRACE(kind);
    // Beside an older file of another spelling.
    put("HEADS.DAT");
    fs::last_write_time(dir_ / "HEADS.DAT", fs::file_time_type::clock::now() - std::chrono::hours(1));
    make(kind, dir_ / "heads.dat");
    EXPECT_EQ(aq::Find_Result_File(dir_, "heads.dat"), dir_ / "HEADS.DAT");
    EXPECT_EQ(aq::Result_File_Note(dir_ / "HEADS.DAT"), "");
    // Alone.
    fs::remove(dir_ / "HEADS.DAT");
    fs::rename(dir_ / "heads.dat", dir_ / "Heads.Dat");
    EXPECT_EQ(aq::Find_Result_File(dir_, "HEADS.DAT"), dir_ / "Heads.Dat");
    fs::remove(dir_ / "Heads.Dat");
  }
}

}  // namespace
