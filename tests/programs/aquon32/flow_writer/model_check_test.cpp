/*
 * Runs the model data check on small models written to a temporary folder and compares its report,
 * CHECK.LIS, with the expected lines word for word. A test builds a model that passes, spoils a
 * few cells, runs the check, then reads the report back and looks at the questions a scripted user
 * interface recorded. The model has to be built first, because the helpers that change it or read
 * its report work on the current one. A second fixture calls one package check directly, without
 * the rest of the report, and looks at its return value and its error and warning flags. In those
 * results -1 stands for true or "go on" and 0 for false or "stop".
 */
#include "aquon32/flow_writer/model_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_cells.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;
using Lines = std::vector<std::string>;
using PackageCheck = std::int16_t (*)(aq::CheckSession&, int, int, std::int16_t&, std::int16_t&);

// These codes select a data file in fill(), put(), cell() and Data_Type_File_Path(). A few codes
// used only once or twice, such as 21, 25 and 51, stand as plain numbers in the tests.
constexpr int kTop = 3, kBot = 4, kIbound = 5, kPorosity = 6, kK = 8, kVk = 9, kHead = 10,
              kSy = 62, kWell = 11, kDrain = 12, kDrainElevation = 13, kRivCond = 14, kStage = 15,
              kBed = 16, kChdFlag = 76, kChdStart = 77, kChdEnd = 78;

// Comes once, before the block of the first layer. The lines are compared exactly, so the blanks
// at the end of some of them and the empty last line belong to the expected text.
const Lines kHeader = {
    "The following data will be checked:",
    "1. Geometrical setup of the model",
    "   Layer thickness",
    "   Top and bottom elevation of the layers",
    "   Starting head at constant head cells",
    "2. Time-independent data (if used)",
    "   Horizontal hydraulic conductivity or Transmissivity: zero or negative values ",
    "   Vertical hydraulic conductivity or Leakance: zero or negative values ",
    "   Storage coefficient, specific storage or specific yield: negative values ",
    "   Effective porosity: zero or negative values ",
    "3. Time-dependent data (if used)",
    "   River package: ",
    "      >Conflicts with constant head cells and inactive cells",
    "      >Elevation of the river bed versus the elevation of the cell bottom",
    "      >Elevation of the river bed versus river stage",
    "   Drain package",
    "      >Conflicts with constant head cells and inactive cells",
    "      >Elevation of the drain versus the elevation of the cell bottom",
    "   General-head boundary package",
    "      >Conflicts with constant head cells and inactive cells",
    "   Streamflow Routing package",
    "      >Conflicts with constant head cells and inactive cells",
    "   Well package",
    "      >Conflicts with constant head cells and inactive cells",
    ""};

// A model of ncol x nrow x nlay whose geometry and parameters pass every
// check: IBOUND 1, layer k from 10 * (nlay - k + 1) down by 10, heads above
// every bottom, conductivities and porosity positive.
class ModelCheck : public ::testing::Test {
 protected:
  // The interface is set for the whole process, so a question asked deep inside the check reaches
  // this script instead of a real dialog.
  void SetUp() override { platform::set_ui(&ui); }
  // ui is a member and goes away with the fixture; clearing the pointer keeps a later test from
  // reaching a destroyed object.
  void TearDown() override { platform::set_ui(nullptr); }

  // Replaces the current model, so a test may call it again in a loop to start afresh. The log and
  // queued answers of ui are not touched by that. With nlay = 2, layer 1 reaches from 20 down to
  // 10, layer 2 from 10 down to 0, and the heads are 21.
  FlowModel& make(int ncol, int nrow, int nlay) {
    f = std::make_unique<FlowModel>(ncol, nrow, nlay);
    aq::MenuState& m = f->model.Record.MenuState;
    // The check needs Top and Bottom marked as entered before it compares elevations; a test that
    // switches Top off gets the "skipped" text instead.
    for (auto c : {cells::Top, cells::Bottom, cells::Porosity}) m(c.i, c.j) = 2;
    // With mode 1 the report has no storage block, so the tests need no storage data unless they
    // change the mode.
    f->model.OPTIONS.SIMULATION_MODE = 1;
    for (int k = 1; k <= nlay; ++k) {
      fill(kIbound, 1, k, 1);
      fill(kTop, 1, k, 10.0f * static_cast<float>(nlay - k + 1));
      fill(kBot, 1, k, 10.0f * static_cast<float>(nlay - k));
      fill(kHead, 1, k, 10.0f * static_cast<float>(nlay) + 1);
      fill(kK, 1, k, 5);
      fill(kVk, 1, k, 1);
      fill(kPorosity, 1, k, 0.2f);
    }
    return *f;
  }
  // A package gets its block under each period only when its menu cell is on; with River alone
  // switched on, the report names no other package.
  void on(aq::MenuCell c) { f->model.Record.MenuState(c.i, c.j) = 2; }
  void off(aq::MenuCell c) { f->model.Record.MenuState(c.i, c.j) = 0; }

