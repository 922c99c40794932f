/*
 * Checks the OK handlers of the flow package dialogs, together with the stream and stage-time
 * files behind two of them. A test hands a handler its texts in box order; the handler returns an
 * empty Check on success or a refusal naming the zero-based box, and the outcome helper flattens
 * that into one string to compare. Accepted values land in the current cell or, with EditorMode 2,
 * in the selected zone's parameters. The edited cell is seeded with -7, so a refused or zonal OK
 * can be shown to have left it alone. File tests write below the fixture's directory and read
 * back, mostly into fresh tables.
 */
#include "aquon32/flow_dialogs/package_dialogs.h"

#include <fstream>
#include <sstream>

#include "aquon32/core/side_file_io.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/cell_fixture.h"

using namespace aq;

namespace {

class PackageDialogTest : public aq_test::CellFixture {
 protected:
  // The base fixture runs first, then ctx is pointed at this class's own cells. Column 2, row 3 is
  // the cell the tests edit and inspect.
  void SetUp() override {
    CellFixture::SetUp();
    ctx.LayerValues = &cells;
    ctx.CurrentColumn = 2;
    ctx.CurrentRow = 3;
    // -7 marks "not written". A test that expects a refusal after an accepted OK has to put it
    // back first, because the accepted OK overwrites it.
    for (int set = 1; set <= 11; ++set) cells.set(set, 2, 3, -7);
  }

  // The refusal's message text, or "" when it has none; "accepted" when OK passed.
  static std::string outcome(const Check& check) {
    // An empty Check means the OK passed. The box number is appended as " @n", so one comparison
    // covers both the wording and the box that gets the focus; a refusal without a message becomes
    // "beep @n".
    if (!check) return "accepted";
    return check->message ? check->message->text + " @" + std::to_string(check->field)
                          : "beep @" + std::to_string(check->field);
  }

