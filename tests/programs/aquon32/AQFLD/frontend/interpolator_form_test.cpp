/*
 * Drives the interpolation form by its widgets' object names on a demo model in a temporary
 * folder, then checks the boxes, the logged messages and the files in that folder. A test opens
 * the form, queues any file choices or answers, and then presses a button, because the press runs
 * the whole action before it returns. The scripted UI, the batch runner and aqfld::Interpolation
 * are process-wide, so the fixture installs the UI and removes it again around each test. GO is
 * mostly tested with a runner that merely records the start, and one test runs the real engine to
 * its end. The variogram dialog is tested on its own settings object.
 */
#include "aquon32/AQFLD/frontend/forms/interpolator_form.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <fstream>
#include <map>
#include <sstream>

#include "aqrun/batch_runner.h"
#include "aqrun/run_verdict.h"
#include "aquon32/AQFLD/frontend/forms/variogram_form.h"
#include "aquon32/demo/demo_model.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

namespace fs = std::filesystem;
using Kind = platform::UiRecord::Kind;

// Reads in binary mode so that the \r\n line ends the tests compare are kept. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Interpolator : public ::testing::Test {
 protected:
  // The application object must exist before any widget is made, and the UI must be in place
  // before a form can show a message. An empty string from Write_Demo_Model means success.
  void SetUp() override {
    qt_app<QApplication>();
    platform::set_ui(&ui_);
    ASSERT_EQ(aq::Write_Demo_Model(folder_), "");
  }
  // ui_ dies with the fixture, and the runners set by tests capture locals by reference, so
  // neither may stay installed once the test is over.
  void TearDown() override {
    platform::set_ui(nullptr);
    platform::set_batch_runner({});
  }

  // The caller owns the form. Held as a local of the test body, it is destroyed before TearDown
  // takes the UI away.
  std::unique_ptr<aqfld::InterpolatorForm> open(const std::string& command_line) {
    auto form = std::make_unique<aqfld::InterpolatorForm>(command_line, AQ_BIN_DIR);
    form->show();
    return form;
  }
  // The names are Qt object names; findChild returns null for an unknown one, so renaming a widget
  // in the form crashes these tests instead of failing an expectation.
  static QLineEdit* box(QWidget& form, const char* name) { return form.findChild<QLineEdit*>(name); }
  // click() runs the connected slot directly, so its effects can be checked on the next line.
  static void press(QWidget& form, const char* name) { form.findChild<QPushButton*>(name)->click(); }

  // n scattered points over the demo grid (1000 m square, top edge at y 1000).
  void write_points(int n) {
    // Point 0 is 0.5, 11, 10 and point 1 is 37.5, 64, 11. As 37 and 1000 have no common factor, x
    // does not repeat within the first 1000 points, so no two of them share a place.
    std::ofstream out(folder_ / "measure.dat", std::ios::binary);
    out << n << "\r\n";
    for (int k = 0; k < n; ++k)
      out << (37 * k) % 1000 + 0.5 << ", " << (53 * k + 11) % 1000 << ", " << 10 + (k * k) % 17 << "\r\n";
  }
  std::string model() const { return (folder_ / aq::kDemoModelName).string(); }
  // Joins the logged messages as "title: text", one per line. Beeps are not among them and are
  // counted by ui_.beeps(), so a refusal that only beeps gives an empty string here.
  std::string warnings() const {
    std::string all;
    for (const auto& r : ui_.logged(Kind::Message)) all += r.title + ": " + r.text + "\n";
    return all;
  }

  // folder_ is initialised from dir_, so dir_ must stay declared before it.
  aq_test::TempDir dir_;
  fs::path folder_ = dir_.path() / "demo";
  platform::ScriptedUi ui_;
};

