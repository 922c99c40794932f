/*
 * Drives the conversion dialog as a user would and checks what it leaves behind: messages, folders
 * on disk and the model that is open afterwards. A test writes its input files into a temporary
 * folder, picks one through a scripted file dialog on tab 0, 1 or 2, fills in text fields and
 * calls convert_clicked. Answers have to be queued before the click that asks for them. Results
 * are read from the ui log and from the globals aq::CurrentModel and aq::Model, which outlive the
 * form. The two ConvertChoices tests check the folder and refinement rules without a dialog.
 */
#include "aquon32/conversion/forms/convert_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <set>

#include "aquon32/conversion/convert_choices.h"
#include "aquon32/conversion/submodel.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/time_table.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/aquon32/flow_writer/flow_model.h"
#include "programs/aquon32/flow_writer/isolated_settings.h"
#include "programs/platform/qt_app.h"

namespace fs = std::filesystem;

namespace {

template <class T>
T* child(QWidget& w, const char* name) {
  // Looks the widget up by its object name. EXPECT is used because ASSERT returns without a value
  // and so cannot stand in a function that returns a pointer.
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class ConvertForm : public ::testing::Test {
 protected:
  // The application object has to exist before any widget is made, and the scripted ui has to be
  // in place before a form asks for a file or shows a message. The open model is a global, so it
  // is emptied here; aq::Model is not, so tests that compare it with an earlier value set that
  // value themselves.
  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui);
    aq::CurrentModel = aq::ModelIdentity{};
  }
  // Unhooks the ui before the fixture, which owns it, is destroyed; otherwise the platform layer
  // would keep a pointer to a dead object.
  void TearDown() override {
    aq::CurrentModel = aq::ModelIdentity{};
    platform::set_ui(nullptr);
  }
  void put(const std::string& name, const std::string& text) {
    // Binary mode keeps the line ends exactly as the test gives them. The temporary stream closes
    // at the end of the statement, so the file is complete before a form reads it.
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  // Chooses a file on a tab through the scripted file dialog.
  void choose(aq::forms::convert& form, int tab, const fs::path& path) {
    // The same index selects the visible tab and tells open_clicked which one to serve: 0 is used
    // below for an old model, 1 for a name file and 2 for a submodel's source.
    child<QTabWidget>(form, "SSTab1")->setCurrentIndex(tab);
    // Queued first, because open_clicked takes its file from this queue.
    ui.queue_file(platform::FileChoice{path, 1});
    form.open_clicked(tab);
  }
  // Holds every message since the log was last cleared, so counts add up over several clicks in
  // one test.
  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }
  // A free-format model of 3 columns, 2 rows and one period of one step in
  // its own folder below the test folder, with one more name-file entry and
  // its file (bas.dat replaces the basic package's own text), converted
  // through the dialog while another model is open. The model's folder.
  fs::path convert_case(const std::string& name, const std::string& entry, const std::string& file,
                        const std::string& text) {
    const fs::path folder = dir.path() / name;
    fs::create_directories(folder);
    auto write = [&](const std::string& file_name, const std::string& file_text) {
      std::ofstream(folder / file_name, std::ios::binary) << file_text;
    };
    // The basic package is already in the name file, so a case that replaces bas.dat adds no entry
    // of its own; a second BAS line would change what is tested.
    const bool own_bas = file == "bas.dat";
    write("model.nam", "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\n" + (own_bas ? "" : entry + "\n"));
    // The third line gives layers, rows, columns and periods in that order, here 1, 2, 3 and 1.
    // The last line is the stress period: its length, its number of steps and the step multiplier.
    write("bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n");
    write("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
    // Written last so that a case's own bas.dat overwrites the default one.
    write(file, text);
    // Stands for the model the user has open. Only the path matters and no such file is written; a
    // failed import must leave this path in place.
    aq::CurrentModel = aq::Model_Identity(dir.path() / "open.aq5");
    // Drops the messages of earlier cases, so callers can expect exactly one message, or none, per
    // conversion.
    ui.clear_log();
    aq::forms::convert form;
    choose(form, 1, folder / "model.nam");
    EXPECT_TRUE(child<QPushButton>(form, "Command2")->isEnabled());
    form.convert_clicked();
    return folder;
  }
  // A one-layer model file "src.aq5" of 10 columns and 8 rows.
  fs::path source_model() {
    // Only the .aq5 file is written, with no grid or heads file beside it. That is enough for
    // tests in which the conversion is refused or given up.
    aq::ModelSettings m = aq::Model_File_Defaults();
    m.Record.NCOL = 10;
    m.Record.NROW = 8;
    m.Record.NLAY = 1;
    EXPECT_TRUE(aq::Write_Model_File(m, dir.path() / "src.aq5"));
    return dir.path() / "src.aq5";
  }
  // First and last column, first and last row of the submodel.
  static void set_window(aq::forms::convert& form, const std::array<const char*, 4>& window) {
    // The fields are named Text1_0 to Text1_3, in the order of the array: {"3", "7", "2", "4"} is
    // columns 3 to 7 and rows 2 to 4.
    for (int k = 0; k < 4; ++k)
      child<QLineEdit>(form, ("Text1_" + std::to_string(k)).c_str())->setText(window[static_cast<std::size_t>(k)]);
  }

  platform::ScriptedUi ui;
  aq_test::TempDir dir;
};

TEST(ConvertChoices, DestinationIsTheFirstFreeAq5Folder) {
  aq_test::TempDir d;
  // An empty folder starts the numbering at 1; with aq5_1 and aq5_2 taken the next is aq5_3.
  EXPECT_EQ(aq::Next_Destination_Folder(d.path()), d.path() / "aq5_1");
  fs::create_directory(d.path() / "aq5_1");
  fs::create_directory(d.path() / "aq5_2");
  EXPECT_EQ(aq::Next_Destination_Folder(d.path()), d.path() / "aq5_3");
}

TEST(ConvertChoices, RefinementFactorsFromOneToTen) {
  // The text is rounded to a whole number and a comma counts as a decimal point, so "2.6" and
  // "2,6" both give 3. Blanks around the number are ignored. Anything outside 1 to 10, or no
  // number at all, gives no factor rather than the nearest valid one.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"1", 1}, {"10", 10}, {"2.6", 3}, {"2,6", 3}, {" 4 ", 4}, {"0", std::nullopt},
      {"11", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
  for (auto [text, want] : cases) EXPECT_EQ(aq::Refinement_Factor(text), want) << text;
}

// Centred on the main window as the other dialogs are, at the size its
// layout gives it, not at the size it had before it was first shown.
TEST_F(ConvertForm, OpensCentredOnTheMainWindow) {
  QWidget main;
  main.setGeometry(100, 80, 1000, 700);
  main.show();
  aq::forms::convert form(&main);
  form.show();
  // Lets the pending show and layout events run, so that the geometry read below is the final one.
  QApplication::processEvents();
  const QPoint centre = form.frameGeometry().center(), wanted = main.frameGeometry().center();
  // One pixel of slack, since the centre of an even width or height falls between two pixels and
  // is rounded.
  EXPECT_LE(std::abs(centre.x() - wanted.x()), 1) << centre.x() << " " << wanted.x();
  EXPECT_LE(std::abs(centre.y() - wanted.y()), 1) << centre.y() << " " << wanted.y();
}

TEST_F(ConvertForm, NameFileWithAMissingPackageLeavesConvertDisabled) {
  put("model.nam", "BAS 1 bas.dat\nWEL 12 wel.dat\n");
  // An empty file is enough here: the summary reports bas.dat as found, and only wel.dat, which is
  // never written, keeps Convert disabled.
  put("bas.dat", "");
  aq::forms::convert form;
  EXPECT_EQ(form.windowTitle(), "Convert Models");
  EXPECT_EQ(child<QLineEdit>(form, "Text2")->text(), "1");
  choose(form, 1, dir.path() / "model.nam");
  EXPECT_FALSE(child<QPushButton>(form, "Command2")->isEnabled());
  EXPECT_EQ(child<QPlainTextEdit>(form, "MODFLOW88_Label")->toPlainText().toStdString(),
            "At least one of the files given in the Name File does not exist.\n\n"
            "Please check the following table for details:\n"
            "Basic Package: bas.dat\nWell Package: Could not find the file: wel.dat\n");
}

TEST_F(ConvertForm, ImportIntoTheNextFreeFolderOpensTheNewModel) {
  // Both names are taken beforehand, so the summary and the conversion must each arrive at aq5_3.
  fs::create_directory(dir.path() / "aq5_1");
  fs::create_directory(dir.path() / "aq5_2");
  put("model.nam", "BAS 1 bas.dat\nBCF 11 bcf.dat\n");
  put("bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n");
  put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  aq::forms::convert form;
  choose(form, 1, dir.path() / "model.nam");
  const std::string dest = (dir.path() / "aq5_3").string() + "/";
  const std::string label = child<QPlainTextEdit>(form, "MODFLOW88_Label")->toPlainText().toStdString();
  EXPECT_NE(label.find("The converted model will be saved in " + dest), std::string::npos) << label;
  EXPECT_NE(label.find("A conversion protocol will be saved in " + dest + "protocol.cvt"), std::string::npos);
  ASSERT_TRUE(child<QPushButton>(form, "Command2")->isEnabled());

  // A factor out of range is refused before anything is made.
  child<QLineEdit>(form, "Text3")->setText("11");
  form.convert_clicked();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, aq::kRefinementRange);
  EXPECT_FALSE(fs::exists(dir.path() / "aq5_3"));

  child<QLineEdit>(form, "Text3")->setText("1");
  form.convert_clicked();
  // Still the one message from the refused factor: the log was not cleared, so this shows that the
  // successful import added none.
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(aq::CurrentModel.ModelPath, dir.path() / "aq5_3" / "model.aq5");
  EXPECT_EQ(aq::Model.Record.NCOL, 3);
}

TEST_F(ConvertForm, ImportThatLeavesPackagesOutWarnsAndOpensTheModel) {
  // Of these files only bas.dat and bcf.dat are written. Convert is enabled all the same: the
  // absent oc.dat does not block it, and neither do the entries that are not converted.
  put("model.nam", "LIST 6 out.lst\nBAS 1 bas.dat\nBCF 11 bcf.dat\nFHB 31 fhb.fhb\nOC 22 oc.dat\nTLK 9 tlk.dat\n");
  put("bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 1 1\n");
  put("bcf.dat", "1 50 -1E30 0 1 1 0\n0\nCONSTANT 1\nCONSTANT 10\nCONSTANT 20\nCONSTANT 500\n");
  aq::forms::convert form;
  choose(form, 1, dir.path() / "model.nam");
  ASSERT_TRUE(child<QPushButton>(form, "Command2")->isEnabled());
  // The summary names, below what it converts, what it will not.
  const std::string label = child<QPlainTextEdit>(form, "MODFLOW88_Label")->toPlainText().toStdString();
  const std::string converted = "The following packages will be loaded and converted:\n";
  ASSERT_NE(label.find(converted), std::string::npos) << label;
  // Compares everything from the heading to the end of the label, so an extra line after the list
  // would fail as well.
  EXPECT_EQ(label.substr(label.find(converted) + converted.size()),
            "Basic Package: bas.dat\nBCF Package: bcf.dat\nOutput Control: oc.dat\n\n"
            "The following entries of the Name File will not be converted:\n"
            "FHB 31 fhb.fhb\nTLK 9 tlk.dat");
  form.convert_clicked();
  ASSERT_EQ(messages().size(), 1u);
  const platform::UiRecord warning = messages()[0];
  EXPECT_EQ(warning.icon, platform::Icon::Exclamation);
  const std::string protocol = (dir.path() / "aq5_1" / "protocol.cvt").string();
  // Output control comes first although FHB stands before it in the name file; the entries without
  // a conversion follow in file order.
  EXPECT_EQ(warning.text, "The new model does not hold the whole MODFLOW model: the conversion protocol " + protocol +
                              " names what was not imported.\r\n"
                              "Name file entry OC 22 oc.dat was not imported: the model uses its default output "
                              "control; set it in Models > MODFLOW > Output Control.\r\n"
                              "Name file entry FHB 31 fhb.fhb was not imported.\r\n"
                              "Name file entry TLK 9 tlk.dat was not imported.");
  EXPECT_EQ(aq::CurrentModel.ModelPath, dir.path() / "aq5_1" / "model.aq5");
}

TEST_F(ConvertForm, FailedImportSaysWhyAndKeepsTheOpenModel) {
  put("model.nam", "BAS 1 bas.dat\n");
  // Ends after the IBOUND array. What should follow, from the head value for inactive cells on, is
  // absent, so the import fails inside the basic package.
  put("bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n");
  aq::CurrentModel = aq::Model_Identity(dir.path() / "open.aq5");
  // A mark that no input here could produce: the file has 3 columns, so 42 afterwards means that
  // the open model's data was not touched.
  aq::Model.Record.NCOL = 42;
  aq::forms::convert form;
  choose(form, 1, dir.path() / "model.nam");
  form.convert_clicked();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].text.find("protocol.cvt"), std::string::npos);
  EXPECT_NE(messages()[0].text.find("BASIC Package: "), std::string::npos);
  EXPECT_EQ(aq::CurrentModel.ModelPath, dir.path() / "open.aq5");
  EXPECT_EQ(aq::Model.Record.NCOL, 42);
}