  std::size_t cells_per_layer() const {
    return static_cast<std::size_t>(f->model.Record.NCOL) * static_cast<std::size_t>(f->model.Record.NROW);
  }
  // Overwrites the record of one layer in one period with a single value; to change one cell and
  // keep the others, use cell().
  void fill(int code, int period, int layer, float value) {
    std::vector<float> v(cells_per_layer(), value);
    put(code, period, layer, v);
  }
  // The values run row by row: the first NCOL entries are row 1. A failed ASSERT ends only this
  // helper, so the calling test records the failure and goes on.
  void put(int code, int period, int layer, const std::vector<float>& v) {
    aq::FileContext ctx = f->input().data;
    aq::Create_Data_File(ctx, code, 0.0f, aq::Report::Quiet);
    ASSERT_TRUE(aq::Write_Layer_Data(ctx, code, period, layer, v, aq::Report::Quiet).ok);
  }
  // One cell (column, row from 1) of a layer.
  void cell(int code, int period, int layer, int column, int row, float value) {
    aq::FileContext ctx = f->input().data;
    // Creating the file leaves records already in it as they are: the tests depend on the other
    // cells keeping the values that make() or fill() gave them.
    aq::Create_Data_File(ctx, code, 0.0f, aq::Report::Quiet);
    std::vector<float> v(cells_per_layer());
    ASSERT_TRUE(aq::Read_Layer_Data(ctx, code, period, layer, v, 0.0f, aq::Report::Quiet).ok);
    // Columns vary fastest. In a grid of 4 columns, cell (3,1) is at index 2 and cell (2,2) at (2
    // - 1) * 4 + 2 - 1 = 5.
    v[static_cast<std::size_t>((row - 1) * f->model.Record.NCOL + column - 1)] = value;
    put(code, period, layer, v);
  }

  // Option -1 runs the check and 0 switches it off; the last argument is the run mode. The result
  // is -1 when the run may go on and 0 when the user answered No.
  std::int16_t check(std::int16_t option = -1) { return aq::Check_Model_Data(f->input(), option, 1); }
  Lines report() const { return f->lines("CHECK.LIS"); }

  // The lines of the report from the first line equal to `from` up to, not
  // including, the next line that starts with `until` (to the end when empty).
  Lines part(const std::string& from, const std::string& until) const {
    // `from` must match a whole line, `until` only the start of one. The end is tested before the
    // start, so the first line is kept even if it begins with `until`. Without a match the result
    // is empty. Headings repeat for each layer, so a heading such as ">>Effective porosity" finds
    // the block of the first layer that has it.
    Lines all = report(), out;
    bool in = false;
    for (const auto& l : all) {
      if (in && !until.empty() && l.rfind(until, 0) == 0) break;
      if (l == from) in = true;
      if (in) out.push_back(l);
    }
    return out;
  }

  // Holds the message boxes of the whole test so far, not just of the last check(); call
  // ui.clear_log() between runs to count them per run.
  std::vector<platform::UiRecord> questions() const { return ui.logged(platform::UiRecord::Kind::Message); }

  platform::ScriptedUi ui;
  // Null until make() has run.
  std::unique_ptr<FlowModel> f;
};

TEST_F(ModelCheck, SwitchedOffWritesNoReportAndGoesOn) {
  make(2, 2, 1);
  // The top of the only layer is 10, so the thickness would be -10.
  fill(kBot, 1, 1, 20);  // would be an error
  EXPECT_EQ(check(0), -1);
  EXPECT_FALSE(std::filesystem::exists(f->dir.path() / "CHECK.LIS"));
  EXPECT_TRUE(ui.log().empty());
}

