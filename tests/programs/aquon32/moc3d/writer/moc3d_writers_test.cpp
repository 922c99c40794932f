/*
 * Checks the text that the MOC3D writers put into the model folder, down to blanks and line ends.
 * A test builds a small FlowModel, may save a changed settings file beside it, runs one writer and
 * then compares lines by index or looks a caption up with index_of. Changes to settings and model
 * have to come before the write, since the writer works from what it finds at that moment. The
 * later tests cover the name file and the batch file, which are tied together by the file startit:
 * one writes it, the other feeds it to the engine.
 */
#include "aquon32/moc3d/writer/moc3d_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

// The numbers of a line of the engine file.
std::vector<float> numbers(const std::string& line) {
  // Extraction stops at the first token that is not a number, so a caption line gives a short or
  // empty vector instead of an error. Blanks are skipped, so a comparison through this helper says
  // nothing about column widths.
  std::istringstream in(line);
  std::vector<float> v;
  float x;
  while (in >> x) v.push_back(x);
  return v;
}

// The first line that holds the text.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  // One past the last index means not found. A test for absence therefore compares with
  // lines.size(), and an ASSERT_LT on i + 1 proves both that the caption exists and that a line
  // follows it.
  return lines.size();
}

class Moc3dWriters : public ::testing::Test {
 protected:
  // Both records are globals of the program and outlive a test, so they are put back to their
  // initial state before each one. Without this the result would depend on which tests ran
  // earlier.
  void SetUp() override {
    aq::Moc3dSettings = aq::Moc3dSettingsRecord{};
    aq::ParticlePositions = aq::Moc3dParticlePositions{};
  }
  // The MOC3D settings file of the model, from the defaults of its grid.
  void save_settings(FlowModel& f, const std::function<void(aq::Moc3dSettingsRecord&)>& change) {
    aq::Moc3dSettingsRecord s;
    const aq::ModelRecord& m = f.model.Record;
    // The record is first filled to cover the whole grid, so a test names only the fields it wants
    // to differ.
    aq::Reset_Moc3d_Settings(s, m.NCOL, m.NROW, m.NLAY);
    change(s);
    // A fatal assertion leaves only this helper, and the calling test goes on; GoogleTest also
    // requires the function to return void for it. The path is given without an extension.
    ASSERT_EQ(aq::Save_Moc3d_Settings(s, aq::Moc3d_Settings_Path(f.dir.path() / "model"), m.NLAY), "");
  }
  aq::WriteResult main_package(FlowModel& f) {
    // The input is taken anew on each call, so a test can change the model between two writes and
    // see the change.
    const aq::FlowInput in = f.input();
    return aq::Write_Moc3d_Main_Package({in, units});
  }
  // Left at its default unit numbers, which the expected texts spell out: 101 for the listing, 102
  // for the main package, 103 for recharge concentration, 111 for the observation output.
  aq::Moc3dUnits units;
};

TEST_F(Moc3dWriters, MainPackageOfAModelWithTheDefaults) {
  FlowModel f(3, 2, 2);
  ASSERT_TRUE(main_package(f).ok);
  const auto lines = f.lines("mocmain.dat");
  ASSERT_GT(lines.size(), 10u);
  // The title is padded to 80 characters: 10 of text and 70 blanks.
  EXPECT_EQ(lines[0], "Test model" + std::string(70, ' '));
  EXPECT_EQ(lines[1], std::string(52, ' '));
  // Three first and last pairs, ten characters a number. The last pair is the columns, 1 to 3;
  // rows and layers both run from 1 to 2 here, so this line cannot show a swap of those two.
  EXPECT_EQ(lines[2], "         1         2         1         2         1         3");
  // No dispersion item: no dispersion, no decay, no diffusion.
  EXPECT_EQ(lines[3], "    1           0           0");
  EXPECT_EQ(lines[4], " 10000  1");
  EXPECT_EQ(lines[5], " .75  .02  1");
  EXPECT_EQ(lines[6], "-2  2 -1  2 0   2 -2");
  EXPECT_EQ(lines[7], " 1E+30");
  // The repeat count in the format is the number of values on a line, here the three columns of
  // the subgrid.
  EXPECT_EQ(lines[8], "       102         1            (3G14.0)        -1  10. DATA Initial concentration in Layer 1");
  // The whole grid is the subgrid: no boundary inflow list after the two
  // layers of initial concentration; no fixed-head zone.
  EXPECT_EQ(lines[14], " 0 ");
  EXPECT_EQ(lines[15], "CONSTANT  0");
  EXPECT_EQ(lines[16], "CONSTANT  0");
  EXPECT_EQ(lines[17], "CONSTANT  1");
  EXPECT_NE(lines[18].find("18a. Data: Cell thickness in Layer 1"), std::string::npos);
  EXPECT_EQ(index_of(lines, "11. Data"), lines.size());
}

