/*
 * Checks the geometry behind drawing and picking in the worksheet: cutting lines and rectangles to
 * a window, and finding the cell under a point. The clipping functions change the coordinates they
 * are given, so the table loops work on copies and compare them with the expected ends, or with
 * the input when nothing is visible. The cell tests use a GridFrame, first filled by hand with
 * simple edges, then derived from a GridGeometry, to show that world and local coordinates lead to
 * the same cells.
 */
#include <gtest/gtest.h>

#include "aquon32/worksheet/clipping.h"

#include "aquon32/core/grid_geometry.h"

namespace aq {
namespace {

// The window runs from 0 to 10 on both axes, so the expected cuts can be checked by hand.
const ClipWindow kWindow{0, 0, 10, 10};

// Holds two points; the rectangle test uses them as opposite corners.
struct Segment {
  float x1, y1, x2, y2;
};

// The oblique cases follow from the slope: from -5, 0 to 15, 10 it is 0.5, so the line meets x = 0
// at y = 2.5 and x = 10 at y = 7.5. When both ends are outside, the result runs from the lower
// side to the upper one whatever the input direction; with one end inside, the direction is kept.
struct LineCase {
  const char* name;
  Segment in;
  bool visible;
  Segment out;  // ignored unless visible; the input is kept otherwise
  bool first_moved;
};

TEST(ClipLine, CutsToTheWindowOrLeavesTheSegmentAsItWas) {
  const LineCase cases[] = {
      {"inside", {1, 1, 9, 9}, true, {1, 1, 9, 9}, false},
      {"on the window edge", {0, 2, 0, 8}, true, {0, 2, 0, 8}, false},
      {"along the edge beyond both ends", {0, -5, 0, 15}, true, {0, 0, 0, 10}, true},
      {"vertical spanning downward is reversed", {5, 15, 5, -5}, true, {5, 0, 5, 10}, true},
      {"vertical left of the window", {-1, 2, -1, 8}, false, {}, false},
      {"nearly vertical, second end just outside", {10, 2, 10.005f, 8}, false, {}, false},
      {"vertical leaving", {5, 5, 5, 20}, true, {5, 5, 5, 10}, false},
      {"vertical entering", {5, -3, 5, 4}, true, {5, 0, 5, 4}, true},
      {"vertical beyond one side", {5, 12, 5, 20}, false, {}, false},
      {"horizontal spanning", {-5, 3, 15, 3}, true, {0, 3, 10, 3}, true},
      {"horizontal leaving left", {4, 3, -6, 3}, true, {4, 3, 0, 3}, false},
      {"oblique crossing", {-5, 0, 15, 10}, true, {0, 2.5f, 10, 7.5f}, true},
      {"oblique crossing backward comes back in side order", {15, 10, -5, 0}, true, {0, 2.5f, 10, 7.5f}, true},
      {"oblique leaving", {5, 5, 15, 10}, true, {5, 5, 10, 7.5f}, false},
      {"oblique entering", {15, 10, 5, 5}, true, {10, 7.5f, 5, 5}, true},
      {"oblique through a corner becomes a point", {-5, 5, 5, -5}, true, {0, 0, 0, 0}, true},
      {"oblique missing the window", {-5, 8, 2, 15}, false, {}, false},
  };
  for (const auto& c : cases) {
    Segment s = c.in;
    const LineClip r = Clip_Segment(s.x1, s.y1, s.x2, s.y2, kWindow);
    EXPECT_EQ(r.visible, c.visible) << c.name;
    // A rejected segment must come back untouched, so the input itself is the expected result
    // then.
    const Segment want = c.visible ? c.out : c.in;
    EXPECT_FLOAT_EQ(s.x1, want.x1) << c.name;
    EXPECT_FLOAT_EQ(s.y1, want.y1) << c.name;
    EXPECT_FLOAT_EQ(s.x2, want.x2) << c.name;
    EXPECT_FLOAT_EQ(s.y2, want.y2) << c.name;
    if (c.visible) {
      EXPECT_EQ(r.first_end_moved, c.first_moved) << c.name;
    }
    // Clip_Line must agree on visibility. It gets a fresh copy, because the first call may have
    // cut s already.
    Segment again = c.in;
    EXPECT_EQ(Clip_Line(again.x1, again.y1, again.x2, again.y2, kWindow), c.visible) << c.name;
  }
}

TEST(ClipLine, RejectingSegmentsBeyondOneSideDropsCrossingsFoundWithinTheTolerance) {
  // Both ends lie just beyond the corner; the 0.1 tolerance still accepts the
  // corner as a crossing unless the segment is rejected first.
  Segment s{-0.03f, -0.03f, -0.01f, -0.01f};
  EXPECT_TRUE(Clip_Segment(s.x1, s.y1, s.x2, s.y2, kWindow).visible);
  // A second copy with the same ends; only the extra argument differs, and it makes the segment
  // invisible and leaves its ends alone.
  Segment t{-0.03f, -0.03f, -0.01f, -0.01f};
  EXPECT_FALSE(Clip_Segment(t.x1, t.y1, t.x2, t.y2, kWindow, true).visible);
  EXPECT_FLOAT_EQ(t.x1, -0.03f);
}

// A rectangle is cut to the part of it inside the window; one that covers
// the window or spans its width or height (a cell zoomed in) is visible too.
TEST(ClipRectangle, CutsTheRectangleToTheWindow) {
  // A rectangle that merely touches the window still counts as visible and shrinks to zero width:
  // 10 to 15 becomes 10 to 10.
  struct Case {
    const char* name;
    Segment in;
    bool visible;
    Segment out;
  } const cases[] = {
      {"inside", {2, 2, 8, 8}, true, {2, 2, 8, 8}},
      {"larger on all sides", {-5, -5, 15, 15}, true, {0, 0, 10, 10}},
      {"spans the width", {-5, 2, 15, 8}, true, {0, 2, 10, 8}},
      {"spans the height", {2, -5, 8, 15}, true, {2, 0, 8, 10}},
      {"spans the width, below the window", {-5, 12, 15, 18}, false, {}},
      {"wholly right of the window", {12, 2, 15, 8}, false, {}},
      {"touches the right side", {10, 2, 15, 8}, true, {10, 2, 10, 8}},
      {"top left corner out", {-5, -5, 5, 5}, true, {0, 0, 5, 5}},
      {"left side out", {-5, 2, 5, 8}, true, {0, 2, 5, 8}},
      {"bottom left out", {-5, 2, 5, 15}, true, {0, 2, 5, 10}},
      {"bottom out", {2, 2, 8, 15}, true, {2, 2, 8, 10}},
      {"bottom right out", {2, 2, 15, 15}, true, {2, 2, 10, 10}},
      {"right side out", {2, 2, 15, 8}, true, {2, 2, 10, 8}},
      {"top right out", {2, -5, 15, 8}, true, {2, 0, 10, 8}},
      {"top out", {2, -5, 8, 8}, true, {2, 0, 8, 8}},
  };
  for (const auto& c : cases) {
    Segment s = c.in;
    EXPECT_EQ(Clip_Rectangle(s.x1, s.y1, s.x2, s.y2, kWindow), c.visible) << c.name;
    const Segment want = c.visible ? c.out : c.in;
    // Exact comparison is enough here, since a cut replaces a coordinate by a window side and
    // nothing is interpolated.
    EXPECT_EQ(s.x1, want.x1) << c.name;
    EXPECT_EQ(s.y1, want.y1) << c.name;
    EXPECT_EQ(s.x2, want.x2) << c.name;
    EXPECT_EQ(s.y2, want.y2) << c.name;
  }
}

TEST(LocateCell, EdgesBelongToTheLowerCellAndOutsideGivesZeroPerAxis) {
  // Four x edges make three columns and three y edges two rows. Local x = 15 lies between 10 and
  // 30, hence column 2, while x = 10 still belongs to column 1; the outer edge at 0 counts as
  // column 1 too.
  const float xs[] = {0, 10, 30, 60}, ys[] = {0, 5, 10};
  GridFrame grid;
  grid.x_edge = xs;
  grid.y_edge = ys;
  // World X grows with local x but world Y falls as local y grows: 145, 192 is local 45, 8, which
  // is column 3, row 2. At Y = 201 the point is above the top, so only its row is 0.
  grid.left = 100;
  grid.top = 200;
  struct Case {
    DisplayMode mode;
    float x, y;
    int column, row;
  } const cases[] = {
      {DisplayMode::Local, 15, 7, 2, 2},    {DisplayMode::Local, 10, 5, 1, 1},
      {DisplayMode::Local, 0, 0, 1, 1},     {DisplayMode::Local, 60, 10, 3, 2},
      {DisplayMode::Local, -1, 7, 0, 2},    {DisplayMode::Local, 70, 7, 0, 2},
      {DisplayMode::Local, 15, 11, 2, 0},   {DisplayMode::RealWorld, 110, 195, 1, 1},
      {DisplayMode::RealWorld, 145, 192, 3, 2}, {DisplayMode::RealWorld, 145, 201, 3, 0},
  };
  for (const auto& c : cases) {
    const CellPosition p = Locate_Cell(grid, c.mode, c.x, c.y);
    EXPECT_EQ(p.column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(p.row, c.row) << c.x << "," << c.y;
  }
  // A grid turned by 90 degrees: local x runs along world Y.
  grid.cos_angle = 0;
  grid.sin_angle = 1;
  // The offset from the origin is 7, 15. After the turn, local x is 15 and local y is 7, the same
  // point as in the first case above.
  const CellPosition p = Locate_Cell(grid, DisplayMode::RealWorld, 107, 215);
  EXPECT_EQ(p.column, 2);
  EXPECT_EQ(p.row, 2);
}

TEST(GridFrame, AgreesWithTheCoreGeometryOnEveryCellCentre) {
  GridGeometry geometry;
  Dimension_Grid(geometry, 3, 2);
  // Index 0 is a filler, as sizes count from 1. The column edges are 0, 10, 30 and 70, the row
  // edges 0, 5 and 20.
  geometry.DELR = {0, 10, 20, 40};
  geometry.DELC = {0, 5, 15};
  GridPositionSettings position;
  position.LEFT = 1000;
  position.TOP = 2000;
  // The 0.5 is given only here and not stored in position, so the frame has to take the turn from
  // the geometry for the centres to agree.
  Compute_Grid_Coordinates(geometry, position.LEFT, position.TOP, 0.5f);
  const GridFrame frame = Grid_Frame(geometry, position);
  ASSERT_EQ(frame.ncol(), 3);
  ASSERT_EQ(frame.nrow(), 2);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) {
      float X, Y;
      Local_To_World(frame, geometry.X_CENTER[c], geometry.Y_CENTER[r], X, Y);
      // Floats near 2000 are about 0.0001 apart, so the tolerance leaves room for a few rounding
      // steps.
      EXPECT_NEAR(X, geometry.X_WORLD(c, r), 1e-3) << c << "," << r;
      EXPECT_NEAR(Y, geometry.Y_WORLD(c, r), 1e-3) << c << "," << r;
      const CellPosition p = Locate_Cell(frame, DisplayMode::RealWorld, X, Y);
      EXPECT_EQ(p.column, c);
      EXPECT_EQ(p.row, r);
    }
}

}  // namespace
}  // namespace aq
