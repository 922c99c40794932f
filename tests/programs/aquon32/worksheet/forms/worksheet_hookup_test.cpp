// The worksheet drawn in the main window offscreen: the full redraw fits the
// picture to the client area and draws the demo model's grid; the Options
// menu's Display Mode items and the toolbar's tools act through the
// worksheet code and keep buttons and menu checks together.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/main_commands.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_hookup.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/toolbar_tools.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace {

class WorksheetHookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app<QApplication>();
    setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
    platform::set_ui(&ui_);
    aq::CurrentModel = {};
    aq::MainWindowSettings = {};
    aq::Editor = {};
    aq::Sheet = {};
    aq::View = {};
    aq::Toolbar = {};
    ASSERT_EQ(aq::Write_Demo_Model(folder_.path() / "demo"), "");
    window_ = std::make_unique<aq::aquon>();
    aq::Connect_Main_Commands(*window_);
    aq::Connect_Worksheet(*window_);
    window_->resize(900, 700);
    window_->show();
    std::int16_t ok = 0;
    aq::Open_Model((folder_.path() / "demo" / "DEMO.aq5").string(), "DEMO.aq5", ok);
    ASSERT_EQ(ok, -1);
    window_->Set_Window_Mode(3);
    aq::Model.GRID_APPEARANCE.MESH = -1;
    aq::Model.COLOR.MESH = 0;
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
    aq::ShellDialogs = {};
  }
  // Pixels of the mesh colour on the worksheet's screen image.
  int mesh_pixels() {
    const QImage& image = window_->worksheet()->canvas().screen();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
  }

  aq_test::TempDir folder_;
  platform::ScriptedUi ui_;
  std::unique_ptr<aq::aquon> window_;
};

TEST_F(WorksheetHookupTest, FullRedrawFitsThePictureToTheClientAreaAndDrawsTheGrid) {
  aq::aquon& w = *window_;
  w.hooks.redraw_all(-1);
  QApplication::processEvents();
  aq::WorksheetPicture* picture = w.worksheet();
  EXPECT_TRUE(picture->isVisible());
  EXPECT_GT(aq::View.PixelSize, 0);
  EXPECT_LE(picture->width(), w.client_area()->width());
  EXPECT_LE(picture->height(), w.client_area()->height());
  EXPECT_TRUE(picture->width() == w.client_area()->width() || picture->height() == w.client_area()->height())
      << "the larger ratio decides";
  EXPECT_EQ(picture->canvas().width(), picture->width());
  EXPECT_GT(mesh_pixels(), 0);
  EXPECT_EQ(aq::Sheet.CursorShown, -1) << "the cursor drawn again on the current cell";
  EXPECT_EQ(w.status_edit(2)->text(), "Time independent");
}

// The first status row after a layout: where the row has room, the fields
// of the pointer position, the cell, the period and the long operations
// take the width of their sample texts whatever they show, never more, one
// after another; the title field follows them and takes the width of its
// text.
TEST_F(WorksheetHookupTest, TheStatusFieldsKeepTheWidthsOfTheirSamplesOneAfterAnother) {
  aq::aquon& w = *window_;
  w.hooks.redraw_all(-1);
  QApplication::processEvents();
  for (int k : {0, 1, 2, 4}) {
    const QLabel* field = w.status_edit(k);
    const QString sample = QString::fromLatin1(aq::kStatusSamples[k].data(), qsizetype(aq::kStatusSamples[k].size()));
    EXPECT_EQ(field->width(), field->maximumWidth()) << k;
    EXPECT_GE(field->maximumWidth(), field->fontMetrics().horizontalAdvance(sample)) << k;
    EXPECT_LT(field->maximumWidth(), field->fontMetrics().horizontalAdvance(sample) + 20) << k;
  }
  EXPECT_NE(w.status_edit(3)->minimumWidth(), w.status_edit(3)->maximumWidth());
  for (int k = 1; k <= 3; ++k)
    EXPECT_GT(w.status_edit(k)->x(), w.status_edit(k - 1)->geometry().right()) << k;
}

