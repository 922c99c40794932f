// The keys, mouse buttons and modifiers that the data editor, the grid
// designer, zonal input and the digitizer answer to, sent as Qt events to the
// real main window on the demo model: each case checks what the user sees
// happen, so that an event the window does not pass on fails.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/toolbar_state.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "aquon32/worksheet/zone_digitizing.h"
#include "demo_window.h"
#include "platform_widgets/center_window.h"

namespace {

using aq::Editor;

class WorksheetEvents : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    sheet = window->worksheet();
    aq::CurrentZones = aq::ZoneTable{};
  }

  // The pixel of a worksheet point.
  QPoint at(float x, float y) const { return sheet->canvas().to_pixel(x, y); }
  // The centre of a cell.
  QPoint cell(int column, int row) const {
    return at((aq::Grid.X_EDGE[std::size_t(column - 1)] + aq::Grid.X_EDGE[std::size_t(column)]) / 2,
              (aq::Grid.Y_EDGE[std::size_t(row - 1)] + aq::Grid.Y_EDGE[std::size_t(row)]) / 2);
  }
  std::int32_t pixel(QPoint p) const { return sheet->canvas().screen_pixel(p.x(), p.y()); }

  void move_to(QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(sheet->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(sheet, &e);
  }
  void click(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(sheet, button, modifiers, p);
  }
  // Runs `event`, answering the modal window it opens with `answer`; the
  // name of that window, empty when none opened.
  std::string with_modal(const std::function<void()>& event, const std::function<void(QWidget&)>& answer) {
    std::string shown;
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        shown = dialog->objectName().toStdString();
        answer(*dialog);
        if (dialog->isVisible()) dialog->close();
      }
    });
    event();
    QApplication::processEvents();
    return shown;
  }
  static void press(QWidget& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }

  void edit_starting_heads() {
    window->command("Parameters_Starting_heads")->trigger();
    ASSERT_EQ(Editor.EditorMode, 1);
  }
  // Two square zones drawn with the mouse in zonal input, node by node and
  // closed on their first node; the pointer then rests outside both.
  void draw_two_zones() {
    window->button(aq::ZoneButton)->trigger();
    ASSERT_EQ(Editor.EditorMode, 2);
    for (float o : {120.0f, 620.0f}) {
      for (auto [x, y] : {std::pair{o, o}, {o + 260, o}, {o + 260, o + 260}, {o, o + 260}, {o, o}}) {
        move_to(at(x, y));
        click(at(x, y));
      }
    }
    ASSERT_EQ(aq::CurrentZones.ZoneCount, 2);
    ASSERT_FALSE(aq::CurrentZones.ZoneDigitizing);
    move_to(at(550, 50));
  }
  // Whether the second zone's upper edge is drawn between grid lines: the
  // clicks placed its nodes at whole pixels, so the edge lies on the pixel
  // row of its world coordinate or on one next to it.
  bool second_zone_edge_drawn() const {
    const QPoint edge = at(750, 620);
    for (int dy : {-1, 0, 1})
      if (pixel(edge + QPoint(0, dy)) == aq::kZoneBlack) return true;
    return false;
  }

  aq::WorksheetPicture* sheet = nullptr;
};

// ------------------------------------------------------------ data editor

TEST_F(WorksheetEvents, TheDataEditorsKeysMoveTheCursorAndChangeTheLayer) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int column, row, layer, beeps;
  };
  const Case cases[] = {
      {"Right moves one column on", Qt::Key_Right, {}, 2, 1, 1, 0},
      {"Down moves one row down", Qt::Key_Down, {}, 1, 2, 1, 0},
      {"Left at the first column beeps", Qt::Key_Left, {}, 1, 1, 1, 1},
      {"Up at the first row beeps", Qt::Key_Up, {}, 1, 1, 1, 1},
      {"Page Down loads the next layer", Qt::Key_PageDown, {}, 1, 1, 2, 0},
      {"Page Up on the first layer beeps", Qt::Key_PageUp, {}, 1, 1, 1, 1},
      {"Shift+Right does nothing", Qt::Key_Right, Qt::ShiftModifier, 1, 1, 1, 0},
      {"Ctrl+Right does nothing in the data editor", Qt::Key_Right, Qt::ControlModifier, 1, 1, 1, 0},
  };
  // The worksheet has the keys, and the main window passes its own on.
  for (QWidget* target : {static_cast<QWidget*>(sheet), static_cast<QWidget*>(window.get())})
    for (const Case& c : cases) {
      edit_starting_heads();
      const int beeps = ui.beeps();
      QTest::keyClick(target, c.key, c.modifiers);
      EXPECT_EQ(Editor.CurrentColumn, c.column) << c.what;
      EXPECT_EQ(Editor.CurrentRow, c.row) << c.what;
      EXPECT_EQ(Editor.CurrentLayer, c.layer) << c.what;
      EXPECT_EQ(ui.beeps() - beeps, c.beeps) << c.what;
      ui.queue_answer(platform::Answer::No);
      window->command("File_Leave_Editor")->trigger();
      ASSERT_EQ(Editor.EditorMode, -1);
    }
}

