// The ASCII matrix and Surfer files: the writers' exact layouts, and the
// loader's refusals, placement and arithmetic on small hand-made files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "aquon32/cell_tools/matrix_files.h"
#include "aquon32/core/number_forms.h"
#include "programs/aquon32/core/model_folder.h"
#include "programs/aquon32/core/temp_dir.h"
#include "support/damaged_input/damaged_versions.h"

namespace {

using aq::LayerValueSets;
using aq::MatrixLayout;
using aq::MatrixLoadOption;

// Splits at CR LF. A last line without its ending fails the test and is left out of the result.
// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    // Steps over both characters, so a text that ends with CR LF leaves pos at its end and adds no
    // empty last line.
    pos = end + 2;
  }
  return lines;
}

// Cell texts "r.c" (row 3, column 12 is "3.12").
aq::MatrixCellText row_dot_column() {
  return [](int r, int c, std::string& t) { t = std::to_string(r) + "." + std::to_string(c); };
}

// One separating blank and 13 right-aligned characters, 14 in all, which is why the tests below
// measure lines in multiples of 14. A text longer than 13 would make the field wider.
std::string field(const std::string& text) { return " " + aq::right_align(text, 13); }

TEST(MatrixWriter, WrapFormPutsTheSizeInPrintZonesAndTwentyFieldsALine) {
  const std::string text = aq::Matrix_File_Text(MatrixLayout::Wrap, 25, 30, row_dot_column(), {});
  const auto lines = lines_of(text);
  // 30 columns need a line of 20 fields and a line of 10, so 25 rows give 50 lines after the size
  // line. The size line names the columns first, then the rows.
  ASSERT_EQ(lines.size(), 1u + 25 * 2);
  EXPECT_EQ(lines[0], " 30            25 ");  // NROW's blank in column 15
  for (int r = 1; r <= 25; ++r) {
    const std::string& first = lines[std::size_t(2 * r - 1)];
    const std::string& second = lines[std::size_t(2 * r)];
    ASSERT_EQ(first.size(), 20u * 14) << "row " << r;
    ASSERT_EQ(second.size(), 10u * 14) << "row " << r;
    EXPECT_EQ(first.substr(0, 14), field(std::to_string(r) + ".1"));
    EXPECT_EQ(second.substr(0, 14), field(std::to_string(r) + ".21"));
    // The tenth field of the second line starts at 9 * 14 = 126 and holds column 30.
    EXPECT_EQ(second.substr(9 * 14), field(std::to_string(r) + ".30"));
  }
}

// Twenty columns are the boundary: the row just fills its line, and no empty continuation line may
// follow.
TEST(MatrixWriter, TwentyColumnsWrapAsThePlainFormDoesAndPlainKeepsARowALine) {
  EXPECT_EQ(aq::Matrix_File_Text(MatrixLayout::Wrap, 3, 20, row_dot_column(), {}),
            aq::Matrix_File_Text(MatrixLayout::Plain, 3, 20, row_dot_column(), {}));
  const auto plain = lines_of(aq::Matrix_File_Text(MatrixLayout::Plain, 2, 45, row_dot_column(), {}));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[2].size(), 45u * 14);
}

