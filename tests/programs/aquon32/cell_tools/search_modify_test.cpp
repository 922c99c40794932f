// Search and modify and the one-range modify: the trace file, the match rule,
// the colour ramp and the even split, the walk over a layer with its actions,
// Esc and inactive cells, and the run on a small worksheet.
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/cell_tools/search_modify.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/aquon32/worksheet/scene_rig.h"

namespace {

using aq::TraceLevelRow;
using aq::TraceTable;
using aq::test::SceneRig;

// Tests the search and modify table from its text form up to its effect on a painted worksheet.
// Rows built here go into a TraceTable counted from 1, which is written and parsed as text,
// matched against single values, and given colours or ranges over its active rows. The Walk tests
// then run such a table over a bare layer and log each filled cell, while the TraceRun tests send
// it through Value_Trace and read back cell values and pixel colours. In each of them the first
// active row that holds a cell's value decides its action and its colour.
TraceLevelRow row(float lo, float hi, std::int16_t option = aq::kTraceDisplayOnly, float value = 0,
                  std::int32_t colour = 0, std::int16_t active = -1) {
  TraceLevelRow r;
  r.Active = active;
  r.Option = option;
  r.Minimum = lo;
  r.Maximum = hi;
  r.Value = value;
  r.Color = colour;
  return r;
}

std::string line_of(const std::string& text, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) pos = text.find("\r\n", pos) + 2;
  return text.substr(pos, text.find("\r\n", pos) - pos);
}

TEST(TraceFile, RowsAreWrittenInTheSignedFormWithTheMagicFirst) {
  TraceTable t{};
  t[1] = row(0, 10.5f, aq::kTraceReplace, 1, 255);
  t[2] = row(-2.5f, 0.25f, aq::kTraceMultiply, -1, 65280, 0);
  const std::string text = aq::Trace_File_Text(t);
  EXPECT_EQ(line_of(text, 0), "AQUON4000_TRACEFILE");
  // The order on a line is active, colour, minimum, maximum, value, option. A positive number has
  // a blank where the minus would stand, and a fraction below one has no leading zero, as .25 on
  // the next line shows.
  EXPECT_EQ(line_of(text, 1), "-1  255  0  10.5  1  1");
  EXPECT_EQ(line_of(text, 2), " 0  65280 -2.5  .25 -1  3");
  EXPECT_EQ(line_of(text, 50), " 0  0  0  0  0  0");
  EXPECT_EQ(text.size(), text.rfind("\r\n") + 2);  // 51 lines, each ended
}

TEST(TraceFile, ReadingBackGivesTheTableAndNonZeroActiveReadsAsMinusOne) {
  TraceTable t{};
  t[1] = row(0, 10.5f, aq::kTraceReplace, 1, 255);
  // These rows go to the edges of what must survive the text: a small negative number, a value
  // close to the largest float and the highest 24-bit colour.
  t[7] = row(-1e-3f, 3.4e38f, aq::kTraceAdd, 2.5f, 16777215);
  // The minimum lies above the maximum here and must come back so, because reading does not put
  // the ends in order.
  t[50] = row(5, 1, aq::kTraceMultiply, 3, 12345, 0);
  TraceTable back{};
  ASSERT_EQ(aq::Parse_Trace_File(aq::Trace_File_Text(t), back), aq::TraceFileRead::Read);
  for (int k = 1; k <= aq::kTraceLevels; ++k) {
    EXPECT_EQ(back[k].Active, t[k].Active) << k;
    EXPECT_EQ(back[k].Color, t[k].Color) << k;
    EXPECT_EQ(back[k].Minimum, t[k].Minimum) << k;
    EXPECT_EQ(back[k].Maximum, t[k].Maximum) << k;
    EXPECT_EQ(back[k].Value, t[k].Value) << k;
    EXPECT_EQ(back[k].Option, t[k].Option) << k;
  }
  TraceTable one{};
  // Commas separate the numbers as well as blanks do, and the active flag 5 is turned into -1.
  aq::Parse_Trace_File("AQUON4000_TRACEFILE\r\n5,1,2,3,4,1\r\n", one);
  EXPECT_EQ(one[1].Active, -1);
  EXPECT_EQ(one[1].Color, 1);
}

