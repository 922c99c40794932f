/*
 * Checks the shared engine driver step by step and then as a whole: answers to settings, point and
 * grid files to tables, node values to grid text, and progress records. The whole runs write their
 * input files into the fixture's scratch folder first, then hand run_engine a small lambda in
 * place of a real interpolation. That lambda fills the run's values through compute_rows and
 * returns an outcome. The tests pin the exit status: 0 for a full grid, 1 for a stop before
 * computing, 2 for a grid with uncomputed nodes.
 */
#include "aquon32/AQFLD/engine_common/engine_driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

namespace engine {
namespace {

class EngineDriver : public engine_test::EngineFolder {
 protected:
  std::string answers(const std::string& rest) const {
    return path("pts") + "\r\n" + path("grid") + "\r\n" + path("out") + "\r\n" + rest;
  }
};

TEST_F(EngineDriver, ReadsTheAnswersOfEachEngine) {
  std::istringstream in(answers(" 8\r\n 2\r\n 2.5\r\n 0\r\n 3\r\n 1.5\r\n .5\r\n 100\r\n .1\r\n"));
  ListReader r(in, "answers");
  EngineSettings s = read_engine_settings(r, AnswerSet::kriging);
  EXPECT_EQ(s.data_path, path("pts"));
  EXPECT_EQ(s.output_path, path("out"));
  EXPECT_EQ(s.data_per_sector, 8);
  EXPECT_EQ(s.search_method, 2);
  EXPECT_EQ(s.weighting_exponent, 0.0f);  // line 7 overwrites line 6
  EXPECT_EQ(s.variogram_model, 3);
  EXPECT_EQ(s.slope, 1.5f);
  EXPECT_EQ(s.power_w, 0.5f);
  EXPECT_EQ(s.correlation_length, 100.0f);
  EXPECT_EQ(s.nugget, 0.1f);

  std::istringstream short_in(answers(" 8\r\n 2\r\n 2.5\r\n"));
  ListReader r2(short_in, "answers");
  EXPECT_EQ(read_engine_settings(r2, AnswerSet::sector_search).weighting_exponent, 2.5f);
  // With paths_only the input may end right after the third path.
  std::istringstream paths_in(answers(""));
  ListReader r3(paths_in, "answers");
  EXPECT_EQ(read_engine_settings(r3, AnswerSet::paths_only).grid_path, path("grid"));
}

TEST_F(EngineDriver, ReadsPointAndGridFilesOneReadPerItem) {
  // One read takes the three values of a point, going on to further lines until it has them, and
  // drops the rest of its last line. Point 2 is thus gathered from three lines as 5, 6, 4. Blanks
  // and commas both separate values.
  write("pts", " 3 extra\r\n 1 2 3 4\r\n 5\r\n 6\r\n 4 99\r\n 7, 8 ,9\r\n");
  DataPoints p = read_data_points(path("pts"));
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.x, (std::vector<float>{1, 5, 7}));
  EXPECT_EQ(p.y, (std::vector<float>{2, 6, 8}));
  EXPECT_EQ(p.z, (std::vector<float>{3, 4, 9}));  // the 4 after point 1 and the 99 are ignored

  // Two x values on one line: only the first is taken.
  write("grid", " 2 2\r\n 5 99\r\n 15\r\n-5\r\n-15\r\n");
  // Each coordinate is a read of its own, so the 99 is dropped and 15 comes from the next line.
  GridNodes g = read_grid_nodes(path("grid"));
  EXPECT_EQ(g.xg, (std::vector<float>{5, 15}));
  EXPECT_EQ(g.yg, (std::vector<float>{-5, -15}));

