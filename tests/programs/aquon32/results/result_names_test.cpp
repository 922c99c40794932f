// The results tools find an engine's files whatever the letter case of
// their names: MT3DMS 5.3 writes "MT3D001.UCN", the tools ask for
// "mt3d001.ucn"; a folder copied from another system may hold "HEADS.DAT".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "aquon32/results/curve_results.h"
#include "aquon32/results/result_names.h"
#include "result_fixture.h"

namespace {

namespace fs = std::filesystem;

class ResultNames : public ResultFileTest {
 protected:
  void put(const std::string& name) { std::ofstream(dir_ / name) << name; }
};

// The basic transport file of an MT3DMS run of the species, in this order
// (the header and the starting concentration records of one layer).
std::string basic_transport(const std::vector<int>& species) {
  char dims[80];
  std::snprintf(dims, sizeof dims, "%10d%10d%10d%10d%10zu%10zu\r\n", 1, 2, 3, 1, species.size(), species.size());
  std::string text = "title\r\n\r\n" + std::string(dims);
  for (int s : species) {
    text += "         0         0                             0 A13. Starting concentration in layer  1 for species # " +
            std::to_string(s) + std::string(80, ' ') + "\r\n";
  }
  return text;
}

TEST_F(ResultNames, EachToolFindsItsFileInAnyLetterCase) {
  // MT3DMS wrote species 1, 3 and 12 as its files 1, 2 and 3.
  std::ofstream(dir_ / "mtmsbtn1.dat", std::ios::binary) << basic_transport({1, 3, 12});
  for (const char* name : {"MT3D001.UCN", "mt3d002.ucn", "Mt3d003.Ucn", "HEADS.DAT", "Ddown.dat", "MOCCONC.ASC",
                           "MT3D.UCN", "INTERBED.DAT"})
    put(name);
  EXPECT_EQ(aq::Species_With_Results(dir_), (std::vector<int>{1, 3, 12}));
  EXPECT_EQ(aq::Species_Result_File(dir_, 1), dir_ / "MT3D001.UCN");
  EXPECT_EQ(aq::Species_Result_File(dir_, 3), dir_ / "mt3d002.ucn");
  EXPECT_EQ(aq::Species_Result_File(dir_, 2), fs::path()) << "not simulated";
  EXPECT_EQ(aq::Species_Files_Problem(dir_), "");

  aq::CurveModel m;
  m.folder = dir_;
  m.species = 12;
  const std::pair<std::int16_t, const char*> curves[] = {
      {aq::kCurveHead, "HEADS.DAT"},        {aq::kCurveDrawdown, "Ddown.dat"},
      {aq::kCurveMt3dConc, "MT3D.UCN"},     {aq::kCurveMoc3dConc, "MOCCONC.ASC"},
      {aq::kCurveMt3dmsConc, "Mt3d003.Ucn"}, {aq::kCurveSubsidence, "INTERBED.DAT"}};
  for (const auto& [quantity, file] : curves) EXPECT_EQ(aq::Curve_Result_File(quantity, m), dir_ / file) << file;
}

// Without the run's basic transport file, or with one that names no
// species, no concentration file is taken for a species, and the reason
// names the file; without concentration files there is nothing to say.
TEST_F(ResultNames, ConcentrationFilesWithoutTheRunsSpeciesAreNotGuessed) {
  EXPECT_EQ(aq::Species_Files_Problem(dir_), "");
  put("MT3D001.UCN");
  const struct {
    const char* btn;  // nullptr: none
    const char* reason;
  } cases[] = {{nullptr, "which is missing from the folder"}, {"title\r\n", "which does not name the model's species"}};
  for (const auto& c : cases) {
    fs::remove(dir_ / "mtmsbtn1.dat");
    if (c.btn) std::ofstream(dir_ / "mtmsbtn1.dat") << c.btn;
    EXPECT_TRUE(aq::Species_With_Results(dir_).empty());
    EXPECT_EQ(aq::Species_Result_File(dir_, 1), fs::path());
    EXPECT_EQ(aq::Species_Files_Problem(dir_),
              "The concentration files of MT3DMS in " + dir_.string() +
                  " were not read. MT3DMS numbers them by the order of the species in its basic transport file "
                  "mtmsbtn1.dat, " + c.reason +
                  ", so which species each file holds is not known. Run MT3DMS again to read its results.");
  }
}

// A file dated later than now (a clock that ran ahead) is not taken for
// the one written last, and the note says so.
TEST_F(ResultNames, AFileDatedLaterThanNowIsNotTakenAsWrittenLast) {
  using namespace std::chrono_literals;
  const auto now = fs::file_time_type::clock::now();
  const struct {
    std::vector<std::pair<const char*, fs::file_time_type>> files;
    const char* read;
    std::string note;  // after "The results were read from <folder>/"
  } cases[] = {
      {{{"mt3d001.ucn", now + 24h}, {"MT3D001.UCN", now - 1s}},
       "MT3D001.UCN",
       "MT3D001.UCN, the file of this name written last of those not dated later than now. The folder also holds "
       "mt3d001.ucn, the same name in another letter case: that file was not read. mt3d001.ucn is dated later "
       "than now, so its date does not tell when it was written."},
      {{{"mt3d001.ucn", now + 24h}, {"MT3D001.UCN", now + 48h}, {"Mt3d001.ucn", now + 1h}},
       "mt3d001.ucn",
       "mt3d001.ucn. The folder also holds MT3D001.UCN and Mt3d001.ucn, the same name in another letter case: those "
       "files were not read. All these files are dated later than now, so their dates do not tell which was "
       "written last."},
      {{{"mt3d001.ucn", now - 2h}, {"MT3D001.UCN", now - 1h}},
       "MT3D001.UCN",
       "MT3D001.UCN, the file of this name written last. The folder also holds mt3d001.ucn, the same name in "
       "another letter case: that file was not read."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    for (const auto& [name, written] : c.files) {
      put(name);
      fs::last_write_time(dir_ / name, written);
    }
    const fs::path read = aq::Find_Result_File(dir_, "mt3d001.ucn");
    EXPECT_EQ(read, dir_ / c.read);
    EXPECT_EQ(aq::Result_File_Note(read), "The results were read from " + (dir_ / "").string() + c.note);
  }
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