TEST_F(Moc3dWriters, OutputRecordCodesFollowTheListsAndTheSwitches) {
  // All switches zero. The record has four codes, for concentrations, velocities, dispersion and
  // particles in that order. An output that is off puts its 0 in the first place of the field,
  // while a code of an active output is right-aligned in two places, so " 0" and "0 " differ in
  // meaning.
  aq::Moc3dOutputControlSettings off{};
  EXPECT_EQ(aq::Moc3d_Output_Record(off), "0   2 0   2 0   2 0  ");
  EXPECT_EQ(aq::Moc3d_Output_Record(off).size(), 21u);
  struct Case {
    void (*set)(aq::Moc3dOutputControlSettings&);
    const char* record;
  };
  // The code from a list is the index less the last index of the list. For the three concentration
  // entries index 2 gives 0 and index 1 gives -1; for particles index 0 gives -2. With DOPTION at
  // 1 the frequency DN is written instead, here 5. An active last field has no trailing blank, so
  // the particle record is 20 characters long, not 21.
  const Case cases[] = {
      // "at the end of the simulation": 0 for velocities (a list of two) and
      // for concentrations (a list of three).
      {[](aq::Moc3dOutputControlSettings& o) { o.VSBINARY = 1, o.VLISTINDEX = 1; }, "0   2  0  2 0   2 0  "},
      {[](aq::Moc3dOutputControlSettings& o) { o.CSASCII = 1, o.CLISTINDEX = 2; }, " 0  2 0   2 0   2 0  "},
      {[](aq::Moc3dOutputControlSettings& o) { o.CSASCII = 1, o.CLISTINDEX = 1; }, "-1  2 0   2 0   2 0  "},
      {[](aq::Moc3dOutputControlSettings& o) { o.DPASCII = 1, o.DOPTION = 1, o.DN = 5; }, "0   2 0   2  5  2 0  "},
      {[](aq::Moc3dOutputControlSettings& o) { o.PSASCII = 1, o.PLISTINDEX = 0; }, "0   2 0   2 0   2 -2"},
      // Off, whatever the frequency says.
      {[](aq::Moc3dOutputControlSettings& o) { o.COPTION = 1, o.CN = 7; }, "0   2 0   2 0   2 0  "},
  };
  for (const Case& c : cases) {
    // A fresh zeroed record for each case keeps the switches of one case out of the next.
    aq::Moc3dOutputControlSettings oc{};
    c.set(oc);
    EXPECT_EQ(aq::Moc3d_Output_Record(oc), c.record);
  }
}

TEST_F(Moc3dWriters, BoundaryInflowListsTheSubgridLayersThenTheLayersAboveAndBelow) {
  FlowModel f(3, 2, 5);
  save_settings(f, [](aq::Moc3dSettingsRecord& s) {
    s.Subgrid.FirstLayer = 2;
    s.Subgrid.LastLayer = 3;
    // Each layer's concentration equals its number, so the values in the file tell which layers
    // were written and in what order. Layers count from 1.
    for (int k = 1; k <= 5; ++k) s.OutsideConcentration[std::size_t(k)] = float(k);
  });
  ASSERT_TRUE(main_package(f).ok);
  const auto lines = f.lines("mocmain.dat");
  const std::size_t i = index_of(lines, "11. Data: CINFL C' associate with boundary inflow");
  ASSERT_LT(i + 1, lines.size());
  // Four values: two subgrid layers, one above and one below.
  EXPECT_EQ(lines[i].substr(0, 40), "       102         1            (4G14.0)");
  // Subgrid layers 2 and 3 come first, then layer 1 above and layer 4 below. Layer 5 does not
  // touch the subgrid and is left out.
  EXPECT_EQ(numbers(lines[i + 1]), (std::vector<float>{2, 3, 1, 4}));
  // Only subgrid layers are written.
  EXPECT_NE(index_of(lines, "Initial concentration in Layer 2"), lines.size());
  EXPECT_EQ(index_of(lines, "Initial concentration in Layer 1"), lines.size());
}

