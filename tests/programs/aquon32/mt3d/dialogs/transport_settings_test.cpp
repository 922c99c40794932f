/*
 * Checks the transport settings dialogs: advection, the GCG solver, output times, dispersion and
 * the reaction table. The tests without a fixture cover rules that need no model, such as
 * rounding, ranges and the filling of output times. Those built on TransportSettings press OK and
 * look at the model record, the profile file and the written data files. In these tests a flag of
 * -1 is set beforehand and a 0 afterwards means that OK has marked the file. A menu state of 2
 * stands for a package that is on and 1 for one that is off.
 */
#include "aquon32/mt3d/dialogs/transport_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/dialog_fixture.h"

namespace {

using aq::AdvectionParameter;
using aq_test::DialogFixture;

std::string slurp(const std::filesystem::path& p) {
  // Binary mode keeps the \r\n pairs, which the expected texts contain. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TransportSettings : public DialogFixture {
 protected:
  std::filesystem::path ini() const { return aq::CurrentModel.ModelIniPath; }
  std::string key(const char* section, const char* k) const {
    // The fallback text makes a missing key visible in a comparison, where an empty result could
    // pass for an empty value.
    return platform::Profile_Get_String(section, k, "<none>", 40, ini());
  }
};

TEST(AdvectionRows, RowsFollowTheSchemeAndTheEngine) {
  // The number of rows and the two ends pin the table for each engine and scheme without listing
  // every row.
  struct Case {
    bool mt3dms;
    int mixelm;
    std::size_t rows;
    AdvectionParameter first, last;
  };
  // MT3DMS has no SRMULT row. Scheme 1 therefore drops from 10 rows to 9 and ends with NPMAX
  // instead, while scheme 3 drops from 13 to 12 and keeps DCHMOC as its last row.
  const Case cases[] = {
      {false, 0, 1, AdvectionParameter::PERCEL, AdvectionParameter::PERCEL},
      {false, 1, 10, AdvectionParameter::MXPART, AdvectionParameter::SRMULT},
      {true, 1, 9, AdvectionParameter::MXPART, AdvectionParameter::NPMAX},
      {false, 2, 5, AdvectionParameter::PERCEL, AdvectionParameter::NPSINK},
      {false, 3, 13, AdvectionParameter::MXPART, AdvectionParameter::DCHMOC},
      {true, 3, 12, AdvectionParameter::MXPART, AdvectionParameter::DCHMOC},
  };
  for (const Case& c : cases) {
    const auto rows = aq::Advection_Rows(c.mt3dms, c.mixelm);
    // Fatal, because front() and back() on an empty list are undefined.
    ASSERT_EQ(rows.size(), c.rows) << c.mt3dms << " " << c.mixelm;
    EXPECT_EQ(rows.front().parameter, c.first);
    EXPECT_EQ(rows.back().parameter, c.last);
  }
  // Scheme -1 of MT3DMS has no parameters to show.
  EXPECT_TRUE(aq::Advection_Rows(true, -1).empty());
  for (const auto& r : aq::Advection_Rows(true, 3)) EXPECT_NE(r.parameter, AdvectionParameter::SRMULT);
}

TEST(AdvectionCells, CommaIsAPointWholeNumbersRoundHalfEvenNegativesAreRefused) {
  struct Case {
    const char* text;
    bool integer;
    // No value means that the cell refuses the text.
    std::optional<double> stored;
  };
  // 2.5 goes to the even neighbour 2, while 2.6 goes to 3. 40000 is above 32767, the top of a
  // 16-bit whole number, and 1E+39 is above the largest single. Text that is no number reads as 0
  // and is accepted.
  const Case cases[] = {{"0,75", false, 0.75f}, {"2.6", true, 3}, {"2.5", true, 2},
                        {"-1", true, std::nullopt}, {"40000", true, std::nullopt},
                        {"1E+39", false, std::nullopt}, {"abc", false, 0}};
  for (const Case& c : cases) EXPECT_EQ(aq::Advection_Cell(c.text, c.integer), c.stored) << c.text;
  aq::AdvectionSettings s;
  // Setting a value rounds again for a whole-number parameter, so NPH takes 2 from 2.5, while
  // PERCEL keeps its fraction.
  aq::Set_Advection_Value(s, AdvectionParameter::NPH, 2.5);
  EXPECT_EQ(s.NPH, 2);
  aq::Set_Advection_Value(s, AdvectionParameter::PERCEL, 0.75);
  EXPECT_EQ(aq::Advection_Value(s, AdvectionParameter::PERCEL), 0.75);
}

TEST_F(TransportSettings, AdvectionLoadsWithTheDialogsDefaultsAndOkMarksTheFiles) {
  // No section: the hybrid scheme with its dialog defaults.
  const aq::AdvectionSettings fresh = aq::Load_Advection_Settings(false, ini());
  EXPECT_EQ(fresh.MIXELM, 3);
  EXPECT_EQ(fresh.ITRACK, 3);
  EXPECT_EQ(fresh.MXPART, 5000.0f);
  EXPECT_EQ(fresh.INTERP, 1);
  ASSERT_TRUE(platform::Profile_Write_String("MT3DMSADV1", "NADVFD", "1", ini()));
  ASSERT_TRUE(platform::Profile_Write_String("MT3DMSADV1", "MIXELM", "-1", ini()));
  // The stored NADVFD of 1 comes back as 2, and the OK further down writes that 2 to the file.
  const aq::AdvectionSettings ms = aq::Load_Advection_Settings(true, ini());
  EXPECT_EQ(ms.NADVFD, 2);
  EXPECT_EQ(aq::Scheme_Entry(true, ms.MIXELM), 4);
  // A scheme number that is not in the list falls back to entry 3. Entry 4 and scheme -1 translate
  // into each other in both directions.
  EXPECT_EQ(aq::Scheme_Entry(false, 7), 3);
  EXPECT_EQ(aq::Scheme_Of_Entry(4), -1);

  // OK on a package that was off marks both files; on one that was on only
  // the advection file.
  aq::Model.Flags.MTMSBTN1 = aq::Model.Flags.MTMSADV1 = -1;
  aq::Model.MT3DMSADV1 = ms;
  ASSERT_TRUE(aq::Advection_OK(true, ini()));
  EXPECT_EQ(aq::Model.Record.MenuState(15, 2), 2);
  EXPECT_EQ(aq::Model.Flags.MTMSBTN1, 0);
  EXPECT_EQ(aq::Model.Flags.MTMSADV1, 0);
  EXPECT_EQ(key("MT3DMSADV1", "NADVFD"), "2");
  // The flags are set back while the menu state stays at 2 from the first OK. This is what makes
  // the second call see a package that is already on.
  aq::Model.Flags.MTMSBTN1 = aq::Model.Flags.MTMSADV1 = -1;
  ASSERT_TRUE(aq::Advection_OK(true, ini()));
  EXPECT_EQ(aq::Model.Flags.MTMSBTN1, -1);
  EXPECT_EQ(aq::Model.Flags.MTMSADV1, 0);
}

TEST_F(TransportSettings, GcgChecksInOrderAndStoresWholeNumbersRounded) {
  struct Case {
    std::vector<std::string> texts;
    int refused;
    const char* message;
  };
  // A case has one bad box, and the refusal must name it, counting from 0. 40000 is too large for
  // a whole number and gets the same message as a 0. The last box alone accepts 0.
  const Case cases[] = {
      {{"0", "50", "1", ".00001", "0"}, 0, "Value must be > 0"},
      {{"40000", "50", "1", ".00001", "0"}, 0, "Value must be > 0"},
      {{"1", "0", "1", ".00001", "0"}, 1, "Value must be > 0"},
      {{"1", "50", "0", ".00001", "0"}, 2, "Value must be > 0"},
      {{"1", "50", "1", "-1", "0"}, 3, "Value must be > 0"},
      {{"1", "50", "1", ".00001", "-1"}, 4, "Value must be >= 0"},
  };
  for (const Case& c : cases) {
    aq::GcgSettings s;
    const aq::Check r = aq::Gcg_OK(c.texts, 0, false, s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.refused);
    EXPECT_EQ(r->message->text, c.message);
  }
  aq::GcgSettings s;
  // The solver choice is passed as an index from 0 and stored from 1, so 2 becomes ISOLVE 3. The
  // whole-number boxes round: "1.5" becomes 2 and "2.4" becomes 2.
  ASSERT_FALSE(aq::Gcg_OK({"1.5", "50", "1,5", ".00001", "2.4"}, 2, true, s));
  EXPECT_EQ(s.MXITER, 2);
  EXPECT_EQ(s.ACCL, 1.5f);   // a decimal comma is the point
  EXPECT_EQ(s.IGCGPR, 2.0f);  // MT3DMS reads a whole number
  EXPECT_EQ(s.ISOLVE, 3);
  EXPECT_EQ(s.NCRS, 1);
  aq::Model.Flags.MTMSBTN1 = aq::Model.Flags.MTMSGCG1 = -1;
  // Storing does three things at once: it marks both files, switches the package on and writes the
  // keys to the profile.
  ASSERT_TRUE(aq::Store_Gcg(s, ini()));
  EXPECT_EQ(aq::Model.Flags.MTMSBTN1, 0);
  EXPECT_EQ(aq::Model.Flags.MTMSGCG1, 0);
  EXPECT_EQ(aq::Model.Record.MenuState(15, 14), 2);
  EXPECT_EQ(key("MT3DMSGCG1", "IGCGPR"), "2");
  EXPECT_EQ(key("MT3DMSGCG1", "ISOLVE"), "3");
  // No such file exists, so these are the defaults. The leading blank is the place of the sign,
  // and .00001 turns into 1E-05.
  const aq::GcgSettings fresh = aq::Load_Gcg_Settings(base.string() + ".none");
  EXPECT_EQ(aq::Gcg_Texts(fresh), (std::vector<std::string>{" 1", " 50", " 1", " 1E-05", " 0"}));
}

TEST(OutputTimes, FillRunsFromTheMinimumToTheFirstTimeReachingTheMaximum) {
  struct Case {
    aq::TimeRange range;
    double total;
    std::vector<float> times;
  };
  // Times grow by the interval until one reaches the maximum, and a time beyond the total is cut
  // back to the total. From 0 to 100 by 30 the last step gives 120: it stays with a total of 365
  // but becomes 100 with a total of 100. When minimum and maximum are equal, the first time
  // already ends the list.
  const Case cases[] = {
      {{0, 100, 25}, 365, {0, 25, 50, 75, 100}},
      {{0, 100, 30}, 100, {0, 30, 60, 90, 100}},
      {{0, 100, 30}, 365, {0, 30, 60, 90, 120}},
      {{0, 100, 40}, 365, {0, 40, 80, 120}},
      {{5, 5, 1}, 365, {5}},
  };
  for (const Case& c : cases) {
    const aq::OutputTimes t = aq::Fill_Output_Times(c.range, c.total);
    EXPECT_EQ(t.NPRS, int(c.times.size()));
    EXPECT_EQ(t.TIMPRS, c.times);
  }
  // The defaults of a total time of 7: the interval of 0.7 as a single falls
  // short, so the eleventh time lies just below 7 and the twelfth is 7.
  aq::TimeRange r;
  const auto texts = aq::Time_Range_Texts(7);
  // The proposed interval is a tenth of the total time.
  EXPECT_EQ(texts, (std::array<std::string, 3>{" 0", " 7", " .7"}));
  ASSERT_FALSE(aq::Time_Range_OK(texts, r));
  const aq::OutputTimes seven = aq::Fill_Output_Times(r, 7);
  ASSERT_EQ(seven.NPRS, 12);
  EXPECT_LT(seven.TIMPRS[10], 7.0f);
  EXPECT_EQ(seven.TIMPRS[11], 7.0f);
  ASSERT_FALSE(aq::Time_Range_OK(aq::Time_Range_Texts(365), r));
  // A tenth of 365 is 36.5, which a single holds exactly. Ten steps land on 365 itself, and there
  // is no twelfth time as there is with 7.
  EXPECT_EQ(aq::Fill_Output_Times(r, 365).NPRS, 11);
}

TEST(OutputTimes, TheRangeBoxRefusesInItsOrder) {
  struct Case {
    std::array<std::string, 3> texts;
    int field;
    const char* message;  // empty: a beep only
  };
  // Boxes are minimum, maximum and interval, counted from 0. A number that cannot be read is
  // refused first and without a message. Faults of the range as a whole, such as 10 to 5, point to
  // box 0.
  const Case cases[] = {
      {{"0", "1E+39", "1"}, 1, ""},
      {{"10", "5", "1"}, 0, "Minimum > Maximum"},
      {{"0", "5", "0"}, 2, "Value must be > 0"},
      {{"0", "29999.6", "1"}, 0, "The settings will result in NPRS>30000!"},
  };
  for (const Case& c : cases) {
    aq::TimeRange r;
    const aq::Check check = aq::Time_Range_OK(c.texts, r);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->field, c.field);
    EXPECT_EQ(check->message ? check->message->text : std::string(), c.message);
  }
  aq::TimeRange r;
  ASSERT_FALSE(aq::Time_Range_OK({"0", "29999.5", "1"}, r));
  EXPECT_EQ(aq::Fill_Output_Times(r, 1e6).NPRS, 30001);
}

