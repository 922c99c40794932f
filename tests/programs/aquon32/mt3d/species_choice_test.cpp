/*
 * Tests the species list of the transport model: naming a species, switching the cells of its row,
 * and leaving the list by Close or Edit. The fixture holds one table, one state and a file path in
 * a temporary folder. A test prepares records, calls a function and checks the record and the
 * state, and for Close and Edit also the table read back from disk. Switches hold 0 for off and -1
 * for on; a data flag has a third value, -2, for data that was entered but is switched off.
 */
#include "aquon32/mt3d/species_choice.h"

#include <gtest/gtest.h>

#include "programs/aquon32/core/temp_dir.h"

namespace {

using aq::SpeciesColumn;

class SpeciesChoiceTest : public ::testing::Test {
 protected:
  // The tests count on these defaults: after the reset a species is inactive (0), mobile (-1) and
  // without data (0).
  void SetUp() override {
    aq::Reset_Species(table);
    state = aq::SpeciesChoiceState{};
  }
  // The species number is the index itself, with no 1 subtracted.
  aq::SpeciesRecord& species(int n) { return table.Species[std::size_t(n)]; }
  // Reads into a fresh table, so a check sees what the file holds and not what is still in memory.
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
  aq::SpeciesTable stored() {
    aq::SpeciesTable t;
    EXPECT_EQ(aq::Read_Species_File(t, file), "");
    return t;
  }