TEST_F(ModelCheck, CleanModelReportsEverySuccessLineAndAsksNothing) {
  make(2, 2, 2);
  // Index 2 is layer 2: the layer arrays are used with layer numbers counted from 1.
  f->layers.LAYCON[2] = 5;  // checked as type 1, shown as stored
  on(cells::River);
  fill(kRivCond, 1, 1, 0);
  // Only this cell is a river cell. The stage 19 and bed 15 set below fill the whole layer, but a
  // cell without conductance is not examined. Here the bed lies above the cell bottom at 10 and
  // the stage above the bed, so no river rule applies.
  cell(kRivCond, 1, 1, 1, 1, 3);
  fill(kStage, 1, 1, 19);
  fill(kBed, 1, 1, 15);

  EXPECT_EQ(check(), -1);
  EXPECT_TRUE(questions().empty());
  EXPECT_EQ(ui.beeps(), 0);

  Lines expected = kHeader;
  const std::string dashes(80, '-');
  const Lines geometry = {">>>GEOMETRICAL SETUP",
                          ">>Thickness of layers: ",
                          "  --- OK --- all values are positive.",
                          ">>Top and Bottom elevations:",
                          "  --- OK --- no cut through found.",
                          ">>Starting head of constant head cells:",
                          "  --- OK --- all head values are higher than cell bottom.",
                          "",
                          ">>>TIME-INDEPENDENT DATA:"};
  // The report goes layer by layer, and the periods are listed again inside each layer.
  const Lines period = {"", ">>>TIME-DEPENDENT DATA:", "", ">>Period:  1 ", " >RIV1 Package:", "  --- OK ---"};
  expected.insert(expected.end(), {"", "LAYER: 1   TYPE: 0", dashes});
  expected.insert(expected.end(), geometry.begin(), geometry.end());
  expected.insert(expected.end(), {">>Horizontal Hydraulic conductivity", "  --- OK ---",
                                   ">>Vertical Hydraulic conductivity", "  --- OK ---",
                                   ">>Effective porosity", "  --- OK ---"});
  expected.insert(expected.end(), period.begin(), period.end());
  // The last layer: no horizontal block for its type, no vertical block.
  expected.insert(expected.end(), {"", "LAYER: 2   TYPE: 5", dashes});
  expected.insert(expected.end(), geometry.begin(), geometry.end());
  expected.insert(expected.end(), {">>Effective porosity", "  --- OK ---"});
  // River data were written for layer 1 only, yet layer 2 also gets "OK" and not "not specified":
  // whether a period has data is decided for the period, not for the single layer.
  expected.insert(expected.end(), period.begin(), period.end());
  EXPECT_EQ(report(), expected);
  // An empty line in CR LF text reads "\r\n\r\n", so "\n\n" can turn up only where an empty line
  // lost its CR.
  EXPECT_EQ(f->file("CHECK.LIS").find("\n\n"), std::string::npos) << "lines end with CR LF";
}

TEST_F(ModelCheck, ThicknessListsFiveCellsToALineColumnByColumn) {
  // 4 x 2 cells; all thin; the three inactive ones are (2,2), (3,1), (4,2).
  make(4, 2, 1);
  // Top and bottom are now both 10: a thickness of exactly 0 already counts as an error.
  fill(kBot, 1, 1, 10);
  for (auto [c, r] : {std::pair{2, 2}, {3, 1}, {4, 2}}) cell(kIbound, 1, 1, c, r, 0);
  EXPECT_EQ(check(), -1 /* default answer Yes */);
  // Column by column the active cells are (1,1), (1,2), (2,1), (3,2) and (4,1), exactly five. The
  // fifth ends its line, and the end of the list then adds a line break of its own, which gives
  // the empty line. The three inactive cells leave their line unfilled, so no empty line follows
  // them.
  EXPECT_EQ(part(">>Thickness of layers: ", ">>Top"),
            (Lines{">>Thickness of layers: ",
                   "  Error: The thickness of the following active cell(s) is zero or negative. (COL, ROW, LAYER)",
                   "  (1,1,1)  (1,2,1)  (2,1,1)  (3,2,1)  (4,1,1)",
                   "",
                   "  Warning: The thickness of the following inactive cell(s) is zero or negative (COL, ROW, LAYER) ",
                   "  (2,2,1)  (3,1,1)  (4,2,1)"}));
  ASSERT_EQ(questions().size(), 1u);
  // The run found both an error and a warning, yet asks one question, and the wording for errors
  // wins.
  EXPECT_EQ(questions()[0].text.rfind("Errors were found in the model data. ", 0), 0u);
}