TEST_F(Moc3dWriters, FixedHeadZonesComeFromIboundOfTheWholeGrid) {
  FlowModel f(3, 2, 2);
  // Data type 5 is IBOUND. Positive cells belong to no zone, so only the negative cells set below
  // can add one.
  f.fill(5, 1, 1.0f);
  f.fill(5, 2, 1.0f);
  f.set_cell(5, 1, 1, 1, 1, -1.0f);
  f.set_cell(5, 1, 2, 3, 2, -3.0f);
  f.set_cell(5, 1, 2, 2, 2, -200.0f);  // beyond the zones
  save_settings(f, [](aq::Moc3dSettingsRecord& s) {
    s.FixedHeadZoneConc[3] = 2.5f;
    // The subgrid is layer 1 alone, while the -3 cell is in layer 2. Its zone must still be
    // listed.
    s.Subgrid.FirstLayer = s.Subgrid.LastLayer = 1;
  });
  ASSERT_TRUE(main_package(f).ok);
  const auto lines = f.lines("mocmain.dat");
  // The zone count is sought as a whole line, because a search for part of a line would hit other
  // records with a 2 in them. The value -200 is not counted, so two zones remain, and zone 1 keeps
  // its default concentration of 0.
  const std::size_t i = std::find(lines.begin(), lines.end(), " 2 ") - lines.begin();
  ASSERT_LT(i + 2, lines.size());
  EXPECT_EQ(lines[i + 1], "-1  0");
  EXPECT_EQ(lines[i + 2], "-3  2.5");
}

TEST_F(Moc3dWriters, ASubgridOfTwentyFiveColumnsWritesTwoLinesARow) {
  FlowModel f(30, 2, 1);
  save_settings(f, [](aq::Moc3dSettingsRecord& s) {
    s.Subgrid.FirstColumn = 3;
    // Columns 3 to 27 are 27 - 3 + 1 = 25 values, five more than fit on a line of 20.
    s.Subgrid.LastColumn = 27;
  });
  ASSERT_TRUE(main_package(f).ok);
  const auto lines = f.lines("mocmain.dat");
  const std::size_t i = index_of(lines, "Initial concentration in Layer 1");
  ASSERT_LT(i + 4, lines.size());
  EXPECT_NE(lines[i].find("(20G14.0)"), std::string::npos);
  // Each row breaks into 20 and 5 values of 14 characters, so the two rows take the four lines
  // after the header.
  EXPECT_EQ(lines[i + 1].size(), 20u * 14);
  EXPECT_EQ(lines[i + 2].size(), 5u * 14);
  EXPECT_EQ(lines[i + 3].size(), 20u * 14);
  EXPECT_EQ(lines[i + 4].size(), 5u * 14);
  // Being narrower than the grid in its columns alone is enough for the inflow list to be written.
  EXPECT_NE(index_of(lines, "11. Data"), lines.size());
}

