/*
 * Checks the grid geometry worked out from column and row widths, and the two text files that
 * carry a grid. Most tests start from one small grid of 2 columns and 3 rows, whose figures can be
 * followed by hand. The grid file is written, parsed and compared with the counts of the model
 * file; the summary file is only written here. Parsing fills a separate GridFileData, so a refused
 * file leaves the caller's data alone.
 */
#include "aquon32/core/grid_file.h"

#include <gtest/gtest.h>

#include <numbers>

#include "aquon32/core/side_file_io.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

namespace {

// Columns 100, 50; rows 10, 20, 30.
GridGeometry small_grid() {
  // Widths are counted from 1; slot 0 is a filler that keeps the index equal to the column or row
  // number.
  GridGeometry g;
  Dimension_Grid(g, 2, 3);
  g.DELR = {0, 100, 50};
  g.DELC = {0, 10, 20, 30};
  return g;
}

}  // namespace

TEST(ComputeGridCoordinates, EdgesCentresAndWorldCentres) {
  GridGeometry g = small_grid();
  Compute_Grid_Coordinates(g, 1000, 5000, 0);
  EXPECT_EQ(g.X_EDGE, (std::vector<float>{0, 100, 150}));
  // The centres have one entry more than the edges: after 50 and 125 comes the far edge of the
  // grid, 150. Y_CENTER closes with 60 in the same way.
  EXPECT_EQ(g.X_CENTER, (std::vector<float>{0, 50, 125, 150}));
  EXPECT_EQ(g.Y_EDGE, (std::vector<float>{0, 10, 30, 60}));
  EXPECT_EQ(g.Y_CENTER, (std::vector<float>{0, 5, 20, 45, 60}));
  // World X grows to the right from the left edge and world Y falls from the top: 1000 + 125 =
  // 1125 and 5000 - 45 = 4955. The index order is column, row.
  EXPECT_EQ(g.X_WORLD(2, 3), 1125);
  EXPECT_EQ(g.Y_WORLD(2, 3), 4955);
  EXPECT_EQ(g.X_WORLD(1, 1), 1050);
  EXPECT_EQ(g.Y_WORLD(1, 1), 4995);
}

// A quarter turn counter-clockwise sends the column direction up and the row direction to the
// right. Cell (1, 1) lies 50 along and 5 down, so it lands at 1000 + 5 and 5000 + 50.
TEST(ComputeGridCoordinates, RotationTurnsAboutTheUpperLeftCorner) {
  GridGeometry g = small_grid();
  Compute_Grid_Coordinates(g, 1000, 5000, static_cast<float>(std::numbers::pi / 2));
  EXPECT_NEAR(g.X_WORLD(1, 1), 1005, 1e-3);
  EXPECT_NEAR(g.Y_WORLD(1, 1), 5050, 1e-3);
  EXPECT_NEAR(g.X_WORLD(2, 3), 1045, 1e-3);
  EXPECT_NEAR(g.Y_WORLD(2, 3), 5125, 1e-3);
  // The float nearest to half of pi is not exact, so the cosine is only close to 0, while the sine
  // rounds to exactly 1.
  EXPECT_NEAR(g.COS_ANGLE, 0, 1e-7);
  EXPECT_EQ(g.SIN_ANGLE, 1);
}

TEST(ComputeGridCoordinates, FollowsAChangeOfWidths) {
  GridGeometry g = small_grid();
  Compute_Grid_Coordinates(g, 0, 0, 0);
  // Changed widths take effect only when the coordinates are computed again: the edge moves to 10
  // + 50 = 60 and the centre of column 2 to 10 + 25 = 35.
  g.DELR[1] = 10;
  Compute_Grid_Coordinates(g, 0, 0, 0);
  EXPECT_EQ(g.X_EDGE[2], 60);
  EXPECT_EQ(g.X_WORLD(2, 1), 35);
}

TEST(GridFile, TextLayoutAndRoundTrip) {
  GridGeometry g = small_grid();
  const std::string text = Grid_File_Text(g, 4);
  EXPECT_EQ(text,
            " 2            " " 3            " " 4 \r\n"
            " 100\r\n 50\r\n 10\r\n 20\r\n 30\r\n");

  GridFileData d;
  ASSERT_EQ(Parse_Grid_File(text, "m.xy", d), "");
  EXPECT_EQ(d.NCOL, 2);
  EXPECT_EQ(d.NROW, 3);
  EXPECT_EQ(d.NLAY, 4);
  // The parsed vectors equal the originals with slot 0 included, so they can be assigned to a
  // geometry directly.
  EXPECT_EQ(d.DELR, g.DELR);
  EXPECT_EQ(d.DELC, g.DELC);

  GridGeometry back;
  Dimension_Grid(back, d.NCOL, d.NROW);
  back.DELR = d.DELR;
  back.DELC = d.DELC;
  EXPECT_EQ(Grid_File_Text(back, d.NLAY), text);
}