TEST_F(ModelCheck, OnlyActiveThinCellsLeaveAnEmptyLineForTheEmptyList) {
  make(2, 1, 1);
  fill(kBot, 1, 1, 10);
  check();
  Lines p = part(">>Thickness of layers: ", ">>Top");
  // The count is asserted before the lines are indexed. The fifth line is the one that would hold
  // the inactive cells; as there are none, it is empty.
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[2], "  (1,1,1)  (2,1,1)");
  EXPECT_EQ(p[4], "");
}

TEST_F(ModelCheck, CutThroughOfActiveAndInactiveCells) {
  make(2, 1, 2);
  cell(kTop, 1, 2, 1, 1, 12);  // above the bottom of layer 1 (10)
  cell(kTop, 1, 2, 2, 1, 11);
  // The top of 11 is above the bottom of layer 1 as well, but the cell of layer 1 is made inactive
  // next. The cell in layer 2 stays active, so it is the upper cell that decides between error and
  // warning.
  cell(kIbound, 1, 1, 2, 1, 0);
  check();
  EXPECT_EQ(part(">>Top and Bottom elevations:", ">>Starting"),
            (Lines{">>Top and Bottom elevations:",
                   "  Error: The bottom of the following active cells is lower than the top",
                   "         of the underlying cells. (COL, ROW, LAYER)",
                   "  (1,1,1)",
                   "  Waring: The bottom of the following INACTIVE cells is lower than the top",
                   "          of the underlying cells (COL, ROW, LAYER)",
                   "  (2,1,1)",
                   // the success lines of the other rules follow the findings
                   ">>Thickness of layers: ", "  --- OK --- all values are positive."}));
}

// A head equal to the bottom passes, and one just 0.01 below it is reported. Types 1 and 7 make
// that an error, type 2 only a warning. The warning is written without the ">>Starting head"
// heading, so its expected lines begin with the warning itself.
TEST_F(ModelCheck, StartingHeadAtConstantHeadCellsByLayerType) {
  struct Case {
    int laycon;
    float head;  // the bottom is 0
    Lines expected;
  } cases[] = {
      {1, 0.0f,
       {">>Starting head of constant head cells:", "  --- OK --- all head values are higher than cell bottom."}},
      {1, -0.01f,
       {">>Starting head of constant head cells:",
        "  Error: The starting hydraulic head at the following constant head cells",
        "         is lower than the cell bottom: (COL, ROW, LAYER)", "  (1,1,1)"}},
      {7, -0.01f,
       {">>Starting head of constant head cells:",
        "  Error: The starting hydraulic head at the following constant head cells",
        "         is lower than the cell bottom: (COL, ROW, LAYER)", "  (1,1,1)"}},
      {2, -0.01f,
       {"  Warning: The starting hydraulic head at the following constant head cells",
        "           is lower than the cell bottom: (COL, ROW, LAYER)", "  (1,1,1)"}},
  };
  for (const auto& c : cases) {
    make(1, 1, 1);
    f->layers.LAYCON[1] = static_cast<std::int16_t>(c.laycon);
    // A negative IBOUND marks a constant-head cell, the only kind this rule looks at.
    fill(kIbound, 1, 1, -1);
    fill(kHead, 1, 1, c.head);
    // make() renews the model but not ui; without this the count of questions below would include
    // those of earlier cases.
    ui.clear_log();
    check();
    const Lines all = report();
    // The first expected line serves as the search key, so it must be one that the report does not
    // hold earlier.
    auto at = std::find(all.begin(), all.end(), c.expected[0]);
    ASSERT_NE(at, all.end()) << c.laycon << " " << c.head;
    EXPECT_EQ(Lines(at, at + static_cast<long>(c.expected.size())), c.expected) << c.laycon << " " << c.head;
    const bool warning = c.laycon == 2;
    if (c.head < 0) {
      ASSERT_EQ(questions().size(), 1u);
      EXPECT_EQ(questions()[0].text.rfind(warning ? "Some possible minor errors" : "Errors were found", 0), 0u);
    } else {
      EXPECT_TRUE(questions().empty());
    }
  }
}