TEST(TraceFile, AnotherFirstLineOrAnEarlyEndKeepsWhatWasNotRead) {
  TraceTable kept{};
  kept[1] = row(1, 2, aq::kTraceAdd, 9, 77);
  kept[2] = row(3, 4, aq::kTraceAdd, 9, 88);
  // The first line must match exactly: a trailing blank, lower case or another number in the magic
  // is enough to refuse the file.
  for (const char* text : {"AQUON4000_TRACEFILE \r\n0 0 0 0 0 0\r\n", "aquon4000_tracefile\r\n0 0 0 0 0 0\r\n",
                           "AQUON5000_TRACEFILE\r\n0 0 0 0 0 0\r\n"}) {
    TraceTable t = kept;
    EXPECT_EQ(aq::Parse_Trace_File(text, t), aq::TraceFileRead::NotTraceFile) << text;
    EXPECT_EQ(t[1].Color, 77);
  }
  TraceTable t = kept;
  // Plain line feeds are accepted. The text ends after the colour of row 2, so that row takes the
  // new colour 6 and keeps its old range, value and option, and the result is still Read.
  EXPECT_EQ(aq::Parse_Trace_File("AQUON4000_TRACEFILE\n0 5 0 0 0 0\n-1 6", t), aq::TraceFileRead::Read);
  EXPECT_EQ(t[1].Active, 0);
  EXPECT_EQ(t[1].Color, 5);
  EXPECT_EQ(t[2].Color, 6);     // read before the end
  EXPECT_EQ(t[2].Minimum, 3);   // not read: as it was
  EXPECT_EQ(t[2].Option, aq::kTraceAdd);
}

TEST(TraceFile, AFileThatCannotBeWrittenIsReported) {
  aq_test::TempDir dir;
  const auto path = dir / "model.TRS";
  EXPECT_EQ(aq::Write_Trace_File(path, TraceTable{}), "");
  TraceTable back{};
  // The 9 must be replaced by the 0 in the file, which shows that the read filled the table and
  // did not just leave it zeroed.
  back[3].Color = 9;
  EXPECT_EQ(aq::Read_Trace_File(path, back), aq::TraceFileRead::Read);
  EXPECT_EQ(back[3].Color, 0);
  // A missing folder is not created; the failure comes back as a message that is not empty.
  EXPECT_NE(aq::Write_Trace_File(dir / "no folder" / "model.TRS", TraceTable{}), "");
  EXPECT_EQ(aq::Trace_File_Path("/m/demo"), std::filesystem::path("/m/demo.TRS"));
}

