/*
 * Checks the OK handlers of the solver, output control and wetting dialogs against settings in
 * memory and files on disk. A test starts from the texts a dialog would show, replaces one with a
 * good or bad entry, calls the handler and looks at the refusal or the stored settings. The solver
 * handlers change only the settings struct they are given; a separate Write_Solver_Section call
 * puts a section on disk. Wetting_OK instead writes its own file and the model file in the same
 * call. On refusal, the tests compare the settings or flags with their earlier values, or check
 * which field was named.
 */
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/output_wetting.h"
#include "aquon32/flow_dialogs/solver_dialogs.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/dialog_fixture.h"

using namespace aq;

namespace {

class SolverDialogTest : public aq_test::DialogFixture {};
class OutputControlTest : public aq_test::DialogFixture {};
class WettingTest : public aq_test::DialogFixture {};

// Takes the texts by value, so the caller's list stays valid for the next case and calls can be
// nested to spoil two fields at once.
std::vector<std::string> With(std::vector<std::string> texts, int field, std::string text) {
  texts[static_cast<std::size_t>(field)] = std::move(text);
  return texts;
}

// Reads into a new ModelSettings, so a value found there comes from the file and not from the
// Model under test.
ModelSettings On_Disk(const std::filesystem::path& base) {
  ModelSettings m;
  Read_Model_File(m, base.string() + ".aq5", false);
  return m;
}

}  // namespace

TEST_F(SolverDialogTest, EntryRulesOfTheIterativeSolvers) {
  const auto defaults = Sip_Texts(Model.SIP1);
  EXPECT_EQ(defaults, (std::vector<std::string>{"200", "1", "5", "1", ".001"}));
  struct Case {
    int field;
    const char* text;
    bool ok;
    double stored;  // MXITER (field 0) or HCLOSE (field 4)
  };
  // MXITER is rounded with halves to even before the check: 0.5 becomes 0 and is refused, 1.5 and
  // 2.5 both become 2. Digits before other text count, so 12abc is 12. 1e39 is refused because a
  // float ends near 3.4e38.
  const Case cases[] = {
      {0, "0.6", true, 1},     {0, "0.5", false, 0},  {0, "1.5", true, 2},   {0, "2.5", true, 2},
      {0, "2.4", true, 2},     {0, "12abc", true, 12}, {0, "40000", false, 0}, {0, "", false, 0},
      {4, "1e-3", true, 0.001f}, {4, "0,001", true, 0.001f}, {4, "0", false, 0},  {4, "1e39", false, 0},
  };
  for (const auto& c : cases) {
    SipSettings s = Model.SIP1;
    const Check r = Sip_OK(With(defaults, c.field, c.text), s);
    SCOPED_TRACE(c.text);
    if (c.ok) {
      ASSERT_FALSE(r);
      // Both fields are widened to double so that one column of the table can serve either. The
      // table uses 0.001f for the same reason: a widened float differs from the double 0.001.
      EXPECT_EQ(c.field == 0 ? static_cast<double>(s.MXITER) : static_cast<double>(s.HCLOSE), c.stored);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->field, c.field);
      EXPECT_TRUE(r->beep);
      EXPECT_EQ(r->message->text, c.field == 0 ? "Please enter a positive integer!" : "Please enter a positive real number!");
      EXPECT_EQ(r->message->title, kSipCaption);
      // The whole struct is compared, so a refusal in the last field must not have stored the
      // earlier ones.
      EXPECT_EQ(s, Model.SIP1);
    }
  }
  // Several bad fields: the first in index order.
  SsorSettings ss = Model.SSOR1;
  // Fields 1, 2 and 3 are all bad here; only field 1 is reported.
  const Check r = Ssor_OK({"1", "0", "0", "0"}, ss);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->field, 1);
  EXPECT_EQ(r->message->title, kSsorCaption);
}

TEST_F(SolverDialogTest, SipKeepsIpcalcAndWseedAndWritesItsSection) {
  // The dialog has no box for these two. They are set to known values first to show that neither
  // OK nor writing the section resets them.
  Model.SIP1.IPCALC = 0;
  Model.SIP1.WSEED = 0.25f;
  ASSERT_FALSE(Sip_OK({"2.4", "3", "4", "1.5", ".01"}, Model.SIP1));
  ASSERT_TRUE(Write_Solver_Section(Model, "SIP1", base.string() + ".aq5"));
  const ModelSettings disk = On_Disk(base);
  EXPECT_EQ(disk.SIP1.MXITER, 2);
  EXPECT_EQ(disk.SIP1.IPCALC, 0);
  EXPECT_EQ(disk.SIP1.WSEED, 0.25f);
  EXPECT_EQ(disk.SIP1.NPARM, 4);
  const std::string text = Read_Whole_Text(base.string() + ".aq5").value();
  EXPECT_NE(text.find("MXITER=2\r\n"), std::string::npos);
}