TEST_F(Moc3dWriters, DispersionSolverFlagsAndCustomParticlesAddTheirRecords) {
  FlowModel f(3, 2, 1);
  aq::MenuState& m = f.model.Record.MenuState;
  m(8, 2) = 2;  // dispersion item, dispersion not simulated
  m(9, 4) = 2;  // conjugate-gradient solver
  m(9, 2) = 2;  // strong/weak flags
  // A negative count asks for custom positions, which are read from model.mpp. Here three lines of
  // three coordinates are expected.
  f.model.MOC3DParticles.nptpnd = -3;
  f.fill(58, 1, 1.0f);
  save_settings(f, [](aq::Moc3dSettingsRecord& s) {
    s.DecayRate = 0.5f;
    s.LayerRetardation[1] = 2;
  });
  { std::ofstream(f.dir.path() / "model.mpp", std::ios::binary) << " .1 .2 .3\r\n-.1 -.2 -.3\r\n 0 0 .5\r\n"; }
  // The stream above is a temporary that closes at the end of its statement, so the positions are
  // on disk before the writer opens the file.
  ASSERT_TRUE(main_package(f).ok);
  const auto lines = f.lines("mocmain.dat");
  // With the dispersion item on, the decay rate reaches this record. The model with the defaults
  // has no such item and expects a 0 in the same place.
  EXPECT_EQ(lines[3], "    1          .5           0");
  EXPECT_EQ(lines[4], " 10000 -3");
  EXPECT_EQ(lines[5], " .1  .2  .3");
  EXPECT_EQ(lines[7], " 0  0  .5");
  EXPECT_EQ(lines[8], " .75  .02  1");
  EXPECT_EQ(lines[9], " 1  2  1  1E-05  100");
  EXPECT_NE(index_of(lines, "13. DATA Flag to treat fluid sources and sinks 1"), lines.size());
  // The flag array takes the place of the constant zeros that the file with the defaults holds,
  // one for each layer.
  EXPECT_EQ(index_of(lines, "CONSTANT  0"), lines.size());
  EXPECT_EQ(index_of(lines, "14. Data"), lines.size());
  const std::size_t r = index_of(lines, "17. Data: Retardation factor");
  ASSERT_LT(r + 1, lines.size());
  EXPECT_EQ(numbers(lines[r + 1]), (std::vector<float>{2}));
  // A positive count writes no position and reads no file.
  f.model.MOC3DParticles.nptpnd = 4;
  ASSERT_TRUE(main_package(f).ok);
  EXPECT_EQ(f.lines("mocmain.dat")[4], " 10000  4");
  EXPECT_EQ(f.lines("mocmain.dat")[5], " .75  .02  1");
}

TEST_F(Moc3dWriters, ASubgridBeyondTheGridStopsTheFileWithAMessage) {
  FlowModel f(3, 2, 1);
  // Column 9 does not exist in a grid of three. Saving accepts the value, so the range is judged
  // when the package is written, and the message has to lead the user to the right dialog.
  save_settings(f, [](aq::Moc3dSettingsRecord& s) { s.Subgrid.LastColumn = 9; });
  const aq::WriteResult r = main_package(f);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("Models > MOC3D > Subgrid"), std::string::npos);
}

TEST_F(Moc3dWriters, RechargeConcentrationGivesTheFirstPeriodAnArray) {
  FlowModel f(4, 3, 1);
  f.periods(3);
  save_settings(f, [](aq::Moc3dSettingsRecord& s) {
    s.Subgrid.FirstColumn = 2;
    s.Subgrid.LastColumn = 3;
    s.Subgrid.FirstRow = 2;
  });
  f.fill(48, 1, 0.0f);  // the file, without data in period 1
  f.map_period(48, 1, 0);
  f.fill_period(48, 2, 1, 7.0f);
  const aq::FlowInput in = f.input();
  ASSERT_TRUE(aq::Write_Moc3d_Recharge_Conc({in, units}).ok);
  const auto lines = f.lines("moccrch.dat");
  // Periods 1 and 2 take four lines each: a flag, a header and the two subgrid rows. Period 3 has
  // no data of its own and takes only the flag -1, so 4 + 4 + 1 = 9.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "         1");
  EXPECT_EQ(lines[1].substr(0, 40), "       103         1            (2G14.0)");
  // Period 1 has no data, yet it gets an array of zeros, because there is no earlier period whose
  // values it could reuse.
  EXPECT_EQ(numbers(lines[2]), (std::vector<float>{0, 0}));
  EXPECT_EQ(lines[4], "         0");
  EXPECT_EQ(numbers(lines[6]), (std::vector<float>{7, 7}));
  EXPECT_EQ(lines[8], "        -1");
}

