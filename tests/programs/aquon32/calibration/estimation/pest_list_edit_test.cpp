/*
 * Checks the rules for editing a PEST parameter list cell by cell: text typed into a cell is
 * either stored, at times rounded, cut or with a second field changed along with it, or refused
 * with a message while the old value stays. Links between tied parameters get most of the
 * attention, because an edit, a switch or a loaded file could each leave one pointing at an
 * unsuitable parent. No dialog is involved; each test calls the functions on a list of its own,
 * and the last one goes through files in a temporary folder.
 */
#include "aquon32/calibration/estimation/pest_list_edit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/parameter_lists.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

using aq::CellVerdict;
using aq::PestParameters;

// A list with parameters 1 (None, active), 2 (Tied to 1, active), 3 (Fixed,
// active) and 4 (None, inactive).
PestParameters linked_list() {
  PestParameters l;
  auto& p = l.Parameters;
  // Parameters are numbered from 1, and -1 means active. The only link runs from 2 to 1, so 1 is
  // the parent that the rules protect.
  p[1].Active = -1;
  p[2].Active = -1, p[2].PARTRANS = aq::kPartransTied, p[2].PARTIED = 1;
  p[3].Active = -1, p[3].PARTRANS = aq::kPartransFixed;
  return l;
}

TEST(PestListEdit, TiedAndFixedRulesRefuseWhatWouldBreakALink) {
  // The same text may be right or wrong depending on the row: parent 0 is refused for the tied
  // parameter 2 but taken for the free parameter 1. For a parent, the range is judged first, then
  // the parent's transformation and whether it is active.
  struct Case {
    const char* what;
    int row, column;
    const char* text;
    const char* error;  // nullptr: taken
  } cases[] = {
      {"a tied parameter needs a parent", 2, aq::kPARTIED, "0", "Valid range of the 'parent parameter' is 1 to 150"},
      {"a free parameter may have none", 1, aq::kPARTIED, "0", nullptr},
      {"a free parameter's range", 1, aq::kPARTIED, "151", "Valid range 0 to 150"},
      {"an inactive parent", 2, aq::kPARTIED, "4",
       "You have tried to link this parameter to an inactive 'parent parameter'."},
      {"a fixed parent", 2, aq::kPARTIED, "3", "Could not link this parameter to a 'TIED' or 'FIXED' parameter."},
      {"a tied parent", 2, aq::kPARTIED, "2", "Could not link this parameter to a 'TIED' or 'FIXED' parameter."},
      {"an overflowing parent", 2, aq::kPARTIED, "1E+300", "Valid range of the 'parent parameter' is 1 to 150"},
      {"a linked parent made tied", 1, aq::kPARTRANS, "Tied",
       "Could not change the current parameter to 'Tied' or 'Fixed', because it is linked by one or more "
       "parameters."},
      {"a linked parent made fixed", 1, aq::kPARTRANS, "Fixed",
       "Could not change the current parameter to 'Tied' or 'Fixed', because it is linked by one or more "
       "parameters."},
      {"an unlinked one made fixed", 4, aq::kPARTRANS, "Fixed", nullptr},
      {"group 0", 1, aq::kPARGP, "0", "Valid range of the parameter group is 1 to 150"},
      {"group 150,4 rounds to 150", 1, aq::kPARGP, "150,4", nullptr},
      {"an overflowing value", 1, aq::kPARVAL1, "1E+39", ""},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh list, so an accepted edit cannot influence the next case.
    PestParameters l = linked_list();
    const PestParameters before = l;
    const CellVerdict v = aq::Take_Pest_Parameter_Cell(l, c.row, c.column, c.text);
    EXPECT_EQ(v.taken, c.error == nullptr) << c.what;
    if (c.error) {
      EXPECT_EQ(v.error, c.error) << c.what;
      // The text is compared with that of the untouched copy, which shows that a refusal comes
      // before anything is stored.
      EXPECT_EQ(aq::Pest_Parameter_Cell_Text(l, c.row, c.column),
                aq::Pest_Parameter_Cell_Text(before, c.row, c.column))
          << c.what << ": the record keeps its value";
    }
  }
}

TEST(PestListEdit, ALinkedTiedOrFixedParameterCannotBeSwitchedOnOthersCan) {
  PestParameters l = linked_list();
  // Written directly into the record, since the cell edit refuses to make a linked parent fixed.
  l.Parameters[1].PARTRANS = aq::kPartransFixed;  // as a loaded file may hold it
  l.Parameters[1].Active = 0;
  EXPECT_EQ(aq::Toggle_Pest_Parameter(l, 1),
            "Could not activate the current parameter, because it is 'Tied' or 'Fixed' and linked by one or more "
            "parameters.");
  EXPECT_EQ(l.Parameters[1].Active, 0);
  // Parameter 4 has no links, so the same call switches it on and then off again: 0, -1, 0.
  EXPECT_EQ(aq::Toggle_Pest_Parameter(l, 4), "");
  EXPECT_EQ(l.Parameters[4].Active, -1);
  EXPECT_EQ(aq::Toggle_Pest_Parameter(l, 4), "");
  EXPECT_EQ(l.Parameters[4].Active, 0);
  // Once the tied parameter is off, its parent may be switched on.
  l.Parameters[2].Active = 0;
  // Parameter 1 is still fixed and parameter 2 still names it as parent; only links from active
  // parameters count.
  EXPECT_EQ(aq::Toggle_Pest_Parameter(l, 1), "");
  EXPECT_EQ(l.Parameters[1].Active, -1);
}