TEST_F(SolverDialogTest, Pcg2ChoicesAndItsPlainMessages) {
  Model.PCG2.NPCOND = 3;
  Model.PCG2.NBPOL = 0;
  Model.PCG2.MUTPCG = 5;
  // Stored values outside the offered choices still load: NPCOND 3 shows as method 1, and NBPOL 0
  // ticks CheckG. MUTPCG 5 matches no print option, which gives -1.
  const Pcg2Choices loaded = Pcg2_Load_Choices(Model.PCG2);
  EXPECT_EQ(loaded.PCMethod, 1);
  EXPECT_TRUE(loaded.CheckG);
  EXPECT_EQ(loaded.PrintOption, -1);
  const auto texts = Pcg2_Texts(Model.PCG2);
  Pcg2Settings s = Model.PCG2;
  // Storing maps back: method 1 becomes NPCOND 2 and a ticked CheckG becomes NBPOL 1. Print option
  // -1 means nothing was chosen, so the 5 in MUTPCG survives.
  ASSERT_FALSE(Pcg2_OK(texts, loaded, s));
  EXPECT_EQ(s.NPCOND, 2);
  EXPECT_EQ(s.NBPOL, 1);
  EXPECT_EQ(s.MUTPCG, 5);
  EXPECT_EQ(s.IPCGCD, 0);
  // A non-integer count: the plain box without a beep; a real field beeps.
  Check r = Pcg2_OK(With(texts, 2, "0.4"), loaded, s);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->beep);
  EXPECT_EQ(r->message->text, "Value must be > 0");
  EXPECT_EQ(r->message->icon, platform::Icon::None);
  EXPECT_EQ(r->message->title, "Aquiverse");
  // The relaxation field is checked although the Neuman method disables it.
  r = Pcg2_OK(With(texts, 5, ""), loaded, s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->field, 5);
  EXPECT_TRUE(r->beep);
  // The other side of the mapping: method 0 stores 1, an unticked CheckG stores 2, and a chosen
  // print option replaces MUTPCG.
  ASSERT_FALSE(Pcg2_OK(texts, Pcg2Choices{0, false, 2}, s));
  EXPECT_EQ(s.NPCOND, 1);
  EXPECT_EQ(s.NBPOL, 2);
  EXPECT_EQ(s.MUTPCG, 2);
}

TEST_F(SolverDialogTest, De45LimitsFollowTheGrid) {
  struct Grid3 {
    int c, r, l;
    float equations;
    int band;
  };
  // The equation limit is half the number of cells and may be fractional: 3 * 3 * 1 / 2 = 4.5. For
  // the largest grid it is 200 * 200 * 3 / 2 = 60000, with a band limit of 200 * 3 + 1 = 601.
  for (const Grid3 g : {Grid3{10, 10, 1, 50, 11}, Grid3{3, 3, 1, 4.5f, 4}, Grid3{200, 200, 3, 60000, 601}}) {
    EXPECT_EQ(De45_Equation_Limit(g.c, g.r, g.l), g.equations);
    EXPECT_EQ(De45_Band_Limit(g.c, g.r, g.l), g.band);
  }
  const auto texts = De45_Texts(Model.DE45);
  EXPECT_EQ(texts, (std::vector<std::string>{"500", "0", "0", "0", ".001", "1", "1"}));
  struct Case {
    int field;
    const char* text;
    const char* message;  // "" accepted
  };
  // The cases run on a 3 by 3 by 1 grid, so the limits are 4.5 and 4. Field 5 is compared as read:
  // 10000.5 is refused, although rounding halves to even would have made it 10000.
  const Case cases[] = {
      {1, "4.5", ""},  {1, "5", "Valid range is 0 to 4.5"},   {2, "-1", "Valid range is 0 to 4.5"},
      {1, "0", ""},    {3, "4", ""},                            {3, "5", "Valid range is 0 to 4"},
      {4, "0", "The head change closure criterion must be greater than 0"},
      {5, "0.5", "Valid range is 1 to 10000."}, {5, "10000.5", "Valid range is 1 to 10000."},
      {5, "1", ""},    {5, "10000", ""},                        {0, "0", "Please enter a positive integer."},
      {6, "0", "Please enter a positive integer."},             {2, "1e39", "Valid range is 0 to 4.5"},
  };
  for (const auto& c : cases) {
    De45Settings s = Model.DE45;
    const Check r = De45_OK(With(texts, c.field, c.text), De45_Load_Choices(s), 3, 3, 1, s);
    SCOPED_TRACE(c.text);
    if (!*c.message) {
      EXPECT_FALSE(r);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->field, c.field);
      EXPECT_EQ(r->message->text, c.message);
      EXPECT_EQ(r->message->icon, platform::Icon::Exclamation);
    }
  }
  // IPRD4 is checked only after fields 1 to 5 have passed.
  auto both = With(With(texts, 6, "0"), 4, "0");
  De45Settings s = Model.DE45;
  EXPECT_EQ(De45_OK(both, {}, 3, 3, 1, s)->field, 4);
}