TEST_F(Interpolator, StartUpShowsTheModelsGridPositionAndTheDefaults) {
  // Written before the form opens, since the form reads the position while it loads the model. The
  // unit after the number must not spoil it: the box shows " 30.5".
  platform::Profile_Write_String("GRIDPOSITION", "ANGLE", "30.5 degrees", model());
  auto form = open(model());
  EXPECT_EQ(form->windowTitle(), "Field Interpolator");
  EXPECT_EQ(box(*form, "FileText_0")->text().toStdString(), model());
  EXPECT_EQ(box(*form, "FileText_1")->text().toStdString(), (folder_ / "measure.dat").string());
  EXPECT_EQ(box(*form, "FileText_2")->text().toStdString(), (folder_ / "gridded.dat").string());
  const char* shown[] = {" 0", " 1000", " 30.5", " 3", " 2"};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(box(*form, ("ValueEdit_" + std::to_string(k)).c_str())->text().toStdString(), shown[k]);
  EXPECT_EQ(form->findChild<QComboBox*>("Search_method")->currentText(), "Octant");

  // What each gridding method shows: the exponent for Shepard, the variogram for kriging.
  auto* method = form->findChild<QComboBox*>("gridding_method");
  auto* variogram = form->findChild<QPushButton*>("gridding_method_options");
  auto* exponent = form->findChild<QLabel*>("Exponent_Label");
  // Each entry holds the list index, whether the variogram button shows, and whether the exponent
  // shows. The order matters: index 3 hides the exponent, 1 must hide the variogram button again,
  // and 0 must bring the exponent back.
  const std::tuple<int, bool, bool> visible[] = {{3, true, false}, {1, false, false}, {2, false, false}, {0, false, true}};
  for (const auto& [entry, with_variogram, with_exponent] : visible) {
    method->setCurrentIndex(entry);
    // isHidden() reports the widget's own hidden state and does not depend on whether its window
    // is on the screen.
    EXPECT_EQ(!variogram->isHidden(), with_variogram) << entry;
    EXPECT_EQ(!exponent->isHidden(), with_exponent) << entry;
    EXPECT_EQ(!box(*form, "ValueEdit_4")->isHidden(), with_exponent) << entry;
  }
  // Loading the model and switching methods must raise no message, dialog or beep record.
  EXPECT_TRUE(ui_.log().empty());
}

TEST_F(Interpolator, ChoosingAModelReadsItsPositionAndKeepsPathsAlreadySet) {
  auto form = open("");
  EXPECT_EQ(box(*form, "FileText_0")->text(), "Open a model first");
  // An empty choice stands for a cancelled dialog, which must leave the box as it was.
  ui_.queue_file(std::nullopt);
  press(*form, "Open_button_0");
  EXPECT_EQ(box(*form, "FileText_0")->text(), "Open a model first");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before it is chosen.
  std::ofstream(folder_ / "other.dat") << "1 0 0 1\n";
  ui_.queue_file(platform::FileChoice{folder_ / "other.dat"});
  press(*form, "Open_button_1");
  ui_.queue_file(platform::FileChoice{fs::path(model())});
  press(*form, "Open_button_0");
  // The input path was chosen before the model and survives its loading, while the still unset
  // output path gets the model folder's default.
  EXPECT_EQ(box(*form, "FileText_1")->text().toStdString(), (folder_ / "other.dat").string());
  EXPECT_EQ(box(*form, "FileText_2")->text().toStdString(), (folder_ / "gridded.dat").string());
  EXPECT_EQ(box(*form, "ValueEdit_1")->text(), " 1000");
  // The cancelled dialog is logged too, which makes three: cancelled model, input data, model.
  const auto dialogs = ui_.logged(Kind::OpenFile);
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[2].title, "AQUON Models");
  EXPECT_EQ(dialogs[1].title, "Input Data Files");
}

