/*
 * Tests the readers of binary heads, drawdowns and cell-by-cell flows against small files written
 * for each test. The values in most files encode cell, step and period, so a read from the wrong
 * place shows up as a wrong number. The low-level readers are checked first, then the loaders that
 * fill Track from its file paths and set its loaded flags. Messages collect in shown_, which is
 * cleared before a check that compares the exact list. The file-writing helpers take their grid
 * size from ncol_, nrow_ and nlay_, so these must be set before a file is written.
 */
#include "aqtrak32/tracking/flow_readers.h"

#include <gtest/gtest.h>

#include "aquon32/results/result_file.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

// Keeps two sizes in step: the fixture's counts, which shape the files written, and Track's record
// and arrays, which receive what is read.
class FlowReadersTest : public TrackFixture {
 protected:
  // A 3 x 2 x 2 grid in the model record and arrays.
  void SetUp() override {
    TrackFixture::SetUp();
    ncol_ = 3;
    nrow_ = 2;
    nlay_ = 2;
    size_track(3, 2, 2);
  }
  // A test that needs another grid calls this before it writes files or fills arrays, because the
  // cell arrays are allocated anew for the new counts.
  void size_track(int nc, int nr, int nl) {
    ncol_ = nc;
    nrow_ = nr;
    nlay_ = nl;
    Track.Record.NCOL = std::int16_t(nc);
    Track.Record.NROW = std::int16_t(nr);
    Track.Record.NLAY = std::int16_t(nl);
    Allocate_Cell_Arrays(Track);
  }
  // Packs the position into one number: cell (3, 2, 2) of step 2, period 1 gives 1000 + 200 + 20 +
  // 3 + 1 = 1224. In the 3 x 2 x 2 grid the half steps for the row keep all cells of a step apart.
  static float cell_value(int j, int i, int k, int kstp, int kper) {
    return float(1000 * kper + 100 * kstp + 10 * k + j) + 0.5f * float(i);
  }
};

TEST_F(FlowReadersTest, EveryRecordLayoutIsDetectedAndRead) {
  for (int layout : {0, 1, 2}) {
    const std::string tag = std::to_string(layout);
    const auto h = heads("h" + tag, layout, {{1, 1}, {2, 1}}, cell_value);
    // The label is padded on the left to 16 characters, the fixed width of a MODFLOW record label.
    const auto d = heads("d" + tag, layout, {{1, 1}}, cell_value, "        DRAWDOWN");
    const auto b = budget("b" + tag, layout, {{1, 1}, {2, 1}}, {"FLOW RIGHT FACE", "FLOW FRONT FACE"}, cell_value);
    EXPECT_EQ(Detect_Head_Layout(h), layout);
    EXPECT_EQ(Detect_Drawdown_Layout(d), layout);
    EXPECT_EQ(Detect_Budget_Layout(b), layout);

    std::vector<float> layer(6);
    // The arguments start with step, period and layer. The last one picks the word used in
    // messages, 1 for Head and 2 for Drawdown. Step 2 is the second one in the file, so the reader
    // has to get past the layers of step 1.
    ASSERT_TRUE(Read_Result_Layer(2, 1, 2, h, 3, 2, layer, true, 1)) << layout;
    // The layer buffer is flat and counts from 0: entry 0 is cell (1, 1) and entry 5 is cell (3,
    // 2).
    EXPECT_FLOAT_EQ(layer[0], cell_value(1, 1, 2, 2, 1));
    EXPECT_FLOAT_EQ(layer[5], cell_value(3, 2, 2, 2, 1));

    CellArray<float> flow;
    ASSERT_TRUE(Read_Cell_Flow_Term(2, 1, "FLOW FRONT FACE", b, 3, 2, 2, flow, true)) << layout;
    EXPECT_FLOAT_EQ(flow(3, 2, 2), cell_value(3, 2, 2, 2, 1));
    EXPECT_FLOAT_EQ(flow(1, 1, 1), cell_value(1, 1, 1, 2, 1));
  }
  EXPECT_TRUE(shown_.texts().empty());
}