TEST_F(WorksheetEvents, TheDataEditorsClicksOpenTheirWindows) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    const char* window;  // the modal window that opens, "" for none
    int beeps;
  };
  const Case cases[] = {
      {"right press: the cell dialog", Qt::RightButton, {}, "Specify_One_Real", 0},
      {"Shift+left: Cell Information", Qt::LeftButton, Qt::ShiftModifier, "cell_info", 0},
      {"Shift+right: Cell Information", Qt::RightButton, Qt::ShiftModifier, "cell_info", 0},
      {"Shift+middle: Cell Information", Qt::MiddleButton, Qt::ShiftModifier, "cell_info", 0},
      {"Ctrl+left: search and modify", Qt::LeftButton, Qt::ControlModifier, "Modify_cell_value_form", 0},
      {"Ctrl+right: search and modify", Qt::RightButton, Qt::ControlModifier, "Modify_cell_value_form", 0},
      {"Alt+left beeps", Qt::LeftButton, Qt::AltModifier, "", 1},
      {"Ctrl+Shift+left beeps", Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, "", 1},
  };
  edit_starting_heads();
  QTest::keyClick(sheet, Qt::Key_Right);
  for (const Case& c : cases) {
    const int beeps = ui.beeps();
    std::string position;
    const std::string shown = with_modal([&] { click(cell(5, 5), c.button, c.modifiers); },
                                         [&](QWidget& dialog) {
                                           if (auto* label = dialog.findChild<QLabel*>("Label2"))
                                             position = label->text().toStdString();
                                         });
    EXPECT_EQ(shown, c.window) << c.what;
    EXPECT_EQ(ui.beeps() - beeps, c.beeps) << c.what;
    // The windows are about the current cell, which a click with a modifier
    // does not move; the cursor is drawn again after them.
    if (shown == "cell_info") {
      EXPECT_EQ(position, "Cell position: [2, 1]") << c.what;
    }
    EXPECT_EQ(Editor.CurrentColumn, 2) << c.what;
    EXPECT_NE(aq::Sheet.CursorShown, 0) << c.what;
  }
  // A plain left click moves the cursor there.
  move_to(cell(5, 5));
  click(cell(5, 5));
  EXPECT_EQ(Editor.CurrentColumn, 5);
  EXPECT_EQ(Editor.CurrentRow, 5);
}

// A value typed into the cell dialog is held in memory until the layer is
// saved; Cell Information shows it, not the value in the model's files.
TEST_F(WorksheetEvents, CellInformationShowsTheValueJustEditedNotTheStoredOne) {
  edit_starting_heads();
  QTest::keyClick(sheet, Qt::Key_Right);
  const auto information = [&] {
    std::string label, head;
    const std::string shown = with_modal([&] { click(cell(5, 5), Qt::LeftButton, Qt::ShiftModifier); },
                                         [&](QWidget& dialog) {
                                           label = dialog.findChild<QLabel*>("Label1_2")->text().toStdString();
                                           head = dialog.findChild<QLineEdit*>("Text1_2")->text().toStdString();
                                         });
    EXPECT_EQ(shown, "cell_info");
    EXPECT_EQ(label, "Initial Head:");
    return head;
  };
  const std::string stored = information();
  ASSERT_NE(stored, " 123.5");
  EXPECT_EQ(with_modal([&] { click(cell(5, 5), Qt::RightButton); },
                       [&](QWidget& dialog) {
                         dialog.findChild<QLineEdit*>("ValueEdit")->setText("123.5");
                         press(dialog, "OK");
                       }),
            "Specify_One_Real");
  EXPECT_EQ(information(), " 123.5");
  // The model's files still hold the value from before.
  const aq::CellResult file = aq::Read_Cell_Value(aq::Editor_File_Context(), 10, 1, 2, 1, 1, 0.0f, aq::Report::Quiet);
  ASSERT_TRUE(file.found);
  EXPECT_EQ(aq::signed_text(file.value), stored);
}

