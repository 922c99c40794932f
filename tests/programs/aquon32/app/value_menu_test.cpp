// The Value menu's matrix commands with the real main window on the demo
// model: the modal dialogs are answered from a timer, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "aquon32/app/startup.h"
#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

class ValueMenu : public ::testing::Test {
 protected:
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
  void TearDown() override {
    window_.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }
  // Runs a command whose modal dialog `answer` fills and closes.
  void run_with_dialog(const char* command, std::function<void(QWidget&)> answer) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      answered = true;
    });
    window_->command(command)->trigger();
    EXPECT_TRUE(answered) << command;
  }
  static void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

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
  for (int r = 1; r <= v.nrow; ++r)
    for (int c = 1; c <= v.ncol; ++c) {
      ASSERT_EQ(v(1, r, c), -1.0f) << r << "," << c;
      ASSERT_EQ(aq::EditBoundaries.ibound(r, c), -1.0f) << r << "," << c;
    }
  EXPECT_EQ(aq::Editor.EditorMode, aq::kCellByCell);
}

}  // namespace