// What the folder holds, by name.
std::set<std::string> entries(const fs::path& folder) {
  // A set, because the directory iterator gives no fixed order. Subfolders count as entries too,
  // so a leftover aq5_N shows up; their contents do not.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A conversion that fails leaves no empty aq5_N folder behind, however often
// it is tried; a failed import keeps its folder for the protocol it names.
TEST_F(ConvertForm, AFailedConversionRemovesTheFolderItMadeOnly) {
  put("old.mdl", "no model of the earlier release");
  // Run twice because a folder left by the first attempt would make the second use the next number
  // and pile them up.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    aq::forms::convert form;
    choose(form, 0, dir.path() / "old.mdl");
    form.convert_clicked();
    // The log is not cleared between attempts, so the count equals the attempt number.
    ASSERT_EQ(messages().size(), std::size_t(attempt));
    EXPECT_NE(messages().back().text.find("No model was made."), std::string::npos) << messages().back().text;
  }
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"old.mdl"});

  // A submodel the user gives up on without heads.
  const fs::path src = source_model();
  aq::forms::convert submodel;
  choose(submodel, 2, src);
  set_window(submodel, {"3", "7", "2", "4"});
  // Answers the question about the missing heads file. No means give up, and the folder made for
  // the submodel has to go again.
  ui.queue_answer(platform::Answer::No);
  submodel.convert_clicked();
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"old.mdl", "src.aq5"}));

  put("model.nam", "BAS 1 bas.dat\n");
  put("bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n");
  aq::forms::convert import;
  choose(import, 1, dir.path() / "model.nam");
  import.convert_clicked();
  // The import gets aq5_1, which also shows that the failures above left that number free. No
  // model file may stand beside the protocol.
  EXPECT_EQ(entries(dir.path() / "aq5_1"), std::set<std::string>{"protocol.cvt"});
}

