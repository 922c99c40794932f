/*
 * Runs the kriging engine end to end on small input files and compares exit code and output text
 * with exact expectations. Each test writes the data points, the grid and the answer file into the
 * fixture's folder, calls run, then reads back what the run left there. A run that returns 0
 * leaves its grid in out.grd and may still put a note in errors.txt; a run that returns 1 explains
 * itself in errors.txt and must leave the former out.grd alone. Files persist between runs within
 * a test, so later steps rewrite only what changes.
 */
#include <gtest/gtest.h>

#include "programs/aquon32/AQFLD/engine_common/engine_fixture.h"

namespace {

using KrigingRun = engine_test::EngineFolder;

// Lines 4 to 14 of the answer file as the front end writes them.
std::string numbers(const char* per_sector, const char* method, const char* model, const char* a) {
  return std::string(per_sector) + "\r\n" + method + "\r\n 2\r\n 0\r\n" + model + "\r\n 1\r\n 1.5\r\n" + a +
         "\r\n .5\r\n 0\r\n 0\r\n";
}

TEST_F(KrigingRun, OneDataPointGivesItsValueEverywhere) {
  write("aqfld_in.{1}", " 1 \r\n 15  -25  12.5\r\n");
  write("aqfld_in.{2}", " 2   3 \r\n 5\r\n 15\r\n-5\r\n-15\r\n-25\r\n");
  // Eight neighbours are asked for but only one point exists, so its single weight is 1 whatever
  // the variogram model.
  for (const char* model : {" 0", " 1", " 2", " 3", " 4"}) {
    write("inter.dat", answers(numbers(" 8", " 1", model, " 100")));
    ASSERT_EQ(run("kriging", "inter.dat"), 0) << read("errors.txt");
    EXPECT_EQ(read("out.grd"),
              "           2           3\r\n"
              "   1.2500000E+01   1.2500000E+01\r\n"
              "   1.2500000E+01   1.2500000E+01\r\n"
              "   1.2500000E+01   1.2500000E+01\r\n")
        << "model" << model;
    // Progress is reported once per grid row and cut to a whole percent: two of three rows give
    // 66, not 67.
    EXPECT_EQ(read("console.txt"), "+Gridding...   33%\n+Gridding...   66%\n+Gridding...  100%\n");
  }
}

TEST_F(KrigingRun, SphericalWithNoRangeGivesTheMeanOfTheNeighbours) {
  // Four points; with a = 0 every weight is 1/4 and each node is the mean,
  // except the node that lies on a data point.
  write("aqfld_in.{1}", " 4 \r\n 0 0 1\r\n 10 0 2\r\n 0 -10 3\r\n 10 -10 6\r\n");
  write("aqfld_in.{2}", " 3   1 \r\n 0\r\n 4\r\n 40\r\n-10\r\n");
  // One point in each of four quadrants asks for 4 neighbours, which is all the data. At x = 40
  // every point lies to the west, so the empty quadrants are filled from the remaining points and
  // the mean stays (1 + 2 + 3 + 6) / 4 = 3.
  write("inter.dat", answers(numbers(" 1", " 2", " 2", " 0")));
  ASSERT_EQ(run("kriging", "inter.dat"), 0) << read("errors.txt");
  EXPECT_EQ(read("out.grd"),
            "           3           1\r\n"
            "   3.0000000E+00   3.0000000E+00   3.0000000E+00\r\n");
  // the node (0, -10) is a data point
  write("aqfld_in.{2}", " 1   1 \r\n 0\r\n-10\r\n");
  ASSERT_EQ(run("kriging", "inter.dat"), 0);
  EXPECT_EQ(read("out.grd"), "           1           1\r\n   3.0000000E+00\r\n");
}

// The note counts the nodes and the neighbours whose mean they hold.
TEST_F(KrigingRun, SingularSystemsGiveTheNeighbourMeanAndANote) {
  // Equal values, spherical model, no nugget: every variogram value is 0.
  write("aqfld_in.{1}", " 3 \r\n 0 0 2\r\n 10 0 2\r\n 0 -10 2\r\n");
  // The nugget has to be 0 here: with .5 the values between distinct points would be .5 and the
  // system could be solved.
  write("inter.dat", answers(" 3\r\n 1\r\n 2\r\n 0\r\n 2\r\n 1\r\n 1.5\r\n 100\r\n 0\r\n"));
  const struct {
    const char* grid;
    const char* values;
    const char* note;
  } cases[] = {
      {" 2   1 \r\n 3\r\n 20\r\n-4\r\n", "           2           1\r\n   2.0000000E+00   2.0000000E+00\r\n",
       "kriging: 2 grid nodes had a singular kriging system (for example all variogram values zero, or two neighbours "
       "at one position); they hold the mean of their 3 neighbours."},
      {" 1   1 \r\n 3\r\n-4\r\n", "           1           1\r\n   2.0000000E+00\r\n",
       "kriging: 1 grid node had a singular kriging system (for example all variogram values zero, or two neighbours "
       "at one position); it holds the mean of its 3 neighbours."},
  };
  for (const auto& c : cases) {
    write("aqfld_in.{2}", c.grid);
    ASSERT_EQ(run("kriging", "inter.dat"), 0) << read("errors.txt");
    EXPECT_EQ(read("out.grd"), c.values);
    EXPECT_NE(read("errors.txt").find(c.note), std::string::npos) << read("errors.txt");
  }
}

TEST_F(KrigingRun, StopsOnBadAnswersAndKeepsTheOldOutput) {
  write("aqfld_in.{1}", " 1 \r\n 15  -25  12.5\r\n");
  write("aqfld_in.{2}", " 1   1 \r\n 5\r\n-5\r\n");
  // Written once, before the loop, so each failing run below is checked against the same untouched
  // text.
  write("out.grd", "old grid");
  const std::pair<std::string, const char*> cases[] = {
      {"", "before the path of the data file (line 1 is missing)"},
      {answers(" 8\r\n 1\r\n 2\r\n 0\r\n 2\r\n 1\r\n 1.5\r\n 100\r\n"), "before the nugget (line 12 is missing)"},
      {answers(numbers(" 8", " 1", " 2.5", " 100")), "\"2.5\" is not a whole number (variogram model)"},
  };
  for (const auto& [text, message] : cases) {
    write("inter.dat", text);
    EXPECT_EQ(run("kriging", "inter.dat"), 1);
    EXPECT_NE(read("errors.txt").find(message), std::string::npos) << read("errors.txt");
    EXPECT_EQ(read("out.grd"), "old grid");
  }

  // More neighbours than the system holds (4 x 13 > 50) with enough points.
  std::string many = " 60 \r\n";
  // The neighbour count is cut to the number of points, so 50 points or fewer would bring the 52
  // asked for within the limit and no error would come.
  for (int k = 0; k < 60; ++k) many += " " + std::to_string(k) + " -" + std::to_string(k % 7) + " 1\r\n";
  write("aqfld_in.{1}", many);
  write("inter.dat", answers(numbers(" 13", " 2", " 2", " 100")));
  EXPECT_EQ(run("kriging", "inter.dat"), 1);
  EXPECT_NE(read("errors.txt").find("the engine takes at most 50"), std::string::npos) << read("errors.txt");
  EXPECT_EQ(read("out.grd"), "old grid");
}

}  // namespace