TEST(TraceTable, TheFirstActiveRowHoldingTheValueMatchesEndsIncluded) {
  TraceTable t{};
  t[2] = row(0, 10);
  t[3] = row(5, 20);
  t[4] = row(-5, 100, 0, 0, 0, 0);  // inactive
  t[6] = row(-1, -1);
  // The value 7 lies in rows 2 and 3 and goes to row 2, the first. Only the inactive row 4 holds
  // -3 and -0.5, so they give 0, the result for no match.
  struct Case {
    float v;
    int match;
  } cases[] = {{0, 2}, {10, 2}, {7, 2}, {10.5f, 3}, {20, 3}, {20.001f, 0}, {-1, 6}, {-0.5f, 0}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(aq::Trace_Match(t, c.v), c.match) << c.v;
}

TEST(TraceTable, OkExchangesTheEndsOfActiveRowsOnly) {
  TraceTable t{};
  // Both rows run from 10 down to 2 and differ only in the active flag, so the exchange in the
  // first alone is due to that flag.
  t[1] = row(10, 2);
  t[2] = row(10, 2, 0, 0, 0, 0);
  aq::Order_Trace_Ranges(t);
  EXPECT_EQ(t[1].Minimum, 2);
  EXPECT_EQ(t[1].Maximum, 10);
  EXPECT_EQ(t[2].Minimum, 10);
  EXPECT_EQ(t[2].Maximum, 2);
}

TEST(TraceTable, TheRampBlendsFromFirstToLastOverTheActiveRows) {
  // Colours keep red in the lowest byte and blue in the third, so 0xFF0000 is blue and 0x0000FF is
  // red.
  const std::int32_t blue = 0xFF0000, red = 0x0000FF;
  TraceTable t{};
  t[4] = row(0, 1, 0, 0, 42);
  // With a single active row there is nothing to blend between, so the call returns false and
  // leaves the colour as it was.
  EXPECT_FALSE(aq::Spread_Trace_Colors(t, blue, red));  // one active row
  EXPECT_EQ(t[4].Color, 42);

  t[9] = row(0, 1, 0, 0, 42, 0);  // inactive: skipped
  t[12] = row(0, 1);
  t[20] = row(0, 1);
  EXPECT_TRUE(aq::Spread_Trace_Colors(t, blue, red));
  EXPECT_EQ(t[4].Color, blue);
  EXPECT_EQ(t[9].Color, 42);
  // Position in the ramp counts active rows, not row numbers: row 12 is the second of three and
  // lies halfway between rows 4 and 20. Blue falls from 255 to 127.5 while red rises from 0 to
  // 127.5.
  EXPECT_EQ(t[12].Color, 128 + 65536 * 128);  // 127.5 rounds to the even 128
  EXPECT_EQ(t[20].Color, red);
}

TEST(TraceTable, TheEvenSplitGivesTouchingIntervalsToTheActiveRows) {
  TraceTable t{};
  EXPECT_FALSE(aq::Split_Trace_Levels(t, 0, 9));
  t[2] = row(50, 60);
  t[3] = row(50, 60, 0, 0, 0, 0);
  t[5] = row(50, 60);
  t[8] = row(50, 60);
  // Three active rows share 0 to 9, so each gets a width of 3, and one row's maximum is the next
  // one's minimum. The old range of 50 to 60 plays no part.
  EXPECT_TRUE(aq::Split_Trace_Levels(t, 0, 9));
  EXPECT_EQ(t[2].Minimum, 0);
  EXPECT_EQ(t[2].Maximum, 3);
  EXPECT_EQ(t[5].Minimum, 3);
  EXPECT_EQ(t[5].Maximum, 6);
  EXPECT_EQ(t[8].Minimum, 6);
  EXPECT_EQ(t[8].Maximum, 9);
  EXPECT_EQ(t[3].Minimum, 50);  // inactive rows keep their range
}

TEST(TraceTable, ActionsReplaceAddMultiplyAndKeepTheCellOnOverflow) {
  // 3e38 + 3e38 and -1e30 * 1e30 both go beyond the largest float, about 3.4e38, so the cell keeps
  // its value. The options 9 and -1 are no known action and change nothing either.
  struct Case {
    std::int16_t option;
    float cell, value, expected;
  } cases[] = {
      {aq::kTraceReplace, 4, 7, 7},     {aq::kTraceAdd, 4, 7, 11},          {aq::kTraceMultiply, 4, 7, 28},
      {aq::kTraceDisplayOnly, 4, 7, 4}, {9, 4, 7, 4},                       {-1, 4, 7, 4},
      {aq::kTraceAdd, 3e38f, 3e38f, 3e38f}, {aq::kTraceMultiply, -1e30f, 1e30f, -1e30f},
  };
  for (const Case& c : cases) EXPECT_EQ(aq::Trace_Action(c.option, c.cell, c.value), c.expected) << c.option;
}

// A layer of 4 columns by 3 rows, set 2 holding 10 * column + row.
struct Walk : ::testing::Test {
  aq::LayerValueSets v;
  // One entry for each filled cell, as "column,row:colour", in the order in which the walk reaches
  // them.
  std::vector<std::string> fills;
  aq::TraceWalk walk;
  void SetUp() override {
    // The dimensions are sets, rows and columns. Set 1 is filled with -1 so that a write to the
    // wrong set is noticed.
    v.dimension(2, 3, 4);
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c) v(2, r, c) = float(10 * c + r), v(1, r, c) = -1;
    // The fill callback takes the column before the row, the reverse of the layer values and of
    // the walk's ibound callback.
    walk.fill = [this](int c, int r, std::int32_t colour) {
      fills.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(colour));
    };
  }
};

