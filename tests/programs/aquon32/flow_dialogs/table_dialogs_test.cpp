/*
 * Runs the code behind a layer options table and a stress period table without opening a window.
 * Cell texts go to the accept functions, which store a good value and return an empty Check, or
 * refuse and return a filled one. The OK functions write a side file and the model file next to
 * base, and the tests read these back into fresh objects. Layers, Times, Model and Dialogs live
 * outside the test bodies, so the order of calls within a test matters. Active periods are counted
 * before Time_Parameters_OK, which takes the count as an argument.
 */
#include <fstream>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/layer_type_dialog.h"
#include "aquon32/flow_dialogs/time_parameters.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/dialog_fixture.h"

using namespace aq;

namespace {

class LayerTypeTest : public aq_test::DialogFixture {};
class TimeParametersTest : public aq_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // Comes after the base SetUp so that it has the last word: each test starts with no active
    // period and switches on just those it needs. The other columns keep their defaults, such as a
    // length of 1.
    Times.PERIOD_ACTIVE.fill(0);
  }
};

}  // namespace

// The rows run in order on the same Layers without a reset, so a refused text has to leave the
// values accepted by earlier rows in place. The checks after the loop see the last accepted text
// of each cell.
TEST_F(LayerTypeTest, CellsAreCheckedBeforeTheyAreStored) {
  struct Case {
    int layer, column;
    const char* text;
    const char* message;  // "" accepted
  };
  const char* type1 = "Only the first layer can be set as type 1. Consider to use type 3.";
  const char* positive = "Value must be > 0";
  const Case cases[] = {
      {1, kLayerTypeColumn, "1: Unconfined", ""},
      {2, kLayerTypeColumn, "1: Unconfined", type1},
      {2, kLayerTypeColumn, "3: Confined/Unconfined (Transmissivity varies)", ""},
      {2, kAnisotropy, "0", positive},
      {2, kAnisotropy, "-1", positive},
      {2, kAnisotropy, "abc", positive},
      {2, kAnisotropy, "1e39", positive},
      {2, kAnisotropy, "0,5", ""},
      {3, kTransmissivity, "User Specified", ""},
      {3, kStorage, "Calculated", ""},
  };
  for (const auto& c : cases) {
    const LayerOptions before = Layers;
    const Check r = Accept_Layer_Cell(Layers, c.layer, c.column, c.text);
    SCOPED_TRACE(c.text);
    if (*c.message) {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->message->text, c.message);
      EXPECT_EQ(r->message->icon, platform::Icon::Critical);
      EXPECT_EQ(Layers.LAYCON, before.LAYCON);
      EXPECT_EQ(Layers.TRPY, before.TRPY);
    } else {
      EXPECT_FALSE(r);
    }
  }
  // Layer 2 ends at type 3, since type 1 was refused for it. Its anisotropy is 0.5 because 0,5 is
  // read with the comma as decimal sign; 1e39 was refused, being above the largest float of about
  // 3.4e38. User Specified is stored as 0 and Calculated as -1.
  EXPECT_EQ(Layers.LAYCON[1], 1);
  EXPECT_EQ(Layers.LAYCON[2], 3);
  EXPECT_EQ(Layers.TRPY[2], 0.5f);
  EXPECT_EQ(Layers.TransmissivityMode[3], 0);
  EXPECT_EQ(Layers.StorageMode[3], -1);
  EXPECT_EQ(Layer_Cell_Text(Layers, 2, kLayerTypeColumn), "3: Confined/Unconfined (Transmissivity varies)");
  EXPECT_EQ(Layer_Cell_Text(Layers, 3, kTransmissivity), "User Specified");
  EXPECT_EQ(Layer_Cell_Text(Layers, 2, kAnisotropy), ".5");
}

TEST_F(LayerTypeTest, DensityWarningForTypesOtherThanZeroAndTwoStillSetsTheFlag) {
  struct Case {
    int laycon;
    bool warns;
  };
  // The flag is cleared in each pass so that the first toggle switches it on. The warning is
  // advice only: the flag becomes -1 with or without it.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
    Layers.LAYCON[1] = static_cast<std::int16_t>(c.laycon);
    Layers.DensityLayer[1] = 0;
    const auto warning = Toggle_Layer_Flag(Layers, 1, kDensity);
    EXPECT_EQ(warning.has_value(), c.warns) << c.laycon;
    if (warning) {
      EXPECT_EQ(warning->message->text, "Warning: the layer type of a density-layer must be 0 or 2!");
    }
    EXPECT_EQ(Layers.DensityLayer[1], -1);
    EXPECT_FALSE(Toggle_Layer_Flag(Layers, 1, kDensity));  // switching off never warns
    EXPECT_EQ(Layers.DensityLayer[1], 0);
  }
  Layers.InterbedLayer[2] = 5;  // any value but 0 counts as on
  EXPECT_FALSE(Toggle_Layer_Flag(Layers, 2, kInterbed));
  EXPECT_EQ(Layers.InterbedLayer[2], 0);
}

