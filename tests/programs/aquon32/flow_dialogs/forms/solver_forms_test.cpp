/*
 * Checks the settings dialogs for the solvers, output control and wetting: how stored codes appear
 * in the widgets, which entries are refused, and what an accepted OK writes. The forms load from
 * the global Model, and OK copies the boxes back to it and into the model file. Results are
 * therefore read from Model, from the file's text or from both. Refusals are told apart by the
 * count of beeps and the count of messages, since some give only one of the two.
 */
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/forms/solver_forms.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;
using aq_test::click;
using aq_test::set;
using aq_test::text;

namespace {

class SolverFormTest : public aq_test::FormFixture {
 protected:
  // A missing file reads as empty text, so a search for a key fails cleanly instead of throwing.
  std::string model_file() const { return Read_Whole_Text(base.string() + ".aq5").value_or(""); }
  // QAbstractButton is the common base of check boxes and radio buttons, so one helper serves
  // both.
  static bool checked(QWidget& form, const char* name) { return form.findChild<QAbstractButton*>(name)->isChecked(); }
};

}  // namespace

TEST_F(SolverFormTest, Pcg2ShowsNeumanForNpcond3AndChecksTheDisabledRelaxation) {
  // Code 3 has no button of its own: it shows as PCMethod_1 and is saved as 2. MUTPCG 5 matches
  // none of the three print options and must survive the OK unchanged.
  Model.PCG2.NPCOND = 3;
  Model.PCG2.MUTPCG = 5;
  PCG2_Form form;
  EXPECT_EQ(form.windowTitle(), "Preconditioned Conjugate Gradient Package 2");
  EXPECT_EQ(Dialogs.PcgCancelled, -1);
  EXPECT_TRUE(checked(form, "PCMethod_1"));
  EXPECT_FALSE(form.findChild<QLineEdit*>("ValueEdit_5")->isEnabled());
  EXPECT_TRUE(form.findChild<QCheckBox*>("CheckG")->isEnabled());
  for (const char* p : {"PrintOption_0", "PrintOption_1", "PrintOption_2"}) EXPECT_FALSE(checked(form, p));
  set(form, "ValueEdit_2", "2.4x");
  set(form, "ValueEdit_5", "");
  // The relaxation box is disabled but still checked, so its empty text blocks OK with a beep and
  // a message.
  click(form, "OK");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(last_message(), "Value must be > 0");
  EXPECT_EQ(Dialogs.PcgCancelled, -1);
  set(form, "ValueEdit_5", "1");
  set(form, "ValueEdit_0", "0.4");
  // 0.4 is positive but rounds to 0, so the iteration count is refused.
  click(form, "OK");
  EXPECT_EQ(ui.beeps(), 1);  // the integer message comes without a beep
  EXPECT_EQ(messages().size(), 2u);
  set(form, "ValueEdit_0", "60");
  click(form, "OK");
  EXPECT_EQ(Dialogs.PcgCancelled, 0);
  EXPECT_EQ(Model.PCG2.IPRPCG, 2);
  const std::string file = model_file();
  EXPECT_NE(file.find("NPCOND=2\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("MUTPCG=5\r\n"), std::string::npos);
  EXPECT_NE(file.find("IPRPCG=2\r\n"), std::string::npos);
  EXPECT_NE(file.find("MXITER=60\r\n"), std::string::npos);
}

TEST_F(SolverFormTest, SipCancelLeavesSettingsFileAndFlag) {
  SIP form;
  EXPECT_EQ(text(form, "ValueEdit_0"), "200");
  set(form, "ValueEdit_0", "7");
  // Cancel must leave no trace: the model keeps 200 and no model file is created at all.
  click(form, "Command1_1");
  EXPECT_EQ(Dialogs.SipCancelled, -1);
  EXPECT_EQ(Model.SIP1.MXITER, 200);
  EXPECT_FALSE(std::filesystem::exists(base.string() + ".aq5"));
}

TEST_F(SolverFormTest, De45BoundsItsBandSizesByTheGrid) {
  // The upper limit for the band sizes is worked out from these dimensions. For 10 by 10 by 1 it
  // is 11, so 12 is refused and 11 is accepted.
  Model.Record.NCOL = 10;
  Model.Record.NROW = 10;
  Model.Record.NLAY = 1;
  de45_form form;
  EXPECT_TRUE(checked(form, "Problem_type_1"));
  EXPECT_TRUE(checked(form, "PrintOption_0"));
  set(form, "ValueEdit_3", "12");
  click(form, "Command1_0");
  EXPECT_EQ(last_message(), "Valid range is 0 to 11");
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  set(form, "ValueEdit_3", "11");
  set(form, "ValueEdit_1", "50");
  form.findChild<QRadioButton*>("Problem_type_0")->setChecked(true);
  click(form, "Command1_0");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.DE45.IFREQ, 2);
  EXPECT_NE(model_file().find("MXBW=11\r\n"), std::string::npos);
}

TEST_F(SolverFormTest, OutputControlEchoTickMarksTheSevenFiles) {
  // Everything is cleared first and then nine flags are set to -1, so a 0 after OK can only come
  // from the dialog.
  Model.Flags = AsciiFileFlags{};
  for (std::int16_t* f : {&Model.Flags.OC, &Model.Flags.BAS1, &Model.Flags.BCF, &Model.Flags.IBS1, &Model.Flags.EVT1,
                          &Model.Flags.RCH1, &Model.Flags.MPATH1, &Model.Flags.MPATH3, &Model.Flags.WEL1})
    *f = -1;
  Output_Control form;
  EXPECT_FALSE(checked(form, "Output_terms_6"));
  EXPECT_TRUE(checked(form, "Output_terms_0"));
  EXPECT_EQ(text(form, "valueEdit_3"), "-1E+30");
  set(form, "valueEdit_0", "-1");
  // -1 is refused by a beep alone, so the form must raise no message here.
  click(form, "OK");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(messages().empty());
  set(form, "valueEdit_0", "1");
  form.findChild<QCheckBox*>("Output_terms_6")->setChecked(true);
  click(form, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Model.OutputControl.IECHO, -1);
  for (std::int16_t f : {Model.Flags.OC, Model.Flags.BAS1, Model.Flags.BCF, Model.Flags.IBS1, Model.Flags.EVT1,
                         Model.Flags.RCH1, Model.Flags.MPATH1, Model.Flags.MPATH3})
    EXPECT_EQ(f, 0);
  // WEL1 was set like the others but is not among the flags that the echo tick clears, so it shows
  // that the reset is selective.
  EXPECT_EQ(Model.Flags.WEL1, -1);
}

TEST_F(SolverFormTest, WettingStoresTheRoundedIntervalAndWritesTheFile) {
  // 5 is not the code of the selected button: the form falls back to equation_opt_1, and OK writes
  // 1.
  Model.WETDRY.EQUATION = 5;
  Wetdry_Dialog form(base);
  EXPECT_TRUE(checked(form, "equation_opt_1"));
  EXPECT_EQ(text(form, "wet_par_1"), ".1");
  set(form, "wet_par_0", "0");
  // An interval of 0 is refused before anything is written, so the .WET file must not exist yet.
  click(form, "OK");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_FALSE(std::filesystem::exists(With_Suffix(base, ".WET")));
  set(form, "wet_par_0", "2.6");
  click(form, "OK");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  // The model file gets the interval rounded to 3, while the .WET file checked below keeps the
  // typed 2.6.
  EXPECT_NE(model_file().find("INTERVAL=3\r\n"), std::string::npos);
  EXPECT_NE(model_file().find("EQUATION=1\r\n"), std::string::npos);
  EXPECT_EQ(Read_Whole_Text(With_Suffix(base, ".WET")).value_or(""), " .1  2.6  1 \r\n");
}