TEST_F(ModelCheck, QuestionTextAndAnswers) {
  make(1, 1, 1);
  // Mode 2 brings the storage block into the report, and for a layer of type 1 that block is the
  // specific yield.
  f->model.OPTIONS.SIMULATION_MODE = 2;
  f->layers.LAYCON[1] = 1;
  fill(kSy, 1, 1, -0.1f);  // a warning only
  ui.queue_answer(platform::Answer::No);
  // The answer No turns the result into 0, although only a warning was found.
  EXPECT_EQ(check(), 0);
  ASSERT_EQ(questions().size(), 1u);
  // The folder as it is spelled: another letter case is another folder here.
  const std::string folder = f->dir.path().string() + "/";
  const auto q = questions()[0];
  EXPECT_EQ(q.text, "Some possible minor errors were found in the model data.  Detailed information is saved in the file " +
                        folder + "CHECK.LIS\r\n\r\nContinue anyway?");
  EXPECT_EQ(q.title, "Aquiverse");
  EXPECT_EQ(q.icon, platform::Icon::Critical);
  EXPECT_EQ(q.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(q.defaultButton, 1);
  // A beep goes with the question; the clean model above gives neither.
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).at(0).beep, platform::BeepKind::Simple);
  EXPECT_EQ(part(">>Specific yield", ""),
            (Lines{">>Specific yield", "  Warning: The values at the following active cells are negative.", "  (1,1,1)",
                   ">>Effective porosity", "  --- OK ---", "", ">>>TIME-DEPENDENT DATA:", "", ">>Period:  1 "}));

  // The same model is checked again: the finding stays, and only the answer changes the result
  // from 0 to -1.
  ui.queue_answer(platform::Answer::Yes);
  EXPECT_EQ(check(), -1);
}

// The rule for starting heads needs only the bottom, so it still runs when the top is not entered.
// Layer 1 has no constant-head cell and passes; in layer 2 the head of -5 is below the bottom of
// 0, which for type 0 is a warning.
TEST_F(ModelCheck, TopMissingSkipsGeometryButTheStartingHeadRule) {
  make(1, 1, 2);
  off(cells::Top);
  fill(kIbound, 1, 2, -1);
  fill(kHead, 1, 2, -5);
  fill(kBot, 1, 1, 30);  // would be thin and cut through
  check();
  const std::string dashes(80, '-');
  EXPECT_EQ(part("LAYER: 1   TYPE: 0", ">>>TIME-INDEPENDENT"),
            (Lines{"LAYER: 1   TYPE: 0", dashes, ">>>GEOMETRICAL SETUP",
                   "   This check was skipped, because the top or bottom elevation",
                   "   of layers are not specified.",
                   ">>Starting head of constant head cells:",
                   "  --- OK --- all head values are higher than cell bottom.", ""}));
  EXPECT_EQ(part("LAYER: 2   TYPE: 0", ">>>TIME-INDEPENDENT"),
            (Lines{"LAYER: 2   TYPE: 0", dashes, ">>>GEOMETRICAL SETUP",
                   "   This check was skipped, because the top or bottom elevation",
                   "   of layers are not specified.",
                   "  Warning: The starting hydraulic head at the following constant head cells",
                   "           is lower than the cell bottom: (COL, ROW, LAYER)", "  (1,1,2)", ""}));
}

TEST_F(ModelCheck, ParametersAndANoPeriodModel) {
  make(2, 1, 2);
  // Without periods the time-dependent part consists of its heading alone.
  f->times.NPER = 0;
  f->layers.TransmissivityMode[1] = 0;  // transmissivity, never entered: every active cell is 0
  // Vertical leakance is then read from code 51 and not from the conductivity that make() wrote.
  // Only layer 1 needs it, because the last layer gets no vertical block.
  f->layers.LeakanceMode[1] = 0;
  fill(51, 1, 1, 0.5f);
  cell(kPorosity, 1, 2, 2, 1, 0);
  check();
  EXPECT_EQ(part(">>Transmissivity", "LAYER: 2"),
            (Lines{">>Transmissivity", "  Error: The values at the following active cells are zero or negative.",
                   "  (1,1,1)  (2,1,1)", ">>Vertical leakance", "  --- OK ---", ">>Effective porosity",
                   "  --- OK ---", "", ">>>TIME-DEPENDENT DATA:", ""}));
  const Lines all = report();
  // The empty line after this heading in layer 1 is the one that opens the next layer; after the
  // last layer nothing follows.
  EXPECT_EQ(all.back(), ">>>TIME-DEPENDENT DATA:");
  // Counts whole lines, so the zero porosity in layer 2 must be reported once and as the only cell
  // of its list.
  EXPECT_EQ(std::count(all.begin(), all.end(), "  (2,1,2)"), 1);
}

// ------------------------------------------------------- package checks