TEST_F(LayerTypeTest, OkWritesTheFileAndTheClearedFlagsReachTheModelFile) {
  Model.Record.NLAY = 2;
  // The flags start at -1 so that the zeros read from disk show the work of Layer_Type_OK. OC is
  // set too, to show that a flag the layer options do not affect survives.
  Model.Flags.BCF = Model.Flags.HFB1 = Model.Flags.IBS1 = Model.Flags.MPATH1 = Model.Flags.MPATH3 = -1;
  Model.Flags.OC = -1;
  Layers.TRPY[2] = 3;
  ASSERT_EQ(Layer_Type_OK(Model, Layers, base), "");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.Record.MenuState(2, 7), 2);
  LayerOptions read;
  ASSERT_EQ(Read_Layer_Options(read, base.string() + ".l"), "");
  EXPECT_EQ(read.TRPY[2], 3);
  ModelSettings on_disk;
  ASSERT_TRUE(Read_Model_File(on_disk, base.string() + ".aq5", false).ok);
  EXPECT_EQ(on_disk.Flags.BCF, 0);
  EXPECT_EQ(on_disk.Flags.HFB1, 0);
  EXPECT_EQ(on_disk.Flags.IBS1, 0);
  EXPECT_EQ(on_disk.Flags.MPATH1, 0);
  EXPECT_EQ(on_disk.Flags.MPATH3, 0);
  EXPECT_EQ(on_disk.Flags.OC, -1);
  EXPECT_EQ(on_disk.Record.MenuState(2, 7), 2);
}

TEST_F(LayerTypeTest, OkReportsAFailedWriteAndChangesNothing) {
  Model.Record.NLAY = 1;
  Model.Flags.BCF = -1;
  // The parent folder does not exist, so the file cannot be created. The BCF flag then has to keep
  // its -1, because it may be cleared only once the new options are on disk.
  const auto missing = dir / "no such folder" / "model";
  EXPECT_NE(Layer_Type_OK(Model, Layers, missing), "");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  EXPECT_EQ(Model.Flags.BCF, -1);
  EXPECT_NE(Model.Record.MenuState(2, 7), 2);
}

// The rows all go to period 4 of one table, and a refused text leaves the last accepted number
// there. The length goes from 2.5 to -3 and stays at -3 through 1e39, abc and the empty text.
TEST_F(TimeParametersTest, CellChecksOfTheCountedColumns) {
  struct Case {
    int column;
    const char* text;
    const char* message;  // "" accepted, "-" refused without a message
  };
  const char* steps = "The number of time steps must be < 100000000";
  const char* range = "Valid range of the maximum number of transport steps is 1 to 2147483647.";
  const Case cases[] = {
      {kTimeSteps, "99999999", ""},       {kTimeSteps, "100000000", steps},
      {kTimeSteps, "0", ""},              {kMaxTransportSteps, "2147483647", ""},
      {kMaxTransportSteps, "0", range},   {kMaxTransportSteps, "2147483648", range},
      {kMaxTransportSteps, "0.4", range}, {kMaxTransportSteps, "-5", range},
      {kLength, "2,5", ""},               {kLength, "-3", ""},
      {kLength, "1e39", "-"},             {kTransportStepsize, "-0.5", ""},
      // Text without a number is refused, not stored as 0.
      {kLength, "abc", "Please enter a valid value"},
      {kLength, "", "Please enter a valid value"},
      {kMaxTransportSteps, "x5", "Please enter a valid value"},
      {kFlowMultiplier, "-,5", ""},
  };
  for (const auto& c : cases) {
    const Check r = Accept_Period_Cell(Times, 4, c.column, c.text);
    SCOPED_TRACE(c.text);
    if (!*c.message) {
      EXPECT_FALSE(r);
    } else if (std::string(c.message) == "-") {
      // This refusal is a filled Check without a message, so code that shows messages must test
      // for one first.
      ASSERT_TRUE(r);
      EXPECT_FALSE(r->message);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->message->text, c.message);
      EXPECT_EQ(r->message->icon, platform::Icon::Critical);
    }
  }
  EXPECT_EQ(Times.NSTP[4], 0);
  EXPECT_EQ(Times.MXSTRN[4], 2147483647);
  EXPECT_EQ(Times.PERLEN[4], -3);
  EXPECT_EQ(Times.DT0[4], -0.5f);
  ASSERT_FALSE(Accept_Period_Cell(Times, 4, kLength, "2.5"));
  EXPECT_EQ(Times.PERLEN[4], 2.5f);
  ASSERT_FALSE(Accept_Period_Cell(Times, 4, kMaxTransportSteps, "2.5"));
  EXPECT_EQ(Times.MXSTRN[4], 2);
}