// The decimal comma becomes a point in the file. The 17-character text is wider than its field and
// is written in full after its single blank, not cut to 13.
TEST(MatrixWriter, FieldsTakeTheCellTextWithAPointAndKeepLongTextsWhole) {
  const std::vector<std::string> texts = {"1,5", "-2.5E-07", "12345678901234567"};
  const auto lines = lines_of(aq::Matrix_File_Text(
      MatrixLayout::Plain, 1, 3, [&](int, int c, std::string& t) { t = texts[std::size_t(c - 1)]; }, {}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " 3             1 ");
  EXPECT_EQ(lines[1], "           1.5      -2.5E-07 12345678901234567");
}

// A 3 x 2 grid of 10 m columns and 20 m rows.
aq::GridGeometry small_grid(float left, float top, float degrees) {
  // The sizes must be in place before Compute_Grid_Coordinates, which works the positions out from
  // them. DELR (column widths) and DELC (row heights) are filled from index 1, and the angle is
  // turned from degrees into radians.
  aq::GridGeometry g;
  aq::Dimension_Grid(g, 3, 2);
  for (int c = 1; c <= 3; ++c) g.DELR[std::size_t(c)] = 10;
  for (int r = 1; r <= 2; ++r) g.DELC[std::size_t(r)] = 20;
  aq::Compute_Grid_Coordinates(g, left, top, float(degrees * 3.14159265358979323846 / 180.0));
  return g;
}

TEST(MatrixWriter, SurferDataLeavesOutCellsWithoutDataAndPlacesCentresLocallyAndInTheRealWorld) {
  const aq::GridGeometry g = small_grid(1000, 5000, 90);
  aq::OptionsSettings options;
  // These three numbers mark cells without data. Each occurs once among the six texts below, so
  // three data lines are left.
  options.HNOFLO = -999;
  options.HDRY = 1E+30f;
  options.CINACT = -1;
  const auto placement = aq::Surfer_Placement(g, options);
  // Row 1: -999, 2,5 (a comma), -1; row 2: 1E+30, 7, 8.
  const std::vector<std::string> texts = {"-999", "2,5", "-1", "1E+30", "7", "8"};
  // Flattens row and column, both from 1, into the list: row 2, column 1 gives index 3, the text
  // 1E+30.
  auto cell = [&](int r, int c, std::string& t) { t = texts[std::size_t((r - 1) * 3 + c - 1)]; };

  const auto local = lines_of(aq::Matrix_File_Text(MatrixLayout::SurferLocal, 2, 3, cell, placement));
  ASSERT_EQ(local.size(), 3u);
  // Column 2 of row 1: x 15, y 40 - 10 = 30 above the bottom edge.
  EXPECT_EQ(local[0], field(" 15") + field(" 30") + field("2.5"));
  // Row 2 is the bottom row, 20 high, so its centre lies 10 above the bottom edge. Surfer lines
  // carry x, y and value, with y rising upwards.
  EXPECT_EQ(local[1], field(" 15") + field(" 10") + field("7"));
  EXPECT_EQ(local[2], field(" 25") + field(" 10") + field("8"));

  // Turned a quarter about the upper-left corner (1000, 5000): the centre
  // (15, 10) below the corner lies at 1000 + 10, 5000 + 15.
  const auto world = lines_of(aq::Matrix_File_Text(MatrixLayout::SurferRealWorld, 2, 3, cell, placement));
  ASSERT_EQ(world.size(), 3u);
  // The world coordinates take the column before the row: (2, 1) is column 2 of row 1. A blank in
  // front of a text makes no difference inside a right-aligned field.
  EXPECT_EQ(world[0], field(aq::signed_text(g.X_WORLD(2, 1))) + field(aq::signed_text(g.Y_WORLD(2, 1))) +
                          field(" 2.5"));
  // The coordinates are worked out with a rotation in floating point, hence a tolerance in place
  // of an exact comparison.
  EXPECT_NEAR(g.X_WORLD(2, 1), 1010, 1e-3);
  EXPECT_NEAR(g.Y_WORLD(2, 1), 5015, 1e-3);

  // With no cell left to write, the result is an empty text; the Surfer layouts have no size line.
  auto all_hnoflo = [](int, int, std::string& t) { t = "-999"; };
  EXPECT_EQ(aq::Matrix_File_Text(MatrixLayout::SurferLocal, 2, 3, all_hnoflo, placement), "");
  EXPECT_EQ(aq::Matrix_File_Text(MatrixLayout::SurferRealWorld, 2, 3, all_hnoflo, placement), "");
}

// Write_Matrix_File returns an empty string on success and otherwise a message that names the
// target. The folder in the path does not exist, so the file cannot be created.
TEST(MatrixWriter, AFileThatCannotBeWrittenIsReported) {
  aq_test::TempDir dir;
  const auto target = dir / "missing-folder" / "m.dat";
  const std::string problem = aq::Write_Matrix_File(target, MatrixLayout::Plain, 1, 1, row_dot_column(), {});
  EXPECT_NE(problem.find(target.string()), std::string::npos) << problem;
  EXPECT_TRUE(aq::Write_Matrix_File(dir / "m.dat", MatrixLayout::Plain, 1, 1, row_dot_column(), {}).empty());
}

// A save that fails part-way (a file size limit, as a full disk) keeps the
// old matrix or Surfer file whole: the new text goes beside it first.
TEST(MatrixWriter, ASaveThatFailsPartWayKeepsTheOldFile) {
  aq_test::TempDir dir;
  const aq::GridGeometry g = small_grid(0, 0, 0);
  const auto placement = aq::Surfer_Placement(g, aq::OptionsSettings{});
  // Other texts than the old file's, but still within 13 characters, so the new file is as long as
  // the old one and half that length is sure to be too little.
  auto many = [](int r, int c, std::string& t) { t = std::to_string(r * 1000 + c) + ".125"; };
  for (const MatrixLayout layout : {MatrixLayout::Wrap, MatrixLayout::Plain, MatrixLayout::SurferLocal}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const auto target = dir / "m.dat";
    ASSERT_EQ(aq::Write_Matrix_File(target, layout, 2, 3, row_dot_column(), placement), "");
    std::ifstream in(target, std::ios::binary);
    // Serves twice: its length sets the limit, and its bytes are what the target must still hold
    // after the failed save.
    const std::string old_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string problem = aq::test::with_file_size_limit(old_text.size() / 2, [&] {
      return aq::Write_Matrix_File(target, layout, 2, 3, many, placement);
    });
    EXPECT_NE(problem.find(target.string()), std::string::npos) << problem;
    std::ifstream again(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), old_text);
  }
}