class PackageChecks : public ModelCheck {
 protected:
  // Runs one package check on layer 1 of period 1; returns its result and
  // the report lines it wrote.
  template <class Check>
  std::pair<std::int16_t, Lines> run(Check check, std::int16_t& error, std::int16_t& warning,
                                     bool topBottom = true) {
    // A file apart from CHECK.LIS, so the lines read back are those of this one check, without
    // headers.
    const auto path = f->dir.path() / "part.lis";
    std::int16_t result = 0;
    {
      // The inner block closes and destroys the file before its lines are read below. The file and
      // the input are declared before the session and so outlive it.
      aq::EngineFile out(path);
      aq::FlowInput in = f->input();
      aq::CheckSession s(in, out);
      // Set by hand, since the package check is called here without Check_Model_Data around it.
      // With 0 the comparisons with the cell bottom are left out.
      s.TopBottomDefined = topBottom ? -1 : 0;
      result = check(s, 1, 1, error, warning);
      EXPECT_TRUE(out.close());
    }
    return {result, f->lines("part.lis")};
  }
};

TEST_F(PackageChecks, ElevationsAndConflictsByTable) {
  // One layer of 3 x 1 cells, bottom 0: cell 1 constant head, cell 2
  // active, cell 3 inactive.
  struct Case {
    const char* name;
    PackageCheck check;
    std::vector<std::pair<int, std::array<float, 3>>> data;  // code, values of cells 1..3
    bool topBottom;
    // The result is -1 when nothing was found and 0 after any finding; error and warning turn to
    // -1 according to the kind of finding.
    std::int16_t result, error, warning;
    Lines expected;
  };
  // The limits differ between packages. With the bottom at 0, a drain or specified head at 0
  // passes and is reported only below it, while a river bed at 0 is reported already, and so is a
  // stage of 5 over a bed of 5. Rates of either sign make a well; only 0 means none. Drain
  // elevations are compared on inactive cells too, so one cell can appear under two warnings,
  // whereas specified heads are examined on active cells only.
  const Case cases[] = {
      {"drain at the bottom", aq::Check_DRN_Cells, {{kDrain, {0, 1, 0}}, {kDrainElevation, {0, 0, 0}}}, true, -1, 0, 0, {}},
      {"drain below the bottom on an inactive cell",
       aq::Check_DRN_Cells,
       {{kDrain, {0, 0, 1}}, {kDrainElevation, {0, 0, -1}}},
       true, 0, 0, -1,
       {"  Warning: The following inactive cells are defined as drain cells (COL, ROW, LAYER)", "  (3,1,1)",
        "  Warning: The drain elevation of the following cells is lower than",
        "           the elevation of the cell bottom. (COL, ROW, LAYER)", "  (3,1,1)"}},
      {"drain below the bottom without elevations", aq::Check_DRN_Cells,
       {{kDrain, {0, 1, 0}}, {kDrainElevation, {0, -1, 0}}}, false, -1, 0, 0, {}},
      {"river stage equal to its bed",
       aq::Check_RIV_Cells,
       {{kRivCond, {0, 1, 0}}, {kStage, {0, 5, 0}}, {kBed, {0, 5, 0}}},
       true, 0, 0, -1,
       {"  Warning: The river stage of the following river cells is lower than",
        "           the elevation of the river bed. (COL, ROW, LAYER)", "  (2,1,1)"}},
      {"river bed at the bottom and on a constant-head cell",
       aq::Check_RIV_Cells,
       {{kRivCond, {1, 1, 0}}, {kStage, {5, 5, 0}}, {kBed, {1, 0, 0}}},
       true, 0, -1, -1,
       {"  Error: The following constant head cells are defined as river cells (COL, ROW, LAYER)", "  (1,1,1)",
        "  Warning: The river bed elevation of the following river cells is lower than",
        "           the elevation of the cell bottom. (COL, ROW, LAYER)", "  (2,1,1)"}},
      {"river bed at the bottom without elevations", aq::Check_RIV_Cells,
       {{kRivCond, {0, 1, 0}}, {kStage, {0, 5, 0}}, {kBed, {0, 0, 0}}}, false, -1, 0, 0, {}},
      {"well of rate 0 is no well", aq::Check_WEL_Cells, {{kWell, {0, -100, 0}}}, true, -1, 0, 0, {}},
      {"wells on constant-head and inactive cells",
       aq::Check_WEL_Cells,
       {{kWell, {-100, 0, 50}}},
       true, 0, -1, -1,
       {"  Error: The following constant head cells are defined as wells (COL, ROW, LAYER)", "  (1,1,1)",
        "  Warning: The following inactive cells are defined as wells (COL, ROW, LAYER)", "  (3,1,1)"}},
      {"GHB on an inactive cell",
       aq::Check_GHB_Cells,
       {{21, {0, 0, 2}}},
       true, 0, 0, -1,
       {"  Warning: The following inactive cells are defined as GHB cells (COL, ROW, LAYER)", "  (3,1,1)"}},
      {"stream on a constant-head cell",
       aq::Check_STR_Cells,
       {{25, {1, 0, 0}}},
       true, 0, -1, 0,
       {"  Error: The following constant head cells are defined as STR1 cells (COL, ROW, LAYER)", "  (1,1,1)"}},
      {"specified head equal to the bottom", aq::Check_CHD_Heads,
       {{kChdFlag, {0, 1, 0}}, {kChdStart, {0, 0, 0}}, {kChdEnd, {0, 0, 0}}}, true, -1, 0, 0, {}},
      {"specified head below the bottom, confined layer: a warning",
       aq::Check_CHD_Heads,
       {{kChdFlag, {0, 1, 0}}, {kChdStart, {0, 2, 0}}, {kChdEnd, {0, -1, 0}}},
       true, 0, 0, -1,
       {"Warning: The specified head values of following time-variant constant head cells ",
        "         are lower than the cell bottom (COL, ROW, LAYER)", "  (2,1,1)"}},
      {"specified head on constant-head and inactive cells not examined", aq::Check_CHD_Heads,
       {{kChdFlag, {1, 0, 1}}, {kChdStart, {-1, 0, -1}}, {kChdEnd, {-1, 0, -1}}}, true, -1, 0, 0, {}},
      {"specified head below the bottom without elevations", aq::Check_CHD_Heads,
       {{kChdFlag, {0, 1, 0}}, {kChdStart, {0, -1, 0}}, {kChdEnd, {0, -1, 0}}}, false, -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    make(3, 1, 1);
    fill(kBot, 1, 1, 0);
    // Each case starts from a new model, so data of an earlier package cannot leak into it; this
    // line sets the constant-head, active and inactive cell that the table counts on.
    put(kIbound, 1, 1, {-1, 1, 0});
    for (const auto& [code, values] : c.data) put(code, 1, 1, {values.begin(), values.end()});
    // The checks receive the flags by reference. Starting from 0 shows that a clean case leaves
    // them alone and that a warning does not set the error flag.
    std::int16_t error = 0, warning = 0;
    auto [result, lines] = run(c.check, error, warning, c.topBottom);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(warning, c.warning) << c.name;
    EXPECT_EQ(lines, c.expected) << c.name;
  }
}

TEST_F(PackageChecks, SpecifiedHeadOfAnUnconfinedLayerIsAnError) {
  make(1, 1, 1);
  f->layers.LAYCON[1] = 3;
  fill(kChdFlag, 1, 1, 1);
  // Only the start head is given, and it is below the bottom of 0. One of the two heads is enough:
  // in the table above it was the end head of -1 with a start of 2.
  fill(kChdStart, 1, 1, -2);
  std::int16_t error = 0, warning = 0;
  auto [result, lines] = run(aq::Check_CHD_Heads, error, warning);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(lines, (Lines{"  Error: The specified head values of following time-variant constant head cells ",
                          "         are lower than the cell bottom (COL, ROW, LAYER)", "  (1,1,1)"}));
}

TEST_F(PackageChecks, ConflictsInTheFirstAndLastColumnsBothReported) {
  make(30, 3, 1);
  cell(kIbound, 1, 1, 1, 2, -1);
  cell(kIbound, 1, 1, 30, 3, 0);
  // Each of the 90 cells has a well, so the two conflicts must be picked out by IBOUND alone, one
  // in the first column and one in the last.
  fill(kWell, 1, 1, 10);
  std::int16_t error = 0, warning = 0;
  auto [result, lines] = run(aq::Check_WEL_Cells, error, warning);
  EXPECT_EQ(lines, (Lines{"  Error: The following constant head cells are defined as wells (COL, ROW, LAYER)",
                          "  (1,2,1)",
                          "  Warning: The following inactive cells are defined as wells (COL, ROW, LAYER)",
                          "  (30,3,1)"}));
}

TEST_F(ModelCheck, PeriodsUseOwnReusedOrMissingData) {
  make(2, 1, 1);
  f->times.NPER = 3;
  on(cells::River);
  on(cells::Well);
  // River: period 1 its own data on an inactive cell, period 2 reuses it,
  // period 3 its own clean data.
  cell(kIbound, 1, 1, 2, 1, 0);
  // The second cell is inactive, so period 1 gives a warning. Period 2 has no record and gets a
  // single line instead of the same warning again.
  put(kRivCond, 1, 1, {0, 1});
  put(kStage, 1, 1, {0, 5});
  put(kBed, 1, 1, {0, 1});
  put(kRivCond, 3, 1, {1, 0});
  put(kStage, 3, 1, {5, 0});
  put(kBed, 3, 1, {1, 0});
  // Wells: the file holds no record for any period.
  put(kWell, 1, 1, {0, 0});
  {
    // Opening for both reading and writing keeps the contents; opening for output alone would
    // empty the file.
    std::fstream w(aq::Data_Type_File_Path(f->dir.path() / "model", kWell),
                   std::ios::in | std::ios::out | std::ios::binary);
    // put() had entered a record for period 1. Zeroing these two bytes takes it away again while
    // the file itself remains, so all three periods count as not specified.
    w.seekp(2000);
    w.write("\0\0", 2);
  }
  check();
  EXPECT_EQ(part(">>Period:  1 ", ""),
            (Lines{">>Period:  1 ", " >RIV1 Package:",
                   "  Warning: The following inactive cells are defined as river cells (COL, ROW, LAYER)",
                   "  (2,1,1)", " >WEL1 Package:", "  Data for this period not specified", "", ">>Period:  2 ",
                   " >RIV1 Package:", "  Data of a previous period will be used.", " >WEL1 Package:",
                   "  Data for this period not specified", "", ">>Period:  3 ", " >RIV1 Package:", "  --- OK ---",
                   " >WEL1 Package:", "  Data for this period not specified"}));
}

}  // namespace

