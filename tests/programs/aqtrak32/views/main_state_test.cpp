/*
 * Checks the view state of the pathline program through free functions: the reset to defaults, the
 * busy test, the elevation range of a block of cells, and the menu table. The first three tests
 * fill a TrackModel and a MainWindowState by hand, call the function and read back its answer or
 * the fields it changed. Cells count from 1, and the range test sets the grid counts before the
 * arrays are allocated and the widths before the edges are computed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aqtrak32/views/main_state.h"
#include "aqtrak32/views/menu_table.h"

namespace aqtrak {
namespace {

// The fields filled in here start away from their defaults, so one that the reset skipped would
// show. GRIDPOSITION.LEFT is the exception: its 500 has to survive.
TEST(MainState, DefaultsOfANewModelKeepTheGridPositionAndTheViewSize) {
  TrackModel m;
  ParticleSet set;
  MainWindowState s;
  set.Particles.resize(3);
  set.VerticalPosition = 0.2f;
  m.Settings.CROSS_SECTIONS.EXAGGERATION = 10;
  m.Settings.GRIDPOSITION.LEFT = 500;
  m.Settings.COLOR.FIXEDHEAD_CELL = 1;
  m.Time.StepLength = 7;
  m.KPER = 3;
  // The corners are (20, 30) and (120, 80), the size 100 by 50. Moving the first corner to 0, 0 at
  // the same size puts the second at (100, 50).
  s.ViewWindow = {20, 30, 120, 80, 100, 50};
  s.DrawingRunning = s.LayerEditing = s.ZoomMode = true;
  Set_Pathline_Defaults(s, m, set);
  EXPECT_EQ(set.ParticleCount(), 0);
  EXPECT_FLOAT_EQ(set.VerticalPosition, 0.5f);
  EXPECT_FLOAT_EQ(m.Settings.CROSS_SECTIONS.EXAGGERATION, 1);
  EXPECT_EQ(m.Settings.GRIDPOSITION.LEFT, 500);
  EXPECT_EQ(m.Settings.COLOR.FIXEDHEAD_CELL, 12582912);
  EXPECT_EQ(m.Settings.COLOR.Contours, 16711680);
  EXPECT_EQ(m.Settings.NewParticleColor, 255);
  EXPECT_DOUBLE_EQ(m.Time.StepLength, 31557600);
  EXPECT_EQ(m.KPER, 1);
  // The window goes to the grid's corner with its size.
  EXPECT_FLOAT_EQ(s.ViewWindow.x1, 0);
  EXPECT_FLOAT_EQ(s.ViewWindow.y1, 0);
  EXPECT_FLOAT_EQ(s.ViewWindow.x2, 100);
  EXPECT_FLOAT_EQ(s.ViewWindow.y2, 50);
  EXPECT_FALSE(s.DrawingRunning || s.LayerEditing || s.ZoomMode);
}

TEST(MainState, BusyWhileAnythingRunsOrIsEditedOrNoModelIsOpen) {
  struct Case {
    bool model, tracking, drawing, vertical, layer, busy;
  };
  // Only the first row is idle. Each other row changes a single input from it, so every condition
  // has to make the state busy by itself.
  const Case cases[] = {{true, false, false, false, false, false}, {false, false, false, false, false, true},
                        {true, true, false, false, false, true},   {true, false, true, false, false, true},
                        {true, false, false, true, false, true},   {true, false, false, false, true, true}};
  for (const Case& c : cases) {
    TrackModel m;
    ParticleSet set;
    MainWindowState s;
    if (c.model) m.OpenModelPath = "/m/a.aq5";
    set.TrackingRunning = c.tracking;
    s.DrawingRunning = c.drawing;
    s.VerticalPositionEditing = c.vertical;
    s.LayerEditing = c.layer;
    EXPECT_EQ(Is_Busy(s, m, set), c.busy) << c.model << c.tracking << c.drawing << c.vertical << c.layer;
  }
}

TEST(MainState, ElevationRangeCoversActiveCellsAndValidHeadsOfTheBlock) {
  TrackModel m;
  m.Record.NCOL = 3;
  m.Record.NROW = 1;
  m.Record.NLAY = 2;
  Allocate_Cell_Arrays(m);
  // Element 0 is a filler because columns and rows count from 1. Three columns of 10 and one row
  // of 20 make a grid of 30 by 20.
  m.DELR = {0, 10, 10, 10};
  m.DELC = {0, 20};
  Compute_Grid_Edges(m);
  m.Settings.HNOFLO = -999;
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 2; ++k) {
      m.IBOUND(j, 1, k) = 1;
      // The layers meet at 20: layer 1 spans 50 to 20 and layer 2 spans 20 to 0.
      m.TOP(j, 1, k) = k == 1 ? 50.0f : 20.0f;
      m.BOT(j, 1, k) = k == 1 ? 20.0f : 0.0f;
      m.HEAD(j, 1, k) = 40;
    }
  m.IBOUND(1, 1, 2) = 0;  // inactive: its bottom does not count
  m.BOT(1, 1, 2) = -100;
  m.IBOUND(3, 1, 1) = -1;  // fixed head counts
  m.TOP(3, 1, 1) = 55;
  m.HEAD(2, 1, 1) = 60;     // a head above the tops raises the range
  m.HEAD(2, 1, 2) = -999;   // a no-flow head does not lower it
  MainWindowState s;
  // Columns 1 to 3 of row 1: the minimum 0 is the bottom of layer 2 in columns 2 and 3, and the
  // maximum 60 is the head in column 2, above the highest top of 55.
  Compute_Elevation_Range(s, m, 1, 3, 1, 1, false);
  EXPECT_FLOAT_EQ(s.VerticalMin, 0);
  EXPECT_FLOAT_EQ(s.VerticalMax, 60);
  EXPECT_FLOAT_EQ(s.ViewWindow.width, 0);  // the view kept
  // Column 3 alone leaves out the head of 60, so its top of 55 wins over its heads of 40. The last
  // argument now lets the call set the view as well.
  Compute_Elevation_Range(s, m, 3, 3, 1, 1, true);
  EXPECT_FLOAT_EQ(s.VerticalMax, 55);
  EXPECT_FLOAT_EQ(s.ViewWindow.x2, 30);
  EXPECT_FLOAT_EQ(s.ViewWindow.height, 20);
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 2; ++k) m.IBOUND(j, 1, k) = 0;
  Compute_Elevation_Range(s, m, 1, 3, 1, 1, false);
  EXPECT_LT(s.VerticalExtent(), 0);  // no active cell: the sections switch off
}

TEST(MenuTable, TheMenusHoldTheirCommandsInOrder) {
  std::vector<std::string> file, run, options, help;
  for (const MenuRow& r : Aqtrak_Menu_Table()) {
    // Rows of any menu other than the first three land in help, so a row with an unexpected menu
    // name fails the help comparison.
    std::vector<std::string>& menu = r.menu == "&File" ? file : r.menu == "&Run" ? run : r.menu == "&Options" ? options : help;
    // A row without a name is a separator, and one without a caption is listed by its name, as
    // RecentUsed_0 is.
    std::string text = r.name.empty() ? "-" : r.caption.empty() ? std::string(r.name) : std::string(r.caption);
    if (!r.shortcut.empty()) text += " (" + std::string(r.shortcut) + ")";
    menu.push_back(text);
  }
  EXPECT_EQ(file, (std::vector<std::string>{"&Open Model...", "&Import Model...", "-", "Save &Plot As...",
                                            "Save &Heads As...", "Save &Drawdowns As...", "Save &Velocity As...", "-",
                                            "Print Plot...", "-", "&Delete All Particles", "Save Par&ticles As...",
                                            "&Load Particles", "-", "RecentUsed_0", "RecentUsed_1", "RecentUsed_2",
                                            "RecentUsed_3", "RSS", "&Exit"}));
  EXPECT_EQ(run, (std::vector<std::string>{"&Forward (F8)", "&Step Forward (F7)", "Step Back&ward (F6)",
                                           "&Backward (F5)", "-", "&Restart (Shift+F8)"}));
  EXPECT_EQ(options, (std::vector<std::string>{"&Environment... (Ctrl+E)", "&Particle Tracking (Time)... (Ctrl+P)",
                                               "&Maps... (Ctrl+M)"}));
  EXPECT_EQ(help, (std::vector<std::string>{"&Contents (F1)", "-", "&About AQTRAK..."}));
}

}  // namespace
}  // namespace aqtrak