  aq_test::TempDir dir;
  // Must stay declared after dir, since members are initialized in order of declaration.
  std::filesystem::path file = dir / "model.spe";
  aq::SpeciesTable table;
  aq::SpeciesChoiceState state;
};

TEST_F(SpeciesChoiceTest, TitleNameIsTrimmedAndCutAfterTwentyCharacters) {
  const struct {
    const char* typed;
    const char* title;
  } cases[] = {
      {"  Chloride  ", "Chloride"},
      {"12345678901234567890", "12345678901234567890"},
      {"1234567890123456789012345", "12345678901234567890..."},
      {"", ""},
  };
  for (const auto& c : cases) {
    aq::Set_Species_Name(species(1), c.typed);
    // The stored name is padded with blanks to 80 characters, even when empty; the title takes
    // them off again.
    EXPECT_EQ(species(1).name.size(), 80u);
    EXPECT_EQ(aq::Species_Title_Name(species(1)), c.title) << c.typed;
  }
  aq::Set_Species_Name(species(2), std::string(85, 'x') + "tail");
  EXPECT_EQ(species(2).name, std::string(80, 'x'));
}

TEST_F(SpeciesChoiceTest, SwitchesToggleActiveMobileAndDataButNeverDataWithoutEntries) {
  species(3).WellConc = -1;
  const int well = int(aq::SpeciesDataSet::Well);
  struct Step {
    SpeciesColumn column;
    bool switched;
    std::int16_t after;
  };
  // Data: -1 -> -2 -> -1; Active: 0 -> -1 -> 0; Mobile: -1 -> 0.
  const Step steps[] = {{SpeciesColumn::Data, true, -2},   {SpeciesColumn::Data, true, -1},
                        {SpeciesColumn::Active, true, -1}, {SpeciesColumn::Active, true, 0},
                        {SpeciesColumn::Mobile, true, 0},  {SpeciesColumn::Description, false, 0},
                        {SpeciesColumn::Number, false, 0}};
  for (const Step& s : steps) {
    // Cleared before each step, so a -1 afterwards can only come from that step.
    state.SpeciesChanged = 0;
    EXPECT_EQ(aq::Switch_Species_Cell(table, 3, s.column, well, state), s.switched);
    EXPECT_EQ(state.SpeciesChanged, s.switched ? -1 : 0);
    if (s.column == SpeciesColumn::Data) {
      EXPECT_EQ(species(3).WellConc, s.after);
    } else if (s.column == SpeciesColumn::Active) {
      EXPECT_EQ(species(3).Active, s.after);
    } else if (s.column == SpeciesColumn::Mobile) {
      EXPECT_EQ(species(3).Mobile, s.after);
    }
  }
  // A data cell at 0 takes no switch, nor does a species outside 1..30.
  EXPECT_FALSE(aq::Species_Cell_Switchable(table, 4, SpeciesColumn::Data, well));
  EXPECT_FALSE(aq::Switch_Species_Cell(table, 4, SpeciesColumn::Data, well, state));
  EXPECT_EQ(species(4).WellConc, 0);
  EXPECT_FALSE(aq::Switch_Species_Cell(table, 31, SpeciesColumn::Active, well, state));
  // The flag of the served data set only.
  species(3).RiverConc = -1;
  EXPECT_TRUE(aq::Switch_Species_Cell(table, 3, SpeciesColumn::Data, int(aq::SpeciesDataSet::River), state));
  EXPECT_EQ(species(3).RiverConc, -2);
  EXPECT_EQ(species(3).WellConc, -1);
}

TEST_F(SpeciesChoiceTest, CloseReportsDataOnlyForAnActiveSpeciesAndWritesTheFile) {
  struct Case {
    int data_set;
    std::int16_t active, flag;
    std::int16_t defined;
  };
  const Case cases[] = {
      {int(aq::SpeciesDataSet::Well), 0, -1, 0},          // inactive species: not defined
      {int(aq::SpeciesDataSet::Well), 0, -2, 0},
      {int(aq::SpeciesDataSet::Well), -1, -2, -1},        // switched off, but entered: defined
      {int(aq::SpeciesDataSet::Well), -1, 0, 0},
      {int(aq::SpeciesDataSet::MassLoading), -1, -1, -1},  // the mass loading is tested too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data_set << " " << c.active << " " << c.flag);
    aq::Reset_Species(table);
    species(7).Active = c.active;
    *aq::Species_Data_Flag(species(7), c.data_set) = c.flag;
    state.SpeciesDataSet = std::int16_t(c.data_set);
    state.SpeciesEditRequested = -1;
    // 5 is neither of the two possible results, so both 0 and -1 prove that Close stored its
    // answer.
    state.SpeciesDataDefined = 5;
    // Without this, a file left by the previous case could pass for the one Close has to write.
    std::filesystem::remove(file);
    EXPECT_EQ(aq::Species_Close(table, file, state), "");
    EXPECT_EQ(state.SpeciesDataDefined, c.defined);
    EXPECT_EQ(state.SpeciesEditRequested, 0);
    EXPECT_EQ(*aq::Species_Data_Flag(stored().Species[7], c.data_set), c.flag);
  }
}

TEST_F(SpeciesChoiceTest, EditChoosesTheRowsSpeciesEvenWhenInactiveAndWritesTheFile) {
  std::int16_t current = 1;
  aq::Set_Species_Name(species(5), "Nitrate");
  state.SpeciesDataDefined = -1;
  EXPECT_EQ(aq::Species_Edit(table, file, 5, current, state), "");
  EXPECT_EQ(current, 5);
  EXPECT_EQ(state.SpeciesEditRequested, -1);
  EXPECT_EQ(state.SpeciesDataDefined, 0);
  EXPECT_EQ(species(5).Active, 0);  // Edit does not activate
  EXPECT_EQ(aq::Species_Title_Name(stored().Species[5]), "Nitrate");
}

TEST_F(SpeciesChoiceTest, AFailedWriteIsReportedAndTheChoiceStillMade) {
  std::int16_t current = 1;
  // The parent folder does not exist, so the file cannot be created.
  const std::filesystem::path unwritable = dir / "missing folder" / "model.spe";
  EXPECT_NE(aq::Species_Edit(table, unwritable, 2, current, state), "");
  EXPECT_EQ(current, 2);
  EXPECT_NE(aq::Species_Close(table, unwritable, state), "");
}

}  // namespace
