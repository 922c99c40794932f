// Opening the worksheet as a new user meets it: a new model's grid designer
// and a data set's editor, before the pointer has moved over the worksheet.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_dialogs/forms/mesh_forms.h"
#include "demo_window.h"
#include "platform/profile.h"
#include "support/write_faults/write_faults.h"

namespace {

using EditorOpening = aq_test::DemoWindowTest;

TEST_F(EditorOpening, TheStatusBarShowsTheCurrentCellBeforeThePointerMoves) {
  window->command("Parameters_Starting_heads")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  EXPECT_EQ(window->status_edit(1)->text(), "1, 1, 1");
  ui.queue_answer(platform::Answer::No);
  window->command("File_Leave_Editor")->trigger();

  window->command("grid_mesh_size")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 0);
  EXPECT_EQ(window->status_edit(1)->text(), "1, 1");
}

// The session copies made as the editor opens, under a file-size limit that
// the data set's file keeps to and a larger side file does not: the message
// gives the reason the system gives, and the editor does not open.
TEST_F(EditorOpening, ASessionCopyThatCannotBeWrittenSaysWhy) {
  const std::filesystem::path heads = aq::Data_Type_File_Path(dir.path() / "demo" / "DEMO", 10);
  const std::uintmax_t size = std::filesystem::file_size(heads);
  ASSERT_GT(size, 4000u);
  aqtest::with_file_size_limit(size - 1, [&] {
    window->command("Parameters_Starting_heads")->trigger();
    return 0;
  });
  std::vector<std::string> shown;
  for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) shown.push_back(r.text);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(" could not be copied to "), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].substr(shown[0].size() - 16), "\r\nFile too large") << shown[0];
  EXPECT_NE(aq::Editor.EditorMode, 1);
}

// File > New Model with the dimension dialog's first values: the grid
// designer shows the grid filling the worksheet, and the model file keeps
// that extent.
TEST_F(EditorOpening, ANewModelsWorksheetIsTheExtentOfItsGrid) {
  ui.queue_file(platform::FileChoice{dir.path() / "fresh" / "FRESH.aq5", 1});
  std::filesystem::create_directories(dir.path() / "fresh");
  window->command("file_new_model")->trigger();
  ASSERT_EQ(aq::CurrentModel.ModelPath, dir.path() / "fresh" / "FRESH.aq5");
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* d = dynamic_cast<aq::forms::Grid_Number*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->findChild<QPushButton*>("OK")->click();
  });
  window->command("grid_mesh_size")->trigger();
  ASSERT_TRUE(seen);
  ASSERT_EQ(aq::Editor.EditorMode, 0);
  const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW;
  const float width = aq::Grid.X_EDGE[std::size_t(ncol)], height = aq::Grid.Y_EDGE[std::size_t(nrow)];
  EXPECT_EQ(aq::Model.Record.SHEET_X1, 0);
  EXPECT_EQ(aq::Model.Record.SHEET_Y1, 0);
  EXPECT_EQ(aq::Model.Record.SHEET_X2, width);
  EXPECT_EQ(aq::Model.Record.SHEET_Y2, height);
  // The grid fills the worksheet in one direction at least.
  const aq::ImageCanvas& canvas = window->worksheet()->canvas();
  const QPoint origin = canvas.to_pixel(0, 0), corner = canvas.to_pixel(width, height);
  EXPECT_GT(std::max(double(corner.x() - origin.x()) / canvas.width(), double(origin.y() - corner.y()) / canvas.height()),
            0.9);

  ui.queue_answer(platform::Answer::Yes);
  window->command("File_Leave_Editor")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, -1);
  const auto key = [](const char* name) {
    return platform::Profile_Get_String("DIMENSION", name, "", 40, aq::CurrentModel.ModelIniPath);
  };
  EXPECT_EQ(key("SHEET_X2"), aq::number_text(width));
  EXPECT_EQ(key("SHEET_Y2"), aq::number_text(height));
}

// The stream package's editor shows eleven value fields in the status row;
// on a screen too narrow for all of them at their sample widths the fields
// share the room, and the main window stays within the screen, at the
// width it had once the editor is left.
TEST_F(EditorOpening, TheStreamEditorsStatusRowKeepsTheWindowWithinTheScreen) {
  const int screen = window->screen()->availableGeometry().width();
  QApplication::processEvents();
  const int before = window->width();
  ASSERT_LE(before, screen);
  window->command("packages_str1")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  ASSERT_EQ(aq::Editor.EditSetCount, 11);
  QApplication::processEvents();
  int wanted = 0;
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(window->value_display(i)->isVisible()) << i;
    wanted += window->value_display(i)->maximumWidth();
  }
  ASSERT_GT(wanted, screen / 2) << "a row that fits would test nothing";
  EXPECT_LE(window->width(), screen);
  for (int i = 1; i < 11; ++i)
    EXPECT_GT(window->value_display(i)->x(), window->value_display(i - 1)->geometry().right()) << i;
  ui.queue_answer(platform::Answer::No);
  window->command("File_Leave_Editor")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(window->width(), before);
}

}  // namespace
