/*
 * Writes the MODFLOW input files of small models into a folder and compares the text that is read
 * back. A test builds a FlowModel from its numbers of columns, rows and layers, fills numbered
 * arrays layer by layer, hands f.input() to a writer and reads the result through f.lines() or
 * f.file(). Settings must be in place before the writer is called, and a second call in the same
 * test replaces the file, so the checks see the last call. Widths and line positions matter,
 * because the fixed form is read by column.
 */
#include "aquon32/flow_writer/package_writers.h"

#include <gtest/gtest.h>

#include "aquon32/core/menu_cells.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;

// A menu item is active at the value 2. The block-centred flow test sets Wetting back to 1 to turn
// it off again.
void turn_on(aq::MenuState& m, aq::MenuCell c) { m(c.i, c.j) = 2; }

TEST(BasicPackage, SmallModelFileIsWhatModflowReads) {
  FlowModel f(7, 2, 1);
  f.model.OPTIONS.HNOFLO = -999.99f;
  f.model.OutputControl.IMT3D = 0;
  f.times.PERIOD_ACTIVE[1] = -1;
  f.times.PERLEN[1] = 10;
  f.times.NSTP[1] = 10;
  f.times.TSMULT[1] = 1.2f;
  f.times.ITMUNI = 4;
  f.times.NPER = 1;
  f.fill(5, 1, 1);
  f.fill(10, 1, 12.5f);
  aq::WriteResult r = aq::Write_BAS_File(f.input(), 1);
  ASSERT_TRUE(r.ok) << r.message;
  // The title is 80 characters wide: the 10 of "Test model" and 70 blanks. The second title has
  // the other 52, blanks included.
  std::string heading = "Test model" + std::string(70, ' ');
  // Compare line by line: the starting heads rows hold seven 14-column fields.
  auto lines = f.lines("bas.dat");
  // The 13 lines are two titles, the sizes, the unit list, a line of two values, a control record
  // with two rows for IBOUND, HNOFLO, the same three lines for the heads, and one period.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], heading);
  EXPECT_EQ(lines[1], std::string(52, ' '));
  // The file gives layers, rows, columns, periods and time unit, so the 7, 2, 1 of the constructor
  // appear here as 1, 2, 7.
  EXPECT_EQ(lines[2], "         1         2         7         1         4");
  // A package in slot n of the 24 gets the unit n + 10: the flow package in slot 1 has 11 and
  // output control in slot 12 has 22.
  EXPECT_EQ(lines[3], " 11  0  0  0  0  0  0  0  0  0  0 22  0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(lines[4], "         0         1");
  EXPECT_EQ(lines[5], "         1         1               (7I3)        -1  6. DATA IBOUND Array for Layer 1");
  EXPECT_EQ(lines[6], "  1  1  1  1  1  1  1");
  EXPECT_EQ(lines[8], "   -999.99");
  EXPECT_EQ(lines[9], "         1         1            (7G14.0)        -1  8. DATA Starting Heads in Layer 1");
  std::string head_row;
  for (int j = 0; j < 7; ++j) head_row += "          12.5";
  EXPECT_EQ(lines[10], head_row);
  EXPECT_EQ(lines[12], "        10        10       1.2");
}

TEST(BasicPackage, ALongDescriptionGoesOnOnTheSecondTitleFromCharacter81) {
  FlowModel f(1, 1, 1);
  // Every character tells its place: the tens digit, then the ones digit.
  std::string description;
  // Multiples of ten become a letter, so places far apart differ as well: i = 80 gives 'A' + 8 =
  // 'I' and i = 81 gives '1', which is the "I1" expected below.
  for (int i = 0; i < 132; ++i) description += static_cast<char>(i % 10 == 0 ? 'A' + (i / 10) % 26 : '0' + i % 10);
  f.model.Record.DESCRIPTION = description;
  ASSERT_TRUE(aq::Write_BAS_File(f.input(), 1).ok);
  const auto lines = f.lines("bas.dat");
  EXPECT_EQ(lines[0], description.substr(0, 80));
  EXPECT_EQ(lines[1], description.substr(80, 52));
  EXPECT_EQ(lines[1].substr(0, 2), "I1") << "character 81 starts the second line";
  // A description of 81 characters puts only its last one there.
  f.model.Record.DESCRIPTION = description.substr(0, 81);
  ASSERT_TRUE(aq::Write_BAS_File(f.input(), 1).ok);
  // The one remaining character is padded with 51 blanks, so the second title keeps its width of
  // 52.
  EXPECT_EQ(f.lines("bas.dat")[1], "I" + std::string(51, ' '));
}

TEST(BasicPackage, IunitListFollowsThePackagesAndTheSimulationMode) {
  FlowModel f(3, 3, 1);
  aq::MenuState& m = f.model.Record.MenuState;
  turn_on(m, cells::Well);
  turn_on(m, cells::InterbedStorage);
  turn_on(m, cells::TimeVariantHead);
  turn_on(m, cells::Pcg2);
  f.model.OPTIONS.SIMULATION_MODE = 1;
  auto steady = aq::Basic_Iunit_List(f.input());
  // The list is indexed from 1, like the slots of MODFLOW: wells in slot 2 give 12 and PCG2 in
  // slot 13 gives 23.
  EXPECT_EQ(steady[2], 12);
  EXPECT_EQ(steady[13], 23);
  EXPECT_EQ(steady[19], 0);  // no interbed storage in steady state
  // Time-variant head is turned on as well, but its slot stays 0 here. In the second list, with
  // mode 2, it holds 20 + 10 = 30.
  EXPECT_EQ(steady[20], 0);
  f.model.OPTIONS.SIMULATION_MODE = 2;
  f.model.OutputControl.IMT3D = -1;
  f.iunit.IUNIT_OF_WEL = 22;  // the link file's slot wins
  auto transient = aq::Basic_Iunit_List(f.input());
  EXPECT_EQ(transient[19], 29);
  EXPECT_EQ(transient[20], 30);
  EXPECT_EQ(transient[22], 32);
  f.iunit.IUNIT_OF_WEL = 30;  // outside the list: left out, nothing written past it
  EXPECT_NO_FATAL_FAILURE(aq::Basic_Iunit_List(f.input()));
}

TEST(BasicPackage, FreeFormatAndWideRows) {
  FlowModel f(120, 1, 1);
  f.times.NPER = 1;
  f.times.PERIOD_ACTIVE.fill(0);
  f.times.PERIOD_ACTIVE[1] = -1;
  // Period 2 stays inactive. It leaves no line in the file, and NPER counts the active periods,
  // not the highest number in use.
  f.times.PERIOD_ACTIVE[3] = -1;  // two active periods, two lines
  f.times.NPER = 2;
  ASSERT_TRUE(aq::Write_BAS_File(f.input(true), 1).ok);
  auto lines = f.lines("bas.dat");
  // In the free form the word FREE stands where the fixed form has its unit list, so the lines
  // after it keep their positions.
  EXPECT_EQ(lines[3], "FREE");
  EXPECT_NE(lines[5].find("(20I3)"), std::string::npos);
  EXPECT_EQ(lines[6].size(), 60u);  // 20 fields of 3; a row of 120 takes 6 lines
  EXPECT_NE(lines[12].find("-999.99"), std::string::npos);
  EXPECT_EQ(lines.size(), 13u + 1u + 6u + 2u);
}

TEST(BlockCentredFlow, HeaderAndLayerTypesOfBothForms) {
  FlowModel f(2, 2, 45);
  for (int k = 1; k <= 45; ++k) f.layers.LAYCON[static_cast<size_t>(k)] = 0;
  f.layers.LAYCON[2] = 5;  // confining bed below; written as 1
  f.model.Record.BCF_VERSION = 1;
  turn_on(f.model.Record.MenuState, cells::Wetting);
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  auto lines = f.lines("bcf.dat");
  EXPECT_EQ(lines[0], "         1        50");  // steady state, BCF1: two values only
  // Each type takes two characters, so 40 layers fill 80 and the remaining 5 need 10 on the next
  // line.
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines[1].substr(0, 6), " 0 1 0");
  EXPECT_EQ(lines[2].size(), 10u);
  // The free-format dialect always carries the seven values.
  ASSERT_TRUE(aq::Write_BCF_File(f.input(true), 1).ok);
  EXPECT_EQ(f.lines("bcf.dat")[0].size(), 70u);
  // The fourth value is the wetting flag. It is 0 although the Wetting menu item is on, since the
  // version is still BCF1.
  EXPECT_EQ(f.lines("bcf.dat")[0].substr(30, 10), "         0");
  f.model.Record.BCF_VERSION = 2;
  f.model.Record.MenuState(cells::Wetting.i, cells::Wetting.j) = 1;
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  // Seven values of 10 characters make 70. The BCF2 form has them in the fixed format too, and
  // with wetting off no Wetdry array may follow.
  EXPECT_EQ(f.lines("bcf.dat")[0].size(), 70u);
  EXPECT_EQ(f.file("bcf.dat").find("Wetdry"), std::string::npos);
}

