/*
 * Checks how stream cells and the stream table become str1.dat, and how the numbering of segments
 * and reaches is verified in CHECK.LIS. The fixture stores a table with table(), places cells with
 * reach(), then calls the writer through write(). The run state and file flags are shared with the
 * writer: both start at -1, and a numbering error sets them to 0 so that the run does not start.
 * Cells with unusable numbers are skipped with a note, while a gap in the reaches fails the file.
 */
#include <gtest/gtest.h>

#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

// A row of 5 stream cells in one layer and two stress periods; the stream
// table of period 1 sets diversions, stage calculation and tributaries.
class Streams : public ::testing::Test {
 protected:
  // The model is 5 columns by 1 row by 1 layer. Data type 5 is filled with 1 so that every cell
  // starts active.
  Streams() : f(5, 1, 1) {
    f.periods(2);
    f.fill(5, 1, 1);
    platform::set_ui(&ui);
    // Starting from -1 lets a test see whether the writer cleared the value.
    run.StartModflow = -1;
    flags.STR1 = -1;
  }
  // The interface is held by pointer, so it must be taken out before the ui member goes.
  ~Streams() override { platform::set_ui(nullptr); }

  // The three settings reach the first line of str1.dat. Segment 3 receives segments 1 and 2, and
  // segment 2 is diverted from segment 1; these entries are written only when ntrib or ndiv is
  // above 0. The table belongs to stress period 1 and replaces the one stored before.
  void table(float ndiv, float icalc, float ntrib) {
    aq::StreamTable t;
    t.Settings[1] = ndiv;
    t.Settings[2] = icalc;
    t.Settings[3] = ntrib;
    t.Tributaries[3][1] = 1;
    t.Tributaries[3][2] = 2;
    t.Diversion[2] = 1;
    ASSERT_EQ(aq::Write_Stream_Table(t, 1, f.dir.path() / "model.STH"), "");
  }
  // A stream cell of period 1: segment, reach and its values.
  void reach(int col, float segment, float reach_number, float flow = 0) {
    // The arguments of set_cell are data type, period, layer, column, row and value. Type 28
    // varies with the column, so a reach line can be traced to its cell: column 4 gives 14. Type
    // 31 (8) is printed before type 30 (9), and types 32 to 34 form the separate width lines.
    f.set_cell(25, 1, 1, col, 1, segment);
    f.set_cell(26, 1, 1, col, 1, reach_number);
    f.set_cell(27, 1, 1, col, 1, flow);
    f.set_cell(28, 1, 1, col, 1, 10.0f + static_cast<float>(col));
    f.set_cell(29, 1, 1, col, 1, 2);
    f.set_cell(30, 1, 1, col, 1, 9);
    f.set_cell(31, 1, 1, col, 1, 8);
    f.set_cell(32, 1, 1, col, 1, 5);
    f.set_cell(33, 1, 1, col, 1, 0.001f);
    f.set_cell(34, 1, 1, col, 1, 0.03f);
  }
  aq::WriteResult write() { return aq::Write_STR_File(f.input(), 1, 1, run, flags); }

  FlowModel f;
  platform::ScriptedUi ui;
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
};