// The data files of a model lie beside it: the input and output file
// dialogs start in the model's folder, not in the folder the program was
// started in.
TEST_F(Interpolator, TheDataFileDialogsStartInTheModelFolder) {
  auto form = open(model());
  // The current folder belongs to the whole process, so it is put back before the checks, and
  // later tests start where they expect to.
  const fs::path started_in = fs::current_path();
  fs::create_directories(dir_.path() / "elsewhere");
  fs::current_path(dir_.path() / "elsewhere");
  press(*form, "Open_button_1");
  press(*form, "Open_button_2");
  fs::current_path(started_in);
  std::vector<std::string> titles;
  for (const platform::UiRecord& r : ui_.log()) {
    if (r.kind != Kind::OpenFile && r.kind != Kind::SaveFile) continue;
    titles.push_back(r.title);
    // folder_ / "" ends in a separator, and path comparison counts that as an element, so the
    // dialog's folder must end in one as well.
    EXPECT_EQ(fs::path(r.folder), folder_ / "") << r.title;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Input Data Files", "Output Data Files"}));
}

// The checks run in the order model, input file, output name, data per sector, exponent. Each step
// below repairs the previous fault so that the next check is reached.
TEST_F(Interpolator, GoStopsAtTheFirstFailingCheckAndWritesNothing) {
  auto no_model = open("");
  press(*no_model, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Field Interpolator: Please select a AQ Model.\n");
  ui_.clear_log();

  auto form = open(model());
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Field Interpolator: Could not find the input file " + (folder_ / "measure.dat").string() + "\n");
  ui_.clear_log();

  // The check looks at the path in the box, which may have been typed.
  write_points(5);
  // measure.dat exists by now and typed.dat does not, so a form that kept using the default path
  // would pass this check wrongly and show no message.
  box(*form, "FileText_1")->setText(QString::fromStdString((folder_ / "typed.dat").string()));
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Field Interpolator: Could not find the input file " + (folder_ / "typed.dat").string() + "\n");
  box(*form, "FileText_1")->setText(QString::fromStdString((folder_ / "measure.dat").string()));
  box(*form, "FileText_2")->clear();
  ui_.clear_log();
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Field Interpolator: Please specify the name of the output data file\n");
  // Any name will do here; it lets the output check pass so that the number checks come next.
  box(*form, "FileText_2")->setText("out.dat");

  // The first three cases break only the data per sector, whose range depends on the search entry:
  // 3 to 30 for 0, 1 to 7 for 1, 1 to 3 for 2. 2.5 lies inside 1 to 7 and is refused all the same,
  // so a whole number is needed. The last three break only the exponent; 1E39 is also more than a
  // 32-bit float can hold, about 3.4E38.
  struct Case {
    int search;
    const char* per_sector;
    const char* exponent;
    std::string message;  // empty: beep without message
    const char* focus;
  } cases[] = {
      {0, "31", "2", "Error: The valid range of Data Per Sector is 3 to 30\n", "ValueEdit_3"},
      {2, "4", "2", "Error: The valid range of Data Per Sector is 1 to 3\n", "ValueEdit_3"},
      {1, "2.5", "2", "Error: The valid range of Data Per Sector is 1 to 7\n", "ValueEdit_3"},
      {2, "3", "0", "", "ValueEdit_4"},
      {2, "3", "10.5", "", "ValueEdit_4"},
      {2, "3", "1E39", "", "ValueEdit_4"},
  };
  for (const Case& c : cases) {
    ui_.clear_log();
    form->findChild<QComboBox*>("Search_method")->setCurrentIndex(c.search);
    box(*form, "ValueEdit_3")->setText(c.per_sector);
    box(*form, "ValueEdit_4")->setText(c.exponent);
    // The focus starts in a box that no case expects, so finding it in c.focus shows that the
    // refusal moved it.
    box(*form, "ValueEdit_0")->setFocus();
    press(*form, "AQFLD_BUTTON_0");
    EXPECT_EQ(warnings(), c.message) << c.per_sector << " " << c.exponent;
    // clear_log() at the top of the loop resets the beep count too; without that the count would
    // grow with each case.
    EXPECT_EQ(ui_.beeps(), 1);
    EXPECT_EQ(form->focusWidget(), box(*form, c.focus)) << c.per_sector << " " << c.exponent;
  }
  // The shared settings still hold the defaults: a refused number must not be stored on the way to
  // the message.
  EXPECT_EQ(aqfld::Interpolation.data_per_sector, 3.0f);
  EXPECT_EQ(aqfld::Interpolation.weighting_exponent, 2.0f);
  EXPECT_FALSE(fs::exists(folder_ / "aqfld_in.{1}"));
  EXPECT_FALSE(fs::exists(folder_ / "inter.dat"));
}

TEST_F(Interpolator, GoWritesTheEngineFilesAndStartsTheBatchFileInTheModelFolder) {
  write_points(3);
  std::vector<std::pair<fs::path, fs::path>> started;
  // Records the call and reports success without running anything, so the files stay as GO left
  // them.
  platform::set_batch_runner([&](const fs::path& batch, const fs::path& folder, std::string*) {
    started.emplace_back(batch, folder);
    return true;
  });
  auto form = open(model());
  form->findChild<QComboBox*>("gridding_method")->setCurrentIndex(aqfld::kKriging);
  // Set straight in the shared settings, where GO takes the variogram values from, so the dialog
  // is not needed here.
  aqfld::Interpolation.variogram_model = 2;
  aqfld::Interpolation.correlation_length = 300;
  box(*form, "ValueEdit_4")->setText("10");
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, folder_ / "aqfld.bat");
  const std::string f = folder_.string() + "/";
  EXPECT_EQ(text_of(folder_ / "inter.dat"), f + "aqfld_in.{1}\r\n" + f + "aqfld_in.{2}\r\n" + f +
                                                "gridded.dat\r\n 3\r\n 3\r\n 10\r\n 0\r\n 2\r\n 1\r\n 1\r\n 300\r\n"
                                                " 0\r\n 0\r\n 0\r\n");
  // The output file exists (empty) so that its name can be given to the engine.
  EXPECT_EQ(text_of(folder_ / "gridded.dat"), "");
  // The grid has 10 by 10 nodes at the cell centres: 1000 m over 10 columns gives 100 m each, so x
  // starts at 50 and 150.
  EXPECT_EQ(text_of(folder_ / "aqfld_in.{2}").substr(0, 22), " 10   10 \r\n 50\r\n 150\r\n");
  EXPECT_EQ(text_of(folder_ / "aqfld_in.{1}").substr(0, 5), " 3 \r\n");
  const std::string batch = text_of(folder_ / "aqfld.bat");
  // The line ends on both sides make the match a whole line. The engine gets its answers by
  // redirection from inter.dat.
  EXPECT_NE(batch.find("\r\n" + std::string(AQ_BIN_DIR) + "/kriging.exe <" + f + "inter.dat\r\n"), std::string::npos)
      << batch;
}

// In a batch file a % starts a variable, a line break ends the command and a < redirects input, so
// such names could not reach the engine unchanged. The last check finds the engine's line right
// after the first line of the text, since the match position equals that line's length.
TEST_F(Interpolator, NamesABatchLineCannotCarryAreRefusedBeforeAnyFile) {
  write_points(3);
  int started = 0;
  // The comma operator counts the call and then returns true, so a start would show in the count.
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return ++started, true; });
  auto form = open(model());
  const struct {
    std::string output;
    fs::path program_folder;
  } cases[] = {
      {(folder_ / "grid%1.dat").string(), AQ_BIN_DIR},
      {(folder_ / "grid\nTOUCH PWNED").string(), AQ_BIN_DIR},
      {(folder_ / "grid.dat").string(), fs::path(AQ_BIN_DIR) / "x\nTOUCH PWNED"},
      {(folder_ / "grid.dat").string(), fs::path(AQ_BIN_DIR) / "a<b"},
  };
  for (const auto& c : cases) {
    // A copy for each case, so that nothing the call does to its settings carries over to the next
    // case or to the shared ones.
    aqfld::InterpolationSettings settings = aqfld::Interpolation;
    const aqfld::GoOutcome o =
        aqfld::Run_Interpolation(settings, (folder_ / "measure.dat").string(), c.output, c.program_folder);
    EXPECT_FALSE(o.started) << c.output;
    EXPECT_NE(o.message.find("cannot be written"), std::string::npos) << o.message;
    for (const char* name : {"aqfld.bat", "inter.dat", "aqfld_in.{1}", "aqfld_in.{2}"})
      EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  }
  EXPECT_EQ(started, 0);
  // A folder with a blank is quoted on the engine's line.
  EXPECT_EQ(aqfld::Batch_File_Text(aqfld::kShepard, "/my apps", "/m/", "/m/g.dat").find(
                "\r\n\"/my apps/idwint.exe\" </m/inter.dat\r\n"),
            std::string("@echo Start the interpolation program").size());
}