TEST(OutputTimes, FieldsAndTableCellsAreCheckedByTheirRanges) {
  struct Case {
    int field;
    const char* text;
    const char* refusal;  // nullptr: accepted
    double value;
  };
  // Each field has its own range, quoted in the refusal. Field 0 takes negative whole numbers,
  // field 3 starts at 1, and field 2 is a fraction from 0 to 1 with both ends allowed.
  const Case cases[] = {
      {0, "-5", nullptr, -5},         {0, "40000", "Valid range is -32768 to 32767", 0},
      {2, "1", nullptr, 1},           {2, "1.01", "Valid range is 0 to 1", 0},
      {3, "0", "Valid range is 1 to 32767", 0},
      {1, "1E+39", "Valid range is -3.4E38 to +3.4E38", 0},
      {3, "2,5", nullptr, 2},  // 2.5, rounded half to even
  };
  for (const Case& c : cases) {
    const aq::OcField r = aq::Check_Oc_Field(c.field, c.text);
    if (!c.refusal) {
      EXPECT_FALSE(r.refusal) << c.text;
      EXPECT_EQ(r.value, c.value) << c.text;
    } else {
      ASSERT_TRUE(r.refusal) << c.text;
      EXPECT_EQ(r.refusal->message->text, c.refusal);
    }
  }
  EXPECT_EQ(aq::Output_Time_Cell("2,5"), 2.5f);
  EXPECT_EQ(aq::Output_Time_Cell("0"), std::nullopt);
  // The upper end in the text is the total time passed in.
  EXPECT_EQ(aq::Output_Time_Refusal(3650), "Valid range is 1 to 3650");
}