TEST_F(WorksheetHookupTest, DisplayModeItemsSwitchTheViewAndTheButtonsTogether) {
  aq::aquon& w = *window_;
  w.hooks.redraw_all(-1);
  w.command("options_display_real_world")->trigger();
  EXPECT_TRUE(w.button_pressed(15));
  EXPECT_FALSE(w.button_pressed(14));
  EXPECT_TRUE(w.command("options_display_real_world")->isChecked());
  EXPECT_FALSE(w.command("options_display_local")->isChecked());
  EXPECT_EQ(aq::View.mode, aq::DisplayMode::RealWorld);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, -1);

  w.set_button_pressed(15, false);
  w.set_button_pressed(14, true);
  w.hooks.toolbar_click(14);
  EXPECT_EQ(aq::View.mode, aq::DisplayMode::Local);
  EXPECT_TRUE(w.command("options_display_local")->isChecked());
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, 0);
}

// The grid designer turns to the real-world view; the menu shows it too, so
// that choosing Local afterwards in the data editor takes effect.
TEST_F(WorksheetHookupTest, TheGridDesignersRealWorldViewIsOneStateOfMenuButtonsAndModel) {
  aq::aquon& w = *window_;
  // The demo has a mesh: Mesh Size enters the designer without its dialog.
  aq::ShellDialogs.Grid_Number = [](QWidget*) { return true; };
  aq::Connect_Main_Commands(w);
  w.Set_Window_Mode(1);
  aq::Update_Menu_State();  // as the editor is left
  ASSERT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, 0);
  ASSERT_TRUE(w.command("grid_mesh_size")->isEnabled());
  w.command("grid_mesh_size")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, aq::kGridDesigner);
  EXPECT_TRUE(w.button_pressed(15));
  EXPECT_FALSE(w.button_pressed(14));
  EXPECT_TRUE(w.command("options_display_real_world")->isChecked());
  EXPECT_FALSE(w.command("options_display_local")->isChecked());
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, -1);

  w.Set_Window_Mode(3);
  w.command("options_display_local")->trigger();
  EXPECT_TRUE(w.button_pressed(14));
  EXPECT_FALSE(w.button_pressed(15));
  EXPECT_TRUE(w.command("options_display_local")->isChecked());
  EXPECT_FALSE(w.command("options_display_real_world")->isChecked());
  EXPECT_EQ(aq::View.mode, aq::DisplayMode::Local);
  EXPECT_EQ(aq::Model.GRID_APPEARANCE.DisplayFullExtent, 0);
}

TEST_F(WorksheetHookupTest, DigitizerButtonSetsItsStatusTextAndPointer) {
  aq::aquon& w = *window_;
  w.hooks.redraw_all(-1);
  w.set_button_pressed(4, false);
  w.set_button_pressed(5, true);
  w.hooks.toolbar_click(5);
  EXPECT_EQ(aq::Sheet.DigitizerOn, -1);
  EXPECT_EQ(w.status_edit(3)->text().toStdString(), std::string(aq::kDigitizerHint));
  EXPECT_EQ(w.worksheet()->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(aq::Sheet.CursorShown, 0);
}

TEST_F(WorksheetHookupTest, TheDeferredRedrawPutsTheCursorOnTheCurrentCell) {
  aq::aquon& w = *window_;
  aq::Editor.CurrentColumn = 3;
  aq::Editor.CurrentRow = 4;
  w.hooks.redraw_all(0);
  w.hooks.move_cell_cursor(0, 0);
  EXPECT_EQ(aq::Editor.CurrentColumn, 3);
  EXPECT_EQ(aq::Editor.CurrentRow, 4);
  EXPECT_EQ(aq::Sheet.CursorShown, -1);
}

}  // namespace