// File > Convert Model on a name file: what MODFLOW-96 stops at, or cannot
// run with, fails the import with the file, the line and what was expected,
// and the open model stays; what it reads is imported and opened.
TEST_F(ConvertForm, ImportFailsWhereModflowStopsAndOpensWhatItReads) {
  const struct {
    std::string entry;  // a name-file line
    std::string name;   // and its file
    std::string text;
    std::string problem;  // empty: imported and opened
  } cases[] = {
      {"RCH 18 rch.dat", "rch.dat", "0 50\n1\nCONSTANT 0.001\n",
       "Recharge Package: rch.dat, line 1: The recharge option NRCHOP is 0; MODFLOW-96 takes 1 to 3."},
      {"EVT 15 evt.dat", "evt.dat", "0 50\n1 1 1\nCONSTANT 9\nCONSTANT 0.1\nCONSTANT 2\n",
       "Evapotranspiration Package: evt.dat, line 1: The ET option NEVTOP is 0; MODFLOW-96 takes 1 to 2."},
      // Without option 2 MODFLOW reads no layer indicator flag, nor what stands there.
      {"RCH 18 rch.dat", "rch.dat", "1 50\n1 x\nCONSTANT 0.001\n", ""},
      // A repeat count of 0 stands for no value: Fortran refuses it.
      {"BAS 1 bas.dat", "bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nINTERNAL 1 (FREE) 0\n0*1 3*1\n1 1 1\n-999\n",
       "BASIC Package: bas.dat, line 7: row 1 of the IBOUND array of layer 1, 2 rows of 3 values holds \"0*1\" "
       "where an integer is expected."},
      // Unscaled (multiplier 0), a value beyond single precision is refused all the same.
      {"BAS 1 bas.dat", "bas.dat",
       "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nINTERNAL 0 (FREE) 0\n5 5 1E39\n5 5 5\n1 1 1\n",
       "BASIC Package: bas.dat, line 9: row 1 of the starting heads of layer 1, 2 rows of 3 values holds \"1E39\" "
       "where a number of single precision (below 3.4E+38 in magnitude) is expected."},
      // Scaled, a value within single precision can leave it: MODFLOW would
      // run on with an infinite head.
      {"BAS 1 bas.dat", "bas.dat",
       "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nINTERNAL 10. (FREE) 0\n1E38 2 5\n5 5 5\n1 1 1\n",
       "BASIC Package: bas.dat, line 9: row 1 of the starting heads of layer 1, 2 rows of 3 values holds \"1E38\" "
       "times the multiplier \"10\" where a number of single precision (below 3.4E+38 in magnitude) is expected."},
      {"WEL 12 wel.dat", "wel.dat", "0 50\n1\n1 1 1 -100\n",
       "Well Package: 1 well cell is listed in stress period 1; the first line allows 0."},
      {"WEL 12 wel.dat", "wel.dat", "2 50\n3\n1 1 1 -100\n1 1 2 -100\n1 2 1 -100\n",
       "Well Package: 3 well cells are listed in stress period 1; the first line allows 2."},
      {"BAS 1 bas.dat", "bas.dat", "heading\n\n1 2 3 1 1\nFREE\n0 1\nCONSTANT 1\n-999\nCONSTANT 5\n1 0 1\n",
       "BASIC Package: bas.dat, line 9: The number of time steps NSTP of stress period 1 is 0; MODFLOW-96 needs at "
       "least one time step."},
      {"SIP 19 sip.dat", "sip.dat", "50 0\n1 0.001 0 0.001 1\n",
       "SIP Package: sip.dat, line 1: The number of iteration parameters NPARM is 0; MODFLOW-96 needs at least 2 to "
       "compute its iteration parameters."},
      {"OC 22 oc.dat", "oc.dat", "0 0 30 0\n1.5 1 0 1\n",
       "Output Control: oc.dat, line 2: INCODE, IHDDFL, IBUDFL and ICBCFL of stress period 1, time step 1 holds "
       "\"1.5\" where an integer is expected."},
      {"WEL 11.5 wel.dat", "wel.dat", "1 50\n0\n",
       "Name File: model.nam, line 4: the unit number of the WEL entry holds \"11.5\" where an integer is "
       "expected."},
  };
  // Gives each case a folder of its own, so the destination is aq5_1 every time and no case meets
  // files of another.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path folder = convert_case("case" + std::to_string(++n), c.entry, c.name, c.text);
    if (c.problem.empty()) {
      // The text after << is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(messages().empty()) << messages().front().text;
      EXPECT_EQ(aq::CurrentModel.ModelPath, folder / "aq5_1" / "model.aq5");
      continue;
    }
    ASSERT_EQ(messages().size(), 1u);
    // The whole text is compared, so the problem has to be the only one reported and the last
    // thing in the message.
    EXPECT_EQ(messages()[0].text, "The MODFLOW model could not be imported, and no model was made. The conversion "
                                  "protocol is saved in " +
                                      (folder / "aq5_1" / "protocol.cvt").string() + ".\r\n" + c.problem);
    EXPECT_EQ(aq::CurrentModel.ModelPath, dir.path() / "open.aq5");
  }
}