TEST_F(TimeParametersTest, ActivePeriodsAreNumberedAndCounted) {
  for (int p : {1, 3, 4}) Toggle_Period(Times, p);
  // 2.6 steps count as 3, in the cell text as in the total. With the default of one step for
  // periods 1 and 4 the total is 1 + 3 + 1 = 5.
  Times.NSTP[3] = 2.6f;
  const auto active = Count_Active_Periods(Times);
  EXPECT_EQ(Period_Cell_Text(Times, 1, kPeriodNumber), "1");
  EXPECT_EQ(Period_Cell_Text(Times, 2, kPeriodNumber), "");
  EXPECT_EQ(Period_Cell_Text(Times, 3, kPeriodNumber), "2");
  EXPECT_EQ(Period_Cell_Text(Times, 4, kPeriodNumber), "3");
  EXPECT_EQ(Period_Cell_Text(Times, 3, kTimeSteps), "3");
  EXPECT_EQ(active.ACTIVE_PERIOD_COUNT, 3);
  EXPECT_EQ(active.TOTAL_STEPS, 5);
  const std::string totals = Time_Totals_Text(Times, active, 4);
  EXPECT_EQ(totals.substr(0, totals.find("Total Simulation")),
            "Total Period Number = 3\r\nTotal Time Steps = 5\r\n");
  EXPECT_EQ(totals.substr(totals.size() - 5), " days");
  EXPECT_NE(Time_Totals_Text(Times, active, 0).find(" time units"), std::string::npos);
}

TEST_F(TimeParametersTest, TotalStepsNeverOverflow) {
  // 30 periods of 99999999 steps make 2999999970, more than a 32-bit signed integer holds, so the
  // total stops at 2147483647 and does not wrap round.
  for (int p = 1; p <= 30; ++p) {
    Times.PERIOD_ACTIVE[p] = -1;
    Times.NSTP[p] = 99999999;
  }
  EXPECT_EQ(Count_Active_Periods(Times).TOTAL_STEPS, 2147483647);
}

TEST_F(TimeParametersTest, HeaderValuesFillActivePeriodsWithTheCellChecks) {
  // Both -1 and 1 count as active, so periods 2 and 5 take the 10 while 1 and 3 keep their length.
  Times.PERIOD_ACTIVE[2] = -1;
  Times.PERIOD_ACTIVE[5] = 1;
  ASSERT_FALSE(Fill_Period_Column(Times, kLength, 10));
  EXPECT_EQ(Times.PERLEN[2], 10);
  EXPECT_EQ(Times.PERLEN[5], 10);
  EXPECT_EQ(Times.PERLEN[1], 1);
  EXPECT_EQ(Times.PERLEN[3], 1);
  struct Case {
    int column;
    double value;
  };
  // Each value breaks the rule of its column: 1e8 is not below 100000000, 0 and 3e9 lie outside 1
  // to 2147483647, and 1e39 does not fit a float. A refused value may not fill even some of the
  // periods, hence the copy.
  for (const Case c : {Case{kTimeSteps, 1e8}, Case{kMaxTransportSteps, 0}, Case{kMaxTransportSteps, 3e9},
                       Case{kLength, 1e39}}) {
    const TimeTable before = Times;
    EXPECT_TRUE(Fill_Period_Column(Times, c.column, c.value)) << c.value;
    EXPECT_EQ(Times.NSTP, before.NSTP);
    EXPECT_EQ(Times.MXSTRN, before.MXSTRN);
    EXPECT_EQ(Times.PERLEN, before.PERLEN);
  }
  ASSERT_FALSE(Fill_Period_Column(Times, kMaxTransportSteps, 5000));
  EXPECT_EQ(Times.MXSTRN[5], 5000);
  EXPECT_EQ(Period_Header_Prompt(kMaxTransportSteps)->initial, "5000");
  EXPECT_EQ(Period_Header_Prompt(kTransportStepsize)->caption, "Transport Stepsize");
  EXPECT_FALSE(Period_Header_Prompt(kPeriodActive));
}

