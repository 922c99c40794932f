// The borehole and observation text tables and the slot edits of the
// boreholes and observations dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "aquon32/calibration/observation_tables.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace {

using aq::BoreholeTable;

// Checks how the borehole and observation tables turn into text and back, and how their slots are
// edited. Several tests fill a table from fresh(), write it as text, load the text into a second
// table and compare the two; others load hand-written text or edit slots directly. Slots count
// from 1. An accepted load starts again from the defaults, while a refused one leaves the table as
// it was. Borehole text carries all 1000 slots in their places, but observation text carries the
// named slots alone, so those move up when they are reloaded.
std::unique_ptr<BoreholeTable> fresh() { return std::make_unique<BoreholeTable>(); }

// The count comes first and four zeros follow, each starting 14 characters after the one before.
// The comparison is by exact text, so a change of padding breaks it.
const std::string kCountLine1000 =
    " 1000          0             0             0             0 \r\n";

TEST(BoreTable, WritesHeaderCountLineAndEveryRecordInItsFields) {
  auto t = fresh();
  aq::BoreholeRecord& b = t->Boreholes[1];
  b.name = "B1      ";
  b.Active = -1;
  b.X = 12.5f;
  b.Y = 1000.0f;
  b.Layer = 2;
  b.CurveFlag = -1;
  b.Colour = 16777215;
  // A blank name does not drop the record: slot 2 is still written, with its default layer 1 and
  // colour 32768.
  t->Boreholes[2].name = "        ";
  const std::string text = aq::Bore_Table_Text(*t);
  const std::string expected_head = "AQUON5000_BOR_FILE\r\n" + kCountLine1000 +
                                    " -1          12.5          1000   2  -1      16777215   B1      \r\n"
                                    "  0             0             0   1   0         32768           \r\n";
  // Only the first two records are compared in full. The length of the expected text sets how much
  // of the output is looked at.
  EXPECT_EQ(text.substr(0, expected_head.size()), expected_head);
  // Every one of the 1000 slots is written, whatever its name.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 1000);
  // Slot 1000 was never touched, so this line shows the defaults: inactive, at 0/0, layer 1, plot
  // flag 0, and the slot number as its name.
  EXPECT_NE(text.find("  0             0             0   1   0       8421504   1000    \r\n"), std::string::npos);
}