  // A negative point count gives an empty set and no error, unlike the negative column count
  // refused in the next test.
  write("neg", "-4\r\n");
  EXPECT_EQ(read_data_points(path("neg")).n, 0);
}

TEST_F(EngineDriver, CapacitiesAreCheckedBeforeAnythingIsStored) {
  write("many", " 2001\r\n");
  EXPECT_THROW(read_data_points(path("many")), InputError);
  // The limit holds for each axis and for the product: 2001 by 1 has few nodes but too many
  // columns, while 501 by 500 makes 250500 nodes, 500 more than the 500 by 500 grid below.
  for (const char* counts : {" 2001 1\r\n", " 1 2001\r\n", " 501 500\r\n", " -1 3\r\n"}) {
    write("g", counts);
    EXPECT_THROW(read_grid_nodes(path("g")), InputError) << counts;
  }
  write("g", " 500 500\r\n");  // at capacity: fails only for want of values
  try {
    read_grid_nodes(path("g"));
  } catch (const InputError& e) {
    // A message about the first x shows that the counts were accepted and the reading had reached
    // the coordinates.
    EXPECT_NE(std::string(e.what()).find("x of grid column 1"), std::string::npos) << e.what();
  }
}

TEST_F(EngineDriver, GridFileWrapsRowsAt500Values) {
  GridNodes g;
  g.nx = 2;
  g.ny = 2;
  EXPECT_EQ(grid_file_text(g, {12.5f, -0.25f, 0.0f, 1.0f}),
            "           2           2\r\n"
            "   1.2500000E+01  -2.5000000E-01\r\n"
            "   0.0000000E+00   1.0000000E+00\r\n");
  // One column more than a record holds, so each row needs a second record for its last value, and
  // the next row starts on a new one.
  g.nx = 501;
  g.ny = 2;
  std::string text = grid_file_text(g, GridValues(1002, 1.0f));
  std::istringstream lines(text);
  std::string line;
  std::vector<std::size_t> lengths;
  while (std::getline(lines, line)) lengths.push_back(line.size());
  // Each length includes the CR, as getline removes only the LF: 2 counts of 12 characters give
  // 25, 500 values of 16 give 8001, and the single value left over gives 17.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{25, 8001, 17, 8001, 17}));
}

TEST(EngineProgress, RecordsShowTheTruncatedPercentageBeforeEachRow) {
  EXPECT_EQ(progress_record(50), "+Gridding...   50%");
  EXPECT_EQ(progress_record(100), "+Gridding...  100%");
  struct Case {
    std::int32_t ny;
    std::vector<std::int32_t> percents;
  } cases[] = {{4, {25, 50, 75, 100}}, {3, {33, 66, 100}}, {1, {100}}, {7, {14, 28, 42, 57, 71, 85, 100}}};
  // Percentages are cut, not rounded: row 2 of 3 is 66.67 and gives 66, row 3 of 7 is 42.86 and
  // gives 42.
  for (const Case& c : cases) {
    std::vector<std::int32_t> got;
    for (std::int32_t j = 1; j <= c.ny; ++j) got.push_back(row_percent(j, c.ny));
    EXPECT_EQ(got, c.percents) << c.ny;
  }
}

TEST_F(EngineDriver, RunWritesEveryNodeRowByRowWithProgress) {
  write("pts", " 1\r\n 0 0 1\r\n");
  write("grid", " 3 2\r\n 1\r\n 2\r\n 3\r\n-1\r\n-2\r\n");
  std::istringstream in(answers(" 3\r\n 1\r\n 2\r\n"));
  std::ostringstream console, errors;
  int status = run_engine("test", AnswerSet::sector_search, in, console, errors,
                          [](EngineRun& run, std::ostream& out) {
                            RunOutcome o;
                            o.uncomputed_nodes = compute_rows(run.grid, run.values, out,
                                                              [](std::int32_t, std::int32_t, float x, float y, float& v) {
                                                                // Gives each node a different value, so swapped rows
                                                                // and columns would show in the file. The first row
                                                                // has y = -1: 1 * 10 - 1 = 9, then 19 and 29.
                                                                v = x * 10 + y;
                                                                return true;
                                                              });
                            return o;
                          });
  EXPECT_EQ(status, 0) << errors.str();
  EXPECT_EQ(console.str(), "+Gridding...   50%\n+Gridding...  100%\n");
  EXPECT_EQ(read("out"),
            "           3           2\r\n"
            "   9.0000000E+00   1.9000000E+01   2.9000000E+01\r\n"
            "   8.0000000E+00   1.8000000E+01   2.8000000E+01\r\n");
}

TEST_F(EngineDriver, AStoppedRunLeavesAnExistingOutputFileUntouched) {
  write("pts", " 1\r\n 0 0 1\r\n");
  write("grid", " 1 1\r\n 1\r\n-1\r\n");
  write("out", "previous result");
  const std::string cases[] = {
      answers(" 3\r\n 1\r\n"),                        // line 6 missing
      answers(" 3.5\r\n 1\r\n 2\r\n"),                // integer answer with a point
      path("nothing") + "\n" + path("grid") + "\n" + path("out") + "\n 3\n 1\n 2\n",  // no data file
  };
  for (const std::string& a : cases) {
    std::istringstream in(a);
    std::ostringstream console, errors;
    // Stays false only if the run stops while reading its input, before any computing starts.
    bool called = false;
    int status = run_engine("idwint", AnswerSet::sector_search, in, console, errors,
                            [&](EngineRun&, std::ostream&) {
                              called = true;
                              return RunOutcome{};
                            });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(called);
    // rfind from position 0 matches only at the start, so the message must begin with the engine's
    // name.
    EXPECT_EQ(errors.str().rfind("idwint stopped: ", 0), 0u) << errors.str();
    EXPECT_NE(errors.str().find("no output file was written"), std::string::npos);
    EXPECT_EQ(read("out"), "previous result");
  }
  std::istringstream in(answers(" 3\r\n 1\r\n"));
  std::ostringstream console, errors;
  run_engine("idwint", AnswerSet::sector_search, in, console, errors,
             [](EngineRun&, std::ostream&) { return RunOutcome{}; });
  EXPECT_EQ(errors.str(),
            "idwint stopped: the answers (standard input): the input ends before the weighting exponent "
            "(line 6 is missing).\nidwint: no output file was written.\n");
}

TEST_F(EngineDriver, UncomputedNodesAreWrittenAsZeroAndReported) {
  // A file with zero points is valid input, so the compute function is still called and decides
  // what can be computed.
  write("pts", " 0\r\n");
  write("grid", " 2 1\r\n 1\r\n 2\r\n-1\r\n");
  std::istringstream in(answers(" 3\r\n 1\r\n 2\r\n"));
  std::ostringstream console, errors;
  int status = run_engine("idwint", AnswerSet::sector_search, in, console, errors,
                          [](EngineRun& run, std::ostream& out) {
                            RunOutcome o;
                            o.uncomputed_nodes = compute_rows(run.grid, run.values, out,
                                                              [](std::int32_t i, std::int32_t, float, float, float& v) {
                                                                // Returning false leaves v unset and counts the node
                                                                // as uncomputed; the file then holds 0 for it, next
                                                                // to the 4 of the second column.
                                                                if (i == 0) return false;
                                                                v = 4;
                                                                return true;
                                                              });
                            o.uncomputed_reason = "no data point was taken";
                            return o;
                          });
  // Status 2 still comes with a written grid, whereas status 1 leaves the output file alone.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(read("out"), "           2           1\r\n   0.0000000E+00   4.0000000E+00\r\n");
  EXPECT_NE(errors.str().find("1 of 2 grid nodes could not be computed (no data point was taken)"),
            std::string::npos)
      << errors.str();
}

}  // namespace
}  // namespace engine