TEST_F(SolverDialogTest, De45StoresChoicesAndWritesItsSection) {
  // IFREQ 1 loads as problem type 0 and is stored as 2, so it does not survive an OK. MUTD4 7
  // matches no print option, loads as -1 and is left alone.
  Model.DE45.IFREQ = 1;
  Model.DE45.MUTD4 = 7;
  const De45Choices c = De45_Load_Choices(Model.DE45);
  EXPECT_EQ(c.Problem_type, 0);
  EXPECT_EQ(c.PrintOption, -1);
  Dialogs.DialogCancelled = -1;
  // On this grid the limits are 50 and 11, so the 11 for the band sits exactly on its limit. 300.5
  // rounds to the even 300.
  ASSERT_FALSE(De45_OK({"300.5", "10", "20", "11", ".01", "2", "2"}, c, 10, 10, 1, Model.DE45));
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.DE45.MXITER, 300);
  EXPECT_EQ(Model.DE45.IFREQ, 2);
  EXPECT_EQ(Model.DE45.MUTD4, 7);
  ASSERT_TRUE(Write_Solver_Section(Model, "DE45", base.string() + ".aq5"));
  const ModelSettings disk = On_Disk(base);
  EXPECT_EQ(disk.DE45.MXBW, 11);
  EXPECT_EQ(disk.DE45.IFREQ, 2);
  EXPECT_EQ(disk.DE45.MXITER, 300);
}

TEST_F(OutputControlTest, NewModelShowsTheDefaults) {
  const auto terms = Output_Terms(Model.OutputControl);
  EXPECT_EQ(terms, (std::array<bool, 8>{true, true, true, true, true, true, false, true}));
  EXPECT_EQ(Output_Control_Texts(Model), (std::array<std::string, 4>{"1", "1", "-999.99", "-1E+30"}));
}

TEST_F(OutputControlTest, WhatChangedDecidesWhichInputFilesAreMarked) {
  AsciiFileFlags all;
  // Starting from -1 makes a mark visible, since the handler marks a file by setting its flag to
  // 0. WEL1 is in none of the lists below and must stay -1 in every case.
  for (std::int16_t* f : {&all.OC, &all.BAS1, &all.BCF, &all.IBS1, &all.EVT1, &all.RCH1, &all.MPATH1, &all.MPATH3,
                          &all.WEL1})
    *f = -1;
  struct Case {
    const char* change;
    std::array<std::string, 4> texts;
    int toggle;  // the term switched, -1 none
    std::vector<std::int16_t AsciiFileFlags::*> cleared;
  };
  using F = AsciiFileFlags;
  // OC and IBS1 are marked by any accepted OK; the rest depends on what differs from the stored
  // settings. In the last case -0.4 is accepted as a frequency, and changed frequencies mark
  // nothing more.
  const Case cases[] = {
      {"nothing", {"1", "1", "-999.99", "-1E+30"}, -1, {&F::OC, &F::IBS1}},
      {"HNOFLO", {"1", "1", "-999", "-1E+30"}, -1, {&F::OC, &F::IBS1, &F::BAS1, &F::MPATH3}},
      {"HDRY", {"1", "1", "-999.99", "-1E+29"}, -1, {&F::OC, &F::IBS1, &F::BCF, &F::MPATH3}},
      {"echo", {"1", "1", "-999.99", "-1E+30"}, 6,
       {&F::OC, &F::IBS1, &F::BAS1, &F::BCF, &F::EVT1, &F::RCH1, &F::MPATH1, &F::MPATH3}},
      {"MT3D interface", {"1", "1", "-999.99", "-1E+30"}, 7, {&F::OC, &F::IBS1, &F::BAS1}},
      {"frequencies", {"0", "-0.4", "-999.99", "-1E+30"}, -1, {&F::OC, &F::IBS1}},
  };
  for (const auto& c : cases) {
    ModelSettings m = Model;
    m.Flags = all;
    auto terms = Output_Terms(m.OutputControl);
    if (c.toggle >= 0) terms[static_cast<std::size_t>(c.toggle)] = !terms[static_cast<std::size_t>(c.toggle)];
    ASSERT_FALSE(Output_Control_OK(c.texts, terms, m)) << c.change;
    AsciiFileFlags expected = all;
    for (auto f : c.cleared) expected.*f = 0;
    // Comparing all flags catches a file marked without need as well as one that was missed.
    EXPECT_EQ(m.Flags, expected) << c.change;
    EXPECT_EQ(Output_Terms(m.OutputControl), terms) << c.change;
  }
  // Confirming the ticked echo flag again marks nothing beyond OC and IBS1.
  ModelSettings m = Model;
  auto terms = Output_Terms(m.OutputControl);
  terms[6] = true;
  // The first OK stores the ticked flag and marks files on the way, so the flags are set back to
  // -1 before the second OK, which then finds no change.
  ASSERT_FALSE(Output_Control_OK(Output_Control_Texts(m), terms, m));
  m.Flags = all;
  ASSERT_FALSE(Output_Control_OK(Output_Control_Texts(m), terms, m));
  EXPECT_EQ(m.Flags.BAS1, -1);
  EXPECT_EQ(m.Flags.OC, 0);
}

