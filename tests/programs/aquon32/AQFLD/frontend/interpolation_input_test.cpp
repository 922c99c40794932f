/*
 * Exercises the preparation of a gridding run: reading scattered points from text, dropping
 * duplicates, turning points into grid coordinates, checking the settings, and building the text
 * of the files that the engine programs read. The inputs are plain strings and structs held in the
 * tests. Refusals and read errors are optional messages in which no value means success; the
 * tables write that as an empty string, which value_or supplies. Texts are compared in full, down
 * to blanks and line ends, so a change of wording in a message breaks a test.
 */
#include "aquon32/AQFLD/frontend/interpolation_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

aqfld::ScatteredPoints points_of(const std::vector<std::array<float, 3>>& xyz) {
  aqfld::ScatteredPoints p;
  p.count = static_cast<std::int16_t>(xyz.size());
  for (const auto& [x, y, z] : xyz) {
    p.X.push_back(x);
    p.Y.push_back(y);
    p.Z.push_back(z);
  }
  return p;
}

TEST(ScatteredPoints, DuplicatesLeaveTheEarlierPointAndTheLastMovesIntoTheGap) {
  struct Case {
    std::vector<std::array<float, 3>> in;
    // The z values identify the surviving points, since duplicates have the same x and y. In the
    // last row a moved point that was not tested again would leave value 4 in the result.
    std::vector<float> kept_values;
  } cases[] = {
      // the second and third repeat the first (with other values)
      {{{1, 2, 10}, {1, 2, 20}, {1, 2, 30}}, {10}},
      // points 1, 3 and 5 share x and y; 2 and 4 are distinct
      {{{1, 1, 1}, {2, 2, 2}, {1, 1, 3}, {4, 4, 4}, {1, 1, 5}}, {1, 2, 4}},
      // equal x alone, or equal y alone, is no duplicate
      {{{1, 1, 1}, {1, 2, 2}, {2, 1, 3}}, {1, 2, 3}},
      // the moved point is tested again: 1, 2, 3 all equal behind a distinct 4th
      {{{0, 0, 1}, {0, 0, 2}, {5, 5, 3}, {0, 0, 4}}, {1, 3}},
  };
  for (const Case& c : cases) {
    aqfld::ScatteredPoints p = points_of(c.in);
    aqfld::Remove_Duplicate_Points(p);
    EXPECT_EQ(p.Z, c.kept_values);
    EXPECT_EQ(p.count, static_cast<std::int16_t>(c.kept_values.size()));
  }
}

TEST(ScatteredPoints, RotationTurnsRealWorldPointsIntoGridCoordinates) {
  aqfld::ScatteredPoints p = points_of({{150, 420, 1}, {100, 500, 2}});
  // With no rotation this is a shift to the corner at (100, 500): 150 - 100 = 50 and 420 - 500 =
  // -80. Y is negative below the top edge of the grid.
  aqfld::To_Grid_Coordinates(p, 100, 500, 0);
  EXPECT_EQ(p.X, (std::vector<float>{50, 0}));
  EXPECT_EQ(p.Y, (std::vector<float>{-80, 0}));

  // A = 90: 10 units east of the corner lies in the first column, 10 below the top.
  p = points_of({{20, 5, 1}});
  aqfld::To_Grid_Coordinates(p, 10, 5, 90);
  // pi/2 has no exact floating-point form, so its cosine can leave a tiny remainder; X gets a
  // tolerance for that.
  EXPECT_NEAR(p.X[0], 0.0f, 1e-5f);
  EXPECT_EQ(p.Y[0], -10.0f);
  EXPECT_EQ(p.Z[0], 1.0f);
}

TEST(ScatteredPoints, ReadingCountsRecordsAndReportsWhatIsWrong) {
  const std::string error_lead = std::string("Errors were dectected in the input file") + "\r\n";
  struct Case {
    std::string text;
    std::string message;  // empty: read
    // The announced count stands even when reading fails: the third row expects 3 though its text
    // holds two points. A negative count is expected back as 0.
    int count;
  } cases[] = {
      {"2\n1 2 3\n4,5,6\n", "", 2},
      {"2 1 2\n 3 4 5\n6 trailing words\n", "", 2},   // records span lines, the rest is ignored
      {"3\n1 2 3\n4 5 6\n", error_lead + "The file ends before x of point 3.", 3},
      {"2\n1 two 3\n4 5 6\n", error_lead + "\"two\" stands where y of point 1 should be.", 2},
      {"", error_lead + "The file ends before the number of points.", 0},
      {"0\n", "The number of data points is zero", 0},
      {"-4\n1 2 3\n", "The number of data points is zero", 0},
      {"1\n1 2 1E39\n", error_lead + "The value of point 1 is beyond the range of the program's numbers.", 1},
  };
  for (const Case& c : cases) {
    aqfld::ScatteredPoints p;
    const auto message = aqfld::Read_Scattered_Data(c.text, p);
    EXPECT_EQ(message.value_or(""), c.message) << c.text;
    EXPECT_EQ(p.count, c.count) << c.text;
  }
  aqfld::ScatteredPoints p;
  ASSERT_FALSE(aqfld::Read_Scattered_Data("2\n1 2 3\n4,5,6\n", p));
  EXPECT_EQ(p.X, (std::vector<float>{1, 4}));
  EXPECT_EQ(p.Z, (std::vector<float>{3, 6}));
}