TEST(PestListEdit, LogTransformForcesFactorAndTiedAsksForAParent) {
  PestParameters l;
  EXPECT_TRUE(aq::Take_Pest_Parameter_Cell(l, 5, aq::kPARTRANS, "Log-transformed").taken);
  // Choosing the log transformation has changed a second field of the same record. The attempt
  // below to set it back is refused, so the two cannot drift apart while the log transformation
  // stands.
  EXPECT_EQ(aq::Pest_Parameter_Cell_Text(l, 5, aq::kPARCHGLIM), "Factor");
  const CellVerdict relative = aq::Take_Pest_Parameter_Cell(l, 5, aq::kPARCHGLIM, "Relative");
  EXPECT_FALSE(relative.taken);
  EXPECT_EQ(relative.error, "If PARTRANS is 'Log-transformed', PARCHGLIM must be 'Factor'.");
  EXPECT_EQ(l.Parameters[5].PARCHGLIM, 1);

  // Tied is taken although parameter 6 has no parent yet, and the user is asked to supply one.
  // Parameter 7 gets its parent first and so needs no reminder.
  const CellVerdict tied = aq::Take_Pest_Parameter_Cell(l, 6, aq::kPARTRANS, "Tied");
  EXPECT_TRUE(tied.taken);
  EXPECT_EQ(tied.information,
            "The parameter transformation has been changed to 'TIED'. Please enter a valid number for PARTIED (the "
            "'parent' parameter).");
  l.Parameters[7].PARTIED = 1;
  EXPECT_EQ(aq::Take_Pest_Parameter_Cell(l, 7, aq::kPARTRANS, "Tied").information, "");
}

TEST(PestListEdit, NumbersTakeADecimalCommaAndTextsLoseLineBreaks) {
  PestParameters l;
  EXPECT_TRUE(aq::Take_Pest_Parameter_Cell(l, 1, aq::kPARVAL1, "1,5").taken);
  EXPECT_FLOAT_EQ(l.Parameters[1].PARVAL1, 1.5f);
  // The fraction stays in the record, so code that uses PARTIED as an index has to round it first.
  EXPECT_TRUE(aq::Take_Pest_Parameter_Cell(l, 1, aq::kPARTIED, "2.4").taken);
  EXPECT_FLOAT_EQ(l.Parameters[1].PARTIED, 2.4f) << "kept as typed";
  EXPECT_TRUE(aq::Take_Prior_Cell(l.Priors, 3, aq::kPriorEquation, "1.0 * log(p1)\r\n = 2").taken);
  EXPECT_EQ(aq::Prior_Cell_Text(l.Priors, 3, aq::kPriorEquation), "1.0 * log(p1) = 2");
  // The stored text has a fixed length and is filled up, while the cell text read above comes back
  // without the filling.
  EXPECT_EQ(l.Priors[3].equation.size(), aq::kListTextLength);
  EXPECT_TRUE(aq::Take_Pest_Group_Cell(l, 2, aq::kDERINC, "0,02").taken);
  EXPECT_FLOAT_EQ(l.Groups[2].DERINC, 0.02f);
  // The largest float is about 3.4E+38, so 1E+39 does not fit and is refused.
  EXPECT_FALSE(aq::Take_Pest_Group_Cell(l, 2, aq::kDERINCMUL, "1E+39").taken);
  EXPECT_TRUE(aq::Take_Pest_Group_Cell(l, 2, aq::kFORCEN, "Switch").taken);
  EXPECT_EQ(l.Groups[2].FORCEN, 2);
  const std::string long_name(200, 'n');
  EXPECT_TRUE(aq::Take_Pest_Parameter_Cell(l, 1, aq::kParName, long_name).taken);
  // A name of 200 letters is not refused but cut to its first 120.
  EXPECT_EQ(l.Parameters[1].description, std::string(120, 'n'));
}

