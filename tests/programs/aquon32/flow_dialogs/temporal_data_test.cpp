/*
 * Drives the temporal data dialog through its functions, with scripted answers in place of a user.
 * Temporal_Data_Load fills the marks in TemporalDataChoices from the data files; toggling, copying
 * and editing change the marks or the data, and leaving or editing writes them to the period maps.
 * TemporalDataChoice records how the dialog ended, and the tests read it together with the maps.
 * The last two tests need no model: they check the period numbers typed for a copy and the choice
 * of the code whose map applies.
 */
#include "aquon32/flow_dialogs/temporal_data.h"

#include <gtest/gtest.h>

#include "programs/aquon32/worksheet/editor_fixture.h"

namespace {

using aq::Editor;
using aq::TemporalData;
using aq::TemporalDataChoices;

class TemporalDataTest : public aq::test::EditorModelTest {
 protected:
  void SetUp() override {
    EditorModelTest::SetUp();
    aq::Model.Record.NPER = 4;
    aq::Set_Edit_List(Editor, {12, 13, 291});
    Editor.CurrentDataType = 12;
    Editor.ZonesAllowed = -1;
    TemporalData = {};
    TemporalDataChoices = {};
    for (int code : {12, 13, 291}) aq::Create_Data_File(ctx(), code, 0.0f, aq::Report::Quiet);
  }
  int map(int code, int period) const { return aq::DataTypeReader(ctx(), code).period_map(period); }
  std::vector<std::int16_t> use(int last) const {
    // Periods count from 1, so the element at index 0 is skipped and use(4) returns the marks of
    // periods 1 to 4.
    return {TemporalDataChoices.PeriodUse.begin() + 1, TemporalDataChoices.PeriodUse.begin() + 1 + last};
  }
};

TEST_F(TemporalDataTest, UseMarksGiveThePeriodMapOfEveryCodeOfTheSession) {
  aq::Sheet.AskSpecies = 0;
  EXPECT_EQ(aq::Temporal_Data_Load(), 4);
  EXPECT_EQ(aq::Sheet.AskSpecies, -1);
  // -1 means own data in use, -2 own data switched off, and 0 no data. A period not marked -1
  // takes the data of the last one before it that is, so -1, -2, 0, -1 gives 1, 1, 1, 4. Entries
  // beyond NPER, up to 1000, continue with 4.
  const std::int16_t marks[] = {-1, -2, 0, -1};
  for (int p = 1; p <= 4; ++p) TemporalDataChoices.PeriodUse[std::size_t(p)] = marks[p - 1];
  aq::Temporal_Leave();
  EXPECT_EQ(TemporalData.TemporalDataChoice, 4);
  for (int code : {12, 13, 291}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(map(code, 1), 1);
    EXPECT_EQ(map(code, 2), 1);
    EXPECT_EQ(map(code, 3), 1);
    EXPECT_EQ(map(code, 4), 4);
    EXPECT_EQ(map(code, 5), 4);
    EXPECT_EQ(map(code, 1000), 4);
  }
  EXPECT_EQ(use(4), (std::vector<std::int16_t>{0, 0, 0, 0}));
}

TEST_F(TemporalDataTest, CopyingOntoAPeriodWithDataAsksAndNoChangesNothing) {
  fill(12, 1, 1, 1.0f);
  fill(12, 1, 2, 2.0f);
  fill(12, 3, 1, 3.0f);
  aq::Temporal_Data_Load();
  EXPECT_EQ(TemporalDataChoices.PeriodHasData[3], -1);
  // The callback stands in for the copy dialog. It starts with both numbers equal to the chosen
  // period and changes the target, as a user would; the copy goes by what it leaves there.
  auto copy = [&](int from, int to) {
    aq::Temporal_Copy_Data(from, [&] {
      EXPECT_EQ(TemporalData.CopyFromPeriod, from);
      EXPECT_EQ(TemporalData.CopyToPeriod, from);
      TemporalData.CopyToPeriod = static_cast<std::int16_t>(to);
    });
  };

  // The answer has to be queued before the copy, which asks its question while it runs.
  ui.queue_answer(platform::Answer::No);
  copy(1, 3);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Data for the stress period 3 already exists. Overwrite?");
  EXPECT_EQ(ui.log().back().buttons, platform::Buttons::YesNo);
  EXPECT_EQ(value(12, 3, 1, 1, 1), 3.0f);
  EXPECT_EQ(TemporalData.TemporalDataChoice, 2);

  ui.queue_answer(platform::Answer::Yes);
  copy(1, 3);
  EXPECT_EQ(value(12, 3, 1, 2, 2), 1.0f);
  EXPECT_EQ(value(12, 3, 2, 2, 2), 2.0f);  // every layer

  // Onto a period without data: no question; it has data now but does not
  // use them until switched on.
  ui.clear_log();
  copy(1, 2);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(TemporalDataChoices.PeriodHasData[2], -1);
  EXPECT_EQ(TemporalDataChoices.PeriodUse[2], -2);
  // Onto itself: nothing asked, nothing copied.
  copy(3, 3);
  EXPECT_TRUE(messages().empty());
}

TEST_F(TemporalDataTest, TheUseMarkOfThePeriodsAndTheKeysThatChangeIt) {
  fill(12, 3, 1, 3.0f);
  aq::Temporal_Data_Load();
  EXPECT_EQ(use(4), (std::vector<std::int16_t>{-1, 0, -1, 0}));
  aq::Toggle_Period_Use(1, false);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "The data of the first stress period must always be used!");
  EXPECT_EQ(ui.log().back().icon, platform::Icon::Critical);
  aq::Toggle_Period_Use(3, false);
  EXPECT_EQ(TemporalDataChoices.PeriodUse[3], -2);
  aq::Toggle_Period_Use(3, false);
  EXPECT_EQ(TemporalDataChoices.PeriodUse[3], -1);
  const int beeps = ui.beeps();
  aq::Toggle_Period_Use(2, false);  // no data: cannot be switched on
  aq::Toggle_Period_Use(3, true);   // another key than the space bar
  EXPECT_EQ(ui.beeps(), beeps + 2);
  EXPECT_EQ(use(4), (std::vector<std::int16_t>{-1, 0, -1, 0}));
}