// File > Convert Model on a name file with an output control: the words form
// (whichever of its keywords comes first, however its words are separated)
// has no counterpart in the model, which then keeps its default output
// control and says so; in the numeric form only a save unit saves.
TEST_F(ConvertForm, OutputControlIsImportedOrLeftOutWithAWarning) {
  // Starts with a line break because each entry left out stands on its own line below the opening
  // sentence of the warning.
  const std::string left_out = "\r\nName file entry OC 22 oc.dat was not imported: the model uses its default output "
                               "control; set it in Models > MODFLOW > Output Control.";
  const struct {
    const char* what;
    std::string oc;
    bool imported;
    // Looked at only for imported cases; the words-form rows leave it out and get the 0.
    std::int16_t IHDSV = 0;
  } cases[] = {
      {"words form led by HEAD", "HEAD SAVE UNIT 30\nPERIOD 1 STEP 1\n     SAVE HEAD\n", false},
      {"words form led by COMPACT", "COMPACT BUDGET FILES\nPERIOD 1 STEP 1\n     SAVE BUDGET\n", false},
      // MODFLOW's word reader ends a word at a comma as at a blank.
      {"words form with commas", "HEAD,SAVE,UNIT,30\nPERIOD,1,STEP,1\n     SAVE,HEAD\n", false},
      {"heads saved on unit 30", "0 0 30 0\n0 1 0 0\n0 0 1 0\n", true, -1},
      {"heads flagged for saving without a unit", "0 0 0 0\n0 1 0 0\n0 0 1 0\n", true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The output control is a separate entry here, so the default bas.dat and bcf.dat stay and the
    // conversion itself succeeds in every case.
    const fs::path folder = convert_case("oc" + std::to_string(++n), "OC 22 oc.dat", "oc.dat", c.oc);
    EXPECT_EQ(aq::CurrentModel.ModelPath, folder / "aq5_1" / "model.aq5");
    if (c.imported) {
      EXPECT_TRUE(messages().empty()) << messages().front().text;
      // The third number of the first line is the unit for heads, and the third of the last line
      // asks to save them. Both numeric cases ask for saving; with unit 30 the model gets -1, with
      // unit 0 it gets 0.
      EXPECT_EQ(aq::Model.OutputControl.IHDSV, c.IHDSV);
      EXPECT_EQ(aq::Model.OutputControl.ICBCFL, 0);
      continue;
    }
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "The new model does not hold the whole MODFLOW model: the conversion protocol " +
                                      (folder / "aq5_1" / "protocol.cvt").string() + " names what was not imported." +
                                      left_out);
    // Compares the complete record, so a words-form file that was partly read would show up even
    // if the warning was right.
    EXPECT_EQ(aq::Model.OutputControl, aq::Model_File_Defaults().OutputControl);
  }
}