TEST_F(TimeParametersTest, UnitFactorsAndTheAutomaticConversion) {
  struct Case {
    int from, to;
    double factor;
  };
  // Units run from 1 for seconds to 5 for years; the undefined unit 0 and a number outside the
  // range, such as 7, give the factor 1. EXPECT_EQ compares doubles exactly, so another order of
  // the divisions could fail here by a rounding step.
  const Case cases[] = {{4, 3, 24},          {3, 4, 1.0 / 24},         {1, 5, 1.0 / 60 / 60 / 24 / 365.25},
                        {5, 1, 60.0 * 60 * 24 * 365.25}, {2, 2, 1}, {0, 4, 1}, {4, 0, 1}, {4, 7, 1}};
  for (const auto& c : cases) EXPECT_EQ(Get_Time_Unit_Factor(c.from, c.to), c.factor) << c.from << "->" << c.to;
  Times.ITMUNI = 4;
  Times.PERLEN[1] = 2;
  Times.DT0[7] = 0.5f;
  Change_Time_Unit(Times, 3, true);  // days to hours
  EXPECT_EQ(Times.ITMUNI, 3);
  EXPECT_EQ(Times.PERLEN[1], 48);
  EXPECT_EQ(Times.PERLEN[2], 24);  // inactive periods too
  EXPECT_EQ(Times.DT0[7], 12);
  Change_Time_Unit(Times, 0, true);  // to undefined: nothing converted
  EXPECT_EQ(Times.ITMUNI, 0);
  Change_Time_Unit(Times, 4, true);  // from undefined: nothing converted
  EXPECT_EQ(Times.PERLEN[1], 48);
  // With false the unit changes but the numbers stay; a conversion from days would have turned 48
  // into 1152.
  Change_Time_Unit(Times, 3, false);
  EXPECT_EQ(Times.ITMUNI, 3);
  EXPECT_EQ(Times.PERLEN[1], 48);
}

TEST_F(TimeParametersTest, OkRefusesWithoutAnActivePeriodWithLengthAndSteps) {
  struct Case {
    bool active;
    float length, steps;
  };
  // Each row breaks one of three conditions on period 1: active, a length, and steps. The other
  // periods are inactive, so none of them can make up for it.
  for (const Case c : {Case{false, 1, 1}, Case{true, 0, 1}, Case{true, 1, 0}}) {
    Times.PERIOD_ACTIVE[1] = c.active ? -1 : 0;
    Times.PERLEN[1] = c.length;
    Times.NSTP[1] = c.steps;
    const auto active = Count_Active_Periods(Times);
    const Check r = Time_Parameters_OK(Model, Times, active, 4, true, base);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message->text, "At least one period must be active!");
    EXPECT_EQ(r->message->title, "Time Parameter");
    EXPECT_FALSE(std::filesystem::exists(base.string() + ".TRN"));
  }
}

TEST_F(TimeParametersTest, OkStoresUnitModeAndPeriodsAndInvalidatesEveryInputFile) {
  // NPER becomes 2 from periods 2 and 9: it is the number of active periods and not the highest
  // one in use.
  Times.PERIOD_ACTIVE[2] = -1;
  Times.PERIOD_ACTIVE[9] = -1;
  Model.Flags.OC = Model.Flags.MTBTN1 = Model.Flags.MOCMAIN = Model.Flags.MTMSGCG1 = -1;
  const auto active = Count_Active_Periods(Times);
  ASSERT_FALSE(Time_Parameters_OK(Model, Times, active, 4, false, base));
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.Record.NPER, 2);
  EXPECT_EQ(Model.OPTIONS.SIMULATION_MODE, 2);
  EXPECT_EQ(Model.Record.MenuState(1, 3), 1);
  EXPECT_EQ(Model.Record.MenuState(1, 4), 2);
  EXPECT_EQ(Model.Flags, AsciiFileFlags{});
  TimeTable read;
  ASSERT_EQ(Read_Time_File(read, base.string() + ".TRN"), "");
  EXPECT_EQ(read.ITMUNI, 4);
  EXPECT_EQ(read.NPER, 2);
  ModelSettings on_disk;
  ASSERT_TRUE(Read_Model_File(on_disk, base.string() + ".aq5", false).ok);
  EXPECT_EQ(on_disk.OPTIONS.SIMULATION_MODE, 2);
  EXPECT_EQ(on_disk.Flags.OC, 0);
}