// Each block spoils one thing and the later blocks need it whole again, so the order counts: the
// missing grid file comes last, as the file is not put back.
TEST_F(Interpolator, GoRefusesWhatWouldSpoilARunAndWritesNothing) {
  write_points(3);
  int started = 0;
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return ++started, true; });
  auto form = open(model());

  // A run of an earlier GO still going.
  std::ofstream(folder_ / "aqfld.bat") << "@pause\r\n";
  {
    // The batch file counts as running for as long as this mark lives. The inner block ends it, or
    // the presses further down would be refused for the same reason.
    const platform::BatchRunMark running(folder_ / "aqfld.bat");
    press(*form, "AQFLD_BUTTON_0");
  }
  EXPECT_NE(warnings().find("still running"), std::string::npos) << warnings();
  EXPECT_FALSE(fs::exists(folder_ / "inter.dat"));

  // Data the engines cannot use.
  ui_.clear_log();
  // The count says 3 but two points follow, so reading stops at x of the third.
  std::ofstream(folder_ / "measure.dat") << "3\n1 2 3\n4 5 6\n";
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Error: Errors were dectected in the input file\r\nThe file ends before x of point 3.\n");
  ui_.clear_log();
  std::ofstream(folder_ / "measure.dat") << "0\n";
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Error: The number of data points is zero\n");

  // A grid refinement of the main program cut short: the grid file and the
  // model file may be of different grids until the main program's opening
  // finishes it.
  // Its record of the whole set, or the record of the files it staged
  // before it was cut.
  write_points(3);
  for (const char* record : {"DEMO.commit~", "DEMO.staged~"}) {
    SCOPED_TRACE(record);
    ui_.clear_log();
    // The commit record closes with END and the staged record does not; either one alone must stop
    // GO. The name is compared as a std::string because comparing two char pointers would compare
    // addresses.
    std::ofstream(folder_ / record) << "AQ5 FILE SET REPLACEMENT\ngrid refinement\nDEMO.xy\n"
                                    << (record == std::string("DEMO.commit~") ? "END\n" : "");
    press(*form, "AQFLD_BUTTON_0");
    EXPECT_EQ(warnings(), "Error: The grid refinement of the model " + model() +
                              " was cut short, and its files are not all those of one grid. Open the model in "
                              "Aquiverse, which finishes the grid refinement or takes it back, and press GO again.\n");
    // Taken away so that the second record is tested alone and the grid file check below can be
    // reached.
    fs::remove(folder_ / record);
  }

  // No grid file.
  ui_.clear_log();
  fs::remove(folder_ / "DEMO.xy");
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "Error: Could not find the grid file " + (folder_ / "DEMO.xy").string() + "\n");
  EXPECT_FALSE(fs::exists(folder_ / "aqfld_in.{1}"));
  EXPECT_FALSE(fs::exists(folder_ / "aqfld_in.{2}"));
  EXPECT_FALSE(fs::exists(folder_ / "inter.dat"));
  EXPECT_EQ(started, 0);
}