// The separator appears only where there is a fraction: 12 and 1E+30 are the same under either
// one.
TEST(MatrixWriter, GeneralFormShowsTheUsersSeparatorAndAZeroBeforeThePoint) {
  EXPECT_EQ(aq::General_Form(0.5f, ','), "0,5");
  EXPECT_EQ(aq::General_Form(-0.25f, '.'), "-0.25");
  EXPECT_EQ(aq::General_Form(1E+30f, ','), "1E+30");
  EXPECT_EQ(aq::General_Form(12, ','), "12");
}

// ------------------------------------------------------------------ loading

class MatrixLoad : public ::testing::Test {
 protected:
  aq_test::TempDir dir;
  // Two sets, so that a load into one can be checked for leaving the other alone.
  LayerValueSets buffer;

  // Each cell holds 100 * set + 10 * row + column, so an expected value names its cell: 232 is set
  // 2, row 3, column 2. Tests call this again to undo earlier loads.
  void SetUp() override {
    buffer.dimension(2, 4, 5);  // two value sets of 4 rows, 5 columns
    for (int k = 1; k <= 2; ++k)
      for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) buffer(k, r, c) = float(k * 100 + r * 10 + c);
  }
  // Written in binary so that the line endings in text reach the loader unchanged. An existing
  // file of that name is replaced.
  std::filesystem::path file(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The column comes before the row here, as in the file's own size line, while buffer takes the
  // row first.
  aq::MatrixLoadOutcome load(const std::filesystem::path& path, std::int16_t kind, int column = 1, int row = 1,
                             MatrixLoadOption option = MatrixLoadOption::Replace, int set = 1) {
    // The path is passed twice: once as the file to open, once as the name used in messages, which
    // some tests set to something shorter.
    return aq::Load_Matrix_File({path, path.string(), kind, column, row, option}, buffer, set);
  }
};

TEST_F(MatrixLoad, AsciiMatrixLandsAtTheStartCellAndDropsWhatLiesBeyondTheLayer) {
  // A 3 x 2 block (3 columns, 2 rows) spread over lines in any way.
  const auto path = file("m.dat", " 3  2\r\n1 2\r\n3,4 5\r\n6\r\n");
  // Start column 2, row 3: the block covers columns 2 to 4 of rows 3 and 4. Its six values are
  // counted through without regard to line ends, and the comma in "3,4" separates two values.
  ASSERT_TRUE(load(path, aq::kAsciiMatrixFile, 2, 3).loaded);
  EXPECT_EQ(buffer(1, 3, 2), 1);
  EXPECT_EQ(buffer(1, 3, 4), 3);
  EXPECT_EQ(buffer(1, 4, 2), 4);
  EXPECT_EQ(buffer(1, 4, 4), 6);
  EXPECT_EQ(buffer(1, 2, 2), 122);  // outside the block
  EXPECT_EQ(buffer(2, 3, 2), 232);  // another value set

  // From the last cell only the block's first value has a place.
  const auto block = file("b.dat", "3 3\n9 9 9\n9 9 9\n9 9 9\n");
  const LayerValueSets before = buffer;
  ASSERT_TRUE(load(block, aq::kAsciiMatrixFile, 5, 4).loaded);
  int changed = 0;
  // Compares the cells of both sets, so a value that landed outside the start cell would be
  // counted too.
  for (std::size_t i = 0; i < buffer.values.size(); ++i) changed += buffer.values[i] != before.values[i];
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(buffer(1, 4, 5), 9);
}

