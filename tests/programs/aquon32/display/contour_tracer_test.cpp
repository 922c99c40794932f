#include "aquon32/display/contour_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace aq {
namespace {

struct Point {
  float x, y;
};
struct Piece {
  std::vector<Point> points;
  bool higher_on_left;
};

// A field of square cells of 100 units: centre of column c at 100 c - 50.
struct Field {
  std::vector<float> xc, yc;
  ContourField f;
  Field(std::vector<std::vector<float>> rows) {
    const int nrow = static_cast<int>(rows.size()), ncol = static_cast<int>(rows[0].size());
    for (int i = 0; i <= ncol + 1; ++i) xc.push_back(i == 0 ? 0.0f : 100.0f * static_cast<float>(i) - 50);
    for (int i = 0; i <= nrow + 1; ++i) yc.push_back(i == 0 ? 0.0f : 100.0f * static_cast<float>(i) - 50);
    f.dimension(ncol, nrow);
    f.x_center = xc;
    f.y_center = yc;
    f.HNOFLO = -999;
    f.HDRY = 1E+30f;
    for (int r = 1; r <= nrow; ++r)
      for (int c = 1; c <= ncol; ++c) f.at(r, c) = rows[std::size_t(r - 1)][std::size_t(c - 1)];
  }
  std::vector<Piece> trace(float level) {
    std::vector<Piece> pieces;
    ContourTracer tracer;
    tracer.Trace_Contour_Level(f, level, [&](const ContourPiece& p) {
      Piece piece{{}, p.higher_on_left};
      for (std::size_t i = 0; i < p.x.size(); ++i) piece.points.push_back({p.x[i], p.y[i]});
      pieces.push_back(piece);
    });
    return pieces;
  }
};

void expect_points(const Piece& piece, const std::vector<Point>& expected) {
  ASSERT_EQ(piece.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(piece.points[i].x, expected[i].x) << "point " << i;
    EXPECT_FLOAT_EQ(piece.points[i].y, expected[i].y) << "point " << i;
  }
}

TEST(ContourTracer, ACornerLineRunsBetweenTheMidpointsOfTheTwoCrossedEdges) {
  Field g({{0, 10}, {10, 20}});
  const auto pieces = g.trace(5);
  ASSERT_EQ(pieces.size(), 1u);
  // From the edge between (1,1) and (1,2) to the one between (1,1) and (2,1).
  expect_points(pieces[0], {{100, 50}, {50, 100}});
}

TEST(ContourTracer, APeakIsOneClosedLineInTheEdgeOrderOfTheSearch) {
  Field g({{0, 0, 0}, {0, 10, 0}, {0, 0, 0}});
  const auto pieces = g.trace(5);
  ASSERT_EQ(pieces.size(), 1u);
  // Start on the edge below node (1,2), then the edge right of (2,1), the
  // edge below (2,2), the edge right of (2,2), and back to the start.
  expect_points(pieces[0], {{150, 100}, {100, 150}, {150, 200}, {200, 150}, {150, 100}});
}

TEST(ContourTracer, AnOpenLineFromAnInnerEdgeIsTwoPiecesRunningApartFromOnePoint) {
  // Values rise to the right; the level crosses the middle row's first edge
  // only after the top row's, so tracing starts on the border. Shift the
  // level between the columns of a five-row ramp whose top and bottom rows
  // stay below the level: the first start edge is inside.
  Field g({{0, 0, 0}, {0, 10, 20}, {0, 10, 20}, {0, 10, 20}, {0, 0, 0}});
  const auto pieces = g.trace(15);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_FLOAT_EQ(pieces[0].points.front().x, pieces[1].points.front().x);
  EXPECT_FLOAT_EQ(pieces[0].points.front().y, pieces[1].points.front().y);
  // The two pieces run in opposite directions from their common start.
  const float d0 = pieces[0].points[1].y - pieces[0].points[0].y;
  const float d1 = pieces[1].points[1].y - pieces[1].points[0].y;
  EXPECT_LT(d0 * d1, 0);
}

TEST(ContourTracer, AValueOnTheLevelCountsAboveForPositiveAndZeroLevelsAndBelowForNegative) {
  struct Case {
    float level, others;
    bool line;
  };
  const Case cases[] = {
      {5, 0, true},       // 5 counts above 5: the node stands out of the others
      {5, 10, false},     // above like the others
      {0, -1, true},      // the level 0: a 0 counts above
      {0, 1, false},
      {-5, -10, false},   // counts below -5 like the others
      {-5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " among " << c.others);
    Field g({{c.level, c.others}, {c.others, c.others}});
    EXPECT_EQ(g.trace(c.level).empty(), !c.line);
  }
}

TEST(ContourTracer, BlockedNodesEndLinesAtTheirEdgesAndStartNone) {
  // Values rise to the right in four rows; the level 15 runs down between
  // the first two columns. Blocking node (2, 1) cuts it: the part above
  // holds one point and is not drawn, the part below starts at row 3.
  const std::vector<std::vector<float>> ramp = {{10, 20, 30}, {10, 20, 30}, {10, 20, 30}, {10, 20, 30}};
  {
    Field open(ramp);
    const auto pieces = open.trace(15);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points.size(), 4u);
  }
  struct Case {
    const char* name;
    float value;
    bool inactive;
  };
  const Case cases[] = {
      {"no flow", -999, false}, {"dry", 1E+30f, false}, {"above 1E+25", 2E+25f, false}, {"inactive", 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field g(ramp);
    g.f.at(2, 1) = c.value;
    if (c.inactive) {
      g.f.inactive.assign(g.f.values.size(), 0);
      g.f.inactive[g.f.index(2, 1)] = 1;
    }
    const auto pieces = g.trace(15);
    ASSERT_EQ(pieces.size(), 1u);
    expect_points(pieces[0], {{100, 250}, {100, 350}});
  }
  // Without the option an inactive node takes part like any other.
  Field g(ramp);
  g.f.inactive.clear();
  EXPECT_EQ(g.trace(15)[0].points.size(), 4u);
}

TEST(ContourTracer, ALongLineKeepsEveryPoint) {
  // A ramp along the columns traced through 3000 rows: one piece of 3000
  // points, far more than a fixed table of points would hold.
  std::vector<std::vector<float>> rows(3000, std::vector<float>{0, 10});
  Field g(rows);
  const auto pieces = g.trace(5);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].points.size(), 3000u);
  EXPECT_FLOAT_EQ(pieces[0].points.back().y, 100.0f * 3000 - 50);
}