TEST_F(ConvertForm, SubmodelWindowIsCheckedAgainstTheSourceGrid) {
  aq::forms::convert form;
  choose(form, 2, source_model());
  set_window(form, {"3", "3", "2", "4"});  // one column wide: refused
  form.convert_clicked();
  ASSERT_EQ(messages().size(), 1u);
  // The message is built from the source grid, 10 columns and 8 rows, and not from the window that
  // was typed.
  EXPECT_EQ(messages()[0].text, aq::Submodel_Window_Message(10, 8));
  // Beeps are logged as a kind of their own, so this one does not add to the message count above.
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).size(), 1u);
  EXPECT_FALSE(fs::exists(dir.path() / "aq5_1"));
}

TEST_F(ConvertForm, SubmodelOfAnOlderReleaseModelIsRefused) {
  const fs::path src = source_model();
  // Must come after source_model, which writes the file; this then changes only the version number
  // in it.
  ASSERT_TRUE(platform::Profile_Write_String("VERSION", "NUMBER", "4000", src));
  aq::CurrentModel = aq::Model_Identity(dir.path() / "open.aq5");
  aq::Model.Record.NCOL = 42;
  aq::forms::convert form;
  choose(form, 2, src);
  set_window(form, {"3", "7", "2", "4"});  // a window the grid would allow
  form.convert_clicked();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, aq::Version_Refused_Message(src));
  // A refused window beeps and a refused version does not, so silence here confirms which of the
  // two checks answered.
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Beep).empty());
  EXPECT_FALSE(fs::exists(dir.path() / "aq5_1"));
  EXPECT_EQ(aq::CurrentModel.ModelPath, dir.path() / "open.aq5");
  EXPECT_EQ(aq::Model.Record.NCOL, 42);
}