// The output file is never a file of the model: a name that stands for
// one (a link to a data file, a hard link, the model file in another letter
// case), chosen in the dialog or typed in the box, is refused before any
// question and nothing is written or started.
TEST_F(Interpolator, AnOutputNameThatStandsForAFileOfTheModelIsRefused) {
  write_points(3);
  int started = 0;
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return ++started, true; });
  const fs::path outside = dir_.path() / "outside";
  fs::create_directories(outside);
  fs::create_symlink(folder_ / "DEMO.top", outside / "gridded.dat");
  fs::create_hard_link(folder_ / "DEMO.xy", outside / "hard.dat");
  // Taken after the links are made and before the form opens, so a write through a link by any
  // later step would show as a changed text.
  std::map<fs::path, std::string> before;
  for (const auto& entry : fs::directory_iterator(folder_)) before[entry.path()] = text_of(entry.path());
  auto form = open(model());
  for (const fs::path& name : {outside / "gridded.dat", outside / "hard.dat", folder_ / "demo.AQ5"}) {
    SCOPED_TRACE(name.string());
    const std::string refused = "The file " + name.string() +
                                " is a file of the open model and cannot be replaced by an export. Choose another "
                                "file name.";
    ui_.clear_log();
    ui_.queue_file(platform::FileChoice{name, 1});
    // The Yes stands ready for a question about replacing the file, so a form that asked first
    // would go on and take the name.
    ui_.queue_answer(platform::Answer::Yes);
    press(*form, "Open_button_2");
    EXPECT_EQ(warnings(), "Output Data Files: " + refused + "\n");
    EXPECT_NE(box(*form, "FileText_2")->text().toStdString(), name.string());

    ui_.clear_log();
    // Typing goes round the dialog and its check, so GO has to make the check itself.
    box(*form, "FileText_2")->setText(QString::fromStdString(name.string()));
    press(*form, "AQFLD_BUTTON_0");
    // Exactly one message, and an ASSERT because the next line indexes the list.
    ASSERT_EQ(ui_.logged(Kind::Message).size(), 1u);
    EXPECT_EQ(ui_.logged(Kind::Message)[0].text, refused);
  }
  for (const auto& [file, text] : before) EXPECT_EQ(text_of(file), text) << file;
  EXPECT_EQ(started, 0);
}