TEST_F(TransportSettings, OutputTimesFileRoundTripsAndAFailedWriteStoresNothing) {
  const auto path = aq::Output_Times_Path(base);
  EXPECT_EQ(aq::Read_Output_Times(path).NPRS, 0);  // no file
  aq::OutputTimes t;
  aq::Set_Output_Count(t, 3);
  t.TIMPRS = {1, 2.5f, 1e31f};
  // Raising the count keeps the three times already there and fills the new places with 0.
  aq::Set_Output_Count(t, 5);
  EXPECT_EQ(t.TIMPRS, (std::vector<float>{1, 2.5f, 1e31f, 0, 0}));
  ASSERT_EQ(aq::Write_Output_Times(t, path), "");
  // The count stands first on a line of its own, followed by one time a line.
  EXPECT_EQ(slurp(path), " 5 \r\n 1\r\n 2.5\r\n 1E+31\r\n 0\r\n 0\r\n");
  const aq::OutputTimes back = aq::Read_Output_Times(path);
  EXPECT_EQ(back.NPRS, 5);
  EXPECT_EQ(back.TIMPRS, t.TIMPRS);
  // A count not followed by enough times: the missing ones are 0.
  { std::ofstream(path, std::ios::binary) << "3,7.5"; }
  EXPECT_EQ(aq::Read_Output_Times(path).TIMPRS, (std::vector<float>{7.5f, 0, 0}));

  aq::OcChoices c = aq::Load_Oc_Choices(ini());
  EXPECT_EQ(c.CINACT, 1e30f);
  EXPECT_EQ(c.THKMIN, 0.05f);
  EXPECT_EQ(c.NPRMAS, 1);
  c.terms = {true, false, false, false, true, false};
  c.THKMIN = 1;
  // With a negative count the file has the count alone and no times after it.
  aq::Set_Output_Count(t, -5);
  ASSERT_EQ(aq::Output_Control_OK(c, t, base, ini()), "");
  EXPECT_EQ(slurp(path), "-5 \r\n");
  EXPECT_EQ(aq::Model.OutputControl.IFMTCN, 1);
  EXPECT_EQ(aq::Model.OutputControl.SAVCBM, 0);
  EXPECT_EQ(key("OPTIONS", "THKMIN"), "1");
  // The new menu state is written to the profile as well, not just kept in memory.
  EXPECT_EQ(key("MENUSTATE", "MENU_15_15"), "2");
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);

  // The output times file cannot be written: said, and nothing stored.
  aq::Dialogs.DialogCancelled = -1;
  std::filesystem::remove(path);
  // A directory under the file's name makes opening it for writing fail. The file has to be
  // removed first, because both cannot share the name.
  std::filesystem::create_directory(path);
  c.terms = {};
  EXPECT_NE(aq::Output_Control_OK(c, t, base, ini()), "");
  // All terms were cleared before this OK. The 1 from the earlier OK shows that the choices are
  // stored only after the times file has been written.
  EXPECT_EQ(aq::Model.OutputControl.IFMTCN, 1);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
}

