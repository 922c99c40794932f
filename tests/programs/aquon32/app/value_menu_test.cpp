// The Value menu's matrix commands with the real main window on the demo
// model: the modal dialogs are answered from a timer, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "aqrun/batch_launch.h"
#include "aquon32/app/startup.h"
#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_dialog.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/status_display.h"
#include "platform/scripted_ui.h"
#include "platform/shell.h"
#include "support/result_files/result_file_writer.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

// Drives the Value menu's matrix commands and the Results Extractor through a real main window
// opened on a demo model in a temporary folder. Each test first opens a data type or package, so
// that the editor session holds a layer, then triggers a command through run_with_dialog, whose
// callback fills in and closes the modal dialog. Results are read from the program's global state,
// such as aq::Editor and aq::MatrixBrowser, and from the files in the model folder. Because that
// state outlives a test, the fixture resets the current model and the UI hook around each one.
class ValueMenu : public ::testing::Test {
 protected:
  // The order matters: the application object must exist before any widget, the scripted UI must
  // be in place before aq::Main can ask anything, and the demo model must be on disk before it is
  // opened.
  void SetUp() override {
    qt_app<QApplication>();
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    platform::set_ui(&ui_);
    aq::CurrentModel = {};
    ASSERT_EQ(aq::Write_Demo_Model(dir_.path() / "demo"), "");
    aq::StartupOptions options;
    options.programFolder = dir_.path();
    options.splashMilliseconds = 0;
    window_ = aq::Main((dir_.path() / "demo" / "DEMO.aq5").string(), options);
  }
  // The window goes first, while the scripted UI it may still call is installed. Only then is the
  // UI pointer cleared, since ui_ dies with the fixture.
  void TearDown() override {
    window_.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }
  // Runs a command whose modal dialog `answer` fills and closes.
  void run_with_dialog(const char* command, std::function<void(QWidget&)> answer) {
    bool answered = false;
    // The zero timer is queued before the command starts and fires inside the dialog's own event
    // loop. A failed ASSERT in the lambda leaves only the lambda, so `answered` stays false and
    // the check after the trigger reports it too.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      answered = true;
    });
    // With a modal dialog open this call returns only once the dialog has closed, so `answer` has
    // to close it.
    window_->command(command)->trigger();
    EXPECT_TRUE(answered) << command;
  }
  static void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  // Members are destroyed in reverse order, so the folder outlives both the UI and the window that
  // uses its files.
  aq_test::TempDir dir_;
  platform::ScriptedUi ui_;
  std::unique_ptr<aq::aquon> window_;
};

TEST_F(ValueMenu, TheMatrixBrowserWritesItsEditsIntoTheLayerAtOk) {
  window_->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.CurrentDataType, 10);
  run_with_dialog("value_matrix_browse", [](QWidget& d) {
    auto* browser = qobject_cast<aq::forms::Matrix*>(&d);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), "Browse Matrix");
    // The table model counts from 0 and LayerValues from 1, so index(1, 2) is row 2, column 3 of
    // layer 1. The comma is typed as a decimal separator and must be read as 7.5.
    browser->table()->setData(browser->table()->index(1, 2), "7,5", Qt::EditRole);
    click(d, "OK");
  });
  EXPECT_EQ(aq::Editor.LayerValues(1, 2, 3), 7.5f);
  EXPECT_EQ(aq::MatrixBrowser.MatrixChanged, -1);
  EXPECT_TRUE(aq::MatrixBrowser.MatrixBuffer.values.empty());
}

