/*
 * Runs the idwint program in a folder of its own and compares its exit code, grid file, console
 * text and error text. The exit code is 0 for a full grid, 1 when it stops on bad answers and 2
 * when nodes could not be computed. SetUp writes the points and grid files; each test then writes
 * its own answers file before the run.
 */
#include <gtest/gtest.h>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

namespace {

class IdwintRun : public engine_test::EngineFolder {
 protected:
  // The base SetUp comes first, since write() needs its folder.
  void SetUp() override {
    EngineFolder::SetUp();
    // Two points 4 apart on the top row line; nodes chosen so that every
    // value is exact.
    write("aqfld_in.{1}", " 2 \r\n 0  0  0\r\n 4  0  8\r\n");
    write("aqfld_in.{2}", " 3   2 \r\n 0\r\n 2\r\n 4\r\n 0\r\n-3\r\n");
  }
};

// With exponent 1, the node (0, -3) is 3 and 5 away from the points, so its value is (0/3 + 8/5) /
// (1/3 + 1/5) = 3. The answer 0 for the search gives the same grid.
TEST_F(IdwintRun, WritesTheWholeGridFileForEachSearch) {
  for (const char* method : {" 1", " 2", " 3", " 0"}) {
    write("inter.dat", answers(" 2\r\n" + std::string(method) + "\r\n 1\r\n 0\r\n 0\r\n 1\r\n 1\r\n 0\r\n 0\r\n 0\r\n 0\r\n"));
    ASSERT_EQ(run("idwint", "inter.dat"), 0) << read("errors.txt");
    EXPECT_EQ(read("out.grd"),
              "           3           2\r\n"
              "   0.0000000E+00   4.0000000E+00   8.0000000E+00\r\n"
              "   3.0000000E+00   4.0000000E+00   5.0000000E+00\r\n")
        << "method" << method;
    EXPECT_EQ(read("console.txt"), "+Gridding...   50%\n+Gridding...  100%\n");
    EXPECT_EQ(read("errors.txt"), "");
  }
}

TEST_F(IdwintRun, StopsOnAMissingAnswerAndKeepsTheOldOutput) {
  write("out.grd", "old grid");
  write("inter.dat", answers(" 2\r\n 1\r\n"));
  EXPECT_EQ(run("idwint", "inter.dat"), 1);
  EXPECT_EQ(read("out.grd"), "old grid");
  EXPECT_NE(read("errors.txt").find("idwint stopped: the answers (standard input): the input ends before the "
                                    "weighting exponent (line 6 is missing)"),
            std::string::npos)
      << read("errors.txt");
}

TEST_F(IdwintRun, AnUnknownSearchMethodWritesZerosAndSaysSo) {
  write("inter.dat", answers(" 2\r\n 7\r\n 1\r\n"));
  EXPECT_EQ(run("idwint", "inter.dat"), 2);
  EXPECT_EQ(read("out.grd"),
            "           3           2\r\n"
            "   0.0000000E+00   0.0000000E+00   0.0000000E+00\r\n"
            "   0.0000000E+00   0.0000000E+00   0.0000000E+00\r\n");
  EXPECT_NE(read("errors.txt").find("6 of 6 grid nodes could not be computed (the search method 7 is not 1 to 4)"),
            std::string::npos)
      << read("errors.txt");
}

}  // namespace
