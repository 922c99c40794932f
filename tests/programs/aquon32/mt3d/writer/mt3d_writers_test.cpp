/*
 * Runs the writers of the MT3D input files on very small models and compares the files, mostly as
 * whole texts, with what is expected. A test turns packages on through menu cells, fills data
 * arrays by their code, wraps the model in a TransportInput and calls a writer, which leaves its
 * file in the model's folder. The later tests cover the response and batch texts and the driver,
 * where a run table and a set of flags decide which files are written. Cases of one loop share a
 * model, so their order can matter.
 */
#include "aquon32/mt3d/writer/mt3d_writers.h"

#include <gtest/gtest.h>

#include "aquon32/core/data_type_codes.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

namespace fs = std::filesystem;
using aq::test::FlowModel;

// Expected lines end in CR LF on every platform, so the comparisons cover the line ends too.
std::string L(const std::string& line) { return line + "\r\n"; }
std::string lines(std::initializer_list<std::string> all) {
  std::string text;
  for (const std::string& l : all) text += L(l);
  return text;
}
// An array control record of LOCAT 100 (IPRN -1: the model echoes nothing).
std::string control(int count, const std::string& label, const char* format = "G14.0") {
  // The format is right-aligned in 20 characters: (2G14.0) has 8 and gets 12 blanks before it. It
  // must not be longer than 20, as the unsigned subtraction would wrap around.
  std::string f = "(" + std::to_string(count) + format + ")";
  return "       100         1" + std::string(20 - f.size(), ' ') + f + "        -1  " + label;
}

// Models of 2 columns and 1 row, of one layer (m) and of two (two), each of
// one stress period and with all menus cleared.
class Mt3dFiles : public ::testing::Test {
 protected:
  // Also called by hand between the cases of the sink and source test, to drop the menu cells the
  // case before turned on.
  void SetUp() override {
    for (FlowModel* model : {&m, &two}) {
      for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 15; ++j) model->model.Record.MenuState(i, j) = 0;
      model->periods(1);
    }
  }
  aq::TransportInput input(FlowModel& model) {
    // The FlowInput lives on the heap and is owned by the fixture, so it keeps its address when a
    // later call makes the vector grow.
    flows.push_back(std::make_unique<aq::FlowInput>(model.input()));
    return {*flows.back(), species, dispersion, 0, 3};
  }
  aq::TransportInput input() { return input(m); }
  aq::MenuState& menu() { return m.model.Record.MenuState; }
  // Turns items on in the menu of m; tests on the two-layer model set the menu of that model
  // themselves.
  void on(std::initializer_list<aq::MenuCell> cells) {
    for (aq::MenuCell c : cells) menu()(c.i, c.j) = 2;
  }

  FlowModel m{2, 1, 1};
  FlowModel two{2, 1, 2};
  std::vector<std::unique_ptr<aq::FlowInput>> flows;
  aq::SpeciesTable species;
  aq::DispersionTable dispersion;
};

