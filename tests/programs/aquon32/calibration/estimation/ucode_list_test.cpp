/*
 * Checks the edits of a UCODE parameter list and its file. Typed text goes through functions that
 * either take a value into the list or refuse it and leave the old one, and the options are copied
 * out of the control values and back. The file tests save lists and load them again, expecting an
 * empty string on success and an untouched list on refusal.
 */
#include "aquon32/calibration/estimation/ucode_list_edit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/parameter_lists.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

// A decimal comma is read like a point, and 1E+39 is refused because it is beyond the range of a
// float.
TEST(UcodeListEdit, NumbersControlValuesAndOptions) {
  aq::UcodeParameters l;
  EXPECT_TRUE(aq::Take_Ucode_Parameter_Cell(l, 3, aq::kUcodePerturbation, "0,05").taken);
  EXPECT_FLOAT_EQ(l.Parameters[3].Perturbation, 0.05f);
  EXPECT_FALSE(aq::Take_Ucode_Parameter_Cell(l, 3, aq::kUcodeStart, "1E+39").taken);
  aq::Toggle_Ucode_Parameter(l, 3, aq::kUcodeLog);
  EXPECT_EQ(l.Parameters[3].LogTransform, -1);
  EXPECT_EQ(l.Parameters[3].Active, 0);
  struct Case {
    int row;
    const char* text;
    bool taken;
  } cases[] = {{1, "0", false}, {2, "-1", false}, {3, "2.6", true}, {3, "0.4", false}, {4, "1,5", true}};
  // In row 3 the check applies to the rounded number: 2.6 is stored as 3, while 0.4 would become 0
  // and is refused, leaving the 3 in place.
  for (const Case& c : cases) {
    const aq::CellVerdict v = aq::Take_Ucode_Control_Value(l.Control, c.row, c.text);
    EXPECT_EQ(v.taken, c.taken) << c.row << " " << c.text;
    if (!c.taken) {
      EXPECT_EQ(v.error, "Value must be > 0");
    }
  }
  EXPECT_EQ(l.Control.MAX_ITER, 3);
  EXPECT_FLOAT_EQ(l.Control.MAX_CHANGE, 1.5f);
  EXPECT_FLOAT_EQ(l.Control.TOL, 0.01f);
  EXPECT_FALSE(aq::Take_Ucode_Control_Value(l.Control, 5, "1").taken) << "the blank rows take nothing";
  aq::UcodeOptions o = aq::Ucode_Options_Of(l.Control);
  EXPECT_FALSE(o.central);
  EXPECT_EQ(o.scale, 3);
  o.central = true;
  o.scale = 1;
  aq::Take_Ucode_Options(l.Control, o);
  EXPECT_EQ(l.Control.Differencing, 2);
  EXPECT_EQ(l.Control.SCALE_SENSITIVITIES, 1);
}

TEST(UcodeListFile, AFileThatIsNotAParameterListIsRefused) {
  aq_test::TempDir dir;
  aq::UcodeParameters good;
  good.Parameters[2].Start = 5;
  ASSERT_EQ(aq::Save_Ucode_List(good, dir.path() / "good.uco"), "");
  // The size of a list but other content.
  { std::ofstream(dir.path() / "text.uco", std::ios::binary) << std::string(aq::UcodeParameters::kFileBytes, 'x'); }
  // This file has the right layout but a scale option out of range, so loading must check values
  // as well as form.
  aq::UcodeParameters odd = good;
  odd.Control.SCALE_SENSITIVITIES = 9;
  ASSERT_EQ(aq::Save_Ucode_List(odd, dir.path() / "odd.uco"), "");
  aq::UcodeParameters list;
  for (const char* name : {"text.uco", "odd.uco"}) {
    EXPECT_NE(aq::Load_Ucode_List(list, dir.path() / name), "") << name;
    EXPECT_EQ(list.Parameters[2].Start, 0) << name << ": nothing taken";
  }
  EXPECT_EQ(aq::Load_Ucode_List(list, dir.path() / "good.uco"), "");
  EXPECT_EQ(list.Parameters[2].Start, 5);
}

}  // namespace