TEST_F(ConvertForm, SubmodelIsOpenedAndOnlyItsRowsRefined) {
  // The model has its own temporary folder, so the destination is made below f.dir and not below
  // the fixture's dir.
  aq::test::FlowModel f(10, 10, 1);
  f.fill(5, 1, 1);
  f.fill(10, 1, 100);
  f.model.Record.MenuState(2, 3) = 2;  // mesh defined
  f.model.Record.MenuState(2, 4) = 2;
  // The model, grid and time files share the stem "model" and one folder. The two writers below
  // return an error text, so an empty string means success.
  ASSERT_TRUE(aq::Write_Model_File(f.model, f.dir.path() / "model.aq5"));
  ASSERT_EQ(aq::Write_Grid_File_Data(f.dir.path() / "model.xy", f.grid, 1), "");
  ASSERT_EQ(aq::Write_Time_File(f.times, f.dir.path() / "model.TRN"), "");
  aq::forms::convert form;
  choose(form, 2, f.dir.path() / "model.aq5");
  set_window(form, {"3", "7", "2", "4"});
  // Only the row factor is changed; the column factor in Text2 keeps its initial 1.
  child<QLineEdit>(form, "Text3")->setText("3");
  ui.queue_answer(platform::Answer::Yes);  // no heads.dat: go on
  form.convert_clicked();
  EXPECT_EQ(aq::CurrentModel.ModelPath, f.dir.path() / "aq5_1" / "model.aq5");
  // Columns 3 to 7 are 5 columns, times 1 gives 5. Rows 2 to 4 are 3 rows, times 3 gives 9.
  // Swapped factors would give 15 and 3.
  EXPECT_EQ(aq::Model.Record.NCOL, 5);
  EXPECT_EQ(aq::Model.Record.NROW, 9);
}

}  // namespace