TEST_F(WorksheetEvents, F12CentresTheWindowAndDrawsTheCursorAgain) {
  edit_starting_heads();
  window->move(0, 0);
  sheet->canvas().clear_overlay();
  aq::Sheet.CursorShown = 0;
  QTest::keyClick(sheet, Qt::Key_F12);
  const QRect screen = window->screen()->geometry();
  EXPECT_EQ(window->frameGeometry().topLeft(), platform::centered_position(screen, window->frameGeometry().size()));
  EXPECT_NE(aq::Sheet.CursorShown, 0);
}

// The information windows sit in the middle of the main window, wherever
// that is: Cell Information (Shift+click), Model Information and About,
// each opened through its own road. The main window reaches past the
// screen's left edge, where a window placed by the system alone is kept on
// the screen.
TEST_F(WorksheetEvents, TheInformationWindowsOpenCentredOnTheMainWindow) {
  edit_starting_heads();
  QTest::keyClick(sheet, Qt::Key_Right);
  window->move(-300, 40);
  QApplication::processEvents();
  const struct {
    const char* window;
    std::function<void()> open;
  } cases[] = {
      {"cell_info", [this] { click(cell(5, 5), Qt::LeftButton, Qt::ShiftModifier); }},
      {"Model_information", [this] { window->command("file_model_information")->trigger(); }},
      {"About_AQUON", [this] { window->command("help_about")->trigger(); }},
  };
  for (const auto& c : cases) {
    QRect shown_at;
    QPoint centred;
    const std::string shown = with_modal(c.open, [&](QWidget& dialog) {
      shown_at = dialog.frameGeometry();
      centred = platform::centered_position(window->frameGeometry(), dialog.frameGeometry().size());
    });
    ASSERT_EQ(shown, c.window);
    EXPECT_EQ(shown_at.topLeft(), centred) << c.window;
  }
}

// ------------------------------------------------------------ zones

// Every event after which the zones are drawn again: the case first loses
// the drawing of the zones, as a redraw or another window would, then sends
// its event.
TEST_F(WorksheetEvents, ZonesAreDrawnAgainAfterTheEventsThatRedrawTheWorksheet) {
  struct Case {
    const char* what;
    bool zonal;  // in zonal input, else in cell-by-cell input with zones shown
    std::function<void()> event;
  };
  const Case cases[] = {
      {"Delete of the selected zone", true,
       [this] {
         move_to(at(250, 250));
         ASSERT_EQ(aq::CurrentZones.SelectedZone, 1);
         QTest::keyClick(sheet, Qt::Key_Delete);
         EXPECT_EQ(aq::CurrentZones.ZoneCount, 1);
       }},
      {"zoom out", true, [this] { window->button(7)->trigger(); }},
      {"F12", true, [this] { QTest::keyClick(sheet, Qt::Key_F12); }},
      {"the zone button", false,
       [this] {
         aq::Model.GRID_APPEARANCE.ZONES = 0;  // cell-by-cell input leaves them off
         window->button(aq::ZoneButton)->trigger();
       }},
      {"the end of a cell dialog", false,
       [this] { with_modal([&] { click(cell(2, 2), Qt::RightButton); }, [](QWidget& d) { press(d, "Cancel"); }); }},
      {"a double click", false, [this] { QTest::mouseDClick(sheet, Qt::LeftButton, Qt::NoModifier, cell(2, 2)); }},
      {"a restore from minimised", true,
       [this] {
         window->setWindowState(Qt::WindowMinimized);
         window->setWindowState(Qt::WindowNoState);
       }},
  };
  for (const Case& c : cases) {
    aq::CurrentZones = aq::ZoneTable{};
    edit_starting_heads();
    draw_two_zones();
    if (!c.zonal) {
      aq::Model.GRID_APPEARANCE.ZONES = 1;
      window->button(aq::CellByCellButton)->trigger();
      ASSERT_EQ(Editor.EditorMode, 1);
    }
    sheet->canvas().clear_overlay();
    ASSERT_FALSE(second_zone_edge_drawn()) << c.what;
    c.event();
    EXPECT_TRUE(second_zone_edge_drawn()) << c.what;
    ui.queue_answer(platform::Answer::No);
    window->command("File_Leave_Editor")->trigger();
    ASSERT_EQ(Editor.EditorMode, -1);
  }
}