TEST_F(MatrixLoad, OptionsCombineTheFileWithTheCellsAndNeverStoreAnInfinity) {
  // The cell starts at 111. Dividing by 0 leaves it as it is. Multiplying by 1E+30 gives 1.11E+32,
  // which is kept: the limit of 1E+30 holds for numbers read from the file, not for results.
  struct Case {
    MatrixLoadOption option;
    float file_value, expected;
  } cases[] = {
      {MatrixLoadOption::Replace, 2, 2},     {MatrixLoadOption::Add, 2, 113},
      {MatrixLoadOption::Subtract, 2, 109},  {MatrixLoadOption::Multiply, 2, 222},
      {MatrixLoadOption::Divide, 2, 55.5f},  {MatrixLoadOption::Divide, 0, 111},
      {MatrixLoadOption::Multiply, 1E+30f, 1.11E+32f},
  };
  for (const Case& c : cases) {
    // Puts the cell back to 111; otherwise each case would work on the result of the one before.
    SetUp();
    const auto path = file("one.dat", "1 1\n" + aq::number_text(c.file_value) + "\n");
    ASSERT_TRUE(load(path, aq::kAsciiMatrixFile, 1, 1, c.option).loaded);
    EXPECT_FLOAT_EQ(buffer(1, 1, 1), c.expected) << int(c.option) << " " << c.file_value;
  }
  // 1E+30 times 1E+30 overflows a single: the cell stays as it was.
  buffer(1, 1, 1) = 1E+30f;
  ASSERT_TRUE(load(file("big.dat", "1 1\n1E+30\n"), aq::kAsciiMatrixFile, 1, 1, MatrixLoadOption::Multiply).loaded);
  EXPECT_EQ(buffer(1, 1, 1), 1E+30f);
  // 1E+30 / 1E-30 would be 1E+60, beyond a single, so the old value comes back. The sum below,
  // -6.8E+38, is turned away in the same way.
  EXPECT_TRUE(std::isfinite(aq::Apply_Matrix_Value(MatrixLoadOption::Divide, 1E+30f, 1E-30f)));
  EXPECT_EQ(aq::Apply_Matrix_Value(MatrixLoadOption::Add, -3.4E+38f, -3.4E+38f), -3.4E+38f);
}

TEST_F(MatrixLoad, DivideByAFileOfZerosLeavesEveryValue) {
  const LayerValueSets before = buffer;
  // 5 columns by 4 rows, the size of the layer, so the 20 zeros reach each cell of the set.
  std::string zeros = "5 4\n";
  for (int k = 0; k < 20; ++k) zeros += "0 ";
  ASSERT_TRUE(load(file("z.dat", zeros), aq::kAsciiMatrixFile, 1, 1, MatrixLoadOption::Divide).loaded);
  EXPECT_EQ(buffer.values, before.values);
}

// Both large numbers would fit into a single, whose limit is about 3.4E+38. What counts is that
// they exceed 1E+30 in size: they are brought to 1E+30 with their sign kept.
TEST_F(MatrixLoad, ValuesBeyondTheSingleRangeAreHeldAtTenToTheThirty) {
  const auto path = file("wide.dat", "3 1\n1.70141E+38 -5E+35 12\n");
  ASSERT_TRUE(load(path, aq::kAsciiMatrixFile).loaded);
  EXPECT_EQ(buffer(1, 1, 1), 1E+30f);
  EXPECT_EQ(buffer(1, 1, 2), -1E+30f);
  EXPECT_EQ(buffer(1, 1, 3), 12);
}

// The values are counted before any is stored, so the four that could be read do not reach the
// buffer either. The same holds for a Surfer grid with three of its four values.
TEST_F(MatrixLoad, AFileThatEndsEarlyIsRefusedWithTheCountReadAndChangesNothing) {
  const LayerValueSets before = buffer;
  const auto path = file("short.dat", "3 2\n1 2 3\n4\n");
  const auto outcome = load(path, aq::kAsciiMatrixFile);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_EQ(outcome.message, "The file " + path.string() + " ends after 4 of its 6 values.\r\nNothing was loaded.");
  EXPECT_EQ(buffer.values, before.values);

  const auto grid = file("short.grd", "DSAA\n2 2\n0 1\n0 1\n0 9\n1 2\n\n3\n");
  EXPECT_FALSE(load(grid, aq::kSurferGridFile).loaded);
  EXPECT_EQ(buffer.values, before.values);
}