TEST_F(FlowReadersTest, FailedReadsSayWhyInTheProgramsWords) {
  // Step 2 of period 1 is left out while later records follow, so the reader must search past step
  // 1 and must not settle for step 3.
  const auto h = heads("heads.dat", 1, {{1, 1}, {3, 1}, {1, 2}}, cell_value);
  const auto b = budget("budget.dat", 1, {{1, 1}, {1, 2}}, {"FLOW RIGHT FACE"}, cell_value);
  // The closing -2 yields a file that the reader refuses for this two-layer grid as a mismatch of
  // dimensions.
  const auto compact = budget("compact.dat", 1, {{1, 1}}, {"FLOW RIGHT FACE"}, cell_value, -2);
  std::vector<float> layer(6);
  CellArray<float> flow;
  struct Case {
    // The read is held back in a function so that it runs after the messages are cleared. The
    // lambdas refer to the local buffers and paths, which outlive them.
    std::function<bool()> read;
    std::string message;
  } cases[] = {
      {[&] { return Read_Result_Layer(2, 1, 1, h, 3, 2, layer, true, 1); },
       "Could not find Head data in layer 1 of time step 2, stress period 1"},
      {[&] { return Read_Result_Layer(1, 1, 1, h, 4, 2, layer, true, 1); },
       "Model dimensions specified in the head file mismatch"},
      {[&] { return Read_Result_Layer(1, 1, 1, dir() / "none", 3, 2, layer, true, 2); },
       "Could not find the Drawdown file " + (dir() / "none").string()},
      {[&] { return Read_Cell_Flow_Term(1, 1, "FLOW LOWER FACE", b, 3, 2, 2, flow, true); },
       "Could not find the budget data of time step 1, stress period 1"},
      {[&] { return Read_Cell_Flow_Term(1, 1, "FLOW RIGHT FACE", compact, 3, 2, 2, flow, true); },
       "Model dimensions specified in the budget file mismatch"},
      {[&] { return Read_Cell_Flow_Term(1, 1, "FLOW RIGHT FACE", h, 3, 2, 2, flow, true); },
       "The cell-by-cell flow term file " + h.string() + " is saved in an unsupported binary format."},
  };
  for (const Case& c : cases) {
    shown_.clear();
    EXPECT_FALSE(c.read());
    // Comparing the whole list also proves that a failure is reported once, not by several layers
    // of the reader in turn.
    EXPECT_EQ(shown_.texts(), std::vector<std::string>{c.message});
  }
  // Quiet reads fail alike without a word; a term not found is all zero.
  shown_.clear();
  flow.resize(3, 2, 2);
  // Filled with 7 first, so that the zeros checked below can only come from the failed read.
  flow.fill(7);
  EXPECT_FALSE(Read_Cell_Flow_Term(1, 1, "FLOW LOWER FACE", b, 3, 2, 2, flow, false));
  EXPECT_TRUE(shown_.texts().empty());
  for (float v : flow.values) EXPECT_EQ(v, 0.0f);
}