// The default search (Octant, 3 data per sector: 24 closest points) with 17
// data points would give the bivariate engine nothing it can compute: GO says
// what to change and writes nothing; a search the points can fill runs.
// Points at one place count once.
TEST_F(Interpolator, GoSaysWhatToChangeWhenTheBivariateSearchAsksMorePointsThanThereAre) {
  write_points(17);
  // An 18th point at the place of the first.
  std::string data = text_of(folder_ / "measure.dat");
  // Raises the count on the first line from 17 to 18 to match the point appended next. That point
  // has the x and y of point 0 (0.5, 11) but another value, so the place alone decides what counts
  // as the same.
  data.replace(0, 2, "18");
  std::ofstream(folder_ / "measure.dat", std::ios::binary) << data << "0.5, 11, 99\r\n";
  int started = 0;
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return ++started, true; });
  auto form = open(model());
  form->findChild<QComboBox*>("gridding_method")->setCurrentIndex(aqfld::kAkima);
  press(*form, "AQFLD_BUTTON_0");
  // The limits follow from needing fewer than 17 points: Octant takes 8 per unit, so 2 gives 16
  // and 3 gives 24; Quadrant takes 4, so 4 gives 16 and 5 gives 20; Simple takes the number
  // itself, up to 16.
  EXPECT_EQ(warnings(),
            "Error: Akima's Bivariate estimates the surface at each data point from its closest points, which must be "
            "fewer than the 17 data points: the Octant search with 3 data per sector takes 24. Choose a Data Per "
            "Sector of 1 to 2 for the Octant search, 1 to 4 for the Quadrant search or 3 to 16 for the Simple "
            "search.\n");
  EXPECT_EQ(ui_.beeps(), 1);
  for (const char* name : {"aqfld.bat", "inter.dat", "aqfld_in.{1}", "aqfld_in.{2}"})
    EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  EXPECT_EQ(started, 0);

  ui_.clear_log();
  // 8 sectors of 2 take 16 points, one fewer than the 17 places, so this is the largest Octant
  // value that runs.
  box(*form, "ValueEdit_3")->setText("2");
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(started, 1);
  // The engine's file holds 17 points, so the doubled place is merged before the file is written
  // and not merely left out of the count.
  EXPECT_EQ(text_of(folder_ / "aqfld_in.{1}").substr(0, 6), " 17 \r\n");
}