TEST(BoreTable, EveryRecordReloadsExactlyColoursAndBlankNamesIncluded) {
  auto t = fresh();
  // 16777215 and 16777214 differ by one, so a colour rounded on its way through the text would
  // show. 0xABCDEF has three different bytes, which would reveal a swapped byte order.
  const std::int32_t colours[] = {16777215, 16777214, 0, 1, 0xABCDEF, 8421504};
  for (int k = 1; k <= 6; ++k) {
    t->Boreholes[k].Colour = colours[k - 1];
    t->Boreholes[k].X = 1234567.8f * float(k);
    t->Boreholes[k].Y = -0.000123f * float(k);
    // The two flags follow different patterns, so a mix-up of their columns is noticed: slot 2 has
    // Active 0 and CurveFlag -1, slot 3 has Active -1 and CurveFlag 0.
    t->Boreholes[k].Active = k % 2 ? -1 : 0;
    t->Boreholes[k].CurveFlag = k % 3 ? -1 : 0;
    t->Boreholes[k].Layer = std::int16_t(k + 3);
  }
  // An all-blank name has to come back blank and not turn into the default name "3".
  t->Boreholes[3].name = std::string(8, ' ');
  t->Boreholes[4].name = "Well, 4 ";
  auto back = fresh();
  ASSERT_TRUE(aq::Load_Bore_Table(aq::Bore_Table_Text(*t), *back));
  // The loop runs over all the slots, so the untouched ones from 7 on must reload with their
  // defaults too.
  for (int k = 1; k <= BoreholeTable::kBoreholes; ++k) {
    const aq::BoreholeRecord &a = t->Boreholes[k], &b = back->Boreholes[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(b.Colour, a.Colour);
    EXPECT_EQ(b.Active, a.Active);
    EXPECT_EQ(b.CurveFlag, a.CurveFlag);
    EXPECT_EQ(b.Layer, a.Layer);
    // Coordinates pass through decimal text, so they are compared within a few units in the last
    // place, unlike the integers above.
    EXPECT_FLOAT_EQ(b.X, a.X);
    EXPECT_FLOAT_EQ(b.Y, a.Y);
    if (k != 4) {
      EXPECT_EQ(b.name, a.name);
    }
  }
  // A comma ends a name in a text table; the records after it stay whole.
  EXPECT_EQ(back->Boreholes[4].name, "Well    ");
}

TEST(BoreTable, HeadersCountsAndOlderLayout) {
  auto t = fresh();
  t->Boreholes[5].name = "KEEP    ";
  // Not a table: refused and left alone.
  EXPECT_FALSE(aq::Load_Bore_Table("AQUON5000_OBS_FILE\r\n 0 0 0 0 0\r\n", *t));
  EXPECT_EQ(t->Boreholes[5].name, "KEEP    ");
  // Lower case is accepted for the borehole headers; missing fields keep
  // their defaults, plot flag 1 under the current header.
  ASSERT_TRUE(aq::Load_Bore_Table("aquon5000_bor_file\r\n 2 0 0 0 0\r\n -1 10 20 3 0 255   P1\r\n -1 5", *t));
  // The name is padded to eight characters on loading, whatever its length in the file.
  EXPECT_EQ(t->Boreholes[1].name, "P1      ");
  EXPECT_EQ(t->Boreholes[1].Colour, 255);
  EXPECT_EQ(t->Boreholes[1].CurveFlag, 0);
  EXPECT_EQ(t->Boreholes[2].Active, -1);
  // The second record ends after its X value. Active and X are taken from it, and the checks below
  // find defaults for the rest.
  EXPECT_FLOAT_EQ(t->Boreholes[2].X, 5.0f);
  EXPECT_EQ(t->Boreholes[2].Layer, 1);
  EXPECT_EQ(t->Boreholes[2].CurveFlag, 1);
  EXPECT_EQ(t->Boreholes[2].name, "2       ");
  // The count was 2, yet slot 5 has lost "KEEP": an accepted load resets the slots beyond the
  // count as well.
  EXPECT_EQ(t->Boreholes[5].name, "5       ");
  // The older layout has no names and leaves the plot flags off.
  ASSERT_TRUE(aq::Load_Bore_Table("AQUON4000_BOR_FILE\n 1 0 0 0 0\n -1 1 2 4 -1 12\n", *t));
  // "P1" from the load before is gone; without a name in the record the slot number takes its
  // place.
  EXPECT_EQ(t->Boreholes[1].name, "1       ");
  EXPECT_EQ(t->Boreholes[1].Layer, 4);
  EXPECT_EQ(t->Boreholes[1].CurveFlag, -1);
  EXPECT_EQ(t->Boreholes[2].CurveFlag, 0);
}

TEST(BoreTable, ACountBeyondTheSlotsLoadsTheFirstThousand) {
  std::string text = "AQUON5000_BOR_FILE\r\n 1200 0 0 0 0\r\n";
  // Each record holds its own number as X and in its name, so a shift by one record would show in
  // slot 1000.
  for (int k = 1; k <= 1200; ++k) text += " -1 " + std::to_string(k) + " 0 1 0 0   N" + std::to_string(k) + "\r\n";
  auto t = fresh();
  ASSERT_TRUE(aq::Load_Bore_Table(text, *t));
  EXPECT_FLOAT_EQ(t->Boreholes[1000].X, 1000.0f);
  // Record 1000 fills the last slot; the 200 records after it are not an error and have nowhere to
  // go.
  EXPECT_EQ(t->Boreholes[1000].name, "N1000   ");
}

TEST(ObservationTable, WritesTheNamedSlotsWhichReloadFromSlotOne) {
  auto t = fresh();
  // The values after the name are the borehole number, time, weight and head, then drawdown,
  // concentration, two more values and subsidence. Slots 3 and 7 are used so that there are gaps
  // to close.
  t->Observations[3] = {"W1      ", 4, 10, 1, 5.5f, 0, 0, 0, 0, 0};
  t->Observations[7] = {"W2", 9, 2.5f, 0.5f, 0, -1.25f, 3, 0, 0, 1E+30f};
  const std::string text = aq::Observation_Table_Text(*t);
  // Names are written without trailing blanks, and a fraction below one has no leading zero: 0.5
  // becomes ".5". The borehole numbers 4 and 9 do not appear in the text.
  EXPECT_EQ(text,
            "AQUON5000_OBS_FILE\r\n"
            " 2             0             0             0             0 \r\n"
            "            10             1           5.5             0             0             0"
            "             0             0   W1\r\n"
            "           2.5            .5             0         -1.25             3             0"
            "             0         1E+30   W2\r\n");
  auto back = fresh();
  ASSERT_TRUE(aq::Load_Observation_Table(text, *back));
  EXPECT_EQ(back->Observations[1].name, "W1      ");
  EXPECT_FLOAT_EQ(back->Observations[1].Head, 5.5f);
  EXPECT_EQ(back->Observations[2].name, "W2      ");
  EXPECT_FLOAT_EQ(back->Observations[2].Drawdown, -1.25f);
  EXPECT_FLOAT_EQ(back->Observations[2].Subsidence, 1E+30f);
  // The number is not part of this layout, so it reloads as 0 and has to be found again from the
  // name.
  for (int i : {1, 2}) EXPECT_EQ(back->Observations[i].BoreholeNumber, 0);
  // The record from slot 3 now sits in slot 1, and slot 3 itself is free.
  EXPECT_TRUE(aq::Trim_Blanks(back->Observations[3].name).empty());
  EXPECT_EQ(back->ObservationCount, 2);
}

TEST(ObservationTable, HeaderCaseCountsAndTheOlderNumberedLayout) {
  auto t = fresh();
  t->Observations[1].name = "KEEP    ";
  // Unlike the borehole header, this one must match in case, and the load below shows that a
  // trailing blank is refused too.
  EXPECT_EQ(aq::Table_Header_Of("aquon5000_obs_file\r\n"), aq::TableHeader::None);
  EXPECT_FALSE(aq::Load_Observation_Table("aquon5000_obs_file\r\n 0 0 0 0 0\r\n", *t));
  EXPECT_FALSE(aq::Load_Observation_Table("AQUON5000_OBS_FILE \r\n 0 0 0 0 0\r\n", *t));
  EXPECT_EQ(t->Observations[1].name, "KEEP    ");
  EXPECT_EQ(aq::Not_Observation_Table_Message("/m/x.obs"), "The file /m/x.obs does not contain the observation data.");
  EXPECT_EQ(aq::Not_Bore_Table_Message("/m/x.bor"), "The file /m/x.bor does not contain the borehole data.");

  ASSERT_TRUE(aq::Load_Observation_Table(
      "AQUON4000_OBS_FILE\n 2 0 0 0 0\n 12 1 2 3 4 5 6 7 8\n 0 9 1 1 1 1 1 1 1\n", *t));
  // In the older layout a record starts with a borehole number, here 12, which also becomes the
  // name.
  EXPECT_EQ(t->Observations[1].name, "12      ");
  EXPECT_EQ(t->Observations[1].BoreholeNumber, 12);
  EXPECT_FLOAT_EQ(t->Observations[1].Subsidence, 8.0f);
  // Number 0 gives a slot without a name, but its values are still read, as the time 9 shows.
  EXPECT_TRUE(aq::Trim_Blanks(t->Observations[2].name).empty());
  EXPECT_FLOAT_EQ(t->Observations[2].Time, 9.0f);
  // Items may be split over lines; a short file leaves the defaults.
  ASSERT_TRUE(aq::Load_Observation_Table("AQUON5000_OBS_FILE\n 2 0 0 0 0\n 1 2\n 3 4 5 6 7 8\nA\n 4", *t));
  EXPECT_EQ(t->Observations[1].name, "A       ");
  // The record runs 1, 2, 3, 4 over two lines: time 1, weight 2, head 3, drawdown 4. The name
  // follows once eight numbers are read.
  EXPECT_FLOAT_EQ(t->Observations[1].Drawdown, 4.0f);
  EXPECT_FLOAT_EQ(t->Observations[2].Time, 4.0f);
  // The text ends after the time of the second record, so the weight keeps its default, which is 1
  // and not 0.
  EXPECT_FLOAT_EQ(t->Observations[2].Weight, 1.0f);
  EXPECT_TRUE(aq::Trim_Blanks(t->Observations[2].name).empty());
}

TEST(SlotEdits, InsertAndDeleteMoveWhatTheyShouldAndEmptyTheGap) {
  auto t = fresh();
  for (int k = 1; k <= 3; ++k) {
    t->Boreholes[k].name = "B" + std::to_string(k) + "      ";
    t->Boreholes[k].X = float(k);
    t->Boreholes[k].Active = -1;
    t->Boreholes[k].Layer = std::int16_t(k);
    // Flags -1, -2 and -3 tell the slots apart, so the checks below can see whether a flag moved
    // with its borehole.
    t->Boreholes[k].CurveFlag = std::int16_t(-k);
  }
  const std::int32_t colour2 = t->Boreholes[2].Colour;
  // B2 and B3 move up to slots 3 and 4, and slot 2 is reset to a free borehole with a blank name
  // and layer 1.
  aq::Insert_Borehole_Slot(*t, 2);
  EXPECT_EQ(t->Boreholes[2].name, "        ");
  EXPECT_EQ(t->Boreholes[2].Active, 0);
  EXPECT_EQ(t->Boreholes[2].Layer, 1);
  EXPECT_EQ(t->Boreholes[3].name, "B2      ");
  EXPECT_FLOAT_EQ(t->Boreholes[4].X, 3.0f);
  // Plot flags and colours stay with their slots.
  EXPECT_EQ(t->Boreholes[2].CurveFlag, -2);
  EXPECT_EQ(t->Boreholes[2].Colour, colour2);
  aq::Delete_Borehole_Slot(*t, 1);
  // Deleting slot 1 pulls the others down by one: the empty slot 2 lands in slot 1 and B2 returns
  // from slot 3 to slot 2.
  EXPECT_EQ(t->Boreholes[1].name, "        ");
  EXPECT_EQ(t->Boreholes[2].name, "B2      ");
  EXPECT_EQ(t->Boreholes[2].CurveFlag, -2);

  // The last slot: insert and delete both empty it.
  for (auto edit : {aq::Insert_Borehole_Slot, aq::Delete_Borehole_Slot}) {
    // The name is set again on each pass, because the edit before has already emptied the slot.
    t->Boreholes[1000].name = "LAST    ";
    edit(*t, 1000);
    EXPECT_EQ(t->Boreholes[1000].name, "        ");
  }

  t->Observations[1] = {"W1", 7, 1, 2, 3, 0, 0, 0, 0, 0};
  t->Observations[2].BoreholeNumber = 9;
  aq::Insert_Observation_Slot(*t, 1);
  EXPECT_TRUE(aq::Trim_Blanks(t->Observations[1].name).empty());
  EXPECT_FLOAT_EQ(t->Observations[1].Weight, 1.0f);
  // The borehole numbers stay with their slots while the other values move, so slot 1 keeps 7 and
  // slot 2 keeps 9 although W1 is now in slot 2.
  EXPECT_EQ(t->Observations[1].BoreholeNumber, 7);
  EXPECT_EQ(t->Observations[2].name, "W1");
  EXPECT_FLOAT_EQ(t->Observations[2].Head, 3.0f);
  EXPECT_EQ(t->Observations[2].BoreholeNumber, 9);
  aq::Delete_Observation_Slot(*t, 1);
  EXPECT_EQ(t->Observations[1].name, "W1");
  // After the delete W1 is back beside number 7, as that number never left slot 1.
  EXPECT_EQ(t->Observations[1].BoreholeNumber, 7);
}

TEST(SlotEdits, TypedCellsAreReadStoredOrRefused) {
  using aq::ObservationColumn;
  // value is what the cell shows afterwards: the new number if it was stored, the untouched
  // default if it was refused.
  struct Case {
    ObservationColumn column;
    const char* text;
    bool stored;
    const char* message;
    float value;
  };
  // A comma counts as the decimal sign and text after the number is ignored, so "-3,25m" gives
  // -3.25. "abc" reads as 0 and is stored. 1E39 is beyond the range of a float and is refused,
  // with a message for the weight but an empty one for the subsidence.
  const Case cases[] = {
      {ObservationColumn::Time, "1,5", true, "", 1.5f},
      {ObservationColumn::Time, "-1", false, "Value must be >= 0", 0.0f},
      {ObservationColumn::Weight, "1E39", false, "Value must be >= 0", 1.0f},
      {ObservationColumn::Head, "abc", true, "", 0.0f},
      {ObservationColumn::Head, "-3,25m", true, "", -3.25f},
      {ObservationColumn::Subsidence, "1E39", false, "", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = fresh();
    // Head starts at 9, so the "abc" case proves that 0 was really written and was not there
    // before.
    t->Observations[4].Head = 9;
    const aq::CellOutcome outcome = aq::Store_Observation_Cell(*t, 4, c.column, c.text);
    EXPECT_EQ(outcome.stored, c.stored);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(aq::Observation_Cell_Text(*t, 4, c.column), aq::plain_form(c.value));
  }
  auto t = fresh();
  EXPECT_TRUE(aq::Store_Borehole_Cell(*t, 1, aq::BoreholeColumn::Name, "LongName12").stored);
  EXPECT_EQ(t->Boreholes[1].name, "LongName");
  // "2,6" reads as 2.6 and is rounded to layer 3, not cut to 2.
  EXPECT_TRUE(aq::Store_Borehole_Cell(*t, 1, aq::BoreholeColumn::Layer, "2,6").stored);
  EXPECT_EQ(t->Boreholes[1].Layer, 3);
  // 40000 does not fit a 16-bit layer, whose largest value is 32767; the layer 3 stored before
  // remains.
  EXPECT_FALSE(aq::Store_Borehole_Cell(*t, 1, aq::BoreholeColumn::Layer, "40000").stored);
  EXPECT_EQ(t->Boreholes[1].Layer, 3);
  EXPECT_FALSE(aq::Store_Borehole_Cell(*t, 1, aq::BoreholeColumn::X, "1E40").stored);
  EXPECT_TRUE(aq::Store_Borehole_Cell(*t, 1, aq::BoreholeColumn::Y, "0,25").stored);
  EXPECT_FLOAT_EQ(t->Boreholes[1].Y, 0.25f);
  aq::Toggle_Borehole_Active(*t, 1);
  EXPECT_EQ(t->Boreholes[1].Active, -1);
  // A flag of 5 counts as active, so toggling gives 0 and not -1.
  t->Boreholes[1].Active = 5;
  aq::Toggle_Borehole_Active(*t, 1);
  EXPECT_EQ(t->Boreholes[1].Active, 0);
}

}  // namespace