TEST(PestListEdit, ControlItemsMustBePositiveAndWholeItemsAreStoredRounded) {
  struct Case {
    int item;
    const char* text;
    bool taken;
    // The value found afterwards: for a refused entry this is the item's default, as each case
    // starts with new control data.
    float stored;
  } cases[] = {
      {10, "0.4", false, 25},   // NOPTMAX rounds to 0
      {10, "0.6", true, 1},     // stored as the whole number PEST reads
      {5, "2.5", true, 2},      // NUMLAM: halves go to even
      {15, "3,5", true, 4},     // NRELPAR
      {1, "0", false, 10},      // RLAMDA1
      {1, "-1", false, 10},
      {3, "0,05", true, 0.05f}, // PHIRATSUF
      {8, "1E+39", false, 0.001f},
  };
  for (const auto& c : cases) {
    aq::PestControlData control;
    const CellVerdict v = aq::Take_Pest_Control_Value(control, c.item, c.text);
    EXPECT_EQ(v.taken, c.taken) << c.item << " " << c.text;
    if (!c.taken) {
      EXPECT_EQ(v.error, "Value must be > 0");
    }
    EXPECT_FLOAT_EQ(aq::Pest_Control_Value(control, c.item), c.stored) << c.item << " " << c.text;
  }
  EXPECT_STREQ(aq::Pest_Control_Name(1), "RLAMDA1");
  EXPECT_STREQ(aq::Pest_Control_Name(15), "NRELPAR");
}

TEST(PestListEdit, OkCheckFindsOnlyActiveTiedParametersWithATiedOrFixedParent) {
  PestParameters l = linked_list();
  // The result is the number of the first parameter at fault, or 0 for none. Parameter 2 is tied
  // to parameter 1, which is neither tied nor fixed.
  EXPECT_EQ(aq::First_Tied_To_Tied_Or_Fixed(l), 0);
  l.Parameters[4].PARTRANS = aq::kPartransTied, l.Parameters[4].PARTIED = 3;  // inactive
  EXPECT_EQ(aq::First_Tied_To_Tied_Or_Fixed(l), 0);
  l.Parameters[4].Active = -1;
  l.Parameters[3].Active = 0;  // an inactive parent still counts
  // Parameter 4 is now active and tied to the fixed parameter 3. Its own state matters, that of
  // its parent does not.
  EXPECT_EQ(aq::First_Tied_To_Tied_Or_Fixed(l), 4);
  // A parent outside the table (from a hand-made file) is never looked up.
  l.Parameters[4].PARTIED = 400;
  l.Parameters[2].PARTIED = -7;
  EXPECT_EQ(aq::First_Tied_To_Tied_Or_Fixed(l), 0);
}

TEST(PestListEdit, OptionsAndZoneRow) {
  aq::PestControlData control;
  aq::PestOptions o = aq::Pest_Options_Of(control);
  EXPECT_EQ(o.ticked, (std::array<bool, 5>{true, true, true, false, false}));
  o.ticked = {false, true, false, true, true};
  aq::Take_Pest_Options(control, o);
  // On is stored in two ways: 1 for ICOR, but -1 for RSTFLE and DPOINT. The order of the ticks
  // therefore has to match the fields exactly.
  EXPECT_EQ(control.ICOV, 0);
  EXPECT_EQ(control.ICOR, 1);
  EXPECT_EQ(control.RSTFLE, -1);
  EXPECT_EQ(control.DPOINT, -1);
  // A zone value from 1 to 150 selects its own row and anything else row 1. The range has to be
  // tested on the float, because 1E30 does not fit an int.
  for (auto [value, row] : {std::pair{12.f, 12}, {0.f, 1}, {150.f, 150}, {151.f, 1}, {-3.f, 1}, {1E30f, 1}})
    EXPECT_EQ(aq::Pest_Row_For_Zone(value), row) << value;
}

TEST(PestListFile, AParentOutsideTheTableRefusesTheFile) {
  aq_test::TempDir dir;
  PestParameters good;
  good.Parameters[9].PARTIED = 150;
  good.Parameters[8].PARGP = 0;
  ASSERT_EQ(aq::Save_Pest_List(good, dir.path() / "good.pes"), "");
  PestParameters bad = good;
  bad.Parameters[9].PARTIED = 151;
  // Saving does not check the parent, so the bad file can be made with the ordinary function; the
  // refusal belongs to loading.
  ASSERT_EQ(aq::Save_Pest_List(bad, dir.path() / "bad.pes"), "");

  PestParameters list;
  // A mark that differs from the file's value, to show whether a refused load has touched the
  // list.
  list.Parameters[1].PARVAL1 = 7;
  const std::string refused = aq::Load_Pest_List(list, dir.path() / "bad.pes");
  EXPECT_NE(refused.find("parent parameter 151 for parameter 9"), std::string::npos) << refused;
  EXPECT_EQ(list.Parameters[1].PARVAL1, 7) << "nothing of the file taken";
  EXPECT_EQ(aq::Load_Pest_List(list, dir.path() / "good.pes"), "");
  EXPECT_EQ(list.Parameters[9].PARTIED, 150);
  // Group 0 in the file is put right to 1 on loading, whereas a parent out of range refuses the
  // whole file.
  EXPECT_EQ(list.Parameters[8].PARGP, 1);
}

}  // namespace