TEST_F(Walk, EachCellTakesTheActionAndColourOfItsFirstRowOnly) {
  TraceTable t{};
  // Cell (1,2) of set 2 is 21 and not 12, because the tens digit is the column; the 12 shared by
  // rows 1 and 2 of the table is column 1, row 2.
  t[1] = row(11, 12, aq::kTraceReplace, 0, 1);     // column 1, rows 1-2
  t[2] = row(12, 23, aq::kTraceAdd, 100, 2);       // (1,3) (2,1..3); 12 is row 1's
  t[3] = row(31, 31, aq::kTraceMultiply, 2, 3);    // exactly 31
  t[4] = row(40, 50, aq::kTraceDisplayOnly, 5, 4);
  aq::Search_And_Modify_Layer(v, 2, t, walk);
  // The first index is the cell's row, with an empty row 0, and the second is the column less one.
  // Column 1 reads 0, 0, 113: 11 and 12 are replaced, and 13 takes the added 100.
  const float expected[5][4] = {{}, {0, 121, 62, 41}, {0, 122, 32, 42}, {113, 123, 33, 43}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(v(2, r, c), expected[r][c - 1]) << r << "," << c;
  EXPECT_EQ(v(1, 1, 1), -1);  // other value sets untouched
  // The walk goes column by column with the rows inside, and a display-only row still fills its
  // cells.
  EXPECT_EQ(fills, (std::vector<std::string>{"1,1:1", "1,2:1", "1,3:2", "2,1:2", "2,2:2", "2,3:2", "3,1:3",
                                             "4,1:4", "4,2:4", "4,3:4"}));
}

TEST_F(Walk, EscStopsAfterTheColumnsDoneAndInactiveCellsAreLeftOut) {
  TraceTable t{};
  t[1] = row(0, 100, aq::kTraceReplace, 7, 9);
  std::vector<int> percents;
  // Progress is asked before each column, with the share that includes that column: 25, 50 and 75
  // for the first three of four. Returning true stops the walk before that column is touched.
  walk.progress = [&](int percent) {
    percents.push_back(percent);
    return percent >= 75;  // Esc noticed before the third column
  };
  walk.ignore_inactive = true;
  walk.ibound = [](int row, int column) { return row == 2 && column == 1 ? 0.0f : 1.0f; };
  aq::Search_And_Modify_Layer(v, 2, t, walk);
  EXPECT_EQ(percents, (std::vector<int>{25, 50, 75}));
  EXPECT_EQ(v(2, 1, 1), 7);
  EXPECT_EQ(v(2, 2, 1), 12);  // inactive
  EXPECT_EQ(v(2, 3, 2), 7);
  EXPECT_EQ(v(2, 1, 3), 31);  // not reached
  // Two columns of three cells were done, less the one inactive cell, which is neither changed nor
  // filled.
  EXPECT_EQ(fills.size(), 5u);
}

TEST_F(Walk, ModifyChangesTheRangeInclusiveOfItsEnds) {
  struct Case {
    float lo, hi, value;
    aq::ModifyAction action;
    int changed;
    float at_21;  // the value of column 2, row 1 afterwards
  } cases[] = {
      {21, 21, 5, aq::ModifyAction::Replace, 1, 5},
      {21, 23, 1, aq::ModifyAction::Add, 3, 22},
      {0, 100, 2, aq::ModifyAction::Multiply, 12, 42},
      {0, 100, 2, aq::ModifyAction::DisplayOnly, 12, 21},
      {22, 21, 2, aq::ModifyAction::Replace, 0, 21},  // the dialog orders the ends first
  };
  for (const Case& c : cases) {
    // The layer is rebuilt for each case, since the case before has changed its values. SetUp does
    // not empty the log, so that is done apart.
    SetUp();
    fills.clear();
    // The number of fills stands for the number of cells in the range: 21 to 23 takes the three
    // cells of column 2, and 0 to 100 takes all twelve. With the ends reversed, 22 to 21, no cell
    // fits.
    aq::Modify_Cell_Values(v, 2, c.lo, c.hi, c.value, c.action, 77, walk.fill, nullptr);
    EXPECT_EQ(int(fills.size()), c.changed) << c.lo;
    EXPECT_EQ(v(2, 1, 2), c.at_21) << c.lo;
  }
}

TEST(ModifyColours, TheCounterCyclesOneToFifteenThenZero) {
  std::int16_t index = 0;
  std::vector<int> seen;
  // The result is stored back into the index before the next round, so the sequence feeds itself:
  // from 0 the first colour is 1, and 15 is followed by 0.
  for (int i = 0; i < 17; ++i) seen.push_back(index = aq::Next_Modify_Color_Index(index));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}));
  struct Case {
    int index;
    std::int32_t rgb;
  } cases[] = {{0, 0}, {1, 128 << 16}, {4, 128}, {7, 0xC0C0C0}, {9, 255 << 16}, {12, 255}, {14, 0x00FFFF}, {15, 0xFFFFFF}};
  // These too have red in the lowest byte: index 1 is dark blue with 128 in the third byte, and
  // index 14, 0x00FFFF, is red and green together.
  for (const Case& c : cases) EXPECT_EQ(aq::Modify_Color(c.index), c.rgb) << c.index;
}

