/*
 * Checks the helpers shared by the package writers: number fields, array control records,
 * parameter markers, the progress meter and the questions about stress period data. Text is
 * collected in an EngineFile and compared after close(), while a WriterState carries the run mode,
 * label, echo flag and progress from call to call. The period tests work on a FlowModel instead,
 * whose period map decides whether a period has its own record, reuses an earlier one or has none.
 */
#include "aquon32/flow_writer/writer_helpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <fstream>
#include <sstream>
#include <vector>

#include "programs/aquon32/core/temp_dir.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::EngineFile;
using aq::LayerView;
using aq::WriterState;

// Binary mode keeps the \r\n pairs as they are in the file, since the tests compare them.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stands in for the run dialog and keeps the calls in order, so a test can compare the whole
// sequence and not just the last state.
struct Recorder : aq::WriterProgress {
  std::vector<std::string> captions;
  std::vector<float> meter;
  void set_caption(const std::string& c) override { captions.push_back(c); }
  void set_meter(float p) override { meter.push_back(p); }
};

class WriterHelpers : public ::testing::Test {
 protected:
  // Prints a layer whose values run 0, 0.5, 1 up to 3 and then start again, and returns the file's
  // text. The file must be closed before it is read back, or text could still be waiting to be
  // written.
  std::string layer_text(int width, int ncol, int nrow, bool fixed, int fc = 0, int fr = 0) {
    std::vector<float> values(static_cast<size_t>(ncol * nrow));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 7) * 0.5f;
    auto path = dir.path() / "layer.txt";
    EngineFile file(path);
    WriterState state;
    if (fixed) aq::Print_Layer_Fixed(file, state, width, ncol, nrow, {values, ncol}, fc, fr);
    else aq::Print_Layer_Free(file, state, ncol, nrow, {values, ncol}, false, fc, fr);
    EXPECT_TRUE(file.close());
    return slurp(path);
  }
  aq_test::TempDir dir;
};

int count_lines(const std::string& text) {
  int n = 0;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty text.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++n;
  return n;
}