  // Eleven value sets, one for each box of the stream dialog, the longest list of boxes here; box
  // n is stored in set n + 1. Sets, columns and rows are addressed from 1.
  aq::DenseLayerCells cells{11, 4, 3};
};

std::vector<std::string> texts(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

}  // namespace

// The parameter-number rule shared by the general-head, recharge,
// evapotranspiration, river, interbed, stream and reservoir dialogs.
TEST_F(PackageDialogTest, ParameterNumbersRoundIntoSixteenBitsAndMustNotBeNegative) {
  // The check works on the rounded number: -0.4 becomes 0 and passes, -0.6 becomes -1 and fails.
  // 40000 is above 32767, the largest 16-bit value, and 1e400 is beyond a double; both get the
  // same message as a negative number. Text without a number is accepted.
  const std::pair<const char*, bool> cases[] = {{"-0.4", true}, {"-0.6", false}, {"40000", false},
                                                {"2.5", true},  {"0", true},     {"abc", true},
                                                {"1e400", false}};
  for (const auto& [text, ok] : cases) {
    // Both are reset for each case, since an accepted case leaves DialogCancelled at 0 and a new
    // value in the cell, which would hide a wrong write by the next refusal.
    Dialogs.DialogCancelled = -1;
    cells.set(3, 2, 3, -7);
    const Check r = GHB_OK(ctx, texts({"5", "10", text}));
    EXPECT_EQ(outcome(r), ok ? "accepted" : "Parameter Number must >= 0. @2") << text;
    if (ok) {
      // Rounding serves the check only. The cell keeps the fraction, so 2.5 is stored as 2.5 and
      // not as 2.
      EXPECT_FLOAT_EQ(cells.get(3, 2, 3), Read_Real(text).value()) << "stored as read: " << text;
    } else {
      EXPECT_EQ(cells.get(3, 2, 3), -7) << "a refused OK stores nothing";
      EXPECT_EQ(Dialogs.DialogCancelled, -1);
    }
  }
  // The drain takes any parameter number, the river and interbed dialogs
  // check theirs in their last box.
  EXPECT_EQ(outcome(Drain_OK(ctx, texts({"1", "2", "-3"}))), "accepted");
  EXPECT_EQ(cells.get(3, 2, 3), -3);
  // The leading -1 passes because only the last river box carries the sign rule; the refusal
  // therefore names box 3 and not box 0.
  EXPECT_EQ(outcome(River_OK(ctx, texts({"-1", "2", "3", "-1"}))), "Parameter Number must >= 0. @3");
  EXPECT_EQ(outcome(IBS_OK(ctx, texts({"1", "-2", "3", "4", "-0.6"}))), "Parameter Number must >= 0. @4");
  EXPECT_EQ(outcome(IBS_OK(ctx, texts({"1", "1e400", "3", "4", "-9"}))), "beep @1")
      << "an unreadable value box beeps before the parameter check";
}

TEST_F(PackageDialogTest, ZonalOkFillsTheZoneAndChangesNoCell) {
  ctx.EditorMode = 2;
  // The first zone added gets index 1, which is why the results are read from Zones[1].
  zones.SelectedZone = static_cast<std::int16_t>(add_zone(0, 0, 40, 30));
  EXPECT_EQ(outcome(CHD_OK(ctx, texts({"1", "12.5", "11"}))), "accepted");
  // Zone parameters count from 1 like the value sets, so box 0 goes to Params[1] and box 2 to
  // Params[3].
  EXPECT_EQ(zones.Zones[1].Params[1], 1);
  EXPECT_EQ(zones.Zones[1].Params[2], 12.5f);
  EXPECT_EQ(zones.Zones[1].Params[3], 11);
  EXPECT_EQ(cells.get(1, 2, 3), -7);
  EXPECT_EQ(CellValues.EnteredValues[2], 0) << "zonal input leaves the entered values";
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
}

TEST_F(PackageDialogTest, DensityOkSetsTheReferenceDensityInBothInputMethods) {
  // Passed by reference and changed by the handler. It is a single value outside cells and zones,
  // so it must follow an accepted OK in cell input and in zonal input alike.
  float reference = 1;
  EXPECT_EQ(outcome(Density_OK(ctx, texts({"-2", "1.025"}), reference)), "accepted");
  EXPECT_EQ(cells.get(1, 2, 3), -2) << "no range check on densities";
  EXPECT_FLOAT_EQ(reference, 1.025f);
  ctx.EditorMode = 2;
  zones.SelectedZone = static_cast<std::int16_t>(add_zone(0, 0, 10, 10));
  EXPECT_EQ(outcome(Density_OK(ctx, texts({"3", "1.1"}), reference)), "accepted");
  EXPECT_FLOAT_EQ(reference, 1.1f);
  EXPECT_EQ(outcome(Density_OK(ctx, texts({"3", "1e400"}), reference)), "beep @1");
  EXPECT_FLOAT_EQ(reference, 1.1f) << "a refused OK keeps the reference density";
}

// The layer indicator is checked against NLAY only while its option is chosen.
TEST_F(PackageDialogTest, LayerIndicatorsOfRechargeAndEvapotranspiration) {
  struct Case {
    int option, nlay;
    const char* indicator;
    bool ok;
  };
  // Option 2 is the one that compares the indicator with NLAY, after rounding halves to the even
  // number: 0.5 becomes 0 and fails, 1.4 becomes 1 and passes with one layer. Options 1 and 3 let
  // 0 and 99 through, but 40000 is refused even under option 1 because it does not fit sixteen
  // bits.
  const Case cases[] = {{1, 3, "0", true},  {3, 3, "99", true},  {1, 3, "40000", false},
                        {2, 1, "0.5", false}, {2, 1, "1.4", true}, {2, 3, "4", false},
                        {2, 3, "3", true}};
  for (const auto& c : cases) {
    // 7 is none of the options used here, so an option written by a refused OK would show.
    std::int16_t recharge = 7;
    const Check r = RCH_OK(ctx, texts({"0.001", c.indicator, "0"}), c.option, c.nlay, recharge);
    const std::string irch = "Valid range for IRCH is 1 to " + std::to_string(c.nlay) + " @1";
    EXPECT_EQ(outcome(r), c.ok ? "accepted" : irch) << c.option << " " << c.indicator;
    EXPECT_EQ(recharge, c.ok ? c.option : 7) << "the option changes only with an accepted OK";
    if (c.ok) {
      // The indicator is the second recharge box, hence set 2. It is stored as read, so an
      // accepted 1.4 stays 1.4 although it was checked as 1.
      EXPECT_FLOAT_EQ(cells.get(2, 2, 3), Read_Real(c.indicator).value());
    }
    if (r) {
      EXPECT_EQ(r->message->title, "Recharge Package");
    }

    // Evapotranspiration is tried with options 1 and 2 only. Its indicator is the fourth box, so
    // its refusals name box 3 where recharge names box 1.
    if (c.option > 2) continue;
    std::int16_t et = 7;
    const Check e = EVT_OK(ctx, texts({"1", "2", "3", c.indicator, "0"}), c.option, c.nlay, et);
    const std::string ievt = "Valid range of IEVT is 1 to " + std::to_string(c.nlay) + " @3";
    EXPECT_EQ(outcome(e), c.ok ? "accepted" : ievt) << c.option << " " << c.indicator;
    EXPECT_EQ(et, c.ok ? c.option : 7);
    if (e) {
      EXPECT_EQ(e->message->title, "Aquiverse") << "IEVT's message carries the program's name";
    }
  }
  std::int16_t option = 1;
  EXPECT_EQ(outcome(RCH_OK(ctx, texts({"1e400", "1", "0"}), 1, 1, option)),
            "Please enter a real number for the rechange flux. @0");
  EXPECT_EQ(outcome(EVT_OK(ctx, texts({"1", "2", "1e400", "1", "0"}), 1, 1, option)),
            "Please enter a real number. @2");
  EXPECT_EQ(outcome(RCH_OK(ctx, texts({"1,5", "1", "-0.4"}), 1, 1, option)), "accepted");
  EXPECT_EQ(cells.get(1, 2, 3), 1.5f) << "a decimal comma is the point";
}

TEST_F(PackageDialogTest, BarrierDirectionAndCharacteristic) {
  struct Case {
    const char* direction;
    const char* characteristic;
    std::string expected;
    float stored_direction;
  };
  // The direction is rounded before the range check, halves to even: 4.4 becomes 4 and passes, 2.5
  // becomes 2, -0.4 becomes 0. A direction of 0 is accepted although the message speaks of 1 to 4.
  // For a refused case the last column is not used.
  const Case cases[] = {{"0", "1", "accepted", 0},
                        {"5", "1", "Valid range is 1 to 4 @0", 0},
                        {"-1", "1", "Valid range is 1 to 4 @0", 0},
                        {"4.4", "1", "accepted", 4},
                        {"-0.4", "1", "accepted", 0},
                        {"2.5", "0", "accepted", 2},
                        {"3", "-0.001", "Please enter a positive value @1", 0}};
  for (const auto& c : cases) {
    cells.set(1, 2, 3, -7);
    const Check r = HFB_OK(ctx, texts({c.direction, c.characteristic}));
    EXPECT_EQ(outcome(r), c.expected) << c.direction;
    if (r) {
      EXPECT_EQ(r->message->title, "Error");
      EXPECT_EQ(cells.get(1, 2, 3), -7);
    } else {
      // Stored whole: the barrier writer pairs the cell with a neighbour by it.
      EXPECT_EQ(cells.get(1, 2, 3), c.stored_direction) << c.direction;
      EXPECT_EQ(CellValues.EnteredValues[1], c.stored_direction);
    }
  }
  ctx.EditorMode = 2;  // barriers are edited cell by cell whatever the mode says
  EXPECT_EQ(outcome(HFB_OK(ctx, texts({"3", "0.5"}))), "accepted");
  EXPECT_EQ(cells.get(1, 2, 3), 3);
  // The label depends on the argument in pairs: 0 and 2 share the transmissivity wording, 1 and 3
  // the hydraulic conductivity wording.
  EXPECT_EQ(HFB_Characteristic_Label(2), "(Transmissivity / Thickness) of the Barrier [L/T]:");
  EXPECT_EQ(HFB_Characteristic_Label(0), HFB_Characteristic_Label(2));
  EXPECT_EQ(HFB_Characteristic_Label(3), "(Hydraulic conductivity / Thickness) of the Barrier [1/T]:");
  EXPECT_EQ(HFB_Characteristic_Label(1), HFB_Characteristic_Label(3));
}

TEST_F(PackageDialogTest, StreamBoxesGridAndTableFile) {
  const auto sth = dir / "model.STH";
  StreamTable table;
  // An empty string means success. With no table file on disk yet, the read still succeeds and
  // leaves the defaults checked below.
  ASSERT_EQ(Read_Stream_Table(table, 2, sth), "");
  EXPECT_EQ(table.Settings[1], 1) << "a new stream table simulates diversions";
  EXPECT_EQ(table.Settings[2], 1);

  std::vector<std::string> boxes = texts({"2.7", "-0.4", "2,5", "4", "5", "6", "7", "8", "9", "10", "0"});
  // Boxes 0 and 1 must fit sixteen bits and not round below zero: -0.6 becomes -1 and beeps, while
  // the -0.4 in the base list becomes 0 and passes. The last box follows the parameter-number rule
  // and has a message.
  const std::pair<std::pair<int, const char*>, std::string> refusals[] = {
      {{0, "-0.6"}, "beep @0"}, {{1, "40000"}, "beep @1"}, {{9, "1e400"}, "beep @9"},
      {{10, "-1"}, "Parameter Number must >= 0. @10"}};
  for (const auto& [change, expected] : refusals) {
    // A fresh copy per case keeps exactly one box wrong.
    auto t = boxes;
    t[static_cast<std::size_t>(change.first)] = change.second;
    EXPECT_EQ(outcome(STR_OK(ctx, t, false, true, table, 2, sth)), expected);
    // The handler is called with false for the first option, so a write would have turned this 1
    // into 0.
    EXPECT_EQ(table.Settings[1], 1) << "a refused OK writes no option";
  }

  // Values the boxes do not show. They must reach the file too, because OK writes the whole table
  // and not just the two options.
  table.Tributaries[3][1] = 2;
  table.Diversion[4] = 1;
  EXPECT_EQ(outcome(STR_OK(ctx, boxes, false, true, table, 2, sth)), "accepted");
  EXPECT_FLOAT_EQ(cells.get(1, 2, 3), 2.7f);
  EXPECT_FLOAT_EQ(cells.get(2, 2, 3), -0.4f);
  EXPECT_EQ(cells.get(3, 2, 3), 2.5f) << "a decimal comma is the point in a box too";
  // Read into a new table, so the values can only have come from the file. Settings[1] is now 0
  // from the false passed to STR_OK, and Settings[2] is 1 from the true.
  StreamTable again;
  ASSERT_EQ(Read_Stream_Table(again, 2, sth), "");
  EXPECT_EQ(again.Settings[1], 0);
  EXPECT_EQ(again.Settings[2], 1);
  EXPECT_EQ(again.Tributaries[3][1], 2);
  EXPECT_EQ(again.Diversion[4], 1);

  Refusal refusal;
  EXPECT_EQ(Stream_Grid_Value("2,5"), 2.5f) << "the grid reads a comma as the point";
  EXPECT_EQ(Stream_Grid_Value("0"), 0.0f);
  // A refused entry returns no value, and the reason is filled into the optional second argument.
  EXPECT_FALSE(Stream_Grid_Value("-1", &refusal));
  ASSERT_TRUE(refusal.message);
  EXPECT_EQ(refusal.message->text, "Value must be > 0");
  EXPECT_EQ(refusal.message->icon, platform::Icon::Critical);
}

TEST_F(PackageDialogTest, StreamOkThatCannotWriteItsTableStoresNothing) {
  StreamTable table;
  ASSERT_EQ(Read_Stream_Table(table, 1, dir / "model.STH"), "");
  // The folder "gone" does not exist, so the file cannot be opened for writing.
  const auto unwritable = dir / "gone" / "model.STH";
  const Check r = STR_OK(ctx, texts({"1", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}), false, false,
                         table, 1, unwritable);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->message);
  EXPECT_NE(r->message->text.find("model.STH"), std::string::npos) << r->message->text;
  // The table has to be written before the cell, the options in memory or DialogCancelled change.
  // With the order reversed, a failed write would leave the model and its file in disagreement.
  EXPECT_EQ(cells.get(1, 2, 3), -7);
  EXPECT_EQ(table.Settings[1], 1) << "the table in memory keeps the options of the file";
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
}

