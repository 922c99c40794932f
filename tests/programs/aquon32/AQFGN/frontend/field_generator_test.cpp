/*
 * Checks the path from a model's grid to a generated random field: defaults are read from a model
 * file, shown in a form, written as an answer file and handed to a batch runner. The form tests
 * swap in a runner that only records its call, so they see what would be started without running
 * it. The tests of the run itself install a runner that executes the batch file in this process
 * and then look for the realization files. The fixture gives each test its own folder and scripted
 * user interface, and both the interface and the runner are process-wide settings that have to be
 * reset afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "aqrun/batch_runner.h"
#include "aquon32/AQFGN/frontend/field_generator_form.h"
#include "aquon32/AQFGN/frontend/field_generator_run.h"
#include "aquon32/core/model_file.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "programs/platform/qt_app.h"

namespace {

namespace fs = std::filesystem;

class FieldGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("aqfgn_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    // The platform layer gets a pointer to a fixture member, so TearDown has to clear it before
    // the fixture is destroyed.
    platform::set_ui(&ui_);
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    // Some runners capture locals of the test body by reference; those are gone by now, so the
    // runner must not stay installed.
    platform::set_batch_runner({});
    fs::remove_all(dir_);
  }

  // The file name is fixed, so a second call in one test overwrites the first model, and tests may
  // name demo.aq5 directly after a call. Sizes are narrowed to 16 bits, so keep them at 32767 or
  // below.
  fs::path model_with_grid(int ncol, int nrow) {
    aq::ModelSettings s = aq::Model_File_Defaults();
    s.Record.NCOL = static_cast<int16_t>(ncol);
    s.Record.NROW = static_cast<int16_t>(nrow);
    const auto path = dir_ / "demo.aq5";
    EXPECT_TRUE(aq::Write_Model_File(s, path));
    return path;
  }

  // Binary mode keeps the carriage returns, which the expected texts spell out as \r\n.
  static std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Batch files run at once, in this process, with our own programs.
  static void run_batch_files_here() {
    platform::set_batch_runner([](const fs::path& batch, const fs::path& folder, std::string*) {
      platform::BatchRunOptions options;
      options.folder = folder;
      options.program_folders = {AQ_BIN_DIR};
      return platform::Run_Batch_File(batch, options) == 0;
    });
  }

  fs::path dir_;
  platform::ScriptedUi ui_;
};

TEST_F(FieldGeneratorTest, AnswerFileReadsBackAsTheSameParameters) {
  aquonmc::FieldParameters p;
  // The apostrophe, blank, comma and slash would end or split an unquoted list item, so the name
  // survives only if it is quoted and its apostrophe escaped.
  p.base_name = "it's my field, v2/a";
  p.N = 12;
  p.mean = -4.25;
  p.sd = 0.1;
  // One third has no finite decimal form, and the comparison below is exact, so the text must
  // carry enough digits to restore the same double.
  p.lx = 1.0 / 3.0;
  p.ly = 0.0;
  p.NCOL = 120;
  p.NROW = 80;
  std::istringstream in(aqfgn::Answer_File_Text(p));
  engine::ListReader reader(in, "answers");
  const aquonmc::FieldParameters back = aquonmc::read_parameters(reader);
  EXPECT_EQ(back.base_name, p.base_name);
  EXPECT_EQ(back.N, p.N);
  EXPECT_EQ(back.mean, p.mean);
  EXPECT_EQ(back.sd, p.sd);
  EXPECT_EQ(back.lx, p.lx);
  EXPECT_EQ(back.ly, p.ly);
  EXPECT_EQ(back.NCOL, p.NCOL);
  EXPECT_EQ(back.NROW, p.NROW);
}

TEST_F(FieldGeneratorTest, DefaultsTakeTheModelsGrid) {
  // This call also writes demo.aq5, which the following lines read, so it has to come first.
  EXPECT_EQ(aqfgn::Default_Answers(model_with_grid(120, 80)).NCOL, 120);
  EXPECT_EQ(aqfgn::Default_Answers(dir_ / "demo.aq5").NROW, 80);
  EXPECT_EQ(aqfgn::Default_Answers(dir_ / "demo.aq5").base_name, "field");
  EXPECT_EQ(aqfgn::Default_Answers("").NCOL, 50);
  EXPECT_EQ(aqfgn::Run_Folder(dir_ / "demo.aq5"), dir_);
}

TEST_F(FieldGeneratorTest, GenerateWritesTheRunIntoTheModelFolderAndStartsIt) {
  qt_app<QApplication>();
  fs::path started_batch, started_folder;
  platform::set_batch_runner([&](const fs::path& batch, const fs::path& folder, std::string*) {
    started_batch = batch;
    started_folder = folder;
    return true;
  });
  aqfgn::FieldGeneratorForm form(model_with_grid(30, 20));
  EXPECT_EQ(form.findChild<QLineEdit*>("Columns")->text(), "30");
  form.findChild<QLineEdit*>("BaseName")->setText("perm");
  form.findChild<QLineEdit*>("Realizations")->setText("3");
  form.findChild<QLineEdit*>("Mean")->setText("-3.5");
  form.findChild<QPushButton*>("Generate")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(started_batch, dir_ / "AQFGN.BAT");
  EXPECT_EQ(started_folder, dir_);
  // The name, count and mean were typed above and 30 and 20 come from the model; the 1, 0.1 and
  // 0.1 between them are untouched defaults.
  EXPECT_EQ(text_of(dir_ / "AQFGN.DAT"), "'perm'\r\n3\r\n-3.5\r\n1\r\n0.1\r\n0.1\r\n30\r\n20\r\n");
  EXPECT_TRUE(ui_.log().empty());
}

TEST_F(FieldGeneratorTest, ParametersWithoutASoundFieldAreRefusedInTheForm) {
  qt_app<QApplication>();
  bool started = false;
  // The assignment doubles as the return value, so the runner reports success if it is ever
  // called.
  platform::set_batch_runner([&](const fs::path&, const fs::path&, std::string*) { return started = true; });
  aqfgn::FieldGeneratorForm form(model_with_grid(30, 20));
  form.findChild<QLineEdit*>("Columns")->setText("1");
  form.findChild<QLineEdit*>("Rows")->setText("1");
  form.findChild<QPushButton*>("Generate")->click();
  EXPECT_FALSE(started);
  EXPECT_FALSE(fs::exists(dir_ / "AQFGN.DAT"));
  const auto shown = ui_.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "A field of one cell has no standard deviation.");
  EXPECT_EQ(shown[0].icon, platform::Icon::Exclamation);
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(FieldGeneratorTest, TheBatchFileRunsTheGeneratorInTheModelFolder) {
  aquonmc::FieldParameters p = aqfgn::Default_Answers("");
  p.base_name = "my field";
  p.N = 2;
  p.NCOL = 12;
  p.NROW = 7;
  run_batch_files_here();
  std::string error;
  ASSERT_TRUE(aqfgn::Start_Generator(p, dir_, error)) << error;
  ASSERT_TRUE(fs::exists(dir_ / "my field.1"));
  ASSERT_TRUE(fs::exists(dir_ / "my field.2"));
  // The header is two numbers padded to four characters plus the line end: 4 + 4 + 2 = 10.
  EXPECT_EQ(text_of(dir_ / "my field.1").substr(0, 10), "  12   7\r\n");
}

TEST_F(FieldGeneratorTest, AFolderOrNameThatWouldBreakALineRunsNothingElse) {
  // The folder reaches the runner as its working folder, never as batch text.
  const fs::path hostile = dir_ / "x\nTOUCH PWNED\ny";
  fs::create_directories(hostile);
  aquonmc::FieldParameters p = aqfgn::Default_Answers("");
  p.base_name = "f";
  p.N = 1;
  p.NCOL = 4;
  p.NROW = 3;
  run_batch_files_here();
  std::string error;
  ASSERT_TRUE(aqfgn::Start_Generator(p, hostile, error)) << error;
  EXPECT_TRUE(fs::exists(hostile / "f.1"));
  // Had the folder name been pasted into the batch text, its middle line would have become a
  // command of its own, leaving PWNED in one of these folders.
  for (const fs::path& where : {dir_, hostile, fs::current_path()})
    EXPECT_FALSE(fs::exists(where / "PWNED")) << where;
  // A base name is one line of the answer file: a line break is refused.
  p.base_name = "f\nTOUCH PWNED";
  // The assertion stops the test on an empty result, which the next line would otherwise
  // dereference.
  ASSERT_TRUE(aquonmc::refusal(p));
  EXPECT_EQ(*aquonmc::refusal(p), "the base name of the output files holds a line break");
}

}  // namespace