TEST_F(MatrixLoad, TheCellLimitRefusesSixHundredByFiveHundredAndReadsFiveHundredSquare) {
  LayerValueSets big;
  big.dimension(1, 500, 500);
  // 600 * 500 = 300000 cells are over the limit. The file holds a single value, yet the answer is
  // about the limit and not about missing values, so the size line is judged first.
  const auto refused = file("600.dat", "600 500\n1\n");
  const auto outcome = aq::Load_Matrix_File({refused, "c:\\m\\600.dat", aq::kAsciiMatrixFile, 1, 1}, big, 1);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_EQ(outcome.message,
            "The file c:\\m\\600.dat contains more than 250000 cell values.\r\nThe maximum number of cells is 250000.");
  EXPECT_EQ(outcome.icon, platform::Icon::Critical);

  std::string text = "500 500\n";
  text.reserve(250000 * 8);
  // Value k belongs to row k / 500 + 1, column k % 500 + 1. Because 997 is not a multiple of 500,
  // neighbouring rows differ and a shifted row would show: the first cell of row 2 holds 500, the
  // last cell of the grid 749.
  for (int k = 0; k < 250000; ++k) text += std::to_string(k % 997) + (k % 500 == 499 ? "\n" : " ");
  ASSERT_TRUE(aq::Load_Matrix_File({file("500.dat", text), "", aq::kAsciiMatrixFile, 1, 1}, big, 1).loaded);
  EXPECT_EQ(big(1, 1, 1), 0);
  EXPECT_EQ(big(1, 500, 500), float(249999 % 997));
  EXPECT_EQ(big(1, 2, 1), float(500 % 997));
}

// Reads the file byte for byte. One that cannot be opened gives an empty string, not an error.
std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds an ASCII grid with the values 1 to nx * ny in file order and a blank line after each row.
// The three range lines are fixed and do not follow the values. Another first line can be passed
// to test how it is recognised.
std::string dsaa(int nx, int ny, const std::string& first = "DSAA") {
  std::string text = first + "\r\n" + std::to_string(nx) + " " + std::to_string(ny) + "\r\n0 1\r\n0 1\r\n0 9\r\n";
  for (int r = 0; r < ny; ++r) {
    for (int c = 0; c < nx; ++c) text += std::to_string(r * nx + c + 1) + " ";
    text += "\r\n\r\n";
  }
  return text;
}

// ASCII matrices and Surfer grids cut or with bytes changed: a load either
// stores finite values held within 1E+30 or changes nothing, and never
// writes outside the value set.
TEST_F(MatrixLoad, DamagedFilesLoadWholeOrChangeNothing) {
  const std::string goods[] = {
      aq::Matrix_File_Text(MatrixLayout::Wrap, 3, 4, row_dot_column(), {}),
      aq::Matrix_File_Text(MatrixLayout::Plain, 4, 5, row_dot_column(), {}),
      dsaa(4, 3),
      bytes_of(std::filesystem::path(AQ_CELL_TOOLS_DATA) / "gdal_gsbg.grd"),
  };
  int cases = 0, loaded = 0;
  for (std::size_t g = 0; g < std::size(goods); ++g) {
    // The first two texts are ASCII matrices, the last two Surfer grids, one ASCII and one binary.
    const std::int16_t kind = g >= 2 ? aq::kSurferGridFile : aq::kAsciiMatrixFile;
    for (const std::string& bad : aqtest::damaged_versions(goods[g], 300)) {
      const auto path = file("bad.dat", bad);
      // A damaged binary single can be tiny, and a cell divided by it
      // rightly holds a big value: that grid is loaded with Replace only.
      const MatrixLoadOption option =
          cases % 2 && g < 3 ? MatrixLoadOption::Divide : MatrixLoadOption::Replace;
      const LayerValueSets before = buffer;
      // Loads go into set 2 from changing start cells, columns 1 to 3 and rows 1 to 2, so that
      // blocks also run over the layer's edges. Set 1 acts as the guard that shows a write outside
      // the chosen set.
      const aq::MatrixLoadOutcome outcome = load(path, kind, 1 + cases % 3, 1 + cases % 2, option, 2);
      ASSERT_EQ(buffer.values.size(), before.values.size());
      if (!outcome.loaded) {
        EXPECT_FALSE(outcome.message.empty()) << bad;
        EXPECT_EQ(buffer.values, before.values) << bad;
      }
      // Set 1 must equal the copy taken just before this load, whether or not the load succeeded.
      for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) {
          ASSERT_EQ(buffer(1, r, c), before(1, r, c)) << bad;
          ASSERT_TRUE(std::isfinite(buffer(2, r, c)) && std::fabs(buffer(2, r, c)) <= 1E+30f) << bad;
        }
      loaded += outcome.loaded;
      ++cases;
    }
    // Results pile up in set 2 from one damaged version to the next, so the values are renewed
    // before the next good file.
    SetUp();
  }
  // Keeps the test from passing on nothing: enough versions must have been tried, and enough of
  // them loaded for the checks on stored values to mean something.
  EXPECT_GT(cases, 1200);
  EXPECT_GT(loaded, 100);
}