TEST_F(Moc3dWriters, ObservationCellsGoColumnByColumnWithinTheSubgrid) {
  FlowModel f(6, 5, 1);
  f.fill(57, 1, 0.0f);
  f.set_cell(57, 1, 1, 5, 2, 1.0f);
  f.set_cell(57, 1, 1, 3, 4, 1.0f);
  // A cell with 2 and a cell with 0.5 are set beside the two with 1. The expected count of 2 shows
  // that neither is taken for an observation cell.
  f.set_cell(57, 1, 1, 1, 1, 2.0f);
  f.set_cell(57, 1, 1, 2, 1, 0.5f);
  const aq::FlowInput in = f.input();
  EXPECT_EQ(aq::Count_Moc3d_Observation_Cells(in, 1, 6, 1, 5, 1, 1), 2);
  ASSERT_TRUE(aq::Write_Moc3d_Observations({in, units}).ok);
  // A cell is written as layer, row, column and output unit. Column 3 precedes column 5, although
  // the cell in column 5 was set first.
  EXPECT_EQ(f.file("mocobs.dat"),
            "         2         1\r\n"
            "         1         4         3       111\r\n"
            "         1         2         5       111\r\n");
  // Only outside the subgrid: nothing is counted, no file is written.
  std::filesystem::remove(f.dir.path() / "mocobs.dat");
  // The marked cells are in columns 3 and 5, so a subgrid ending at column 2 holds neither. The
  // input was taken before this save, yet the writer must see the new subgrid.
  save_settings(f, [](aq::Moc3dSettingsRecord& s) { s.Subgrid.LastColumn = 2; });
  ASSERT_TRUE(aq::Write_Moc3d_Observations({in, units}).ok);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "mocobs.dat"));
}

TEST_F(Moc3dWriters, NameFileNamesTheMainPackageByTheSolverAndTheOutputFiles) {
  FlowModel f(3, 2, 1);
  aq::Moc3dOutputControlSettings& oc = f.model.Moc3dOutputControl;
  // All outputs start off, so just the two switched on below can add a line.
  oc = aq::Moc3dOutputControlSettings{};
  oc.PSBINARY = 1;
  oc.VSBINARY = 1;
  // The flag for observation cells is true here, but the observation item is off, and no OBS line
  // appears. Both conditions have to hold.
  EXPECT_EQ(aq::Moc3d_Name_File_Text(f.model, units, true),
            "CLST   101  Moc3d.lst\r\n"
            "MOC    102   mocmain.dat\r\n"
            "VELB   109   mocvel.bin\r\n"
            "PRTB   107   mocprt.bin\r\n");
  aq::MenuState& m = f.model.Record.MenuState;
  m(9, 4) = 2;
  m(8, 3) = 2;
  m(aq::cells::Recharge.i, aq::cells::Recharge.j) = 2;
  const std::string with = aq::Moc3d_Name_File_Text(f.model, units, true);
  // The first line is 23 characters with its line end and the second 27, so 50 covers exactly
  // these two. The solver choice turns MOC into MOCIMP.
  EXPECT_EQ(with.substr(0, 50),
            "CLST   101  Moc3d.lst\r\n"
            "MOCIMP  102   mocmain.dat\r\n");
  EXPECT_NE(with.find("CRCH   103   moccrch.dat\r\nOBS    110   mocobs.dat\r\nDATA   111   mocobs.out\r\n"),
            std::string::npos);
  // Observation wells checked but none in the subgrid: no OBS or DATA line.
  EXPECT_EQ(aq::Moc3d_Name_File_Text(f.model, units, false).find("OBS"), std::string::npos);

  const aq::FlowInput in = f.input();
  ASSERT_TRUE(aq::Write_Moc3d_Name_File({in, units}).ok);
  // This one line is what the engine reads at its prompt when the batch file redirects startit
  // into it.
  EXPECT_EQ(f.file("startit"), "model.nam\r\n");
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "model.nam"));
  // The observation item is still on, but the model has no observation cell, so the writer itself
  // has to leave the lines out.
  EXPECT_EQ(f.file("moc3d.nam").find("OBS"), std::string::npos);
}

TEST_F(Moc3dWriters, BatchFileAnswersTheNameFilePromptFromStartit) {
  const std::string text = aq::Moc3d_Batch_Text("model.aq5", "/opt/moc3d/moc3d");
  // The copy named flagfile is made before the engine starts and deleted after it returns, so it
  // exists for the length of the run. The order of these lines matters for that reason.
  EXPECT_EQ(text,
            "@CLS\r\n@COPY model.aq5 flagfile>NUL\r\n@ECHO.\r\n"
            "@ECHO YOU DON'T NEED TO ENTER THE NAME FILE AT THE FOLLOWING PROMPT\r\n"
            "@ECHO AQUON WILL DO IT FOR YOU!\r\n@ECHO.\r\n/opt/moc3d/moc3d<startit\r\n@DEL flagfile>NUL\r\n@PAUSE\r\n");
}

}  // namespace