TEST(GridFile, BadFilesGiveAMessageAndChangeNothing) {
  struct Case {
    const char* text;
    const char* says;
  };
  // The limits are 80 layers and 250000 cells a layer, so 81 layers and 1000 by 1000 cells fail. A
  // count of 40000 is refused earlier, as a number that cannot be read. 1E39 is beyond the range
  // of a float, and a width like that is reported as if the file had ended there.
  const Case cases[] = {
      {"", "does not hold the numbers"},
      {"2 abc", "does not hold the numbers"},
      {"0 3 1\r\n", "not a possible grid"},
      {"2 -3 1\r\n", "not a possible grid"},
      {"2 3 81\r\n", "not a possible grid"},
      {"1000 1000 1\r\n", "not a possible grid"},
      {"40000 1 1\r\n", "does not hold the numbers"},
      {"2 3 1\r\n 100\r\n 50\r\n 10\r\n", "ends before"},
      {"2 3 1\r\n 100\r\n 1E39\r\n 10\r\n 20\r\n 30\r\n", "ends before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GridFileData d;
    // A value no case contains, so that a partly stored result would show.
    d.NCOL = 7;
    const std::string message = Parse_Grid_File(c.text, "model.xy", d);
    EXPECT_NE(message.find("model.xy"), std::string::npos);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(d.NCOL, 7);
    EXPECT_TRUE(d.DELR.empty());
  }
}

TEST(GridFile, TheLargestPossibleGridIsAccepted) {
  // 80 layers and 250000 cells a layer are the limits themselves.
  const struct {
    int ncol, nrow, nlay;
  } cases[] = {{2, 3, 80}, {500, 500, 1}, {1, 1, 1}};
  for (const auto& c : cases) {
    std::string text = std::to_string(c.ncol) + " " + std::to_string(c.nrow) + " " + std::to_string(c.nlay) + "\r\n";
    for (int i = 0; i < c.ncol + c.nrow; ++i) text += " 10\r\n";
    GridFileData d;
    EXPECT_EQ(Parse_Grid_File(text, "m.xy", d), "") << text.substr(0, 12);
    EXPECT_EQ(d.NLAY, c.nlay);
    EXPECT_EQ(d.DELC.size(), std::size_t(c.nrow) + 1);
  }
}

TEST(GridFile, CountsMustMatchTheModelFile) {
  GridFileData d;
  // Blanks separate the numbers as well as line ends do: three counts, then 2 column and 3 row
  // widths.
  ASSERT_EQ(Parse_Grid_File("2 3 1 1 1 1 1 1", "m.xy", d), "");
  EXPECT_EQ(Grid_Mismatch_Message("m.xy", d, 2, 3, 1), "");
  // The message gives the counts of the grid file first and those of the model file second, with
  // singular or plural chosen for each count.
  const std::string m = Grid_Mismatch_Message("m.xy", d, 3, 2, 1);
  EXPECT_NE(m.find("2 columns, 3 rows and 1 layer,"), std::string::npos) << m;
  EXPECT_NE(m.find("3 columns, 2 rows and 1 layer."), std::string::npos) << m;
  const std::string one = Grid_Mismatch_Message("m.xy", d, 1, 1, 2);
  EXPECT_NE(one.find("the model file 1 column, 1 row and 2 layers."), std::string::npos) << one;
  // A difference in the layers alone is enough for a mismatch.
  EXPECT_NE(Grid_Mismatch_Message("m.xy", d, 2, 3, 2), "");
}

TEST(GridSummaryFile, Layout) {
  GridGeometry g = small_grid();
  GridSummary spec;
  spec.LEFT = 1000;
  spec.TOP = 5000;
  spec.ANGLE = -12.5f;
  spec.SHEET_X1 = 0;
  spec.SHEET_Y1 = 0.5f;
  spec.SHEET_X2 = 2000;
  spec.SHEET_Y2 = 1000;
  spec.NLAY = 4;
  // The first line has rows before columns, the reverse of the grid file. Widths stand in
  // 14-column fields, column widths first and row widths from a new line.
  EXPECT_EQ(Grid_Summary_Text(g, spec),
            " 3  2\r\n"
            " 1000  5000 -12.5\r\n"
            "           100            50\r\n"
            "            10            20            30\r\n"
            " 0  .5\r\n"
            " 2000  1000\r\n"
            " 4\r\n");
}

TEST(GridSummaryFile, TwentyWidthsALine) {
  GridGeometry g;
  Dimension_Grid(g, 21, 1);
  for (int i = 1; i <= 21; ++i) g.DELR[i] = 0.5f;
  g.DELC[1] = 1;
  const std::string text = Grid_Summary_Text(g, GridSummary{});
  const std::string field = "           0.5";
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += field;
  // The 21st column width goes to a line of its own, and the row widths still start on the next
  // one.
  EXPECT_NE(text.find("\r\n" + twenty + "\r\n" + field + "\r\n" + "             1\r\n"),
            std::string::npos)
      << text;
}

TEST(GridFile, WriteReplacesTheFile) {
  aq_test::TempDir dir;
  const auto path = dir / "m.xy";
  GridGeometry g = small_grid();
  ASSERT_EQ(Write_Grid_File_Data(path, g, 1), "");
  // A different width makes it visible if the second write left the old content in place.
  g.DELR[1] = 7;
  ASSERT_EQ(Write_Grid_File_Data(path, g, 1), "");
  EXPECT_EQ(*Read_Whole_Text(path), Grid_File_Text(g, 1));
  // The folder does not exist, so the write has to fail with a message.
  const std::string failed = Write_Grid_File_Data(dir / "missing" / "m.xy", g, 1);
  EXPECT_NE(failed.find("could not be written"), std::string::npos);
}