// The run on the worksheet rig.
struct TraceRun : aq::test::SceneTest {
  aq::ZoneTable zones;
  aq::SearchModifyState state;
  void SetUp() override {
    SceneTest::SetUp();
    rig.edit_code(10, 1, 1);
    // Each cell holds its column number, so a range such as 2 to 3 picks exactly those two columns
    // in every row.
    for (int r = 1; r <= SceneRig::kRows; ++r)
      for (int c = 1; c <= SceneRig::kColumns; ++c) rig.edit.LayerValues(1, r, c) = float(c);
    state.TraceSet = 1;
    rig.sheet.SearchIgnoreInactive = 0;
    rig.toolbar.down[4] = true;  // "set value": the cell cursor is drawn
  }
};

TEST_F(TraceRun, ACancelledDialogChangesNothingAndAnOkWithoutActiveRowsOnlySetsTheShading) {
  state.TraceLevel[1] = row(0, 100, aq::kTraceReplace, 9, 0x00FF00, 0);
  // The dialog comes in as a function that returns true for OK, and the only active flag here is
  // 0, so even the OK finds no row to apply.
  aq::Value_Trace(rig.scene, zones, state, [] { return false; });
  EXPECT_EQ(rig.sheet.TraceShown, 0);
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 3), 3);
  aq::Value_Trace(rig.scene, zones, state, [] { return true; });
  // The flag is set by the OK itself, although no cell was matched or shaded.
  EXPECT_EQ(rig.sheet.TraceShown, -1);
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 3), 3);
  EXPECT_NE(centre_of(3, 1), 0x00FF00);
  EXPECT_EQ(rig.sheet.CursorShown, -1);
}

TEST_F(TraceRun, MatchingCellsAreChangedAndShadedUnderTheGrid) {
  state.TraceLevel[1] = row(2, 3, aq::kTraceAdd, 10, 0x00FF00);
  rig.model.GRID_APPEARANCE.INACTIVE_CELL = 0;
  aq::Value_Trace(rig.scene, zones, state, [] { return true; });
  // The cells of columns 2 and 3 were matched on their old values and now hold 12 and 13; column 4
  // lies outside the range and keeps its 4.
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 2), 12);
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 3), 13);
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 4), 4);
  EXPECT_EQ(centre_of(2, 2), 0x00FF00);
  EXPECT_EQ(centre_of(3, 4), 0x00FF00);
  EXPECT_NE(centre_of(4, 2), 0x00FF00);
  EXPECT_EQ(rig.sheet.TraceShown, -1);  // the grid drawn after it keeps the flag

  // Later shading by the match rule reads the values as they are now.
  image.clear();
  // With the added 10, no cell of columns 2 and 3 lies in 2 to 3 any more, so the same table
  // shades nothing on the cleared image.
  aq::Draw_Trace_Shading(rig.scene, state.TraceLevel, 1);
  EXPECT_NE(centre_of(2, 2), 0x00FF00);
  EXPECT_NE(centre_of(1, 1), 0x00FF00);
}

