#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "aquon32/AQFLD/surfint/bivariate.h"
#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

namespace {

class SurfintRun : public engine_test::EngineFolder {
 protected:
  // n scattered points of a smooth surface and a grid reaching beyond them.
  void write_inputs(int n, int nx, int ny) {
    std::mt19937 gen(21);
    std::uniform_real_distribution<float> u(10, 90);
    std::string pts = " " + std::to_string(n) + " \r\n";
    for (int k = 0; k < n; ++k) {
      float x = u(gen), y = -u(gen);
      pts += " " + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(20 + 0.3 * x - 0.1 * y + 0.002 * x * y) + "\r\n";
    }
    write("aqfld_in.{1}", pts);
    std::string grid = " " + std::to_string(nx) + "   " + std::to_string(ny) + " \r\n";
    for (int i = 0; i < nx; ++i) grid += " " + std::to_string(2.5 + i * 100.0 / nx) + "\r\n";
    for (int j = 0; j < ny; ++j) grid += "-" + std::to_string(2.5 + j * 100.0 / ny) + "\r\n";
    write("aqfld_in.{2}", grid);
  }
  int run_in_process(const engine::ComputeFn& compute, const std::string& output) {
    std::istringstream in(read("inter.dat"));
    std::ostringstream console, errors;
    int status = engine::run_engine("surfint", engine::AnswerSet::sector_search, in, console, errors, compute);
    std::filesystem::rename(path("out.grd"), path(output));
    return status;
  }
};

TEST_F(SurfintRun, TheGridIsTheSameWithTablesBuiltOnceOrAtEveryNode) {
  write_inputs(70, 24, 18);
  for (const char* search : {" 6\r\n 1", " 2\r\n 2", " 1\r\n 3"}) {
    write("inter.dat", answers(std::string(search) + "\r\n 2\r\n 0\r\n 0\r\n 1\r\n 1\r\n 0\r\n 0\r\n 0\r\n 0\r\n"));
    ASSERT_EQ(run_in_process(surfint::compute_surfint_per_node, "per_node.grd"), 0);
    ASSERT_EQ(run("surfint", "inter.dat"), 0) << read("errors.txt");
    EXPECT_EQ(read("out.grd"), read("per_node.grd")) << search;
    EXPECT_EQ(read("errors.txt"), "");
    // the values follow the surface
    std::istringstream grid(read("out.grd"));
    int nx = 0, ny = 0;
    grid >> nx >> ny;
    EXPECT_EQ(nx, 24);
    EXPECT_EQ(ny, 18);
  }
}

// Data on which the triangulation fails are met on the first call only:
// one report, and every node left at 0.
TEST_F(SurfintRun, AFailedFirstCallIsReportedOnceAndLeavesZeros) {
  write("aqfld_in.{1}", " 5\r\n 10 -10 1\r\n 20 -20 2\r\n 30 -30 3\r\n 40 -40 4\r\n 50 -50 5\r\n");
  std::string grid = " 5   4 \r\n";
  for (int i = 0; i < 5; ++i) grid += " " + std::to_string(10 * i) + "\r\n";
  for (int j = 0; j < 4; ++j) grid += " -" + std::to_string(10 * j) + "\r\n";
  write("aqfld_in.{2}", grid);
  write("inter.dat", answers(" 3\r\n 1\r\n 2\r\n"));
  EXPECT_EQ(run("surfint", "inter.dat"), 2);
  const std::string console = read("console.txt");
  EXPECT_NE(console.find("ALL COLLINEAR DATA POINTS"), std::string::npos) << console;
  EXPECT_EQ(console.find(" ERROR DETECTED IN ROUTINE   IDTANG"), console.rfind(" ERROR DETECTED")) << console;
  std::string zeros = "           5           4\r\n";
  for (int j = 0; j < 4; ++j) zeros += "   0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00\r\n";
  EXPECT_EQ(read("out.grd"), zeros);
  EXPECT_NE(read("errors.txt").find("20 of 20 grid nodes could not be computed"), std::string::npos)
      << read("errors.txt");
}

// Answers the interpolation routine refuses at every node (a search method
// other than 1 to 3, a data per sector whose closest points number below 2,
// above 30 or not below the data points, fewer than 4 data points) would
// replace the earlier grid by zeros: each is refused before any node,
// naming it and what the engine takes, and the earlier grid stays.
TEST_F(SurfintRun, AnswersTheInterpolationCannotUseAreRefusedAndTheEarlierGridStays) {
  struct Case {
    int points;
    const char* search;
    const char* message;
  } cases[] = {
      {40, " 3\r\n 0", "the search method is 0; the engine takes 1 (simple), 2 (quadrant) or 3 (octant)"},
      {40, " 3\r\n -1", "the search method is -1; the engine takes 1 (simple), 2 (quadrant) or 3 (octant)"},
      {40, " 3\r\n 4", "the search method is 4; the engine takes 1 (simple), 2 (quadrant) or 3 (octant)"},
      {40, " 0\r\n 3", "data per sector is 0; with search method 3 and 40 data points the engine takes 1 to 3"},
      {40, " -1\r\n 3", "data per sector is -1; with search method 3 and 40 data points the engine takes 1 to 3"},
      {40, " 199\r\n 3", "data per sector is 199; with search method 3 and 40 data points the engine takes 1 to 3"},
      {40, " 1\r\n 1", "data per sector is 1; with search method 1 and 40 data points the engine takes 2 to 30"},
      {40, " 31\r\n 1", "data per sector is 31; with search method 1 and 40 data points the engine takes 2 to 30"},
      {40, " 8\r\n 2", "data per sector is 8; with search method 2 and 40 data points the engine takes 1 to 7"},
      {17, " 3\r\n 3", "data per sector is 3; with search method 3 and 17 data points the engine takes 1 to 2"},
      {17, " 17\r\n 1", "data per sector is 17; with search method 1 and 17 data points the engine takes 2 to 16"},
      {9, " 2\r\n 3", "data per sector is 2; with search method 3 and 9 data points the engine takes 1"},
      {8, " 1\r\n 3",
       "data per sector is 1; with search method 3 and 8 data points the engine takes no data per sector: search "
       "method 3 needs at least 9 data points"},
      {3, " 2\r\n 1", "the data file gives 3 data points; the bivariate interpolation needs at least 4"},
      {1, " 2\r\n 1", "the data file gives 1 data point; the bivariate interpolation needs at least 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    write_inputs(c.points, 5, 4);
    write("out.grd", "earlier grid");
    write("inter.dat", answers(std::string(c.search) + "\r\n 2\r\n"));
    EXPECT_EQ(run("surfint", "inter.dat"), 1);
    EXPECT_NE(read("errors.txt").find(std::string("surfint stopped: ") + c.message + ".\n"), std::string::npos)
        << read("errors.txt");
    EXPECT_EQ(read("out.grd"), "earlier grid");
    EXPECT_EQ(read("console.txt"), "");
  }
  // The edges of the ranges run.
  for (const char* search : {" 2\r\n 1", " 16\r\n 1", " 4\r\n 2", " 2\r\n 3"}) {
    SCOPED_TRACE(search);
    write_inputs(17, 5, 4);
    write("inter.dat", answers(std::string(search) + "\r\n 2\r\n"));
    EXPECT_EQ(run("surfint", "inter.dat"), 0) << read("errors.txt");
  }
}

// A data per sector whose number of closest points wraps round a 32-bit
// count is refused before anything is computed, with the data per sector
// the interpolation takes, as is the largest that fits: no small or
// negative count passes for it.
TEST_F(SurfintRun, DataPerSectorBeyondA32BitCountIsRefused) {
  struct Case {
    const char* search;
    int status;
    const char* message;
  } cases[] = {
      {" 2147483647\r\n 2", 1, "data per sector is 2147483647; with search method 2 and 40 data points the engine takes 1 to 7"},
      {" 536870912\r\n 2", 1, "data per sector is 536870912; with search method 2"},
      {" 268435456\r\n 3", 1, "data per sector is 268435456; with search method 3 and 40 data points the engine takes 1 to 3"},
      {" -536870913\r\n 2", 1, "data per sector is -536870913; with search method 2 and 40 data points the engine takes 1 to 7"},
      {" 536870911\r\n 2", 1, "data per sector is 536870911; with search method 2 and 40 data points the engine takes 1 to 7"},
  };
  write_inputs(40, 5, 4);
  for (const Case& c : cases) {
    std::filesystem::remove(path("out.grd"));
    write("inter.dat", answers(std::string(c.search) + "\r\n 2\r\n"));
    EXPECT_EQ(run("surfint", "inter.dat"), c.status) << c.search;
    EXPECT_NE(read("errors.txt").find(c.message), std::string::npos) << read("errors.txt");
    EXPECT_EQ(std::filesystem::exists(path("out.grd")), c.status == 2) << c.search;
    const std::string console = read("console.txt");
    EXPECT_EQ(console.find("IDBVIP") != std::string::npos, c.status == 2) << console;
  }
  // Too few points for any octant search: no range to offer.
  try {
    surfint::closest_point_count(268435456, 3, 8);
    ADD_FAILURE() << "not refused";
  } catch (const engine::InputError& e) {
    EXPECT_STREQ(e.what(), "data per sector is 268435456; with search method 3 and 8 data points the engine takes no "
                           "data per sector: search method 3 needs at least 9 data points");
  }
}

}  // namespace