TEST_F(TimeParametersTest, PeriodTableLayoutAndRoundTrip) {
  Reset_Time_Table(Times);
  Times.PERIOD_ACTIVE.fill(0);
  Times.ITMUNI = 4;
  std::string text = Period_Table_Text(Times);
  // Position 40 lies past the first two line ends, so the search finds the end of period 1's row.
  // Its fields are the active mark, PERLEN, NSTP, TSMULT, DT0, MXSTRN and TTSMULT, here with the
  // defaults of a reset table.
  EXPECT_EQ(text.substr(0, text.find("\r\n", 40) + 2),
            "AQUON5000_TIME_FILE\r\n1000           4\r\n 0  1  1  1  0  50000  1\r\n");
  // The changes touch the first and last period, a negative number and the largest integer. The
  // fractions 3.25, -0.125 and 1.5 are exact in binary, so the arrays can be compared for equality
  // after the trip through text.
  Times.PERIOD_ACTIVE[1] = -1;
  Times.PERIOD_ACTIVE[1000] = -1;
  Times.PERLEN[1000] = 3.25f;
  Times.NSTP[1] = 12;
  Times.DT0[5] = -0.125f;
  Times.MXSTRN[7] = 2147483647;
  Times.TTSMULT[999] = 1.5f;
  const auto path = dir / "table.TPR";
  ASSERT_EQ(Save_Period_Table(Times, path), "");
  TimeTable loaded;
  Reset_Time_Table(loaded);
  loaded.ITMUNI = 1;
  ASSERT_TRUE(Load_Period_Table(loaded, path));
  Count_Active_Periods(loaded);
  Count_Active_Periods(Times);
  EXPECT_EQ(loaded.ITMUNI, 4);
  EXPECT_EQ(loaded.PERIOD_ACTIVE, Times.PERIOD_ACTIVE);
  EXPECT_EQ(loaded.PERLEN, Times.PERLEN);
  EXPECT_EQ(loaded.NSTP, Times.NSTP);
  EXPECT_EQ(loaded.DT0, Times.DT0);
  EXPECT_EQ(loaded.MXSTRN, Times.MXSTRN);
  EXPECT_EQ(loaded.TTSMULT, Times.TTSMULT);
  EXPECT_EQ(loaded.PERIOD_INDEX[1000], 2);
  EXPECT_EQ(loaded.NPER, 2);
}

TEST_F(TimeParametersTest, PeriodTableWithAnotherFirstLineChangesNothing) {
  const auto path = dir / "other.TPR";
  for (const char* header : {"aquon5000_time_file", "AQUON5000_TIME_FILE ", "AQUON4000_TIME_FILE"}) {
    std::ofstream(path, std::ios::binary) << header << "\r\n1000 3\r\n-1 5 5 5 5 5 5\r\n";
    // 7 differs from the 5 in the file, so it shows whether a row was read despite the header,
    // which must match in case, length and digits.
    Times.PERLEN[1] = 7;
    EXPECT_FALSE(Load_Period_Table(Times, path)) << header;
    EXPECT_EQ(Times.PERLEN[1], 7);
  }
  // A short file: the rest keeps the defaults, a bad value too.
  std::ofstream(path, std::ios::binary) << "AQUON5000_TIME_FILE\n2 3\n-1 5 x 5\n";
  // Fields go by position: x fails as the number of steps, yet the 5 after it still reaches
  // TSMULT. Period 2 has no row and keeps length 1, and the step limit missing from row 1 stays at
  // 50000. Line ends without a carriage return are accepted too.
  ASSERT_TRUE(Load_Period_Table(Times, path));
  EXPECT_EQ(Times.ITMUNI, 3);
  EXPECT_EQ(Times.PERIOD_ACTIVE[1], -1);
  EXPECT_EQ(Times.PERLEN[1], 5);
  EXPECT_EQ(Times.TSMULT[1], 5);
  EXPECT_EQ(Times.PERLEN[2], 1);
  EXPECT_EQ(Times.MXSTRN[1], 50000);
}

TEST_F(TimeParametersTest, AFailedSaveIsReportedByItsMessage) {
  EXPECT_NE(Save_Period_Table(Times, dir / "missing folder" / "t.TPR"), "");
}