TEST_F(FlowReadersTest, TermsReadThroughOneOpenFileAnswerAsFreshOpenings) {
  size_track(4, 5, 3);
  for (int layout : {0, 1, 2}) {
    const std::string tag = std::to_string(layout);
    const auto b = budget("b" + tag, layout, {{1, 1}, {2, 1}}, {"FLOW RIGHT FACE", "FLOW FRONT FACE"}, cell_value);
    // One handle serves all reads of one budget file and starts out unopened. It lives inside the
    // layout loop because each layout has its own file.
    aq::ResultFile open;
    // The order runs against the file: the second term comes before the first and step 2 before
    // step 1. A shared file left standing after one read must still find records that lie earlier.
    for (const char* label : {"FLOW FRONT FACE", "FLOW RIGHT FACE", "FLOW LOWER FACE"})
      for (int kstp : {2, 1}) {
        CellArray<float> fresh, shared;
        shown_.clear();
        const bool fresh_ok = Read_Cell_Flow_Term(kstp, 1, label, b, 4, 5, 3, fresh, true);
        const std::vector<std::string> fresh_texts = shown_.texts();
        shown_.clear();
        // Only the last argument differs from the fresh read, so result, messages and values must
        // all agree.
        EXPECT_EQ(Read_Cell_Flow_Term(kstp, 1, label, b, 4, 5, 3, shared, true, &open), fresh_ok) << layout << label;
        EXPECT_EQ(shown_.texts(), fresh_texts) << layout << label << kstp;
        EXPECT_EQ(shared.values, fresh.values) << layout << label << kstp;
        // The file holds the lower face in no step; the others in both.
        EXPECT_EQ(fresh_ok, std::string(label) != "FLOW LOWER FACE") << layout << label << kstp;
        // Every cell has its own value; row 0 and column 0 stay 0.
        for (int k = 0; k <= 3; ++k)
          for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 4; ++j) {
              // A term that is not found must still leave an array of full size, filled with
              // zeros, or the lookups in this loop would have nothing to index.
              const float want = fresh_ok && i > 0 && j > 0 && k > 0 ? cell_value(j, i, k, kstp, 1) : 0.0f;
              ASSERT_EQ(shared(j, i, k), want) << layout << label << kstp << " " << j << i << k;
            }
      }
  }
  shown_.clear();
  // A file of no known layout, opened quietly as unframed, is still refused
  // with its message by a read that reports.
  const auto h = heads("heads.dat", 1, {{1, 1}}, cell_value);
  aq::ResultFile open;
  CellArray<float> flow;
  // The result is not looked at here. The call is made for what it leaves in the shared handle,
  // which the reporting read below then has to cope with.
  Read_Cell_Flow_Term(1, 1, "FLOW RIGHT FACE", h, 4, 5, 3, flow, false, &open);
  EXPECT_TRUE(shown_.texts().empty());
  EXPECT_FALSE(Read_Cell_Flow_Term(1, 1, "FLOW RIGHT FACE", h, 4, 5, 3, flow, true, &open));
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"The cell-by-cell flow term file " + h.string() +
                                                     " is saved in an unsupported binary format."});
}

TEST_F(FlowReadersTest, HeadsSwitchCellsOnAndOff) {
  Track.Settings.HNOFLO = -999;
  Track.Settings.HDRY = -888;
  // Layer 1, row 1: cells start as 0, 1, -1; row 2: -1, 0, 1.
  const std::int16_t start[2][3] = {{0, 1, -1}, {-1, 0, 1}};
  // -999 and -888 are the no-flow and dry markers set above, and 2e25 is too large to be a head,
  // while 1e25 still counts as one. A cell with a valid head that starts at 0 becomes 1, and a
  // cell without one becomes 0 even if it started at -1.
  const float head[2][3] = {{5, -999, 2e25f}, {-888, 1e25f, 3}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) Track.IBOUND(j, i, 1) = start[i - 1][j - 1];
  Track.HeadFilePath = heads("heads.dat", 0, {{1, 1}}, [&](int j, int i, int k, int, int) {
    return k == 1 ? head[i - 1][j - 1] : 1.0f;
  });
  Load_Heads(Track, true);
  EXPECT_TRUE(Track.HeadsLoaded);
  const std::int16_t expected[2][3] = {{1, 0, 0}, {0, 1, 1}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(Track.IBOUND(j, i, 1), expected[i - 1][j - 1]) << j << "," << i;
      // The heads are stored as read, markers included; only IBOUND tells which of them are
      // usable.
      EXPECT_FLOAT_EQ(Track.HEAD(j, i, 1), head[i - 1][j - 1]);
    }
  EXPECT_EQ(Track.IBOUND(2, 2, 2), 1);

  // A file that ends after layer 1: layer 1 is taken, the heads are not loaded.
  nlay_ = 1;
  Track.HeadFilePath = heads("short.dat", 0, {{1, 1}}, [](int, int, int, int, int) { return 7.0f; });
  nlay_ = 2;
  Load_Heads(Track, false);
  // The flag was true after the first load, so a failed load has to take it back.
  EXPECT_FALSE(Track.HeadsLoaded);
  EXPECT_FLOAT_EQ(Track.HEAD(1, 1, 1), 7);
  // Layer 2 still holds the 1.0 of the first load.
  EXPECT_FLOAT_EQ(Track.HEAD(1, 1, 2), 1);

  // A missing file says what to do: run MODFLOW, from aq5 for a model of
  // its own, on the name file for an imported one.
  Track.HeadFilePath = dir() / "missing.dat";
  Load_Heads(Track, true);
  EXPECT_FALSE(Track.HeadsLoaded);
  EXPECT_EQ(shown_.texts().back(), "Could not find the head file: " + Track.HeadFilePath.string() +
                                       "\r\nRun MODFLOW on the model first: in aq5, Models > MODFLOW > Run...");
  // Only the advice in the second line of the message changes for an imported model.
  Track.ImportedModel = true;
  Load_Heads(Track, true);
  EXPECT_EQ(shown_.texts().back(), "Could not find the head file: " + Track.HeadFilePath.string() +
                                       "\r\nRun MODFLOW with this name file first.");
}