TEST_F(MatrixLoad, SurferGridSizesOutsideOneToFiveHundredAreRefused) {
  LayerValueSets big;
  big.dimension(1, 2, 500);
  // 500 columns is the largest width allowed. The range line says 0 to 9 while the values run to
  // 1000, so it does not limit what is loaded.
  EXPECT_TRUE(aq::Load_Matrix_File({file("500.grd", dsaa(500, 2)), "", aq::kSurferGridFile, 1, 1}, big, 1).loaded);
  EXPECT_EQ(big(1, 2, 500), 500);  // the grid's first row is its bottom one
  // Each pair has one side in range and the other just outside or negative, so both the columns
  // and the rows are tested at their limits.
  for (const auto& [nx, ny] : {std::pair{501, 2}, std::pair{0, 2}, std::pair{3, 501}, std::pair{3, -1}}) {
    const auto path = file("bad.grd", "DSAA\r\n" + std::to_string(nx) + " " + std::to_string(ny) +
                                          "\r\n0 1\r\n0 1\r\n0 1\r\n1 2 3\r\n");
    const auto outcome = aq::Load_Matrix_File({path, "g.grd", aq::kSurferGridFile, 1, 1}, big, 1);
    EXPECT_FALSE(outcome.loaded) << nx << " " << ny;
    EXPECT_EQ(outcome.message,
              "The file g.grd contains invalid number of columns or rows.\r\n"
              "Valid range of the number of rows/column is 1 to 500.");
  }
}

TEST_F(MatrixLoad, SurferGridRowsRunUpwardsFromTheLastRowOfTheBlock) {
  // Three rows of two: the file's first row (1 2) is the bottom one.
  ASSERT_TRUE(load(file("g.grd", dsaa(2, 3, "  dsaa  ")), aq::kSurferGridFile, 3, 2).loaded);
  // The block starts at row 2 and has three rows, so the file's first row goes to row 4 and its
  // last to row 2. Row 1 stays untouched. The lower-case first line with blanks around it is
  // accepted.
  EXPECT_EQ(buffer(1, 4, 3), 1);
  EXPECT_EQ(buffer(1, 4, 4), 2);
  EXPECT_EQ(buffer(1, 3, 3), 3);
  EXPECT_EQ(buffer(1, 2, 3), 5);
  EXPECT_EQ(buffer(1, 2, 4), 6);
  EXPECT_EQ(buffer(1, 1, 3), 113);
}

TEST_F(MatrixLoad, SurferGridRowsAreCountedByValueWithOrWithoutTheBlankLineAfterEach) {
  const std::string tight = "DSAA\n3 2\n0 1\n0 1\n0 1\n1 2 3\n4 5 6\n";
  // A row ends after its three values, not at a line end: here "1 2" and "3" form one row, and
  // blank lines count for nothing.
  const std::string spread = "DSAA\n3 2\n0 1\n0 1\n0 1\n1 2\n3\n\n4\n5 6\n\n";
  for (const std::string& text : {tight, spread}) {
    SetUp();
    ASSERT_TRUE(load(file("t.grd", text), aq::kSurferGridFile).loaded);
    EXPECT_EQ(buffer(1, 2, 1), 1);
    EXPECT_EQ(buffer(1, 2, 3), 3);
    EXPECT_EQ(buffer(1, 1, 1), 4);
    EXPECT_EQ(buffer(1, 1, 3), 6);
  }
}

TEST_F(MatrixLoad, AGridWithoutTheDsaaLineIsNotASurferFile) {
  const auto path = file("x.grd", "GRID\n1 1\n0 1\n0 1\n0 1\n5\n");
  // The name is given with blanks around it, and the message shows it without them.
  const auto outcome = aq::Load_Matrix_File({path, " x.grd ", aq::kSurferGridFile, 1, 1}, buffer, 1);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_EQ(outcome.message, "x.grd is not a SURFER .GRD file.");
}