// Segment 2 has no cell and segment 4 only an inactive one, yet the tributary and diversion blocks
// have four lines, one for each segment up to the highest. Three reaches are counted, so there are
// three reach lines and three width lines. Period 2 has no data of its own and is written as -1,
// which repeats period 1.
TEST_F(Streams, ReachLinesWidthsTributariesAndDiversions) {
  table(1, 1, 10);
  reach(1, 1, 1, 100);
  reach(2, 1, 2);
  // The flow of -1 is a signal to the engine and must pass through unchanged.
  reach(4, 3, 1, -1);
  f.set_cell(5, 1, 1, 5, 1, 0);  // an inactive stream cell: no line, no count, but its segment counts
  reach(5, 4, 1);
  aq::WriteResult r = write();
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.notes.empty());
  EXPECT_EQ(f.file("str1.dat"),
            "         3         4        10         1         1         1        50        50\r\n"
            "         3         1        -1\r\n"
            "    1    1    1    1    1            100        11         2         8         9\r\n"
            "    1    1    2    1    2              0        12         2         8         9\r\n"
            "    1    1    4    3    1             -1        14         2         8         9\r\n"
            "         5      .001       .03\r\n"
            "         5      .001       .03\r\n"
            "         5      .001       .03\r\n"
            "    0    0    0    0    0    0    0    0    0    0\r\n"
            "    0    0    0    0    0    0    0    0    0    0\r\n"
            "    1    2    0    0    0    0    0    0    0    0\r\n"
            "    0    0    0    0    0    0    0    0    0    0\r\n"
            "         0\r\n"
            "         1\r\n"
            "         0\r\n"
            "         0\r\n"
            "        -1         1        -1\r\n");
  EXPECT_EQ(f.file("CHECK.LIS"),
            "\r\n"
            ">>>Segment and reach numbers of the streamflow routing package\r\n"
            " >>Period:  1 \r\n"
            "   --- OK ---\r\n"
            "   --- OK ---\r\n"
            "   --- OK ---\r\n"
            "   --- OK ---\r\n"
            " >>Period:  2 \r\n"
            "   Skipped\r\n");
  EXPECT_EQ(run.StartModflow, -1);
  EXPECT_TRUE(ui.log().empty());
}

// Lines hold ten tributary fields of 5 columns, so the 20 columns of the one segment fill two
// lines. With no stage calculation there are no width lines, and the tributaries follow the single
// reach line directly.
TEST_F(Streams, TwentyTributaryColumnsTakeTwoLinesAsModflowReadsThem) {
  table(0, 0, 20);
  reach(1, 1, 1);
  ASSERT_TRUE(write().ok);
  auto lines = f.lines("str1.dat");
  EXPECT_EQ(lines[0], "         1         1        20         0         0         1        50        50");
  EXPECT_EQ(lines[3], "    0    0    0    0    0    0    0    0    0    0");
  EXPECT_EQ(lines[4], "    0    0    0    0    0    0    0    0    0    0");
  EXPECT_EQ(lines[5], "        -1         1        -1");
}

// Segment 1 has reaches 1, 2 and 4, so reach 3 is reported. Segment 2 lacks reach 1 as well, but
// the check ends at the first error and CHECK.LIS does not mention it.
TEST_F(Streams, AGapInTheReachesStopsTheFileAndTheRun) {
  table(0, 0, 0);
  reach(1, 1, 1);
  reach(2, 1, 2);
  reach(3, 1, 4);
  reach(4, 2, 2);
  aq::WriteResult r = write();
  EXPECT_FALSE(r.ok);
  // The writer has already shown its own message box; shown tells the caller not to repeat it.
  EXPECT_TRUE(r.shown);
  EXPECT_EQ(f.file("CHECK.LIS"),
            "\r\n"
            ">>>Segment and reach numbers of the streamflow routing package\r\n"
            " >>Period:  1 \r\n"
            "  Reach 3 of segment 1 is missing\r\n");
  EXPECT_EQ(run.StartModflow, 0);
  EXPECT_EQ(flags.STR1, 0);
  EXPECT_EQ(ui.beeps(), 1);
  auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, platform::Icon::Exclamation);
  EXPECT_EQ(boxes[0].text, "Errors were detected in the Stream Flow Package. The error message is saved in the file " +
                               (f.dir.path() / "CHECK.LIS").string());
  // Two cells with one reach number: the later takes the place, one index stays empty.
  ui.clear_log();
  // Segment 1 now has three cells numbered 1, 2 and 2, so index 3 stays empty and is named as
  // missing. Segment 2 becomes complete in the next line, which leaves the duplicate as the sole
  // error.
  f.set_cell(26, 1, 1, 3, 1, 2);
  f.set_cell(26, 1, 1, 4, 1, 1);
  std::filesystem::remove(f.dir.path() / "CHECK.LIS");
  EXPECT_FALSE(write().ok);
  EXPECT_NE(f.file("CHECK.LIS").find("  Reach 3 of segment 1 is missing\r\n"), std::string::npos);
}

