// Every interpolation engine meets damaged answers, data point files and
// grid node files (cut short, bytes changed): it must stop with its message
// or write its grid, never crash, hang or write outside its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/idwint/shepard.h"
#include "aquon32/AQFLD/kriging/kriging.h"
#include "aquon32/AQFLD/surfint/bivariate.h"
#include "aquon32/AQFLD/tinterp/tinterp_run.h"
#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"
#include "support/damaged_input/damaged_versions.h"
#include "support/write_faults/write_faults.h"

namespace {

struct Engine {
  const char* name;
  engine::AnswerSet set;
  engine::ComputeFn compute;
  const char* numbers;  // the answers after the three paths
};

class DamagedEngineInput : public engine_test::EngineFolder {
 protected:
  // Eight scattered points and a grid of 5 x 4 nodes around them.
  const std::string good_points =
      " 8\r\n 0 0 1.5\r\n 10 0 2\r\n 20 5 2.5\r\n 5 12 3\r\n 15 15 1\r\n 25 20 4\r\n 2 22 2\r\n 12 8 3.5\r\n";
  const std::string good_grid = " 5 4\r\n 0\r\n 6\r\n 12\r\n 18\r\n 24\r\n 20\r\n 14\r\n 8\r\n 2\r\n";

  // The answers name the files relative to the scratch folder, the run's
  // current folder: a damaged name stays inside it.
  void SetUp() override {
    EngineFolder::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    EngineFolder::TearDown();
  }
  static std::string relative_answers(const std::string& numbers) {
    return "aqfld_in.{1}\r\naqfld_in.{2}\r\nout.grd\r\n" + numbers;
  }

  // Runs the engine; the exit status, which must be one of the three. With
  // the good answers a run that did not stop wrote its grid.
  int run_once(const Engine& e, const std::string& answer_text, bool good_answers) {
    std::istringstream in(answer_text);
    std::ostringstream console, errors;
    std::filesystem::remove(path("out.grd"));
    const int status = engine::run_engine(e.name, e.set, in, console, errors, e.compute);
    EXPECT_TRUE(status == 0 || status == 1 || status == 2) << e.name << " " << status;
    if (good_answers && status != 1) {
      EXPECT_TRUE(std::filesystem::exists(path("out.grd"))) << e.name << " " << status;
    }
    return status;
  }

  std::filesystem::path previous_;
};

const Engine kEngines[] = {
    {"idwint", engine::AnswerSet::sector_search, idwint::compute_idwint, " 2\r\n 1\r\n 2\r\n"},
    {"surfint", engine::AnswerSet::sector_search, surfint::compute_surfint, " 1\r\n 2\r\n 2\r\n"},
    {"kriging", engine::AnswerSet::kriging, kriging::compute_kriging,
     " 3\r\n 1\r\n 2\r\n 0\r\n 2\r\n 1\r\n 1\r\n 30\r\n 0\r\n"},
    {"tinterp", engine::AnswerSet::paths_only, tinterp::compute_grid, ""},
};

TEST_F(DamagedEngineInput, EveryEngineStopsWithAMessageOrWritesItsGrid) {
  int cases = 0;
  for (const Engine& e : kEngines) {
    write("aqfld_in.{1}", good_points);
    write("aqfld_in.{2}", good_grid);
    const std::string good_answers = relative_answers(e.numbers);
    // Good input gives the grid.
    ASSERT_EQ(run_once(e, good_answers, true), 0) << e.name;
    for (const std::string& bad : aqtest::damaged_versions(good_answers, 40)) {
      run_once(e, bad, false);
      ++cases;
    }
    for (const std::string& bad : aqtest::damaged_versions(good_points, 80)) {
      write("aqfld_in.{1}", bad);
      run_once(e, good_answers, true);
      ++cases;
    }
    write("aqfld_in.{1}", good_points);
    for (const std::string& bad : aqtest::damaged_versions(good_grid, 80)) {
      write("aqfld_in.{2}", bad);
      run_once(e, good_answers, true);
      ++cases;
    }
  }
  EXPECT_GT(cases, 1000);
}

// A grid without columns or rows has no node: an empty grid file with a
// status of success would pass for a finished interpolation. The message
// gives each count as the file holds it.
TEST_F(DamagedEngineInput, EveryEngineRefusesAGridWithoutNodes) {
  write("aqfld_in.{1}", good_points);
  const std::pair<const char*, const char*> cases[] = {
      {" 0 4\r\n", "it gives 0 columns and 4 rows; a grid has at least 1 of each"},
      {" 1 0\r\n", "it gives 1 column and 0 rows; a grid has at least 1 of each"},
      {" 0 1\r\n", "it gives 0 columns and 1 row; a grid has at least 1 of each"},
      {" 0 0\r\n", "it gives 0 columns and 0 rows; a grid has at least 1 of each"},
  };
  for (const Engine& e : kEngines) {
    for (const auto& [counts, message] : cases) {
      write("aqfld_in.{2}", counts);
      std::filesystem::remove(path("out.grd"));
      std::istringstream in(relative_answers(e.numbers));
      std::ostringstream console, errors;
      EXPECT_EQ(engine::run_engine(e.name, e.set, in, console, errors, e.compute), 1) << e.name << counts;
      EXPECT_NE(errors.str().find(std::string("the grid file \"aqfld_in.{2}\", line 1: ") + message),
                std::string::npos)
          << errors.str();
      EXPECT_FALSE(std::filesystem::exists(path("out.grd"))) << e.name << counts;
    }
  }
}

// A grid that cannot be written whole (a file-size limit stands for a full
// disk), or a run ended while it writes, keeps the grid of the run before,
// and no part of the new one is left; the next run puts its own in place.
TEST_F(DamagedEngineInput, EveryEngineKeepsTheEarlierGridWhenItsOwnCannotBeWrittenWhole) {
  write("aqfld_in.{1}", good_points);
  std::string grid = " 100 100\r\n";
  for (int i = 0; i < 100; ++i) grid += " " + std::to_string(0.25 * i) + "\r\n";
  for (int j = 0; j < 100; ++j) grid += " " + std::to_string(24.75 - 0.25 * j) + "\r\n";
  write("aqfld_in.{2}", grid);
  const std::string earlier(160226, '7');
  for (const Engine& e : kEngines) {
    SCOPED_TRACE(e.name);
    write("out.grd", earlier);
    const auto run = [&] {
      std::istringstream in(relative_answers(e.numbers));
      std::ostringstream console, errors;
      const int status = engine::run_engine(e.name, e.set, in, console, errors, e.compute);
      return std::make_pair(status, errors.str());
    };
    const auto [status, errors] = aqtest::with_file_size_limit(20480, run);
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("no output file was written"), std::string::npos) << errors;
    EXPECT_EQ(read("out.grd"), earlier);
    EXPECT_TRUE(aqtest::killed_at_the_write_of(path("out.grd"), run));
    EXPECT_EQ(read("out.grd"), earlier);
    EXPECT_NE(run().first, 1);
    EXPECT_EQ(read("out.grd").substr(0, 26), "         100         100\r\n");
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir_)) files.push_back(f.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"aqfld_in.{1}", "aqfld_in.{2}", "out.grd"}));
  }
}

}  // namespace