TEST_F(WorksheetEvents, ARestoreFromMinimisedDrawsTheCellCursorAgain) {
  edit_starting_heads();
  QTest::keyClick(sheet, Qt::Key_Right);
  const QPoint edge = at(aq::Grid.X_EDGE[1], (aq::Grid.Y_EDGE[0] + aq::Grid.Y_EDGE[1]) / 2);
  const std::int32_t with_cursor = pixel(edge);
  window->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(aq::Sheet.CursorShown, 0);
  EXPECT_NE(pixel(edge), with_cursor);
  window->setWindowState(Qt::WindowNoState);
  EXPECT_NE(aq::Sheet.CursorShown, 0);
  EXPECT_EQ(pixel(edge), with_cursor);
}

// ------------------------------------------------------------ digitizer

TEST_F(WorksheetEvents, TheDigitizerAddsReadsChangesAndErasesPoints) {
  aq::Digitized = aq::DigitizedPoints{};
  window->command("run_digitizer")->trigger();
  ASSERT_EQ(Editor.EditorMode, 1);
  // Its own tool and the Points menu; no cell or layer copy.
  EXPECT_TRUE(window->button(aq::SetBoreholeButton)->isVisible());
  EXPECT_FALSE(window->button(17)->isVisible());
  EXPECT_FALSE(window->button(18)->isVisible());
  EXPECT_TRUE(window->command("value_points")->isEnabled());
  EXPECT_TRUE(window->command("value_points_save_as")->isEnabled());

  window->button(aq::SetBoreholeButton)->trigger();
  ASSERT_NE(aq::Sheet.DigitizerOn, 0);
  const QPoint p = cell(3, 4);
  move_to(p);
  click(p);
  ASSERT_EQ(aq::Digitized.count, 1);
  move_to(cell(8, 8));
  EXPECT_EQ(window->status_edit(1)->text(), "---");
  EXPECT_EQ(window->value_display(0)->text(), "---");
  move_to(p);
  EXPECT_EQ(window->status_edit(1)->text(), "1");
  EXPECT_EQ(window->value_display(0)->text(), "0");

  const std::string shown = with_modal([&] { click(p, Qt::RightButton); },
                                       [](QWidget& d) {
                                         d.findChild<QLineEdit*>("ValueEdit")->setText("7");
                                         press(d, "OK");
                                       });
  EXPECT_EQ(shown, "digitize_value");
  EXPECT_EQ(aq::Digitized.Z[1], 7.0f);
  move_to(cell(8, 8));
  move_to(p);
  EXPECT_EQ(window->value_display(0)->text(), "7");
  // The next point takes the value last entered.
  move_to(cell(6, 6));
  click(cell(6, 6));
  ASSERT_EQ(aq::Digitized.count, 2);
  EXPECT_EQ(aq::Digitized.Z[2], 7.0f);

  click(p, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(aq::Digitized.count, 1);
}

// ------------------------------------------------------------ grid designer

TEST_F(WorksheetEvents, TheGridDesignersCtrlArrowsInsertAndDeleteColumnsAndRows) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int ncol, nrow;
  };
  const Case cases[] = {
      {"Ctrl+Right inserts a column", Qt::Key_Right, Qt::ControlModifier, 11, 10},
      {"Ctrl+Left deletes a column", Qt::Key_Left, Qt::ControlModifier, 9, 10},
      {"Ctrl+Up inserts a row", Qt::Key_Up, Qt::ControlModifier, 10, 11},
      {"Ctrl+Down deletes a row", Qt::Key_Down, Qt::ControlModifier, 10, 9},
      {"Ctrl+Shift+Right does nothing", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 10, 10},
      {"Right alone moves the cursor only", Qt::Key_Right, {}, 10, 10},
  };
  for (const Case& c : cases) {
    window->command("grid_mesh_size")->trigger();
    ASSERT_EQ(Editor.EditorMode, 0);
    // A mesh not yet defined: the keys change columns and rows.
    aq::Model.Record.MenuState(2, 3) = aq::Model.Record.MenuState(2, 4) = 1;
    QTest::keyClick(sheet, c.key, c.modifiers);
    EXPECT_EQ(aq::Model.Record.NCOL, c.ncol) << c.what;
    EXPECT_EQ(aq::Model.Record.NROW, c.nrow) << c.what;
    EXPECT_EQ(aq::Grid.columns(), c.ncol) << c.what;
    ui.queue_answer(platform::Answer::No);
    window->command("File_Leave_Editor")->trigger();
    ASSERT_EQ(Editor.EditorMode, -1);
  }
}