// With the contour colour fill on, the fill drawn after the search leaves
// the shaded cells in their shading colour; the other cells take the fill.
TEST_F(TraceRun, TheShadingStaysVisibleOverTheContourColourFill) {
  // The contour state is global to the program, so it starts from defaults here and is put back
  // after the run; otherwise later tests would draw with this fill.
  aq::Contours = aq::ContourState{};
  aq::Contours.ContourVisible = -1;
  aq::Contours.ContourValueSet = 1;
  aq::Contours.ContourLevelTable = aq::Even_Contour_Levels(0.5f, 1, 6, 1);
  // All levels get one fill colour, so a cell outside the search shows the same grey whatever its
  // value.
  for (aq::ContourLevel& level : aq::Contours.ContourLevelTable) {
    level.FillColor = 0xA0A0A0;
    level.Labeled = 0;
  }
  rig.model.GRID_APPEARANCE.Fill_CONTOURS = 1;
  rig.model.GRID_APPEARANCE.Contour_lines = 0;
  state.TraceLevel[1] = row(2, 3, aq::kTraceDisplayOnly, 0, 0x00FF00);
  aq::Value_Trace(rig.scene, zones, state, [] { return true; });
  aq::Contours = aq::ContourState{};
  EXPECT_EQ(centre_of(2, 2), 0x00FF00);
  EXPECT_EQ(centre_of(3, 4), 0x00FF00);
  EXPECT_EQ(centre_of(4, 2), 0xA0A0A0);
}

TEST_F(TraceRun, TheShadingGoesIntoAnOpenPlotFileByTheMatchRule) {
  aq_test::TempDir dir;
  state.TraceLevel[1] = row(4, 5, aq::kTraceDisplayOnly, 0, 0x0000FF);
  // Column 4 lies in the searched range, so without the ignore flag set below this cell would be
  // shaded like the others.
  rig.set_ibound(4, 1, 0);
  rig.sheet.SearchIgnoreInactive = -1;
  rig.base.plot.PlotFormat = "HPGL";
  rig.base.plot.PlotFilePath = dir / "plot.plt";
  rig.base.plot.PlotFileOpen = -1;
  ASSERT_TRUE(aq::Open_Plot_File(rig.d));
  aq::Draw_Trace_Shading(rig.scene, state.TraceLevel, 1);
  // The file is closed before it is read back, so that everything drawn has reached it.
  ASSERT_TRUE(aq::Close_Plot_File(rig.d));
  rig.base.plot.PlotFileOpen = 0;
  const std::string plot = *aq::Read_Whole_Text(dir / "plot.plt");
  std::size_t boxes = 0;
  // Each shaded cell is counted by its HPGL filled rectangle command, RA; moving on by two
  // characters steps past the one just found.
  for (std::size_t at = plot.find("RA"); at != std::string::npos; at = plot.find("RA", at + 2)) ++boxes;
  EXPECT_EQ(boxes, 2u * SceneRig::kRows - 1);  // columns 4 and 5, less the inactive cell
  // The shading is drawn on the worksheet image as well, not only into the plot.
  EXPECT_EQ(centre_of(5, 2), 0x0000FF);
}

TEST_F(TraceRun, InactiveCellsAreLeftOutWhileIgnoreInactiveIsSetAndIboundFollowsItsValues) {
  rig.edit_code(5, 1, 1);
  for (int r = 1; r <= SceneRig::kRows; ++r)
    for (int c = 1; c <= SceneRig::kColumns; ++c) rig.edit.LayerValues(1, r, c) = 1;
  rig.edit.LayerValues(1, 1, 1) = 0;
  rig.set_ibound(1, 1, 0);
  rig.sheet.SearchIgnoreInactive = -1;
  // The range -1 to 1 also holds the 0 of the inactive cell, so only the ignore flag keeps that
  // cell from becoming -1.
  state.TraceLevel[1] = row(-1, 1, aq::kTraceReplace, -1, 0x00FF00);
  aq::Value_Trace(rig.scene, zones, state, [] { return true; });
  EXPECT_EQ(rig.edit.LayerValues(1, 1, 1), 0);
  EXPECT_EQ(rig.edit.LayerValues(1, 2, 2), -1);
  // For code 5 the drawing copy takes over the modified values, as it does after a matrix reset.
  EXPECT_EQ(rig.ibound(2, 2), -1);
  EXPECT_EQ(rig.ibound(1, 1), 0);
}

}  // namespace