// The boundary is at 40 layers: 39 give one line of 78 characters, 40 fill a line of 80, and 41
// put the last type on a second line of 2. An empty line after exactly 40 would shift all later
// input, as MODFLOW reads line after line.
TEST(BlockCentredFlow, LayerTypesBreakTheirLineAfterFortyLayersOnlyWhenMoreFollow) {
  struct Case {
    int nlay;
    std::vector<std::size_t> widths;  // the layer-type lines
  } cases[] = {{39, {78}}, {40, {80}}, {41, {80, 2}}};
  for (const Case& c : cases) {
    FlowModel f(1, 1, c.nlay);
    f.model.Record.BCF_VERSION = 1;
    ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
    const auto lines = f.lines("bcf.dat");
    for (std::size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(lines[1 + i].size(), c.widths[i]) << c.nlay;
    // The anisotropy vector follows at once: no empty line between.
    EXPECT_NE(lines[1 + c.widths.size()].find("Anisotropy"), std::string::npos)
        << c.nlay << ": " << lines[1 + c.widths.size()];
  }
}

TEST(BlockCentredFlow, TransientConvertibleLayerTakesStorageFirstAndSpecificYieldSecond) {
  FlowModel f(1, 1, 1);
  f.model.OPTIONS.SIMULATION_MODE = 2;
  f.model.Record.BCF_VERSION = 2;
  f.layers.LAYCON[1] = 3;
  f.layers.StorageMode[1] = 0;  // the user's own storage coefficient
  f.fill(3, 1, 20);
  f.fill(4, 1, 10);
  f.fill(8, 1, 4);
  // Array 61 holds the storage coefficient and array 62 the specific yield. The two values differ
  // so that an exchange shows in the file.
  f.fill(61, 1, 0.005f);
  f.fill(62, 1, 0.25f);
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  const std::string text = f.file("bcf.dat");
  const std::size_t sf1 = text.find("6. DATA sf1 = User specified confined storage coefficient of layer 1\r\n");
  const std::size_t sf2 = text.find("11. DATA sf2 = Specific Yield of layer 1\r\n");
  ASSERT_NE(sf1, std::string::npos) << text;
  ASSERT_NE(sf2, std::string::npos) << text;
  // MODFLOW takes the arrays in the order of the file and does not look at the labels, so sf2
  // ahead of sf1 would be read as the confined storage.
  EXPECT_LT(sf1, sf2);
  // The value stands on the line after the label. Its 14-column field and the line end make the 16
  // characters compared.
  EXPECT_EQ(text.compare(text.find('\n', sf1) + 1, 16, "          .005\r\n"), 0) << text.substr(sf1, 120);
  EXPECT_EQ(text.compare(text.find('\n', sf2) + 1, 16, "           .25\r\n"), 0) << text.substr(sf2, 120);
  // Specific storage times thickness when the storage is calculated.
  f.layers.StorageMode[1] = -1;
  // The layer reaches from 20 down to 10, so the writer must give 0.001 * 10 = .01 and no longer
  // the .005 of array 61.
  f.fill(7, 1, 0.001f);
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  EXPECT_NE(f.file("bcf.dat").find("Specific storage * thickness of layer 1\r\n           .01\r\n"),
            std::string::npos);
}

// Unequal thicknesses show which conductivity goes with which layer. With 10 and 30 the result is
// 4 / (1 * 30 + 2 * 10) = 0.08; exchanging the thicknesses gives 4 / (1 * 10 + 2 * 30) = 4 / 70.
// Equal thicknesses would hide such a mix-up.
TEST(BlockCentredFlow, VcontOfUnequalThicknessesWeighsEachHalfByItsOwnConductivity) {
  // Vcont = 2 Kv1 Kv2 / (Kv1 * thickness2 + Kv2 * thickness1).
  struct Case {
    float thick1, thick2, kv1, kv2, vcont;
  } cases[] = {
      {10, 30, 1, 2, 0.08f},
      {30, 10, 1, 2, 4.0f / 70.0f},
      {10, 10, 1, 2, 0.13333333f},
      {4, 12, 0.5f, 0.5f, 0.0625f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(aq::Calculated_Vcont(c.thick1, c.thick2, c.kv1, c.kv2), c.vcont) << c.thick1 << " " << c.thick2;
  // Through the writer: the thickness of each layer from its own top and bottom.
  FlowModel f(1, 1, 2);
  f.layers.LAYCON[1] = 0;
  f.layers.LAYCON[2] = 0;
  // The mode -1 asks for a leakance calculated from the arrays 3, 4 and 9.
  f.layers.LeakanceMode[1] = -1;
  f.fill(3, 1, 20);
  f.fill(4, 1, 10);
  // Layer 2 then reaches from 10 down to -20 and is 30 thick, which repeats the first case of the
  // table, .08, through the writer.
  f.fill(4, 2, -20);
  f.fill(9, 1, 1);
  f.fill(9, 2, 2);
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  EXPECT_NE(f.file("bcf.dat").find("Calculated Vertical Leakance of layer 1\r\n           .08\r\n"),
            std::string::npos)
      << f.file("bcf.dat");
}

TEST(BlockCentredFlow, CalculatedArraysAndVcont) {
  EXPECT_NEAR(aq::Calculated_Vcont(10, 10, 1, 2), 0.13333f, 1e-5);
  // With both conductivities 0 the denominator is 0 as well; the function returns -1 for this
  // case.
  EXPECT_EQ(aq::Calculated_Vcont(10, 10, 0, 0), -1.0f);

  FlowModel f(1, 1, 2);
  f.model.OPTIONS.SIMULATION_MODE = 2;
  f.model.Record.BCF_VERSION = 2;
  // Type 2 can turn unconfined but keeps a constant transmissivity, so it takes Tran, and in a
  // transient run also sf2 and the top elevation. Type 0 below takes only sf1 and Tran.
  f.layers.LAYCON[1] = 2;
  f.layers.LAYCON[2] = 0;
  f.fill(3, 1, 20);
  f.fill(4, 1, 10);
  f.fill(4, 2, 0);
  f.fill(7, 1, 0.001f);
  f.fill(8, 1, 5);
  f.fill(9, 1, 1);
  f.fill(9, 2, 2);
  f.fill(62, 1, 0.2f);
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  auto lines = f.lines("bcf.dat");
  std::vector<std::string> labels;
  for (const auto& l : lines)
    if (l.size() > 52 && l.substr(0, 10) == "         1") labels.push_back(l.substr(52));
  std::vector<std::string> expected{
      "6. DATA sf1 = Confined storage coefficient=Specific storage * thickness of layer 1",
      "7. DATA Tran(): Transmissivity = Hydr. Conductivity * thickness of layer 1",
      "10. DATA Vcont: Calculated Vertical Leakance of layer 1",
      "11. DATA sf2 = Specific Yield of layer 1",
      "12. Data: Elevation of the top of the layer 1",
      "6. DATA sf1 = Confined storage coefficient=Specific storage * thickness of layer 2",
      "7. DATA Tran(): Transmissivity = Hydr. Conductivity * thickness of layer 2",
  };
  // LOCAT of every array is the BCF unit 11.
  for (const auto& l : lines) {
    // Both spellings are needed, because the label of the top elevation says "Data:" where the
    // others say "DATA".
    if (l.find("DATA") != std::string::npos || l.find("Data:") != std::string::npos) {
      EXPECT_EQ(l.substr(0, 10), "        11") << l;
    }
  }
  std::string text = f.file("bcf.dat");
  EXPECT_NE(text.find("           .01\r\n"), std::string::npos);        // sf1 = 10 * 0.001
  EXPECT_NE(text.find("            50\r\n"), std::string::npos);        // Tran = 10 * 5
  EXPECT_NE(text.find("      .1333333\r\n"), std::string::npos);        // Vcont
  // Each search starts where the last label was found, so the loop checks the order of the arrays
  // and not just that they are there.
  size_t last = 0;
  for (const auto& label : expected) {
    size_t at = text.find(label, last);
    ASSERT_NE(at, std::string::npos) << label;
    last = at;
  }
  EXPECT_EQ(text.find("Vertical Leakance of layer 2"), std::string::npos);  // bottom layer
}

TEST(BlockCentredFlow, SteadyStateWritesNoStorage) {
  FlowModel f(2, 2, 1);
  f.model.OPTIONS.SIMULATION_MODE = 1;
  // MODFLOW works out the transmissivity of an unconfined layer from the head, so the file must
  // hold the conductivity and the bottom elevation instead.
  f.layers.LAYCON[1] = 1;
  ASSERT_TRUE(aq::Write_BCF_File(f.input(), 1).ok);
  std::string text = f.file("bcf.dat");
  EXPECT_EQ(text.find("sf1"), std::string::npos);
  EXPECT_EQ(text.find("sf2"), std::string::npos);
  EXPECT_NE(text.find("8. DATA HY() = Hydr. Conductivity of layer 1"), std::string::npos);
  EXPECT_NE(text.find("Elevation of the bottom of the layer : 1"), std::string::npos);
}

TEST(OutputControl, IntervalsChooseTheSavedSteps) {
  FlowModel f(1, 1, 1);
  f.times.PERIOD_ACTIVE.fill(0);
  for (int p = 1; p <= 5; ++p) {
    f.times.PERIOD_ACTIVE[static_cast<size_t>(p)] = -1;
    f.times.NSTP[static_cast<size_t>(p)] = 7;
  }
  f.times.NPER = 5;
  f.model.OutputControl.IPERIOD = 2;
  f.model.OutputControl.ISTEP = 3;
  f.model.OutputControl.ICBCFL = -1;
  f.model.OutputControl.IHDSV = -1;
  ASSERT_TRUE(aq::Write_OC_File(f.input()).ok);
  std::vector<std::pair<int, int>> saved;
  for (const auto& l : f.lines("oc.dat")) {
    int a = 0, s = 0;
    // A search backwards from position 0 tests for the start of the line. The fourth 1 is the flag
    // of the cell-by-cell flows, switched on by ICBCFL = -1. Column 50 is the blank before the
    // period number, which sscanf skips.
    if (l.rfind("         1         1         1         1   PERIOD: ", 0) == 0 &&
        std::sscanf(l.c_str() + 50, "%d   TIME STEP: %d", &a, &s) == 2)
      saved.push_back({a, s});
  }
  std::vector<std::pair<int, int>> expected;
  // The first and the last are kept besides the multiples of the interval. Periods 2 and 4 are
  // multiples of 2, steps 3 and 6 multiples of 3, which makes 4 * 4 = 16 saved steps.
  for (int a : {1, 2, 4, 5})
    for (int s : {1, 3, 6, 7}) expected.push_back({a, s});
  EXPECT_EQ(saved, expected);
}

TEST(OutputControl, LastStepOnlyExample) {
  FlowModel f(1, 1, 2);
  f.times.NSTP[1] = 3;
  f.times.NPER = 1;
  f.model.OutputControl.IPERIOD = 0;
  f.model.OutputControl.ISTEP = 0;
  f.model.OutputControl.IHDSV = -1;
  f.model.OutputControl.IDDSV = 0;
  f.model.OutputControl.ICBCFL = 0;
  ASSERT_TRUE(aq::Write_OC_File(f.input()).ok);
  // Intervals of 0 leave only the last step active. A deactivated step starts with 0 and has a
  // single record that holds for all layers; an active one starts with 1 and needs a record for
  // each layer. In those records the third value saves the heads and the fourth, 0 here, the
  // drawdown.
  EXPECT_EQ(f.file("oc.dat"),
            "         0         0        51        52\r\n"
            "         0         0         0         0   PERIOD: 1    TIME STEP: 1    Output deactivated\r\n"
            "         0         0         0         0\r\n"
            "         0         0         0         0   PERIOD: 1    TIME STEP: 2    Output deactivated\r\n"
            "         0         0         0         0\r\n"
            "         1         1         1         0   PERIOD: 1    TIME STEP: 3 \r\n"
            "         0         0         1         0   LAYER: 1 \r\n"
            "         0         0         1         0   LAYER: 2 \r\n");
}

TEST(Solvers, EveryActiveSolverIsWrittenAndSorKeysStored) {
  FlowModel f(1, 1, 1);
  turn_on(f.model.Record.MenuState, cells::Pcg2);
  turn_on(f.model.Record.MenuState, cells::Ssor);
  // The values go by the order of the struct's members, which is not always the order in the file.
  // In the DE45 case below the fourth member, 5, opens the second line.
  f.model.PCG2 = {50, 30, 1, 0.001f, 0.001f, 1, 0, 0, 0, 0, 0.5f};
  f.model.SSOR1 = {50, 1, 0.001f, 0};
  ASSERT_TRUE(aq::Write_Solver_Files(f.input()).ok);
  EXPECT_EQ(f.file("pcg2.dat"),
            "        50        30         1\r\n"
            "      .001      .001         1         0         0         0        .5\r\n");
  EXPECT_EQ(f.file("sor.dat"), "        50\r\n         1      .001         0\r\n");
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "sip.dat"));
  // The SOR writer also stores its values in the model's profile, in the section SSOR1, with
  // numbers in the same form as in the file: .001 without a leading zero.
  auto ini = f.dir.path() / "model.aq5";
  EXPECT_EQ(platform::Profile_Get_String("SSOR1", "HCLOSE", "", 20, ini), ".001");
  EXPECT_EQ(platform::Profile_Get_String("SSOR1", "MXITER", "", 20, ini), "50");
  turn_on(f.model.Record.MenuState, cells::De45);
  f.model.DE45 = {50, 0, 0, 5, 11, 11, 50, 0.01f, 1};
  ASSERT_TRUE(aq::Write_Solver_Files(f.input()).ok);
  EXPECT_EQ(f.file("de45.dat"),
            "        50        11        11        50\r\n"
            "         5         0         1       .01         0\r\n");
}

// The test before has the same value in neighbouring places, .001 twice and 11 twice, where an
// exchange would not show. Here .001 and .01, and 12, 7 and 40, each have one right place.
TEST(Solvers, CloseCriteriaAndBandLimitsThatDifferAreEachWrittenInTheirPlace) {
  FlowModel f(1, 1, 1);
  turn_on(f.model.Record.MenuState, cells::Pcg2);
  turn_on(f.model.Record.MenuState, cells::De45);
  f.model.PCG2 = {50, 30, 1, 0.001f, 0.01f, 1, 0, 0, 0, 0, 0.5f};
  f.model.DE45 = {50, 0, 0, 5, 12, 7, 40, 0.01f, 1};
  ASSERT_TRUE(aq::Write_Solver_Files(f.input()).ok);
  EXPECT_EQ(f.file("pcg2.dat"),
            "        50        30         1\r\n"
            "      .001       .01         1         0         0         0        .5\r\n");
  EXPECT_EQ(f.file("de45.dat"),
            "        50        12         7        40\r\n"
            "         5         0         1       .01         0\r\n");
}

TEST(Solvers, AFolderThatCannotBeWrittenIsReported) {
  FlowModel f(1, 1, 1);
  turn_on(f.model.Record.MenuState, cells::Sip);
  aq::FlowInput in = f.input();
  // Only this copy of the input points to a folder that does not exist, so the files cannot be
  // opened. The failure must come back in the WriteResult, with the file named in the message.
  in.folder = f.dir.path() / "missing";
  in.ini_path.clear();
  aq::WriteResult r = aq::Write_Solver_Files(in);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("sip.dat"), std::string::npos);
  EXPECT_FALSE(aq::Write_OC_File(in).ok);
  EXPECT_FALSE(aq::Write_BAS_File(in, 1).ok);
}

}  // namespace