// Columns 2 and 3 are dropped without failing the file, so period 1 counts two reaches, not four.
// The remaining reaches 1 and 2 are continuous and pass the check.
TEST_F(Streams, CellsWithoutReachOrWithANegativeSegmentAreLeftOutAndNamed) {
  table(0, 0, 0);
  reach(1, 1, 1);
  reach(2, 1, 0);   // segment but no reach
  reach(3, -2, 1);  // negative segment
  reach(4, 1, 2);
  // Period 2 gets its own segment record, cleared first, so it is written out in full rather than
  // as a repeat. Column 5 has no other values, and its remaining fields print as 0.
  f.fill_period(25, 2, 1, 0);
  f.set_cell(25, 2, 1, 5, 1, 1);
  f.set_cell(26, 2, 1, 5, 1, 1);
  aq::WriteResult r = write();
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(r.notes[0], "The stream cell (2,1,1) of stress period 1 has segment 1 and reach 0; it was left out of str1.dat.");
  EXPECT_NE(r.notes[1].find("(3,1,1)"), std::string::npos);
  EXPECT_EQ(f.file("str1.dat"),
            "         2         1         0         0         0         1        50        50\r\n"
            "         2         1        -1\r\n"
            "    1    1    1    1    1              0        11         2         8         9\r\n"
            "    1    1    4    1    2              0        14         2         8         9\r\n"
            "         1         1        -1\r\n"
            "    1    1    5    1    1              0         0         0         0         0\r\n");
  // The note returned to the caller also stands in CHECK.LIS, indented by two blanks.
  EXPECT_NE(f.file("CHECK.LIS").find("  " + r.notes[0] + "\r\n"), std::string::npos);
}

// Segment 26 is refused only when diversions or tributaries are in use, because the stream table
// has room for 25; without them it is accepted. Segment 100000 needs six digits and would not fit
// a field of 5 columns. A reach outside 1 to 4000 is a finding of the check instead and is
// reported in CHECK.LIS.
TEST_F(Streams, NumbersBeyondTheLimitsAreRefusedOrReported) {
  struct Case {
    float ndiv, ntrib, segment, reach;
    const char* message;  // refused with this text, or empty
    const char* check;    // else this line in CHECK.LIS
  } cases[] = {
      {0, 21, 1, 1, "at most 20", ""},
      {1, 0, 26, 1, "beyond the 25 segments", ""},
      {0, 10, 26, 1, "beyond the 25 segments", ""},
      {0, 0, 26, 1, "", "   --- OK ---"},
      {0, 0, 100000, 1, "beyond 99999", ""},
      {0, 0, 1, 4001, "", "  Reach 4001 of segment 1 is outside 1 to 4000"},
      {0, 0, 1, -3, "", "  Reach -3 of segment 1 is outside 1 to 4000"},
  };
  for (const auto& c : cases) {
    table(c.ndiv, 0, c.ntrib);
    // The same cell is overwritten in every case, so the model holds exactly one stream cell.
    reach(1, c.segment, c.reach);
    // Removing the file ensures that what is found below was written by this call.
    std::filesystem::remove(f.dir.path() / "CHECK.LIS");
    aq::WriteResult r = write();
    if (*c.message) {
      EXPECT_FALSE(r.ok) << c.message;
      EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
      // A refusal comes before the numbering check begins, so no CHECK.LIS appears.
      EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "CHECK.LIS"));
    } else {
      EXPECT_NE(f.file("CHECK.LIS").find(std::string(c.check) + "\r\n"), std::string::npos) << c.check;
    }
  }
}

}  // namespace