TEST_F(ValueMenu, ResetMatrixOfIboundFillsTheLayerAndItsDrawingCopy) {
  window_->command("grid_ibound")->trigger();
  ASSERT_EQ(aq::Editor.CurrentDataType, 5);
  run_with_dialog("value_matrix_reset", [](QWidget& d) {
    EXPECT_EQ(d.windowTitle(), "Reset Matrix");
    auto* box = d.findChild<QLineEdit*>("ValueEdit");
    ASSERT_NE(box, nullptr);
    box->setText("-1");
    click(d, "OK");
  });
  const aq::LayerValueSets& v = aq::Editor.LayerValues;
  // Both stores are compared cell by cell, since filling the layer alone would leave the boundary
  // copy with its old values.
  for (int r = 1; r <= v.nrow; ++r)
    for (int c = 1; c <= v.ncol; ++c) {
      ASSERT_EQ(v(1, r, c), -1.0f) << r << "," << c;
      ASSERT_EQ(aq::EditBoundaries.ibound(r, c), -1.0f) << r << "," << c;
    }
  EXPECT_EQ(aq::Editor.EditorMode, aq::kCellByCell);
}

// "List >>" of a package's cell dialog edits the session's working copy of
// the PEST list: the model's list changes only when the editor is left with
// Yes. The demo model has no general-head cells yet, so no question is asked.
TEST_F(ValueMenu, TheListOfACellDialogEditsTheWorkingCopyUntilTheEditorIsLeft) {
  const auto ppl = dir_.path() / "demo" / "DEMO.ppl";
  const auto work = dir_.path() / "demo" / "DEMO.{P}";
  const auto bytes = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = bytes(ppl);
  ASSERT_FALSE(saved.empty());
  // No has to come first: it leaves the model's list equal to `saved`, which the Yes pass still
  // compares with before leaving. Yes then replaces the list for good.
  for (platform::Answer leave : {platform::Answer::No, platform::Answer::Yes}) {
    SCOPED_TRACE(leave == platform::Answer::Yes ? "Yes" : "No");
    window_->command("packages_ghb1")->trigger();
    ASSERT_EQ(aq::Editor.CurrentDataType, 21);
    int lists = 0;
    run_with_dialog("value_matrix_reset", [&](QWidget& cell_dialog) {
      auto* list = cell_dialog.findChild<QPushButton*>("PEST");
      ASSERT_NE(list, nullptr);
      EXPECT_FALSE(list->isHidden());
      // This second timer is queued from within the cell dialog's answer and fires in the nested
      // loop that the list button's click opens, where the list is the active modal window.
      QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), "Pest_list");
        ++lists;
        auto* option = d->findChild<QCheckBox*>("PestOutput_3");
        ASSERT_NE(option, nullptr);
        // Switching the box, instead of setting a fixed state, makes the written list differ
        // whatever the option was before.
        option->setChecked(!option->isChecked());
        click(*d, "Command1_0");
      });
      list->click();
      // Cancelling the cell dialog must not take back what the list's own OK has already written.
      click(cell_dialog, "Cancel");
    });
    EXPECT_EQ(lists, 1);
    EXPECT_NE(bytes(work), saved) << "the list's OK writes the working copy";
    EXPECT_EQ(bytes(ppl), saved) << "the model's list is untouched during the session";
    // Read now, because leaving the editor removes the working copy under either answer.
    const std::string edited = bytes(work);
    ui_.queue_answer(leave);
    window_->command("File_Leave_Editor")->trigger();
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(bytes(ppl), leave == platform::Answer::Yes ? edited : saved);
  }
}