TEST(ContourTracer, HigherOnLeftSaysOnWhichSideOfTheTracedDirectionTheValuesRise) {
  // Rows of equal values; the line runs along the rows, from left to right.
  for (bool rising_down : {true, false}) {
    SCOPED_TRACE(rising_down);
    Field g(rising_down ? std::vector<std::vector<float>>{{0, 0, 0}, {10, 10, 10}}
                        : std::vector<std::vector<float>>{{10, 10, 10}, {0, 0, 0}});
    const auto pieces = g.trace(5);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_GT(pieces[0].points.back().x, pieces[0].points.front().x);
    // y grows downward: heading right, the rows below lie on the right as
    // the view shows it.
    EXPECT_EQ(pieces[0].higher_on_left, !rising_down);
  }
}

TEST(ContourLabels, LabelAngleTable) {
  struct Case {
    float x2, y2, angle;
  };
  const Case cases[] = {{1, 1, 45}, {-1, 1, 135}, {0, 1, 90}, {0, -1, 270}, {0, 0, 270}, {1, -1, -45}, {-1, -1, 225}};
  for (const Case& c : cases) EXPECT_NEAR(Get_Label_Angle(0, 0, c.x2, c.y2), c.angle, 1E-4) << c.x2 << "," << c.y2;
}