TEST_F(OutputControlTest, RefusalsOnlyBeepAndChangeNothing) {
  struct Case {
    std::array<std::string, 4> texts;
    int field;
  };
  // The frequencies must be non-negative and fit sixteen bits, while the two head values must fit
  // a float; 1e39 is already too large for that.
  const Case cases[] = {{{"-1", "1", "0", "0"}, 0}, {{"1", "40000", "0", "0"}, 1}, {{"1", "1", "1e39", "0"}, 2},
                        {{"1", "1", "0", "1e400"}, 3}};
  for (const auto& c : cases) {
    ModelSettings m = Model;
    m.Flags.OC = -1;
    const Check r = Output_Control_OK(c.texts, Output_Terms(m.OutputControl), m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.field);
    EXPECT_FALSE(r->message);
    EXPECT_EQ(m.Flags.OC, -1);
    EXPECT_EQ(Dialogs.DialogCancelled, -1);
  }
  ModelSettings m = Model;
  // Text without a number reads as 0 and is accepted, so HNOFLO becomes 0. A frequency of 0 is
  // allowed too.
  ASSERT_FALSE(Output_Control_OK({"0", "1", "abc", "-1E+30"}, Output_Terms(m.OutputControl), m));
  EXPECT_EQ(m.OPTIONS.HNOFLO, 0);
  EXPECT_EQ(m.OutputControl.IPERIOD, 0);
}

TEST_F(WettingTest, OkStoresRoundedIntervalAndWritesTheWettingFileAsRead) {
  EXPECT_EQ(Wetting_Texts(Model.WETDRY), (std::array<std::string, 2>{"1", ".1"}));
  EXPECT_EQ(Wetting_Equation(Model.WETDRY), 0);
  ASSERT_FALSE(Wetting_OK({"2.6", ".1"}, 0, Model, base));
  EXPECT_EQ(Model.WETDRY.INTERVAL, 3);
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // The file gets the interval as read, 2.6, while the model keeps the rounded 3. The threshold
  // comes first although it is the second box, and the equation last.
  EXPECT_EQ(Read_Whole_Text(base.string() + ".WET").value(), " .1  2.6  0 \r\n");
  EXPECT_EQ(On_Disk(base).WETDRY.INTERVAL, 3);
  // A stored equation other than 0, here 5, is shown as choice 1.
  Model.WETDRY.EQUATION = 5;
  EXPECT_EQ(Wetting_Equation(Model.WETDRY), 1);
  ASSERT_FALSE(Wetting_OK({"1", "1e-3"}, 1, Model, base));
  EXPECT_EQ(On_Disk(base).WETDRY.EQUATION, 1);
  // 1e-3 comes out as .001, so the number is formatted anew and the typed text is not copied.
  EXPECT_EQ(Read_Whole_Text(base.string() + ".WET").value(), " .001  1  1 \r\n");
}

TEST_F(WettingTest, RefusedFieldsOnlyBeepAndWriteNothing) {
  struct Case {
    std::array<std::string, 2> texts;
    int field;
  };
  // 0.4 rounds to an interval of 0 and is refused like 0 itself; the 0.6 tried after the loop
  // rounds to 1 and passes. The threshold must be above 0 and fit a float.
  for (const Case& c : {Case{{"0", ".1"}, 0}, Case{{"0.4", ".1"}, 0}, Case{{"1", "0"}, 1}, Case{{"1", "-1"}, 1},
                       Case{{"1", "1e39"}, 1}, Case{{"40000", ".1"}, 0}}) {
    const Check r = Wetting_OK(c.texts, 0, Model, base);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.field);
    EXPECT_FALSE(r->message);
  }
  ASSERT_FALSE(Wetting_OK({"0.6", ".5"}, 0, Model, base));
  EXPECT_EQ(Model.WETDRY.INTERVAL, 1);
  EXPECT_EQ(Wetting_Label(),
            "BOT = Bottom of cells\r\nTHRESH = Wetting threshold\r\nhn = heads at the neighboring cells\r\n  \r\n"
            "Click OK to edit wetting threshold.");
}