TEST_F(TransportSettings, DispersionOkWritesTheLayersAndMarksBothModelsFiles) {
  aq::Reset_Dispersion(aq::Dispersion, 3);
  // A start value that none of the texts can give, so the 1.5 below must come from the call.
  float v = -1;
  EXPECT_FALSE(aq::Dispersion_Cell("1.5", v));
  EXPECT_EQ(v, 1.5f);
  const aq::Check refused = aq::Dispersion_Cell("-0.5", v);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message->text, "Value must be >= 0");
  EXPECT_FALSE(aq::Dispersion_Cell("abc", v));
  EXPECT_EQ(v, 0.0f);
  aq::Model.Flags.MTDSP1 = aq::Model.Flags.MTMSDSP1 = -1;
  ASSERT_EQ(aq::Dispersion_OK(aq::Dispersion, 3, base), "");
  // One line for each layer, with the values that Reset_Dispersion gave to three layers.
  EXPECT_EQ(slurp(aq::Dispersion_File_Path(base)), " .1  .1  0\r\n .1  .1  0\r\n .1  .1  0\r\n");
  // One dispersion file serves both engines, so a single OK has to mark MT3D and MT3DMS alike.
  EXPECT_EQ(aq::Model.Flags.MTDSP1, 0);
  EXPECT_EQ(aq::Model.Flags.MTMSDSP1, 0);
}