// A run of the demo model through the run command, with a stand-in for
// MODFLOW that leaves a heads file of layout 1, read back into the initial
// heads through Value > Results Extractor.
TEST_F(ValueMenu, HeadsOfARunReachTheInitialHeadsThroughTheExtractor) {
  const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW, nlay = aq::Model.Record.NLAY;
  const auto heads = dir_.path() / "heads.src";
  {
    // The inner block closes the stream, so the heads are completely on disk before the script
    // copies them.
    std::ofstream out(heads, std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    for (int k = 1; k <= nlay; ++k) {
      std::vector<float> v;
      // Columns run fastest, and row and column weigh differently so that a swap shows: in layer
      // 1, row 1, column 3 gives 91.103, while row 3, column 1 gives 91.301.
      for (int r = 1; r <= nrow; ++r)
        for (int c = 1; c <= ncol; ++c) v.push_back(90.0f + float(k) + float(r) / 10 + float(c) / 1000);
      w.layer_record(1, 1, 1, 1, "            HEAD", ncol, nrow, k, v);
    }
  }
  const auto stand_in = dir_.path() / "bin" / "mf96";
  std::filesystem::create_directories(stand_in.parent_path());
  // The script drains its standard input into answers.txt, then copies the prepared heads into the
  // directory it runs in.
  std::ofstream(stand_in, std::ios::binary) << "#!/bin/sh\ncat > answers.txt\ncp '" << heads.string()
                                            << "' heads.dat\n";
  std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  platform::Install_Batch_Runner(AQ_BIN_DIR);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  aq::Programs.ModflowVersion = "MODFLOW96";
  aq::Programs.ModflowProgram = stand_in.string();
  // This hook takes the place of the run dialog. The run table is loaded first, because accepting
  // the choices and generating the files both work on aq::Run.
  aq::RunCommands.Show_Modflow_Run_Dialog = [] {
    aq::Load_Modflow_Run_Table(aq::Run, aq::Programs, aq::Model.Flags, aq::Model.Record.MenuState,
                               aq::Model.OPTIONS.SIMULATION_MODE, aq::CurrentModel.ModelFolder,
                               aq::Model.OPTIONS.HDRY);
    aq::ModflowRunChoices c;
    c.version = aq::Programs.ModflowVersion;
    c.programPath = aq::Programs.ModflowProgram;
    c.regenerateAll = true;
    EXPECT_FALSE(aq::Accept_Modflow_Run(aq::Run, aq::Programs, aq::Model.OPTIONS, c));
    aq::Generate_Modflow_Files(aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, aq::Run.FreeFormat != 0),
                               aq::Run, aq::Model.Flags, aq::Programs.ModflowVersion, aq::Programs.ModflowProgram);
    return true;
  };
  window_->command("run_modflow")->trigger();
  const auto folder = dir_.path() / "demo";
  bool done = false;
  // Waits up to 200 times 50 ms, about 10 seconds. The presence of heads.dat is not enough, as cp
  // creates the file before filling it; flagfile must be gone as well.
  for (int i = 0; i < 200 && !done; ++i) {
    done = std::filesystem::exists(folder / "heads.dat") && !std::filesystem::exists(folder / "flagfile");
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(done) << "the stand-in did not leave heads.dat";
  // The hook and the batch runner are global and would otherwise stay in force for later tests.
  aq::RunCommands.Show_Modflow_Run_Dialog = {};
  platform::set_batch_runner({});

  window_->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.CurrentDataType, 10);
  const QString before = window_->value_display(0)->text();
  run_with_dialog("Values_Results_Extractor", [](QWidget& d) {
    EXPECT_EQ(d.windowTitle(), "Results Extractor");
    click(d, "Extractor_Button_1");  // Read: heads, period 1, step 1, layer 1
    click(d, "Command1");            // Apply: the one value set of the heads
    click(d, "Extractor_Button_0");
  });
  // The heads are read through their seven-digit text, as the file's
  // values are shown.
  for (int r : {1, nrow})
    for (int c : {1, 3, ncol}) {
      // Repeats the sum written to the file, with 1.0f for layer 1. The expected value then takes
      // the same way through text, so an exact comparison holds despite the rounding.
      const float in_file = 90.0f + 1.0f + float(r) / 10 + float(c) / 1000;
      EXPECT_EQ(aq::Editor.LayerValues(1, r, c), float(*aq::leading_number(aq::plain_form(in_file)))) << r << "," << c;
    }
  // The status bar shows the current cell's new value at once, without
  // waiting for the pointer to move.
  const QString shown = window_->value_display(0)->text();
  // Called only after the label's text was taken, so this call cannot be what brought the display
  // up to date.
  const aq::CellValueDisplay now = aq::Show_Cell_Values();
  ASSERT_TRUE(now.values[0].has_value());
  EXPECT_EQ(shown.toStdString(), now.values[0]->text);
  // Rules out a pass in which the display simply kept its earlier text.
  EXPECT_NE(shown, before);
}

}  // namespace