TEST_F(PackageDialogTest, ReservoirChecksAndTheConnectionOption) {
  struct Case {
    std::vector<std::string> boxes;
    int option;
    std::string expected;
  };
  // The first box is checked after rounding, so 20.4 counts as 20 and passes while 21 fails. Box 4
  // is held to the three layers only under option 1: 4 is refused there and accepted under option
  // 2, yet 40000 is refused under option 2 as well because it exceeds sixteen bits.
  const Case cases[] = {
      {texts({"0", "1", "0", "0", "0", "0"}), 2, "accepted"},
      {texts({"20.4", "1", "1", "1", "0", "2"}), 0, "accepted"},
      {texts({"21", "1", "1", "1", "1", "0"}), 2, "Valid range is 0 to 20 @0"},
      {texts({"-1", "1", "1", "1", "1", "0"}), 2, "Valid range is 0 to 20 @0"},
      {texts({"1", "1e400", "1", "1", "1", "0"}), 2, "beep @1"},
      {texts({"1", "1", "1", "-1", "1", "0"}), 2, "Please enter a positive value! @3"},
      {texts({"1", "1", "1", "1", "4", "0"}), 1, "Valid range for IRESL is 1 to 3 @4"},
      {texts({"1", "1", "1", "1", "4", "0"}), 2, "accepted"},
      {texts({"1", "1", "1", "1", "40000", "0"}), 2, "Valid range for IRESL is 1 to 3 @4"},
      {texts({"1", "1", "1", "1", "1", "-1"}), 2, "Parameter Number must >= 0. @5"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(Check_Reservoir_Values(c.boxes, c.option, 3)), c.expected);

  // OK in zonal input writes [RES1] OPTION at once although no cell changes.
  const auto ini = dir / "model.aq5";
  // The model file is put on disk first, so the OPTION read back below shows what RES_OK itself
  // changed in it.
  Write_Model_File(Model, ini);
  ctx.EditorMode = 2;
  zones.SelectedZone = static_cast<std::int16_t>(add_zone(0, 0, 10, 10));
  EXPECT_EQ(outcome(RES_OK(ctx, texts({"3", "1", "1", "1", "1", "2"}), 1, 3, ini)), "accepted");
  EXPECT_EQ(Model.RES1.OPTION, 1);
  EXPECT_EQ(platform::Profile_Get_String("RES1", "OPTION", "", 20, ini), "1");
  EXPECT_EQ(zones.Zones[1].Params[6], 2);
  EXPECT_EQ(cells.get(1, 2, 3), -7);
}

TEST_F(PackageDialogTest, StageTimeFileLayoutAndRoundTrip) {
  const auto res = dir / "model.RES";
  ReservoirTables tables;
  ASSERT_EQ(Write_Reservoir_File(res, tables), "");
  const std::string bytes = Read_Whole_Text(res).value();
  std::size_t lines = 0;
  for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  // One header line plus, for each of 20 reservoirs, one description line and 200 time and stage
  // pairs: 1 + 20 * 201 = 4021.
  EXPECT_EQ(lines, 4021u);
  EXPECT_EQ(bytes.substr(0, 26), "AQUON5000_RESERVOIR_FILE\r\n");
  // The header takes 24 characters and its line break 2, so the first description starts at 26. It
  // is empty, leaving a bare line break, and the first pair follows as two right-aligned columns
  // of 14 characters.
  EXPECT_EQ(bytes.substr(26, 2 + 28 + 2), "\r\n" + std::string(13, ' ') + "0" + std::string(13, ' ') + "0\r\n");

  tables.Description[1] = "Lake, north, 1998";
  // Each of the two break characters becomes a space, hence two spaces on reading. A kept break
  // would push every later line out of its place.
  tables.Description[20] = "two\r\nlines";
  tables.Time[1][1] = 2.5f;
  tables.Stage[1][1] = -1.25f;
  // Tables are indexed by point, then reservoir. Filling the first and the very last slot shows
  // that no line is lost or shifted in between.
  tables.Time[200][20] = 1e9f;
  tables.Stage[200][20] = 123.4567f;
  ASSERT_EQ(Write_Reservoir_File(res, tables), "");
  ReservoirTables back;
  EXPECT_EQ(Read_Reservoir_File(res, back), ReservoirFileRead::Read);
  EXPECT_EQ(back.Description[1], "Lake, north, 1998") << "a description is read as a whole line";
  EXPECT_EQ(back.Description[20], "two  lines") << "line breaks never split the file";
  EXPECT_EQ(back.Time[1][1], 2.5f);
  EXPECT_EQ(back.Stage[1][1], -1.25f);
  EXPECT_EQ(back.Time[200][20], 1e9f);
  EXPECT_EQ(back.Stage[200][20], 123.4567f);
}

TEST_F(PackageDialogTest, OlderAndForeignStageTimeFiles) {
  const auto old_file = dir / "old.RES";
  {
    std::ostringstream s;
    s << "AQUON4000_RESERVOIR_FILE\r\n";
    for (int r = 1; r <= 20; ++r) {
      s << "res " << r << "\r\n";
      // The older layout has 100 pairs per reservoir, separated by commas. The stage encodes its
      // position, so pair 100 of reservoir 4 must read as 4 * 1000 + 100 = 4100.
      for (int k = 1; k <= 100; ++k) s << k << "," << r * 1000 + k << "\r\n";
    }
    std::ofstream(old_file, std::ios::binary) << s.str();
  }
  ReservoirTables tables;
  // Seeded beyond pair 100, the part of the table that the older file cannot fill.
  tables.Time[150][4] = 77;
  EXPECT_EQ(Read_Reservoir_File(old_file, tables), ReservoirFileRead::Read);
  EXPECT_EQ(tables.Description[4], "res 4");
  EXPECT_EQ(tables.Time[100][4], 100);
  EXPECT_EQ(tables.Stage[100][4], 4100);
  EXPECT_EQ(tables.Time[150][4], 77) << "pairs 101 to 200 stay as they were";

  const auto foreign = dir / "notes.txt";
  std::ofstream(foreign, std::ios::binary) << "some notes\r\n1 2\r\n";
  ReservoirTables untouched = tables;
  EXPECT_EQ(Read_Reservoir_File(foreign, tables), ReservoirFileRead::NotStageTime);
  EXPECT_EQ(tables.Time, untouched.Time);
  EXPECT_EQ(Read_Reservoir_File(dir / "missing.RES", tables), ReservoirFileRead::Missing);

  // A file that ends early keeps what was read.
  std::ofstream(foreign, std::ios::binary) << "AQUON5000_RESERVOIR_FILE\r\nfirst\r\n1 2\r\n3 x\r\n";
  ReservoirTables partial;
  EXPECT_EQ(Read_Reservoir_File(foreign, partial), ReservoirFileRead::Read);
  EXPECT_EQ(partial.Stage[1][1], 2);
  EXPECT_EQ(partial.Time[2][1], 3);
}

TEST_F(PackageDialogTest, StageTimeEntriesAndPointCount) {
  // The flag tells a time (true) from a stage (false); only times are refused when negative.
  EXPECT_EQ(Reservoir_Pair_Value("2,5", true), 2.5f);
  EXPECT_FALSE(Reservoir_Pair_Value("-1", true)) << "a negative time is refused";
  EXPECT_EQ(Reservoir_Pair_Value("-1", false), -1.0f) << "a negative stage is accepted";
  // An expected 0 stands for a refusal, which must leave npts at its initial 0. The count is
  // rounded before the check, so 2.5 is accepted as 2.
  const std::pair<const char*, int> counts[] = {{"1", 0}, {"1001", 0}, {"2", 2}, {"1000", 1000}, {"2.5", 2}};
  for (const auto& [text, expected] : counts) {
    std::int16_t npts = 0;
    const Check r = Check_Reservoir_NPTS(text, npts);
    EXPECT_EQ(outcome(r), expected ? "accepted" : "Valid range is 2 to 1000 @0") << text;
    EXPECT_EQ(npts, expected);
  }
}

TEST_F(PackageDialogTest, FailedStageTimeWriteIsReported) {
  // The returned text is the only sign of failure, so it has to name the file.
  const std::string error = Write_Reservoir_File(dir / "gone" / "model.RES", ReservoirTables{});
  EXPECT_NE(error.find("model.RES"), std::string::npos) << error;
}