TEST_F(TransportSettings, ReactionTableLocksUnusedColumnsAndOkSwitchesThePackages) {
  struct Case {
    int sorption;
    bool reaction;
    std::array<bool, 6> locked;
    const char* sp1;
    const char* sp2;
  };
  // Two rules combine. Sorption 0 locks columns 1 to 3 and type 1 locks only column 3; types 2 and
  // 3 need them all. Without reaction, columns 4 and 5 are locked as well. Column 0 stays open in
  // each case.
  const Case cases[] = {
      {0, true, {false, true, true, true, false, false}, "SP1", "SP2"},
      {1, true, {false, false, false, true, false, false}, "Kd", "SP2"},
      {2, false, {false, false, false, false, true, true}, "Kf", "A"},
      {3, true, {false, false, false, false, false, false}, "KL", "SC"},
  };
  for (const Case& c : cases) {
    const aq::ReactionTableSetup s = aq::Reaction_Table_Setup(c.sorption, c.reaction);
    EXPECT_EQ(s.locked, c.locked) << c.sorption;
    EXPECT_EQ(s.sp1, c.sp1);
    EXPECT_EQ(s.sp2, c.sp2);
  }
  EXPECT_EQ(aq::Reaction_Table_Setup(1, false).label2, "RC1 and RC2 are not used.");
  float v = 0;
  // A negative number is accepted here, unlike in a dispersion cell. Only a number outside the
  // single range is refused.
  EXPECT_FALSE(aq::Reaction_Cell("-1", v));
  EXPECT_EQ(v, -1.0f);
  EXPECT_TRUE(aq::Reaction_Cell("1E+39", v));

  // The cell-by-cell package was on: it goes off, MTBTN1 stays.
  aq::ReactionFile r;
  aq::Reset_Reaction(r);
  aq::Model.Record.MenuState(13, 15) = 2;
  aq::Model.Flags.MTBTN1 = aq::Model.Flags.MTRCT1 = -1;
  ASSERT_EQ(aq::Reaction_Table_OK(r, 2, base), "");
  // The two reaction packages exclude each other: switching this one on puts the other back to 1.
  EXPECT_EQ(aq::Model.Record.MenuState(13, 14), 2);
  EXPECT_EQ(aq::Model.Record.MenuState(13, 15), 1);
  EXPECT_EQ(aq::Model.Flags.MTBTN1, -1);
  EXPECT_EQ(aq::Model.Flags.MTRCT1, 0);
  EXPECT_TRUE(std::filesystem::exists(aq::With_Suffix(base, ".che")));
  // Neither was on: MTBTN1 is cleared.
  aq::Model.Record.MenuState(13, 14) = 1;
  aq::Model.Record.MenuState(13, 15) = 1;
  ASSERT_EQ(aq::Reaction_Table_OK(r, 2, base), "");
  EXPECT_EQ(aq::Model.Flags.MTBTN1, 0);
}

}  // namespace