TEST_F(FlowReadersTest, FlowsReadOnlyTheFacesTheGridHas) {
  // With one row and one layer there is no front or lower face to flow through, so a budget file
  // without those terms must load without complaint.
  size_track(3, 1, 1);
  Track.BudgetFilePath = budget("budget.dat", 2, {{1, 1}}, {"FLOW RIGHT FACE", "RECHARGE"}, cell_value);
  // The value 2 makes the recharge term required. The same setting is still in force for the last
  // load, whose file has no such term.
  Track.Record.MenuState(4, 8) = 2;
  // A value no file contains, to show that the array is left alone.
  Track.FLOW_FRONT_FACE.fill(9);
  EXPECT_TRUE(Load_Cell_Flows(Track, true));
  EXPECT_TRUE(Track.FlowsLoaded);
  EXPECT_FLOAT_EQ(Track.FLOW_RIGHT_FACE(2, 1, 1), cell_value(2, 1, 1, 1, 1));
  EXPECT_FLOAT_EQ(Track.RECHARGE_FLOW(3, 1, 1), cell_value(3, 1, 1, 1, 1));
  EXPECT_EQ(Track.FLOW_FRONT_FACE(1, 1, 1), 9.0f);  // not read, kept
  EXPECT_TRUE(shown_.texts().empty());

  // A missing recharge term fails the load; evapotranspiration does not.
  Track.FlowsLoaded = false;
  Track.Record.MenuState(4, 6) = 2;
  EXPECT_TRUE(Load_Cell_Flows(Track, false));
  Track.FlowsLoaded = false;
  Track.BudgetFilePath = budget("b2.dat", 2, {{1, 1}}, {"FLOW RIGHT FACE"}, cell_value);
  EXPECT_FALSE(Load_Cell_Flows(Track, false));
  EXPECT_FALSE(Track.FlowsLoaded);
}

TEST_F(FlowReadersTest, LayerTypesComeFromTheLayerTypeFileOrTheLayerOptions) {
  size_track(1, 1, 3);
  Track.OpenModelPath = model_path();
  Track.LAYCON = {0, 9, 9, 9};
  // The file has two lines for three layers. The third layer keeps the 9 it had before the load.
  write_text(dir() / "Model1.l", "2\r\n5, 3\r\n");
  Load_Layer_Types(Track);
  EXPECT_EQ(Track.LAYCON, (std::vector<std::int16_t>{0, 1, 3, 9}));

  std::vector<char> record(4040, 0);
  record[4] = 5;
  record[6] = 2;
  record[8] = 7;
  // Built from the byte range because the record is full of zero bytes, which would end a plain C
  // string. Model1.l is still in place, so this load also shows that the .layer_type file goes
  // first when both exist.
  write_text(dir() / "Model1.layer_type", std::string(record.begin(), record.end()));
  Load_Layer_Types(Track);
  EXPECT_EQ(Track.LAYCON, (std::vector<std::int16_t>{0, 1, 2, 3}));
  EXPECT_TRUE(shown_.texts().empty());

  // The message is due only when neither file is there, so both have to go.
  std::filesystem::remove(dir() / "Model1.l");
  std::filesystem::remove(dir() / "Model1.layer_type");
  Load_Layer_Types(Track);
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"The layer type file dose not exist!"});
}

}  // namespace
}  // namespace aqtrak::test