namespace {

// Keeps each call in order, so a test can compare the whole sequence and not just the last state.
struct RecordedProgress : aq::WriterProgress {
  std::vector<std::string> captions;
  std::vector<float> meters;
  void set_caption(const std::string& c) override { captions.push_back(c); }
  void set_meter(float p) override { meters.push_back(p); }
};

TEST_F(ModelCheck, ProgressOncePerLayerInTheDialogOfTheRunMode) {
  make(1, 1, 3);
  RecordedProgress modflow, pest;
  aq::Set_Run_Progress(1, &modflow);
  aq::Set_Run_Progress(2, &pest);
  aq::Check_Model_Data(f->input(), -1, 1);
  EXPECT_EQ(modflow.captions, (std::vector<std::string>{"Checking the model data"}));
  // One step at the start and one after each of the 3 layers: 100/3 and 200/3 are cut to 33 and
  // 66, not rounded.
  EXPECT_EQ(modflow.meters, (std::vector<float>{0, 33, 66, 100}));
  aq::Check_Model_Data(f->input(), -1, 5);  // an MT3DMS run mode shows in the PEST dialog
  EXPECT_EQ(pest.meters.size(), 4u);
  // Both objects are local to this test, so they must be unregistered before it ends, or a later
  // check would call into destroyed objects.
  aq::Set_Run_Progress(1, nullptr);
  aq::Set_Run_Progress(2, nullptr);
}

TEST_F(ModelCheck, DamagedDataFileIsNamedAndTheCheckGoesOn) {
  make(2, 1, 1);
  // Has to come after make(), which writes this file in full.
  std::filesystem::resize_file(aq::Data_Type_File_Path(f->dir.path() / "model", kK), 10);
  EXPECT_EQ(check(), -1);  // default answer Yes
  auto shown = questions();
  // The first message names the file, the second is the usual question at the end: a file that
  // cannot be read does not stop the check.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find(aq::Data_Type_File_Path(f->dir.path() / "model", kK).filename().string()),
            std::string::npos)
      << shown[0].text;
  // The damaged conductivity reads as 0 and is reported.
  EXPECT_EQ(shown[1].text.rfind("Errors were found", 0), 0u);
  // Index 2 is the line of cells, after the heading and the error text.
  EXPECT_EQ(part(">>Horizontal Hydraulic conductivity", ">>Effective")[2], "  (1,1,1)  (2,1,1)");
}

}  // namespace