TEST_F(Mt3dFiles, BasicTransportFileOfATwoLayerModel) {
  aq::MenuState& mm = two.model.Record.MenuState;
  // These cells stand for advection, sink and source mixing (through IBOUND) and the second
  // reaction file. Dispersion stays off, which gives the package line T F T T.
  for (aq::MenuCell c : {aq::MenuCell{13, 12}, aq::cells::Ibound, aq::MenuCell{13, 15}}) mm(c.i, c.j) = 2;
  two.layers.LAYCON[1] = 5;  // written as 1
  two.layers.LAYCON[2] = 3;
  // Code 3 is the top and code 4 the bottom of a layer. The file holds the top of layer 1 and then
  // thicknesses: 10 - 4 = 6 for layer 1 and 4 - 0 = 4 for layer 2.
  two.fill(3, 1, 10.0f);
  two.fill(4, 1, 4.0f);
  two.fill(3, 2, 4.0f);
  two.fill(4, 2, 0.0f);
  two.fill(6, 1, 0.25f);
  two.fill(6, 2, 0.25f);
  two.fill(40, 1, 1.0f);
  // The arguments after the code are period, layer, column, row and value, so this is column 2 of
  // row 1. Layer 2 is not filled and comes out as zeros.
  two.set_cell(40, 1, 1, 2, 1, -1.0f);
  two.fill(41, 1, 5.0f);  // layer 2 has no starting concentration: zeros
  two.model.OPTIONS.CINACT = -999.0f;
  two.model.OPTIONS.THKMIN = 0.01f;
  two.model.OPTIONS.NPRMAS = 10;
  // The 5 is written as 1, while the two save switches below end the same record as the letters T
  // and F.
  two.model.OutputControl.IFMTCN = 5;
  two.model.OutputControl.SAVUCN = 1;
  two.model.OutputControl.SAVCBM = 0;
  two.times.TSMULT[1] = 1.2f;
  two.times.MXSTRN[1] = 50;
  ASSERT_TRUE(aq::Write_MT3D_BTN(input(two)).ok);
  EXPECT_EQ(two.file("mtbtn1.dat"),
            lines({"Test model" + std::string(70, ' '), std::string(52, ' '),
                   "         2         1         2         1", "   T   L   M", " T F T T", " 1 3",
                   control(2, "A7. DELR(NCOL)"), "           100           100", control(1, "A8. DELC(NROW)"),
                   "            50", control(2, "A9. HTOP(NCOL,NROW); Top of the first layer"),
                   "            10            10", control(2, "A10. Thickness of layer  1"),
                   "             6             6", control(2, "A10. Thickness of layer  2"),
                   "             4             4", control(2, "A11. Effective porosity of layer 1"),
                   "           .25           .25", control(2, "A11. Effective porosity of layer 2"),
                   "           .25           .25", control(2, "A12. ICBUND matrix of Layer 1", "I3"), "  1 -1",
                   control(2, "A12. ICBUND matrix of Layer 2", "I3"), "  0  0",
                   control(2, "A13. Starting concentration in layer  1"), "             5             5",
                   control(2, "A13. Starting concentration in layer  2"), "             0             0",
                   "      -999       .01", "         1         0         0         0         T         F",
                   "         0", "         0         1", "         T        10", "        10         1       1.2",
                   "         0        50"}));
}

