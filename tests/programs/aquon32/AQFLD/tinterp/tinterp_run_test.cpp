#include <gtest/gtest.h>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

#include <filesystem>
#include <sstream>

namespace {

// Runs of the tinterp program over files in a scratch folder.
class TinterpRun : public engine_test::EngineFolder {
 protected:
  // Grid of nx columns at x = 1, 2, ... and rows at y = -1, -2, ...
  void write_grid(int nx, int ny) const {
    std::string g = std::to_string(nx) + " " + std::to_string(ny) + "\r\n";
    for (int i = 1; i <= nx; ++i) g += std::to_string(i) + "\r\n";
    for (int j = 1; j <= ny; ++j) g += std::to_string(-j) + "\r\n";
    write("aqfld_in.{2}", g);
  }
  int run_tinterp() {
    write("inter.dat", answers(""));
    return run("tinterp", "inter.dat");
  }
};

TEST_F(TinterpRun, InterpolatesAPlaneAndWritesOneRecordPerNode) {
  // z = 2x - y + 3 at scattered points around the grid, given in no
  // particular x order.
  write("aqfld_in.{1}", "5\r\n6 1 14\r\n0 0 3\r\n0.5 -5 9\r\n6.5 -6 22\r\n3 -2.5 11.5\r\n");
  write_grid(3, 2);
  ASSERT_EQ(run_tinterp(), 0) << read("errors.txt");
  EXPECT_EQ(read("errors.txt"), "");
  std::istringstream out(read("out.grd"));
  int nx = 0, ny = 0;
  out >> nx >> ny;
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);
  for (int j = 1; j <= 2; ++j) {
    for (int i = 1; i <= 3; ++i) {
      double v = 0;
      out >> v;
      EXPECT_NEAR(v, 2 * i + j + 3, 1e-4) << i << "," << j;
    }
  }
  EXPECT_EQ(read("console.txt"),
            "+Gridding...   16%\n+Gridding...   33%\n+Gridding...   50%\n"
            "+Gridding...   66%\n+Gridding...   83%\n+Gridding...  100%\n");
}

TEST_F(TinterpRun, InputsWithoutATriangulationStopWithAMessageAndKeepTheOldFile) {
  struct Case {
    const char* name;
    const char* points;
    int nx;
    const char* message;
  };
  const Case cases[] = {
      {"two points", "2\r\n0 0 1\r\n5 -5 2\r\n", 3, "the data file gives 2 data points; a triangulation needs at least 3"},
      {"collinear", "4\r\n0 0 1\r\n3 -3 2\r\n1 -1 3\r\n2 -2 4\r\n", 3,
       "all 4 data points lie on one line, so no triangle can be formed"},
      {"same place twice", "4\r\n0 0 1\r\n5 -5 2\r\n5 0 3\r\n5 -5 4\r\n", 3,
       "two data points lie at the same place (5, -5)"},
      {"too wide a grid", "3\r\n0 0 1\r\n5 -5 2\r\n5 0 3\r\n", 501,
       "the number of grid columns is 501; the engine takes at most 500"},
  };
  for (const Case& c : cases) {
    write("out.grd", "old grid");
    write("aqfld_in.{1}", c.points);
    write_grid(c.nx, 2);
    EXPECT_EQ(run_tinterp(), 1) << c.name;
    EXPECT_NE(read("errors.txt").find(std::string("tinterp stopped: ") + c.message + "."), std::string::npos)
        << c.name << ": " << read("errors.txt");
    EXPECT_EQ(read("out.grd"), "old grid") << c.name;
    EXPECT_EQ(read("console.txt"), "") << c.name;
  }
}

// A data value near the limit of 32-bit numbers carries the surface past
// it: nodes without a finite value stop the run like the inputs above, by
// count, and the earlier grid stays (it was written as "Infinity" or "NaN").
TEST_F(TinterpRun, NodesWithoutAFiniteValueStopTheRunAndKeepTheOldFile) {
  struct Case {
    const char* what;
    const char* points;
    int nx, ny;
    const char* largest;
    int count;  // 0: some
  };
  const Case cases[] = {
      {"a surface past the largest number", " 4\r\n 0 0 1\r\n 10 0 2\r\n 5 -10 1.809E+38\r\n 40 -40 4\r\n", 40, 40,
       "1.809E+38", 0},
      // Values of opposite sign half a unit apart give gradients past every
      // 32-bit number; the one node lies straight below a corner of the
      // hull, where such a gradient times a distance of 0 is no number.
      {"a single node that is no number", " 3\r\n 1 0 3.3E+38\r\n 1.5 0.5 -3.3E+38\r\n 2 0 1\r\n", 1, 1, "3.3E+38", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("out.grd", "old grid");
    write("aqfld_in.{1}", c.points);
    write_grid(c.nx, c.ny);
    EXPECT_EQ(run_tinterp(), 1);
    const std::string errors = read("errors.txt");
    const int nodes = c.nx * c.ny;
    const std::string why = " of " + std::to_string(nodes) + (nodes == 1 ? " grid node" : " grid nodes") +
                            " could not be computed (the interpolation gave no finite value there: its "
                            "surface through data values as large as " +
                            c.largest + " passes the largest 32-bit number, 3.4028235E+38).\n";
    ASSERT_EQ(errors.rfind("tinterp stopped: ", 0), 0u) << errors;
    const std::size_t count_end = errors.find(' ', 17);
    const int count = std::stoi(errors.substr(17, count_end - 17));
    if (c.count > 0) EXPECT_EQ(count, c.count) << errors;
    else EXPECT_GT(count, 0) << errors;
    EXPECT_EQ(errors.substr(count_end, why.size()), why) << errors;
    EXPECT_EQ(read("out.grd"), "old grid");
  }
  // The same points with an ordinary value give a grid.
  write_grid(40, 40);
  write("aqfld_in.{1}", " 4\r\n 0 0 1\r\n 10 0 2\r\n 5 -10 3\r\n 40 -40 4\r\n");
  EXPECT_EQ(run_tinterp(), 0) << read("errors.txt");
}

}  // namespace