TEST_F(TemporalDataTest, EditDataMakesThePeriodCurrentAndStoresTheMarks) {
  fill(12, 3, 1, 3.0f);
  aq::Temporal_Data_Load();
  aq::Toggle_Period_Use(3, false);  // period 3 uses period 1's data
  aq::Temporal_Edit_Data(3);
  EXPECT_EQ(TemporalData.TemporalDataChoice, 1);
  EXPECT_EQ(aq::Sheet.AskSpecies, 0);
  EXPECT_EQ(Editor.CurrentPeriod, 3);
  // Period 3 was switched off above, but opening it for editing switches its data on again, so its
  // map entry is 3 and not 1.
  EXPECT_EQ(map(12, 3), 3);  // edited data are used
  aq::Temporal_Edit_Data(2);  // no data of its own: it keeps using period 1's
  EXPECT_EQ(TemporalDataChoices.PeriodHasData[2], -1);
  EXPECT_EQ(TemporalDataChoices.PeriodUse[2], 0);
  EXPECT_EQ(map(12, 2), 1);
}

TEST_F(TemporalDataTest, CancelAndTheWindowFrameEndTheDialog) {
  aq::Temporal_Data_Load();
  aq::Temporal_Closed();
  EXPECT_EQ(TemporalData.TemporalDataChoice, 3);
  aq::Temporal_Data_Load();
  // The callback is empty, so no other target period is entered. Even so, closing the window
  // afterwards reports 2 where it reported 3 after a plain load.
  aq::Temporal_Copy_Data(1, {});
  aq::Temporal_Closed();
  EXPECT_EQ(TemporalData.TemporalDataChoice, 2);
  // This mark would send period 4 to its own data if it were stored; the map entry of 1 below
  // shows that cancelling drops it.
  TemporalDataChoices.PeriodUse[4] = -1;
  aq::Temporal_Cancel();
  EXPECT_EQ(TemporalData.TemporalDataChoice, 3);
  EXPECT_EQ(map(12, 4), 1);  // not written
}

TEST(TemporalDataCopyDialog, PeriodNumbersAreRoundedAndChecked) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;  // empty: accepted
    int field, want_from, want_to;
  };
  // A half is rounded to the even neighbour: 3.5 becomes 4 and 2.5 becomes 2. 40000 exceeds the
  // 16-bit maximum of 32767 and gets the message for a bad number, not the one for the upper
  // limit. The field is 0 for the first text and 1 for the second, and the refused rows leave
  // CopyFromPeriod at 0.
  const Case cases[] = {
      {"3.5", "2.5", "", -1, 4, 2},
      {"5", "1", "", -1, 5, 1},  // NPER itself
      {"6", "1", "The period number must be smaller than 5", 0, 0, 0},
      {"1", "0", "Please enter a positive integer!", 1, 0, 0},
      {"abc", "1", "Please enter a positive integer!", 0, 0, 0},
      {"1", "40000", "Please enter a positive integer!", 1, 0, 0},
      {"-2", "1", "Please enter a positive integer!", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    TemporalData = {};
    const aq::Check check = aq::Copy_Periods_OK({c.from, c.to}, 5);
    if (*c.message == 0) {
      EXPECT_FALSE(check);
      EXPECT_EQ(TemporalData.CopyFromPeriod, c.want_from);
      EXPECT_EQ(TemporalData.CopyToPeriod, c.want_to);
      continue;
    }
    ASSERT_TRUE(check);
    EXPECT_EQ(check->field, c.field);
    ASSERT_TRUE(check->message);
    EXPECT_EQ(check->message->text, c.message);
    EXPECT_EQ(check->message->title, "Copy Data");
    EXPECT_EQ(TemporalData.CopyFromPeriod, 0);
  }
}

TEST(TemporalDataMap, TimeVariantConcentrationsUseTheMapOfTheirConcentration) {
  aq::EditSession s;
  s.CurrentDataType = 12;
  EXPECT_EQ(aq::Temporal_Map_Code(s), 12);
  // Code 54 has no map of its own here: EditList[2] names the code to use, and 0 there falls back
  // to 55. Code 12 above is simply its own map code.
  s.CurrentDataType = 54;
  s.EditList[2] = 1040;
  EXPECT_EQ(aq::Temporal_Map_Code(s), 1040);
  s.EditList[2] = 55;
  EXPECT_EQ(aq::Temporal_Map_Code(s), 55);
  s.EditList[2] = 0;
  EXPECT_EQ(aq::Temporal_Map_Code(s), 55);
}

}  // namespace