// Each file of the packages other than the basic transport and the sink and
// source mixing, with the case that shows its layout.
TEST_F(Mt3dFiles, AdvectionDispersionAndReactionFiles) {
  // The cases run in order on one model, and what a setup changes stays for those after it. The
  // second advection case sets just MIXELM to 0 and still expects .75 and 12500 in its single
  // line; the Freundlich case reuses the arrays of the linear case before it.
  struct Case {
    const char* file;
    std::function<void()> setup;
    aq::WriteResult (*writer)(const aq::TransportInput&);
    std::string expected;
  };
  const Case cases[] = {
      {"mtadv1.dat",
       [&] {
         // MXPART is held as a single but read as an integer.
         m.model.MT3DADV1 = {3, 0, 0.75f, 12500.0f, 3, 0.5f, 1e-5f, 2, 0, 15, 0, 15, 1.0f, 1, 0, 15, 1e-4f};
       },
       aq::Write_MT3D_ADV,
       lines({"         3       .75     12500", "         3        .5",
              "     1E-05         2         0        15         0        15         1",
              "         1         0        15", "     .0001"})},
      {"mtadv1.dat", [&] { m.model.MT3DADV1.MIXELM = 0; }, aq::Write_MT3D_ADV,
       lines({"         0       .75     12500"})},
      {"mtdsp1.dat",
       [&] {
         m.fill(53, 1, 10.0f);
         // One value per layer, so the control record counts 1 here and not the 2 columns. These
         // vectors keep the leading zero (0.1), whereas layer arrays drop it (.25).
         dispersion.TRPT[1] = 0.1f;
         dispersion.TRPV[1] = 0.01f;
       },
       aq::Write_MT3D_DSP,
       lines({control(2, "C1. Longitudinal dispersivity of layer  1"), "            10            10",
              control(1, "C2. TRPT=(horizontal transverse dispersivity) / (Longitudinal dispersivity)"),
              "           0.1",
              control(1, "C3. TRPV=(vertical transverse dispersivity) / (Longitudinal dispersivity)"),
              "          0.01", control(1, "C4. effective molecular diffusion coefficient [L^2/T]"),
              "             0"})},
      // No sorption, first-order decay: only the two rate vectors.
      {"mtrct1.dat",
       [&] {
         aq::ReactionFile r;
         r.SorptionType = 0;
         r.ReactionSwitch = 1;
         // Given a value to show that it is left out: with sorption type 0 no bulk density is
         // written.
         r.RHOB[1] = 1700.0f;
         r.RC1[1] = 0.01f;
         r.RC2[1] = 0.02f;
         // The writer takes these values from model.che in the model's folder; the next case
         // deletes that file to get the defaults. A failed ASSERT here leaves just the lambda, not
         // the test.
         ASSERT_EQ(aq::Write_Reaction_File(r, 1, m.dir.path() / "model.che"), "");
       },
       aq::Write_MT3D_RCT,
       lines({"         0         1", control(1, "E5. First-order rate constant for the dissolved phase"),
              "          0.01", control(1, "RC2. First-order rate constant for the sorbed phase"), "          0.02"})},
      // A model without a reaction file: linear sorption and decay, zeros.
      {"mtrct1.dat", [&] { fs::remove(m.dir.path() / "model.che"); }, aq::Write_MT3D_RCT,
       lines({"         1         1",
              control(1, "E2. bulk density of the porous medium in the aquifer [M/L^3]"), "             0",
              control(1, "E3. For linear sorption, distribution coefficient"), "             0",
              control(1, "E4. For linear sorption, this array is not used"), "             0",
              control(1, "E5. First-order rate constant for the dissolved phase"), "             0",
              control(1, "RC2. First-order rate constant for the sorbed phase"), "             0"})},
      // Linear sorption without reaction: the fields 0 and 2, no rate arrays.
      {"mtrct2.dat",
       [&] {
         m.model.MTRCT2 = {1, 0};
         m.fill(91, 1, 1700.0f);
         m.fill(92, 1, 0.5f);
         // Code 94 is the rate constant of the dissolved phase. This case must not write it, as
         // its reaction value is 0; the next case switches reaction on and expects the .01.
         m.fill(94, 1, 0.01f);
       },
       aq::Write_MT3D_RCT2,
       lines({"         1         0         2",
              control(2, "E2. bulk density [M/L^3] of the porous medium in layer 1"), "          1700          1700",
              control(2, "E3. For linear sorption, distribution coefficient in layer 1"),
              "            .5            .5", control(2, "E4. For linear sorption, this array is not used"),
              "             0             0"})},
      // Any reaction value but 0 is written as 1; Freundlich labels carry
      // the layer number.
      {"mtrct2.dat", [&] { m.model.MTRCT2 = {2, -1}; }, aq::Write_MT3D_RCT2,
       lines({"         2         1         2",
              control(2, "E2. bulk density [M/L^3] of the porous medium in layer 1"), "          1700          1700",
              control(2, "E3. Freundlich sorption equilibrium constant in layer 1"), "            .5            .5",
              control(2, "E4. Freundlich exponent (a) in layer 1"), "             0             0",
              control(2, "E5. First-order rate constant for the dissolved phase, layer 1"),
              "           .01           .01",
              control(2, "E5. First-order rate constant for the sorbed phase, layer 1"),
              "             0             0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.substr(0, 40));
    c.setup();
    ASSERT_TRUE(c.writer(input()).ok);
    // Compared inside the loop because several cases write the same file name and the next one
    // replaces it.
    EXPECT_EQ(m.file(c.file), c.expected);
  }
}

TEST_F(Mt3dFiles, SinkSourceFileCountsCandidatesAndWritesConcentrationRecords) {
  // In the expected texts the second line is MXSS, 2000 plus the number of candidate cells: two
  // fixed-head cells give 2002. The line after it is the number of records in the period, which
  // can be smaller.
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string expected;
  };
  const Case cases[] = {
      // Only IBOUND: the fixed-head item is enabled but unchecked; its cells
      // count for MXSS while no record is written.
      {"fixed-head item enabled only",
       [&] {
         on({aq::cells::Ibound});
         // Code 5 is IBOUND, and a negative value makes a fixed-head cell. Both cells of the layer
         // are filled, hence the count of 2.
         m.fill(5, 1, -1.0f);
       },
       lines({" F F F F F F", "      2002", "         0"})},
      // Checked: the cell with concentration 0 counts but is not written.
      {"fixed-head cells checked",
       [&] {
         on({aq::cells::Ibound, {13, 10}});
         m.fill(5, 1, -1.0f);
         m.fill(50, 1, 0.0f);
         // A record lists layer, row, column, concentration and source type, so column 2 of row 1
         // becomes 1 1 2 3.5 1. Column 1 keeps the 0 of the fill and gets no record.
         m.set_cell(50, 1, 1, 2, 1, 3.5f);
       },
       lines({" F F F F F F", "      2002", "         1", "         1         1         2       3.5         1"})},
      // Time-variant cells (IBOUND and their flag non-zero) are written with
      // whatever concentration they carry, and count in both sums.
      {"time-variant specified concentration",
       [&] {
         on({{13, 11}});
         m.fill(5, 1, 1.0f);
         m.fill(54, 1, 0.0f);
         // Code 54 is the flag and 55 the concentration. One flagged cell gives 2001 and one
         // record, written with concentration 0 and type -1.
         m.set_cell(54, 1, 1, 2, 1, 1.0f);
         m.fill(55, 1, 0.0f);
       },
       lines({" F F F F F F", "      2001", "         1", "         1         1         2         0        -1"})},
      // The engine takes every drain and well of the flow link file into
      // its sinks and sources: they count for MXSS without a record.
      {"drains and pumping wells",
       [&] {
         on({aq::cells::Drain, aq::cells::Well});
         // Two drain cells and one pumping well make 3 candidates, so MXSS is 2003.
         m.fill(12, 1, 0.0f);
         m.set_cell(12, 1, 1, 1, 1, 2.0f);
         m.set_cell(12, 1, 1, 2, 1, 2.0f);
         m.fill(11, 1, 0.0f);
         m.set_cell(11, 1, 1, 2, 1, -40.0f);
       },
       lines({" T T F F F F", "      2003", "         0"})},
      // Recharge without its concentration item: use flag 0 and zeros.
      {"recharge item unchecked",
       [&] {
         on({aq::cells::Recharge});
         // The 9 must not reach the file, because the concentration item {13, 8} is off.
         m.fill(48, 1, 9.0f);
       },
       lines({" F F T F F F", "      2000", "         0", control(2, "D4. Concentration of recharge flux"),
              "             0             0", "         0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this call the packages of the previous case would stay on and change the letters and
    // counts of this one.
    SetUp();
    c.setup();
    ASSERT_TRUE(aq::Write_MT3D_SSM(input()).ok);
    EXPECT_EQ(m.file("mtssm1.dat"), c.expected);
  }
}

// Rivers and streams share source type 4, and each layer lists its river
// cells before its stream cells; wells and general-head boundaries follow
// their flow package's cells (non-zero) and their concentration (above 0).
TEST_F(Mt3dFiles, RiverAndStreamCellsShareALayerBlockOfSourceTypeFour) {
  aq::MenuState& mm = two.model.Record.MenuState;
  for (aq::MenuCell c : {aq::cells::River, aq::cells::Stream, aq::cells::Well, aq::MenuCell{13, 5},
                         aq::MenuCell{13, 9}, aq::MenuCell{13, 3}})
    mm(c.i, c.j) = 2;
  for (int layer : {1, 2})
    for (int code : {14, 45, 25, 49, 11, 43}) two.fill(code, layer, 0.0f);
  two.set_cell(14, 1, 1, 2, 1, 5.0f);
  two.set_cell(45, 1, 1, 2, 1, 1.0f);
  // A negative river value counts like a positive one: the test is for non-zero, and this cell
  // yields the last record.
  two.set_cell(14, 1, 2, 1, 1, -5.0f);
  two.set_cell(45, 1, 2, 1, 1, 2.0f);
  two.set_cell(25, 1, 1, 1, 1, 1.0f);
  two.set_cell(49, 1, 1, 1, 1, 7.0f);
  two.set_cell(11, 1, 2, 2, 1, -100.0f);  // a pumping well with a concentration
  two.set_cell(43, 1, 2, 2, 1, 0.5f);
  ASSERT_TRUE(aq::Write_MT3D_SSM(input(two)).ok);
  // The order of packages goes before the order of layers: the well of layer 2 comes first, then
  // the river and stream cells of layer 1, then the river cell of layer 2.
  EXPECT_EQ(two.file("mtssm1.dat"),
            lines({" T F F F T F", "      2004", "         4",
                   "         2         1         2        .5         2",
                   "         1         1         2         1         4",
                   "         1         1         1         7         4",
                   "         2         1         1         2         4"}));
}

TEST_F(Mt3dFiles, RechargeConcentrationsOfAPeriodOrTheEngineKeepsTheLast) {
  m.periods(2);
  on({aq::cells::Recharge, {13, 8}});
  m.fill(48, 1, 3.0f);  // period 2 has no data of its own
  ASSERT_TRUE(aq::Write_MT3D_SSM(input()).ok);
  const auto got = m.lines("mtssm1.dat");
  // Period 1 takes a use flag, a control record, the array and a record count; period 2 takes just
  // the flag and the count. With the two header lines that makes eight.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2], "         1");
  EXPECT_EQ(got[4], "             3             3");
  EXPECT_EQ(got[5], "         0");
  // -1 tells the engine to go on with the array of period 1, so none is written for period 2.
  EXPECT_EQ(got[6], "        -1");
  EXPECT_EQ(got[7], "         0");
}

TEST_F(Mt3dFiles, ResponseListsThePackagesInTheEngineOrder) {
  // With the menus cleared, the listing, the basic transport file, the flow link file and the
  // closing N remain.
  EXPECT_EQ(aq::Mt3d_Response_Text(menu()), lines({"OUTPUT.MT3", "mtbtn1.dat", "mt3d.flo", "N"}));
  // IBOUND is turned on last, yet its mtssm1.dat is expected between the dispersion and reaction
  // files: the list follows the engine and not the order of switching.
  on({{13, 12}, {13, 13}, {13, 14}, {13, 15}, aq::cells::Ibound});
  EXPECT_EQ(aq::Mt3d_Response_Text(menu()),
            lines({"OUTPUT.MT3", "mtbtn1.dat", "mtadv1.dat", "mtdsp1.dat", "mtssm1.dat", "mtrct1.dat", "mtrct2.dat",
                   "mt3d.flo", "N"}));
}

TEST_F(Mt3dFiles, BatchFileLines) {
  // The flagfile is copied before the engine starts and deleted once it returns, so it exists
  // while the engine runs. The response file reaches the engine through its standard input.
  EXPECT_EQ(aq::Transport_Batch_Text(aq::Mt3d_Engine(), "model.aq5", "/opt/mt3d/mt3d", "/data/Run One"),
            lines({"@COPY model.aq5 flagfile>NUL", "/opt/mt3d/mt3d<mt3dfile", "@DEL flagfile>NUL", "@ECHO.",
                   "@ECHO ------------ AQUON Message -------------",
                   "@ECHO MT3D run is complete. See the following file for full run details",
                   "@ECHO /data/Run One/OUTPUT.MT3", "@ECHO.", "@ECHO In case of difficulties:",
                   "@ECHO 1. Check the version, path and file name of the MT3D program.",
                   "@ECHO 2. Regenerate all input files and run MT3D again.",
                   "@ECHO 3. Make sure that the packages used in your model are also supported by your",
                   "@ECHO    MT3D and modflow program. To find out which packages are included in",
                   "@ECHO    MT3D or Modflow, consult your program documentations.",
                   "@ECHO --------- End of AQUON Message ---------", "@PAUSE"}));
}

TEST_F(Mt3dFiles, TheDriverWritesTheRunFilesAndOnlyTheTickedPackages) {
  on({{13, 12}, {13, 14}});
  aq::TransportRunTable table;
  aq::AsciiFileFlags flags;
  // -1 marks the basic transport file as already generated, so its row is loaded with Generate 0,
  // while the advection file with its cleared flag gets -1.
  flags.MTBTN1 = -1;
  aq::Load_Mt3d_Run_Table(table, flags, menu(), m.dir.path());
  // The basic transport file plus the two packages turned on above; the rows count from 1.
  ASSERT_EQ(table.InputFileCount, 3);
  EXPECT_EQ(table.InputFileTable[2].Description, "Advection Package");
  EXPECT_EQ(table.InputFileTable[3].Description, "Chemical Reaction Package");
  EXPECT_EQ(table.InputFileTable[1].Generate, 0);
  EXPECT_EQ(table.InputFileTable[2].Generate, -1);
  // Unticks the reaction file, so the run must neither write it nor set its flag.
  table.InputFileTable[3].Generate = 0;
  // The program folder is elsewhere: LASTFILE still goes beside the model.
  const fs::path elsewhere = fs::current_path();
  ASSERT_TRUE(aq::Generate_MT3D_Files(input(), table, flags, "").ok);
  EXPECT_FALSE(fs::exists(elsewhere / "LASTFILE"));
  EXPECT_EQ(m.file("LASTFILE"), lines({"mt3d.ucn", "RERUN.UCN", " 2 ", " 1 ", " 1 "}));
  // The response file follows the menus and not the ticks: it names mtbtn1.dat and mtrct1.dat
  // although this run writes neither.
  EXPECT_EQ(m.file("mt3dfile"), lines({"OUTPUT.MT3", "mtbtn1.dat", "mtadv1.dat", "mtrct1.dat", "mt3d.flo", "N"}));
  EXPECT_FALSE(m.file("mt3d.bat").empty());
  EXPECT_FALSE(fs::exists(m.dir.path() / "mtbtn1.dat"));
  EXPECT_FALSE(fs::exists(m.dir.path() / "mtrct1.dat"));
  // Writing a file sets its flag to -1, so a later load of the table would leave it unticked.
  EXPECT_EQ(flags.MTADV1, -1);
  EXPECT_EQ(flags.MTRCT1, 0);
  // A file that cannot be written stops the run and keeps its flag cleared.
  table.InputFileTable[3].Generate = -1;
  // A folder of the same name keeps the file from being opened for writing. It can be created
  // because the first run left mtrct1.dat out.
  fs::create_directory(m.dir.path() / "mtrct1.dat");
  EXPECT_FALSE(aq::Generate_MT3D_Files(input(), table, flags, "").ok);
  EXPECT_EQ(flags.MTRCT1, 0);
}

}  // namespace