TEST_F(MatrixLoad, AMatrixWrittenByTheWriterLoadsBackToTheValuesShown) {
  LayerValueSets shown;
  shown.dimension(1, 4, 5);
  const float samples[] = {0.5f, -0.25f, 1E+30f, 1.671168E+07f, 3.3333333f, -1E-05f, 12, 0};
  // The index runs over 20 consecutive numbers, 6 to 25, so each of the eight samples is used at
  // least twice.
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 5; ++c) shown(1, r, c) = samples[(r * 5 + c) % 8];
  for (MatrixLayout layout : {MatrixLayout::Wrap, MatrixLayout::Plain}) {
    const auto path = dir / "back.dat";
    ASSERT_TRUE(aq::Write_Matrix_File(
                    path, layout, 4, 5,
                    [&](int r, int c, std::string& t) { t = aq::General_Form(shown(1, r, c), ','); }, {})
                    .empty());
    // Loaded into set 2, whose cells started with other values, so a match shows that the load
    // stored them. The cells were shown with a decimal comma; had it reached the file, the loader
    // would have split 0,5 into two values.
    ASSERT_TRUE(load(path, aq::kAsciiMatrixFile, 1, 1, MatrixLoadOption::Replace, 2).loaded);
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 5; ++c) {
        // What the cell showed, seven digits: 3.333333 for 3.3333333.
        const float seen = float(*aq::leading_number(aq::General_Form(shown(1, r, c), '.')));
        EXPECT_EQ(buffer(2, r, c), seen) << r << "," << c;
      }
  }
}

// A grid written by an independent producer, GDAL's Golden Software ASCII
// grid driver (Debian gdal-bin), made once with
//   gdal_translate -of GSAG gdal_source.asc gdal_gsag.grd
// from the ESRI ASCII grid beside it (4 columns, 3 rows, values r*10 + c
// with the top row first, so the GSAG file lists the bottom row first).
TEST_F(MatrixLoad, AGridWrittenByGdalLoadsToItsValues) {
  const std::filesystem::path path = std::filesystem::path(AQ_CELL_TOOLS_DATA) / "gdal_gsag.grd";
  // Separates a missing data file from a load that fails.
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(load(path, aq::kSurferGridFile).loaded);
  // The file lists the bottom row first, so these values also confirm that rows are turned over:
  // row 1, column 1 must hold 11.5 and row 3, column 4 must hold 34.5.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(buffer(1, r, c), float(r * 10 + c) + 0.5f) << r << "," << c;
  EXPECT_EQ(buffer(1, 1, 5), 115);  // beyond the grid's 4 columns
  EXPECT_EQ(buffer(1, 4, 1), 141);  // below its 3 rows
}

// The same grid in Surfer 6's binary layout, written by GDAL's GSBG driver:
//   gdal_translate -of GSBG gdal_source.asc gdal_gsbg.grd
//   gdal_translate -of GSBG gdal_blank.asc gdal_gsbg_blank.grd
// (the second a 2 x 2 grid 1 -9999 / 3 4 whose NODATA cell Surfer blanks).
// It is known by its content whichever filter named it.
TEST_F(MatrixLoad, ABinarySurferSixGridWrittenByGdalLoadsToItsValues) {
  const std::filesystem::path data(AQ_CELL_TOOLS_DATA);
  const auto path = data / "gdal_gsbg.grd";
  // The kind follows from the file's first bytes, so choosing the ASCII matrix filter still leads
  // to the grid loader.
  for (const auto filter : {aq::kAsciiMatrixFile, aq::kSurferGridFile})
    EXPECT_EQ(aq::Matrix_File_Kind(path, filter), aq::kSurferGridFile);
  ASSERT_TRUE(load(path, aq::kSurferGridFile).loaded) << load(path, aq::kSurferGridFile).message;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(buffer(1, r, c), float(r * 10 + c) + 0.5f) << r << "," << c;
  EXPECT_EQ(buffer(1, 1, 5), 115);
  EXPECT_EQ(buffer(1, 4, 1), 141);

  SetUp();
  // Start column 2, row 2: the 2 x 2 grid covers rows 2 and 3. Its blanked cell arrives as 1E+30,
  // the value at which larger numbers are held.
  ASSERT_TRUE(load(data / "gdal_gsbg_blank.grd", aq::kSurferGridFile, 2, 2).loaded);
  EXPECT_EQ(buffer(1, 2, 2), 1);
  EXPECT_EQ(buffer(1, 2, 3), 1E+30f) << "the blanked cell";
  EXPECT_EQ(buffer(1, 3, 2), 3);
  EXPECT_EQ(buffer(1, 3, 3), 4);
}