TEST(ScatteredPoints, MoreThan2000PointsAreCutWithoutAMessage) {
  std::string text = "2500\n";
  // Each z is the number of its own point, so a last z of 2000 shows that the first 2000 points
  // are the ones kept.
  for (int k = 1; k <= 2500; ++k) text += std::to_string(k) + " 0 " + std::to_string(k) + "\n";
  aqfld::ScatteredPoints p;
  EXPECT_FALSE(aqfld::Read_Scattered_Data(text, p));
  EXPECT_EQ(p.count, 2000);
  EXPECT_EQ(p.Z.back(), 2000.0f);
}

TEST(Settings, DefaultPathsSitInTheModelFolder) {
  struct Case {
    std::string model, input, output;
  } cases[] = {
      {"c:\\models\\test.aq5", "c:\\models\\measure.dat", "c:\\models\\gridded.dat"},
      {"/data/models/test.aq5", "/data/models/measure.dat", "/data/models/gridded.dat"},
      {"c:test.aq5", "c:measure.dat", "c:gridded.dat"},
      {"test.aq5", "measure.dat", "gridded.dat"},
  };
  for (const Case& c : cases) {
    aqfld::InterpolationSettings s;
    s.model_path = c.model;
    aqfld::Derive_Default_Paths(s);
    EXPECT_EQ(s.input_path, c.input);
    EXPECT_EQ(s.output_path, c.output);
  }
  aqfld::InterpolationSettings s;
  s.model_path = "/data/other/b.aq5";
  s.input_path = "/mine/points.xyz";
  aqfld::Derive_Default_Paths(s);
  EXPECT_EQ(s.input_path, "/mine/points.xyz");
  EXPECT_EQ(s.model_folder, "/data/other/");
  EXPECT_EQ(aqfld::Model_Companion("/data/other/b.aq5", ".xy"), "/data/other/b.xy");
}

TEST(Settings, DataPerSectorMustBeAWholeNumberInTheSearchMethodsRange) {
  const std::string simple = "The valid range of Data Per Sector is 3 to 30";
  const std::string quadrant = "The valid range of Data Per Sector is 1 to 7";
  const std::string octant = "The valid range of Data Per Sector is 1 to 3";
  struct Case {
    float value;
    // 0 is the Simple search, 1 Quadrant and 2 Octant, as the expected refusals show. The value
    // 2.5 lies within 1 to 7 and is refused for not being whole.
    int method;
    std::string refusal;
  } cases[] = {
      {30, 0, ""}, {31, 0, simple}, {3, 0, ""}, {2, 0, simple},     {1, 1, ""}, {7, 1, ""}, {8, 1, quadrant},
      {2.5f, 1, quadrant},          {4, 2, octant}, {3, 2, ""},    {0, 2, octant},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aqfld::Data_Per_Sector_Refusal(c.value, c.method).value_or(""), c.refusal)
        << c.value << " method " << c.method;
  for (const auto& [value, ok] : {std::pair{0.0f, false}, {10.5f, false}, {10.0f, true}, {-1.0f, false}, {0.5f, true}})
    EXPECT_EQ(aqfld::Exponent_OK(value), ok) << value;
}