TEST_F(WorksheetEvents, OnADefinedMeshCtrlArrowsSetRefinementSteps) {
  window->command("grid_mesh_size")->trigger();
  ASSERT_EQ(Editor.EditorMode, 0);
  QTest::keyClick(sheet, Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(sheet, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(sheet, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(aq::Model.Record.NCOL, 10);
  EXPECT_EQ(aq::RefinementSteps.Columns[1], 2);
  EXPECT_EQ(aq::RefinementSteps.Rows[1], 3);
  // A held key's repeats are presses, not releases.
  QTest::keyRelease(sheet, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(aq::RefinementSteps.Columns[1], 3);
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier, QString(), true);
  QApplication::sendEvent(sheet, &repeat);
  EXPECT_EQ(aq::RefinementSteps.Columns[1], 3);
}

// The rotate and shift tools' drags: after the release the grid is drawn
// where it went, and nothing of it where it was.
TEST_F(WorksheetEvents, TheGridIsDrawnOnlyWhereTheRotateOrShiftDragLeftIt) {
  struct Case {
    const char* what;
    int tool;
    QPointF press, drag_to;  // worksheet (real-world) points
  };
  const Case cases[] = {
      {"rotate toward the lower right", aq::RotateGridButton, {1000, 1000}, {1000, 600}},
      {"shift to the lower right", aq::ShiftGridButton, {500, 500}, {800, 300}},
  };
  for (const Case& c : cases) {
    window->command("grid_mesh_size")->trigger();
    ASSERT_EQ(Editor.EditorMode, 0);
    // A point of an old grid line that neither the turned nor the moved grid
    // covers.
    const QPoint old_line = at(900, 950);
    ASSERT_NE(pixel(old_line), 0xFFFFFF) << c.what;
    window->button(c.tool)->trigger();
    const QPoint from = at(float(c.press.x()), float(c.press.y())), to = at(float(c.drag_to.x()), float(c.drag_to.y()));
    QTest::mousePress(sheet, Qt::LeftButton, {}, from);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), QPointF(sheet->mapToGlobal(to)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(sheet, &drag);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, to);
    EXPECT_EQ(pixel(old_line), 0xFFFFFF) << c.what;
    // The grid's new origin carries a line.
    const QPoint origin = at(aq::Model.GRIDPOSITION.LEFT, aq::Model.GRIDPOSITION.TOP);
    EXPECT_NE(pixel(origin), 0xFFFFFF) << c.what;
    ui.queue_answer(platform::Answer::No);
    window->command("File_Leave_Editor")->trigger();
    ASSERT_EQ(Editor.EditorMode, -1);
  }
}

// ------------------------------------------------------------ long loops

TEST_F(WorksheetEvents, ALongLoopSeesTheKeysPressedOnTheWindow) {
  // The keys wait in the queue, as they do while a drawing loop runs.
  const auto press = [this](Qt::Key key) {
    QCoreApplication::postEvent(sheet, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  };
  std::int16_t shown = 0;
  std::int16_t percent = 10;
  press(Qt::Key_A);
  const int beeps = ui.beeps();
  EXPECT_FALSE(aq::Update_Progress_Meter(shown, percent));
  EXPECT_EQ(ui.beeps() - beeps, 1) << "another key beeps";
  press(Qt::Key_Escape);
  percent = 20;
  EXPECT_TRUE(aq::Update_Progress_Meter(shown, percent)) << "Esc breaks a drawing";
  press(Qt::Key_Escape);
  EXPECT_TRUE(aq::Escape_Pressed()) << "Esc ends the animation";
  EXPECT_FALSE(aq::Escape_Pressed());
}

}  // namespace