TEST_F(MatrixLoad, ABinaryGridCutShortOfAWrongSizeOrHoldingNoNumberIsRefusedAndChangesNothing) {
  const std::string good = bytes_of(std::filesystem::path(AQ_CELL_TOOLS_DATA) / "gdal_gsbg.grd");
  // Overwrites the two sizes in the header, 16-bit numbers at bytes 4 and 6 with the low byte
  // first. For -3 the bytes are FD and FF. The values behind the header stay as they were.
  auto sized = [&](std::int16_t nx, std::int16_t ny) {
    std::string b = good;
    b[4] = char(nx & 0xFF), b[5] = char(nx >> 8), b[6] = char(ny & 0xFF), b[7] = char(ny >> 8);
    return b;
  };
  // Value k (from 1) replaced; the values follow the 56 bytes of the header.
  auto holding = [&](int k, float v) {
    std::string b = good;
    // Value k begins at byte 56 + 4 * (k - 1): value 5 at byte 72, value 12 at byte 100. The bits
    // are copied as they are, so NaN and the infinities reach the file unchanged.
    std::memcpy(b.data() + 56 + 4 * (k - 1), &v, 4);
    return b;
  };
  // The number in the message counts in file order from 1, the same count that holding uses.
  auto no_number = [](int k) {
    return "Value " + std::to_string(k) + " of the file g.grd is not a number that can be read.\r\nNothing was loaded.";
  };
  const std::string invalid =
      "The file g.grd contains invalid number of columns or rows.\r\nValid range of the number of rows/column is 1 to 500.";
  // Cutting 6 bytes removes the last value and half of the one before it, which leaves 10 whole
  // values of 12. A cut at 30 bytes falls inside the 56-byte header and gets its own message.
  struct Case {
    std::string bytes, message;
  } cases[] = {
      {good.substr(0, good.size() - 6), "The file g.grd ends after 10 of its 12 values.\r\nNothing was loaded."},
      {good.substr(0, 30), "The file g.grd ends inside its header.\r\nNothing was loaded."},
      {sized(0, 3), invalid},
      {sized(501, 3), invalid},
      {sized(4, -3), invalid},
      {holding(5, std::numeric_limits<float>::quiet_NaN()), no_number(5)},
      {holding(12, std::numeric_limits<float>::infinity()), no_number(12)},
      {holding(1, -std::numeric_limits<float>::infinity()), no_number(1)},
  };
  const LayerValueSets before = buffer;
  for (const Case& c : cases) {
    const auto outcome = aq::Load_Matrix_File({file("g.grd", c.bytes), "g.grd", aq::kSurferGridFile, 1, 1}, buffer, 1);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.message, c.message);
    // Checked after each case: a bad last value, such as the infinity at 12, must not leave the
    // eleven before it in the buffer.
    EXPECT_EQ(buffer.values, before.values);
  }
}

// A file that is not a matrix says why instead of loading nothing in
// silence: text whose first items are not whole numbers of columns and rows,
// and the Surfer 7 grids that only Surfer's own layout can read.
TEST_F(MatrixLoad, AFileThatIsNoMatrixIsRefusedWithItsReason) {
  const LayerValueSets before = buffer;
  const std::string not_matrix = " does not begin with its numbers of columns and rows.\r\n"
                                 "It is not an ASCII matrix file: nothing was loaded.";
  // The sizes must be two whole numbers from 1 upwards: 0 0, 3 -2 and 2.5 2 fail as plain words
  // do, and so does an empty file. The DSRB text is built with its length, 12, because its zero
  // bytes would otherwise end the string early.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"Observation wells of the valley\r\nW1 12.5\r\n", not_matrix},
      {"[VERSION]\r\nNUMBER=5\r\n", not_matrix},
      {"0 0\r\n", not_matrix},
      {"3 -2\r\n1 2 3\r\n", not_matrix},
      {"2.5 2\r\n1 2 3 4 5\r\n", not_matrix},
      {"", not_matrix},
      {std::string("DSRB\x04\0\0\0\x01\0\0\0", 12),
       " is a Surfer 7 grid, which cannot be read.\r\nSave the grid in Surfer as a Surfer 6 binary or ASCII grid."},
  };
  for (const Case& c : cases) {
    const auto path = file("x.txt", c.text);
    // Under the first filter, as a user would pick it.
    const auto outcome = load(path, aq::Matrix_File_Kind(path, aq::kAsciiMatrixFile));
    EXPECT_FALSE(outcome.loaded) << c.text;
    EXPECT_EQ(outcome.message, "The file " + path.string() + c.message) << c.text;
    EXPECT_EQ(buffer.values, before.values);
  }
}

}  // namespace