// Every grid row starts a new line, so the count is the rows times the columns divided by 20,
// rounded up: 25 columns and 2 rows give 2 x 2 = 4. Widths of exactly 20, 40 and 120 show that a
// full last line is not followed by an empty one.
TEST_F(WriterHelpers, LayerRowsTakeTwentyValuesALineAndNoEmptyLine) {
  struct Case {
    int ncol, nrow, lines;
  } cases[] = {{25, 2, 4}, {40, 3, 6}, {20, 1, 1}, {7, 2, 2}, {120, 1, 6}};
  for (const auto& c : cases) {
    for (bool fixed : {true, false}) {
      std::string text = layer_text(3, c.ncol, c.nrow, fixed);
      EXPECT_EQ(count_lines(text), c.lines) << c.ncol << "x" << c.nrow;
      EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
  }
}

// The fixed form uses the given width, 8 here, and keeps the zero before the decimal point. The
// free form uses 14 columns and drops it, so 0.5 becomes .5 and -0.25 becomes -.25.
TEST_F(WriterHelpers, FixedAndFreeFieldsUseTheirNumberForms) {
  std::vector<float> v{0.5f, -0.25f, 3.0f, 1e-5f};
  auto path = dir.path() / "f.txt";
  EngineFile file(path);
  WriterState state;
  int fc = 0, fr = 5;  // a 0 column makes both 1
  aq::Print_Layer_Fixed(file, state, 8, 4, 1, {v, 4}, fc, fr);
  EXPECT_EQ(fc, 1);
  EXPECT_EQ(fr, 1);
  aq::Print_Layer_Free(file, state, 4, 1, {v, 4}, false, fc, fr);
  ASSERT_TRUE(file.close());
  EXPECT_EQ(slurp(path),
            "     0.5   -0.25       3   1E-05\r\n"
            "            .5          -.25             3         1E-05\r\n");
}

// With the echo flag at its default the last number is -1 whatever code was passed; with IECHO at
// -1 the code itself (3, then 1) is written. The repeat count in the format is held at 20, the
// values on one line, so 30 columns give (20I3) and 5 columns give (5G14.0).
TEST_F(WriterHelpers, ArrayControlRecordColumnsFollowTheEchoFlag) {
  auto path = dir.path() / "c.txt";
  EngineFile file(path);
  WriterState state;
  state.ArrayLabel = "6. DATA IBOUND Array for Layer 1";
  aq::Print_Array_Control_Record(file, state, 1, 3, 30, "I3");
  state.IECHO = -1;
  aq::Print_Array_Control_Record(file, state, 1, 3, 30, "I3");
  state.ArrayLabel = "x";
  aq::Print_Array_Control_Record(file, state, 21, 1, 5, "G14.0");
  ASSERT_TRUE(file.close());
  EXPECT_EQ(slurp(path),
            "         1         1              (20I3)        -1  6. DATA IBOUND Array for Layer 1\r\n"
            "         1         1              (20I3)         3  6. DATA IBOUND Array for Layer 1\r\n"
            "        21         1            (5G14.0)         1  x\r\n");
}

TEST_F(WriterHelpers, TemplateMarkersOnlyForActiveParametersOfEstimationRuns) {
  std::vector<float> values{1, 2, 3, 4, 5};
  // Parameter 150 is active and 151 is not; 0 and -4 name no parameter, and 12.5 is cut to 12.
  // Only the first and last cells can therefore receive a marker.
  std::vector<float> params{150, 151, 0, -4, 12.5f};
  aq::TemplateParameters markers;
  markers.pest_active[150] = markers.pest_active[12] = true;
  markers.ucode_active[12] = true;
  // The markers object is shared by the three runs, so the used flags add up, while the file and
  // state are new for each.
  auto run = [&](int runMode) {
    auto path = dir.path() / "t.txt";
    EngineFile file(path);
    WriterState state;
    state.RunMode = runMode;
    int fc = 0, fr = 0;
    aq::Print_Layer_Free(file, state, 5, 1, {values, 5}, true, fc, fr, {params, 5}, &markers);
    EXPECT_TRUE(file.close());
    return slurp(path);
  };
  EXPECT_EQ(run(1), "             1             2             3             4             5\r\n");
  EXPECT_FALSE(markers.TemplateHasParameters);
  // Run mode 2 uses the PEST marks and mode 6 the UCODE marks; mode 1 writes plain values. A
  // marker fills the same 14 columns as a number, so the engine's fields stay in place.
  EXPECT_EQ(run(2), " # P150      #             2             3             4 # P12       #\r\n");
  EXPECT_TRUE(markers.pest_used[150]);
  EXPECT_TRUE(markers.pest_used[12]);
  EXPECT_EQ(run(6), "             1             2             3             4 !P12,,,,,,,,!\r\n");
  EXPECT_TRUE(markers.ucode_used[12]);
  // The UCODE marker is 13 characters wide, which is the field of 14 less its leading blank.
  EXPECT_EQ(markers.ucode_width[12], 13);
}

// A layer without markers is written row by row; a template layer cell by
// cell. A template layer whose cells carry no parameter must read the same,
// for values of every magnitude and sign and for every row length.
TEST_F(WriterHelpers, RowsWithoutMarkersReadAsTheCellByCellLayout) {
  // A fixed seed gives the same values in every run, so a failure can be repeated. The column
  // counts lie on both sides of the break at 20.
  std::mt19937 gen(5);
  for (int ncol : {1, 19, 20, 21, 57}) {
    const int nrow = 3;
    std::vector<float> values, params(static_cast<size_t>(ncol * nrow), 0.0f);
    while (values.size() < params.size()) {
      // Random bits taken as a float cover the whole range of exponents and signs, including
      // infinities and NaN.
      const std::uint32_t bits = gen();
      float x;
      std::memcpy(&x, &bits, sizeof x);
      // Every fifth value is a small integer divided by a power of two, because random bits seldom
      // give short decimals.
      if (values.size() % 5 == 0) x = std::ldexp(static_cast<float>(gen() % 2000) - 1000.0f, -static_cast<int>(gen() % 12));
      values.push_back(x);
    }
    aq::TemplateParameters markers;
    auto run = [&](bool templated) {
      auto path = dir.path() / "rows.txt";
      EngineFile file(path);
      WriterState state;
      // Run mode 2 would write markers, so the two runs differ only in the templated flag; the
      // parameters are all 0 and none may appear.
      state.RunMode = 2;
      int fc = 0, fr = 0;
      aq::Print_Layer_Free(file, state, ncol, nrow, {values, ncol}, templated, fc, fr, {params, ncol}, &markers);
      EXPECT_TRUE(file.close());
      return slurp(path);
    };
    EXPECT_EQ(run(false), run(true)) << ncol;
  }
}

// begin() sets the caption and the meter to 0. Each printed layer of one row is a step: 1 of 3
// gives 33 and 2 of 3 gives 66, cut and not rounded.
TEST_F(WriterHelpers, ProgressMovesTheMeterOfTheRunDialog) {
  Recorder dialog;
  aq::Set_Run_Progress(1, &dialog);
  std::vector<float> v{1};
  EngineFile file(dir.path() / "p.txt");
  WriterState state;
  state.RunMode = 1;
  state.begin("Generating the Basic Package File");
  state.ProgressTotal = 3;
  // Four steps against a total of 3 show that the meter is held at 100.
  for (int i = 0; i < 4; ++i) {
    int fc = 0, fr = 0;
    aq::Print_Layer_Free(file, state, 1, 1, {v, 1}, false, fc, fr);
  }
  // A total of 0 must not lead to a division; the meter shows 100.
  state.ProgressTotal = 0;
  state.step();
  // The dialog is a local object held by pointer, so it has to be taken out before the test ends.
  aq::Set_Run_Progress(1, nullptr);
  EXPECT_EQ(dialog.captions, std::vector<std::string>{"Generating the Basic Package File"});
  EXPECT_EQ(dialog.meter, (std::vector<float>{0, 33, 66, 100, 100, 100}));
}

// A folder that does not exist makes the open fail. Text can still be added without harm, and the
// failure is reported by close() and error(), so writers must look at the result of close().
TEST_F(WriterHelpers, AFileThatCannotBeWrittenSaysSo) {
  EngineFile file(dir.path() / "no such folder" / "bas.dat");
  file.text() = "x";
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(file.close());
  EXPECT_NE(file.error().find("cannot be written"), std::string::npos);
}

TEST_F(WriterHelpers, NumbersIgnoreADecimalCommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the string that the pointer
  // refers to.
  std::string saved = old ? old : "C";
  bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  std::string text = layer_text(8, 3, 1, true);
  // The old locale is restored before the skip, which leaves the test at once and would otherwise
  // pass the changed locale on to later tests.
  std::setlocale(LC_ALL, saved.c_str());
  if (!switched) GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(text, "       0     0.5       1\r\n");
}

TEST(CountActivePeriods, NumbersActivePeriodsAndLeavesTheOthers) {
  aq::TimeTable t;
  aq::Reset_Time_Table(t);
  // Clearing the whole array first leaves exactly periods 1, 2 and 5 active, so their numbers 1, 2
  // and 3 differ from their positions.
  t.PERIOD_ACTIVE.fill(0);
  for (int p : {1, 2, 5}) {
    t.PERIOD_ACTIVE[static_cast<size_t>(p)] = -1;
    t.PERLEN[static_cast<size_t>(p)] = 10;
    t.NSTP[static_cast<size_t>(p)] = 2.5f;
  }
  // A mark on an inactive period, to show that its index is not touched.
  t.PERIOD_INDEX[3] = 77;
  aq::ActivePeriods a = aq::Count_Active_Periods(t);
  EXPECT_EQ(a.ACTIVE_PERIOD_COUNT, 3);
  EXPECT_EQ(t.PERIOD_INDEX[1], 1);
  EXPECT_EQ(t.PERIOD_INDEX[2], 2);
  EXPECT_EQ(t.PERIOD_INDEX[5], 3);
  EXPECT_EQ(t.PERIOD_INDEX[3], 77);
  EXPECT_EQ(t.TOTAL_TIME, 30);
  // Each running sum is rounded, halves to even: 2.5 -> 2, 4.5 -> 4, 6.5 -> 6.
  EXPECT_EQ(a.TOTAL_STEPS, 6);
  // A total beyond the 32-bit range is held at its limit.
  t.NSTP[1] = t.NSTP[2] = 2e9f;
  EXPECT_EQ(aq::Count_Active_Periods(t).TOTAL_STEPS, 2147483647);
}

// A positive state is the period's own record number, -1 means that an earlier period's data is
// reused, and 0 that there is no data. A chain that ends in a period without a record gives 0 too,
// as period 6 does through period 5.
TEST(PeriodQuestions, DataStateAndEntryCountFollowThePeriodMap) {
  aq::test::FlowModel f(3, 2, 2);
  f.fill(11, 1, 0);            // period 1: record 1, every period maps to 1
  f.fill_period(11, 3, 1, 5);  // period 3: record 2
  f.map_period(11, 4, 3);      // period 4 reuses period 3
  f.map_period(11, 5, 5, 0);   // period 5 points to itself without a record
  f.map_period(11, 6, 5);      // period 6 uses period 5, which has no record
  f.map_period(11, 7, 8);      // a later period: never written by the editor
  const aq::FileContext ctx = f.input().data;
  struct Case {
    int p, state;
  } cases[] = {{1, 1}, {2, -1}, {3, 2}, {4, -1}, {5, 0}, {6, 0}, {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(aq::Get_Period_Data_State(ctx, 11, c.p), c.state) << c.p;
  // The example: map entry itself with record 3.
  f.fill_period(11, 8, 1, 1);
  f.map_period(11, 8, 8, 3);
  EXPECT_EQ(aq::Get_Period_Data_State(ctx, 11, 8), 3);
  // Period 7 still names a later period, now one with data: it has none.
  EXPECT_EQ(aq::Get_Period_Data_State(ctx, 11, 7), 0);
  // A missing file has no data in any period.
  EXPECT_EQ(aq::Get_Period_Data_State(ctx, 12, 1), 0);

  aq::PeriodCellCounts counts = aq::New_Period_Cell_Counts();
  // The 17 is planted, not counted from cells, which shows that the entry count is taken from this
  // table.
  counts[3] = 17;
  aq::DataTypeReader key(ctx, 11);
  std::int32_t count = 0;
  std::int16_t supplier = 0;
  aq::Get_Period_Entry_Count(key, 3, counts, count, supplier);
  EXPECT_EQ(count, 17);
  EXPECT_EQ(supplier, 3);
  // Reuse (period 4) and absence of data (5 and 6) give the same answer here, -1 for both values;
  // Get_Period_Data_State is what tells them apart. The outputs still hold 17 and 3 beforehand, so
  // they must be overwritten.
  for (int p : {4, 5, 6}) {
    aq::Get_Period_Entry_Count(key, p, counts, count, supplier);
    EXPECT_EQ(count, -1) << p;
    EXPECT_EQ(supplier, -1) << p;
  }
}

// A cell counts when its key value is not 0 and its IBOUND value is not 0, so fixed-head cells are
// included. Period 1 has one such cell, and period 2 has 6 + 5 = 11 because one cell of layer 2 is
// inactive.
TEST(PeriodQuestions, CountPackageCellsCountsKeyAndIboundCellsOfOwnPeriods) {
  aq::test::FlowModel f(3, 2, 2);
  f.periods(4);
  f.fill(5, 1, 1);
  f.fill(5, 2, 1);
  f.set_cell(5, 1, 1, 1, 1, -1);  // a fixed-head cell counts
  f.set_cell(5, 1, 2, 3, 2, 0);   // an inactive cell never does
  f.fill(11, 1, 0);
  f.set_cell(11, 1, 1, 1, 1, 100);
  f.set_cell(11, 1, 2, 3, 2, 100);  // inactive
  f.fill_period(11, 2, 1, 1);       // 6 cells in layer 1
  f.fill_period(11, 2, 2, 1);       // 5 active cells in layer 2
  f.map_period(11, 3, 2);           // period 3 reuses period 2
  f.fill_period(11, 4, 1, 0);       // own record, no cell
  f.fill_period(11, 4, 2, 0);
  const aq::FileContext ctx = f.input().data;
  aq::DataTypeReader key(ctx, 11), ibound(ctx, 5);
  aq::PeriodCellCounts counts = aq::New_Period_Cell_Counts();
  counts[3] = 99;  // entries of periods without own data are kept
  std::vector<float> data(f.cells()), bound(f.cells());
  // The maximum goes in as well as out: 5 is raised to 11, the largest count of a period. This
  // lets a caller carry one maximum through several calls.
  std::int32_t maximum = 5;
  EXPECT_TRUE(aq::Count_Package_Cells(key, ibound, 4, 2, maximum, counts, data, bound).ok);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 11);
  EXPECT_EQ(counts[3], 99);
  EXPECT_EQ(counts[4], 0);
  EXPECT_EQ(maximum, 11);
  std::int32_t higher = 50;
  aq::Count_Package_Cells(key, ibound, 4, 2, higher, counts, data, bound);
  EXPECT_EQ(higher, 50);  // never lowered
}

}  // namespace