// The run is judged by the output file: an engine that leaves it as the
// form created it (empty) is a failed interpolation run.
TEST_F(Interpolator, TheRunIsJudgedByItsOutputFile) {
  write_points(3);
  platform::RunCheck check;
  // This kind of runner is also handed the check by which the run is to be judged. It is kept here
  // so the test can apply it to the output at two stages.
  platform::set_checked_batch_runner(
      [&](const fs::path&, const fs::path&, const platform::RunCheck& given, std::string*) {
        check = given;
        return true;
      });
  auto form = open(model());
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "");
  EXPECT_EQ(check.run, "interpolation");
  const std::string output = (folder_ / "gridded.dat").string();
  // GO has created the output file empty, so the file being there is not enough to pass.
  EXPECT_EQ(platform::Run_Failures(check, folder_, fs::file_time_type::min(), {}),
            std::vector<std::string>{"The run did not write " + output + "."});
  // A single header line is enough content for the run to count as written; the check does not ask
  // for the grid values.
  std::ofstream(output) << "          10          10\r\n";
  EXPECT_TRUE(platform::Run_Failures(check, folder_, fs::file_time_type::min(), {}).empty());
}

TEST_F(Interpolator, GoOnTheDemoModelRunsIdwintAsARunByHandWould) {
  write_points(50);
  // The batch runner as the program installs it, run to its end here.
  platform::set_batch_runner([](const fs::path& batch, const fs::path& folder, std::string*) {
    platform::BatchRunOptions options;
    options.folder = folder;
    // Collects the batch file's output in a file. Run_Batch_File works to the end before it
    // returns, so the descriptor can be closed right after it and gridded.dat is complete when the
    // press returns.
    options.out_fd = ::open((folder / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int level = platform::Run_Batch_File(batch, options);
    ::close(options.out_fd);
    return level == 0;
  });
  auto form = open(model());
  press(*form, "AQFLD_BUTTON_0");
  EXPECT_EQ(warnings(), "");
  const std::string gridded = text_of(folder_ / "gridded.dat");
  // Two counts of 12 characters and a line end make the 26 characters. An ASSERT, because
  // comparing with a run by hand means nothing if this grid is missing.
  ASSERT_EQ(gridded.substr(0, 26), "          10          10\r\n") << gridded.substr(0, 200);

  // idwint by hand on the same files, into another output file.
  std::string answers = text_of(folder_ / "inter.dat");
  const std::string output = (folder_ / "gridded.dat").string();
  // Only the output name changes, so both runs read the same points, grid and parameters. If the
  // name were not in the answers, replace() would throw and end the test.
  answers.replace(answers.find(output), output.size(), (folder_ / "by_hand.dat").string());
  std::ofstream(folder_ / "by_hand.inter", std::ios::binary) << answers;
  QProcess idwint;
  idwint.setStandardInputFile(QString::fromStdString((folder_ / "by_hand.inter").string()));
  idwint.start(QString(AQ_BIN_DIR) + "/idwint", {});
  // Also false if the program could not be started, so the exit code below belongs to a finished
  // run or to a crash, not to a missing program.
  ASSERT_TRUE(idwint.waitForFinished(60000));
  EXPECT_EQ(idwint.exitCode(), 0);
  EXPECT_EQ(text_of(folder_ / "by_hand.dat"), gridded);
}

TEST_F(Interpolator, VariogramButtonNeedsAnExistingInputFile) {
  auto form = open(model());
  int shown = 0;
  // Takes the dialog's place, so the test counts the openings and does not have to close a window.
  form->show_variogram = [&] { ++shown; };
  form->findChild<QComboBox*>("gridding_method")->setCurrentIndex(aqfld::kKriging);
  press(*form, "gridding_method_options");
  EXPECT_EQ(warnings(), "Field Interpolator: You must specify an existing input file first\n");
  EXPECT_EQ(shown, 0);
  // The form stays open while the file appears, so the file must be looked for at each press and
  // not once at loading.
  write_points(2);
  press(*form, "gridding_method_options");
  EXPECT_EQ(shown, 1);
}

// The boxes 0 to 3 stand for correlation length, nugget, power factor and slope. Button 0 stores
// and accepts, button 1 discards. A new dialog on the same settings in each block shows what was
// really stored.
TEST_F(Interpolator, VariogramDialogShowsTheStoredValuesAndOkAloneStores) {
  aqfld::InterpolationSettings s;
  const auto boxes = [](aqfld::Variogram_form& d) {
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k)
      texts.push_back(d.findChild<QLineEdit*>(QString("Variogram_parameter_%1").arg(k))->text().toStdString());
    texts.push_back(d.findChild<QComboBox*>("variogram_model")->currentText().toStdString());
    return texts;
  };
  const auto fill = [](aqfld::Variogram_form& d, std::vector<const char*> texts, int model) {
    for (int k = 0; k < 4; ++k) d.findChild<QLineEdit*>(QString("Variogram_parameter_%1").arg(k))->setText(texts[static_cast<std::size_t>(k)]);
    d.findChild<QComboBox*>("variogram_model")->setCurrentIndex(model);
  };
  {
    aqfld::Variogram_form d(s);
    EXPECT_EQ(boxes(d), (std::vector<std::string>{" 0", " 0", " 1", " 1", "Power or Linear"}));
    EXPECT_FALSE(d.findChild<QComboBox*>("variogram_model")->isEditable());
    // Text after a number is dropped, so "2m" gives 2, and "abc" leaves the nugget at 0.
    fill(d, {"250", "abc", " 1.5", "2m"}, 2);
    d.findChild<QPushButton*>("Variogram_Button_0")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(s.correlation_length, 250.0f);
  EXPECT_EQ(s.nugget, 0.0f);
  EXPECT_EQ(s.power_factor, 1.5f);
  EXPECT_EQ(s.slope, 2.0f);
  EXPECT_EQ(s.variogram_model, 2);
  {
    aqfld::Variogram_form d(s);
    EXPECT_EQ(boxes(d), (std::vector<std::string>{" 250", " 0", " 1.5", " 2", "Spherical"}));
    // Values that differ from the stored ones in every box, so anything kept after the cancel
    // would show below.
    fill(d, {"1", "1", "1", "1"}, 4);
    d.findChild<QPushButton*>("Variogram_Button_1")->click();
  }
  {
    aqfld::Variogram_form d(s);
    // 1E39 does not fit a 32-bit float, so OK beeps and the dialog is not accepted. The valid 7 in
    // front of it must not be stored either: it is all boxes or none.
    fill(d, {"7", "1E39", "1", "1"}, 3);
    d.findChild<QPushButton*>("Variogram_Button_0")->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ui_.beeps(), 1);
  }
  EXPECT_EQ(s.correlation_length, 250.0f);
  EXPECT_EQ(s.variogram_model, 2);
  {
    // A decimal comma is a decimal point in every box.
    aqfld::Variogram_form d(s);
    fill(d, {"2,5", "0,25", "1", "1"}, 0);
    d.findChild<QPushButton*>("Variogram_Button_0")->click();
  }
  EXPECT_EQ(s.correlation_length, 2.5f);
  EXPECT_EQ(s.nugget, 0.25f);
  EXPECT_EQ(s.variogram_model, 0);
}

}  // namespace