// The bivariate engine takes its closest points (data per sector times 1,
// 4 or 8 sectors) from the other data points: a search that asks as many as
// there are points, or fewer than 4 points, leaves every node at 0.
TEST(Settings, TheBivariateSearchMustTakeFewerPointsThanThereAre) {
  const std::string seventeen =
      "Akima's Bivariate estimates the surface at each data point from its closest points, which must be fewer than "
      "the 17 data points: the ";
  // The limits follow from the 17 points: two per sector take 16 in 8 octants and three would take
  // 24, four take 16 in 4 quadrants and five would take 20, and the Simple search takes its number
  // directly, so 16 is its highest.
  const std::string ranges17 = ". Choose a Data Per Sector of 1 to 2 for the Octant search, 1 to 4 for the Quadrant "
                               "search or 3 to 16 for the Simple search.";
  // A search with no allowed number is left out of the advice. With 4 points, one per quadrant
  // already takes 4, so only the Simple search with 3 remains; with 3 points even that is too many
  // and the message asks for another method.
  struct Case {
    float per_sector;
    int method, points;
    std::string refusal;
  } cases[] = {
      {3, 2, 17, seventeen + "Octant search with 3 data per sector takes 24" + ranges17},
      {2, 2, 17, ""},
      {2, 2, 16, seventeen.substr(0, seventeen.find("17")) + "16 data points: the Octant search with 2 data per sector "
                 "takes 16. Choose a Data Per Sector of 1 for the Octant search, 1 to 3 for the Quadrant search "
                 "or 3 to 15 for the Simple search."},
      {4, 1, 17, ""},
      {5, 1, 17, seventeen + "Quadrant search with 5 data per sector takes 20" + ranges17},
      {16, 0, 17, ""},
      {17, 0, 17, seventeen + "Simple search with 17 data per sector takes 17" + ranges17},
      {1, 2, 5, "Akima's Bivariate estimates the surface at each data point from its closest points, which must be "
                "fewer than the 5 data points: the Octant search with 1 data per sector takes 8. Choose a Data Per "
                "Sector of 1 for the Quadrant search or 3 to 4 for the Simple search."},
      {2, 1, 4, "Akima's Bivariate estimates the surface at each data point from its closest points, which must be "
                "fewer than the 4 data points: the Quadrant search with 2 data per sector takes 8. Choose a Data Per "
                "Sector of 3 for the Simple search."},
      {3, 0, 4, ""},
      {3, 0, 3, "Akima's Bivariate needs at least 4 data points at distinct places; the input file gives 3. Choose "
                "another gridding method."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aqfld::Bivariate_Search_Refusal(c.per_sector, c.method, c.points).value_or(""), c.refusal)
        << c.per_sector << " method " << c.method << ", " << c.points << " points";
}

TEST(Settings, BoxesReadTheirLeadingNumber) {
  EXPECT_EQ(aqfld::Box_Number(" 12.5m"), 12.5f);
  EXPECT_EQ(aqfld::Box_Number("abc"), 0.0f);
  EXPECT_EQ(aqfld::Box_Number("1 000"), 1000.0f);
  EXPECT_EQ(aqfld::Box_Number("0,0005"), 0.0005f);  // a decimal comma is the point
  EXPECT_FALSE(aqfld::Box_Number("1E39"));
}

TEST(EngineFiles, GridNodesAreTheCellCentresInGridCoordinates) {
  aq::GridFileData grid;
  grid.NCOL = 3;
  grid.NROW = 2;
  // Widths count from index 1; the 0 in front fills element 0. A centre is the sum of the widths
  // before it plus half its own: 5, 10 + 10 = 20 and 30 + 15 = 45. Rows run downwards, so their
  // centres are negative: -5 and -15.
  grid.DELR = {0, 10, 20, 30};
  grid.DELC = {0, 10, 10};
  EXPECT_EQ(aqfld::Grid_Node_File_Text(grid), " 3   2 \r\n 5\r\n 20\r\n 45\r\n-5\r\n-15\r\n");
}

TEST(EngineFiles, DataPointFileCarriesTheCountAndSignedNumbers) {
  // A positive number keeps a blank in the place of its sign, which gives two blanks before .5 and
  // one before -80. The zero before a decimal point is dropped.
  EXPECT_EQ(aqfld::Data_Point_File_Text(points_of({{50, -80, 0.5f}, {1.5e7f, -0.25f, -3}})),
            " 2 \r\n 50 -80  .5\r\n 1.5E+07 -.25 -3\r\n");
}

TEST(EngineFiles, AnswerAndBatchFilesByteForByte) {
  aqfld::InterpolationSettings s;
  s.data_per_sector = 3;
  s.search_method = 1;
  s.weighting_exponent = 2.5f;
  s.variogram_model = 2;
  s.slope = 1;
  s.power_factor = 1.5f;
  s.correlation_length = 250;
  s.nugget = 0.125f;
  // The answers carry no labels, so their order alone tells what each one means; a line added or
  // moved shifts the ones that follow.
  EXPECT_EQ(aqfld::Answer_File_Text(s, "/m/", "/m/gridded.dat"),
            "/m/aqfld_in.{1}\r\n/m/aqfld_in.{2}\r\n/m/gridded.dat\r\n 3\r\n 2\r\n 2.5\r\n 0\r\n 2\r\n 1\r\n"
            " 1.5\r\n 250\r\n .125\r\n 0\r\n 0\r\n");
  const std::string tail =
      "@ECHO.\r\n@ECHO. \r\n@ECHO Interpolation is complete.\r\n@ECHO. \r\n"
      "@ECHO The interpolated data matrix is saved in the file\r\n@ECHO /m/my grid.dat\r\n@ECHO. \r\n@pause\r\n";
  const std::string head = "@echo Start the interpolation program\r\n";
  // Each method starts its own program with the answer file redirected to its standard input. The
  // number -1 names none of the four methods: the run line is then empty, but the lines around it
  // are still written.
  const std::pair<int, std::string> runs[] = {{aqfld::kShepard, "/apps/idwint.exe </m/inter.dat"},
                                              {aqfld::kAkima, "/apps/surfint.exe </m/inter.dat"},
                                              {aqfld::kRenka, "/apps/tinterp.exe </m/inter.dat"},
                                              {aqfld::kKriging, "/apps/kriging.exe </m/inter.dat"},
                                              {-1, ""}};
  for (const auto& [method, run] : runs)
    EXPECT_EQ(aqfld::Batch_File_Text(method, "/apps", "/m/", "/m/my grid.dat"), head + run + "\r\n" + tail);
}

}  // namespace