TEST(ContourLabels, LabelTextsByStyleAndDecimals) {
  struct Case {
    float level;
    int style, decimals;
    const char *prefix, *suffix, *text;
  };
  const Case cases[] = {
      {12.5f, 0, 2, "h=", "", "h=12.50"},
      {1234.5f, 1, 2, "", "", "1.23E+03"},
      {123, 1, 2, "", " m", "1.23E+02 m"},
      {12.4f, 0, 0, "", "", "12."},
      {-0.25f, 0, 1, "", "", "-0.3"},
      {0.005f, 1, 2, "", "", "5.00E-03"},
      {0.5f, 7, 2, "", "", "0.5"},
      {2.5f, 0, 1, "h, ", "", "h, 2.5"},  // only the number's commas become points
  };
  for (const Case& c : cases) {
    ContourLabelSettings s;
    s.LabelStyle = static_cast<std::int16_t>(c.style);
    s.Decimal = static_cast<std::int16_t>(c.decimals);
    s.LabelPrefix = c.prefix;
    s.LabelSuffix = c.suffix;
    EXPECT_EQ(Contour_Label_Text(c.level, s), c.text);
  }
}

std::vector<float> line_x(int n, float step) {
  std::vector<float> x;
  for (int i = 0; i <= n; ++i) x.push_back(static_cast<float>(i) * step);
  return x;
}

TEST(ContourLabels, TheFirstLabelStartsHalfASpacingInAndEachNextASpacingAfterThePreviousEnd) {
  const std::vector<float> x = line_x(100, 1), y(101, 0);
  const auto places = Place_Contour_Labels(x, y, 4, 20, 100);
  ASSERT_EQ(places.size(), 4u);
  const float starts[] = {10, 34, 58, 82};
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_NEAR(places[i].sx, starts[i], 1E-3);
    EXPECT_NEAR(places[i].ex, starts[i] + 4, 1E-3);
    EXPECT_EQ(places[i].start_segment, static_cast<int>(starts[i]) - 1);
  }
}

TEST(ContourLabels, APlaceWhoseChordBendsTenDegreesOrMoreMovesToTheNextVertex) {
  // Right, then down: the label half a spacing in would reach round the
  // corner, so it starts at the corner.
  const std::vector<float> x = {0, 10, 10}, y = {0, 0, 10};
  const auto places = Place_Contour_Labels(x, y, 4, 16, 100);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_NEAR(places[0].sx, 10, 1E-4);
  EXPECT_NEAR(places[0].sy, 0, 1E-4);
  EXPECT_EQ(places[0].start_segment, 1);
  EXPECT_NEAR(places[0].ey, 4, 1E-3);
  // A gentle bend keeps the place.
  const std::vector<float> gx = {0, 10, 20}, gy = {0, 0, 1};
  const auto kept = Place_Contour_Labels(gx, gy, 4, 16, 100);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NEAR(kept[0].sx, 8, 1E-4);
}

TEST(ContourLabels, APieceTooShortForALabelGetsNone) {
  const std::vector<float> x = {0, 3}, y = {0, 0};
  EXPECT_TRUE(Place_Contour_Labels(x, y, 4, 2, 100).empty());
}

TEST(ContourLabels, ManyLabelsOnOneLineAreAllPlaced) {
  // 1000 places, more than a fixed table of labels would hold.
  const std::vector<float> x = line_x(10000, 1), y(10001, 0);
  EXPECT_EQ(Place_Contour_Labels(x, y, 1, 9, 100).size(), 1000u);
}

TEST(ContourLabels, SegmentStatusMarksStartsEndsAndCoveredSegments) {
  std::vector<ContourLabelPlace> places(2);
  places[0].start_segment = 1;
  places[0].end_segment = 3;
  places[1].start_segment = 5;
  places[1].end_segment = 5;
  EXPECT_EQ(Label_Segment_Status(7, places), (std::vector<std::uint8_t>{0, 2, 1, 3, 0, 4, 0}));
}

}  // namespace
}  // namespace aq
