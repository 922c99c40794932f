#include "aquon32/display/raster_map.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

#include "platform/scripted_ui.h"

namespace aq {
namespace {

GeoReferencePoint point(int px, int py, float x, float y) { return {px, py, x, y}; }

// Two points of a 200 x 160 picture at 2 pixels a unit, covering the world
// 0..100 x 0..80: (20, 140) is (10, 10) and (180, 20) is (90, 70).
const GeoReferencePoint kSouthWest = point(20, 140, 10, 10), kNorthEast = point(180, 20, 90, 70);
const GeoReferencePoint kNorthWest = point(20, 20, 10, 70), kSouthEast = point(180, 140, 90, 10);

TEST(Georeference, PointsInAnyCornerOrderGiveTheSameCornersScalesAndExtent) {
  const std::vector<std::pair<GeoReferencePoint, GeoReferencePoint>> cases = {
      {kSouthWest, kNorthEast}, {kNorthEast, kSouthWest}, {kNorthWest, kSouthEast}, {kSouthEast, kNorthWest}};
  for (const auto& [p1, p2] : cases) {
    const Georeference g = Georeference_Raster_Map(p1, p2, 200, 160);
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.L, point(20, 140, 10, 10));
    EXPECT_EQ(g.U, point(180, 20, 90, 70));
    EXPECT_FLOAT_EQ(g.sx, 2);
    EXPECT_FLOAT_EQ(g.sy, 2);
    EXPECT_FLOAT_EQ(g.MapXMin, 0);
    EXPECT_FLOAT_EQ(g.MapXMax, 100);
    EXPECT_FLOAT_EQ(g.MapYMin, 0);
    EXPECT_FLOAT_EQ(g.MapYMax, 80);
  }
}

TEST(Georeference, PointsOnOneVerticalOrHorizontalLineAreInvalid) {
  const std::vector<std::pair<const char*, GeoReferencePoint>> cases = {
      {"same real x", point(180, 20, 10, 70)},
      {"same real y", point(180, 20, 90, 10)},
      {"same pixel column", point(20, 20, 90, 70)},  // would give a scale of 0
      {"same pixel row", point(180, 140, 90, 70)},
  };
  for (const auto& [what, p2] : cases) EXPECT_FALSE(Georeference_Raster_Map(kSouthWest, p2, 200, 160).valid) << what;
}

// Turning about the centres, nearest pixel: one marked pixel below the
// centre of a 5 x 5 picture.
TEST(RotateRasterMap, TurnsCounterClockwiseOnTheScreenAndLeavesUnreachedPixels) {
  QImage source(5, 5, QImage::Format_RGB32);
  source.fill(Qt::white);
  source.setPixel(2, 3, qRgb(255, 0, 0));
  const std::vector<std::tuple<float, int, int>> cases = {
      {0.0f, 2, 3}, {1.5707964f, 3, 2}, {-1.5707964f, 1, 2}, {3.1415927f, 2, 1}};
  for (const auto& [angle, x, y] : cases) {
    QImage destination(5, 5, QImage::Format_RGB32);
    destination.fill(Qt::blue);
    ASSERT_TRUE(Rotate_Raster_Map(source, destination, angle));
    EXPECT_EQ(destination.pixel(x, y), qRgb(255, 0, 0)) << angle;
    EXPECT_EQ(destination.pixel(2, 2), qRgb(255, 255, 255)) << angle;
    // Only the square within reach of the centre is visited.
    EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 255)) << angle;
  }
}

TEST(RotateRasterMap, AnUnusablePictureGivesOneMessageAndNoTurning) {
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  QImage destination(50, 50, QImage::Format_RGB32);
  int steps = 0;
  RotationProgress progress;
  progress.step = [&](int) { ++steps; };
  EXPECT_FALSE(Rotate_Raster_Map(QImage(), destination, 0.5f, progress));
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("ERROR occured in subroutine Basmap_rotate with the following code: ", 0), 0u);
  EXPECT_EQ(steps, 0);
  platform::set_ui(nullptr);
}

// A 200 x 160 picture whose quarters differ, written as a bitmap; the model's
// grid is 5 x 4 cells of 20 units with its top-left corner at (0, 80), the
// view shows it whole at one pixel a unit.
struct RasterDraw : ::testing::Test {
  QTemporaryDir dir;
  GeoReferenceSettings geo;
  WorksheetView view;
  std::vector<float> x_edge{0, 20, 40, 60, 80, 100}, y_edge{0, 20, 40, 60, 80};
  GridPlacement grid;
  int begins = 0;
  RotationProgress progress;
  bool ready = false;
  QImage turned;

  static constexpr QRgb kNorthWest = 0xFFFFFF00, kNorthEast = 0xFF00FFFF, kSouthWest = 0xFFFF0000,
                        kSouthEast = 0xFF00FF00;

  void SetUp() override {
    QImage picture(200, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 200; ++x)
        picture.setPixel(x, y, y < 80 ? (x < 100 ? kNorthWest : kNorthEast) : (x < 100 ? kSouthWest : kSouthEast));
    const QString path = dir.filePath("map.bmp");
    ASSERT_TRUE(picture.save(path));
    geo.Basemap = path.toStdString();
    geo.basemap_visible = 1;
    geo.P1 = ::aq::kSouthWest;
    geo.P2 = ::aq::kNorthEast;
    view.X1 = view.Y1 = 0;
    view.X2 = view.WorldWidth = 100;
    view.Y2 = view.WorldHeight = 80;
    view.PixelSize = 1;
    grid.frame.x_edge = x_edge;
    grid.frame.y_edge = y_edge;
    grid.frame.top = 80;
    progress.begin = [this](int) { ++begins; };
  }
  QImage draw(float angle = 0) {
    RasterScene scene{geo, view, grid, angle};
    return Draw_Raster_Map(scene, ready, turned, progress);
  }
  void turn_grid(float degrees) {
    grid.rad = degrees * 3.14159265f / 180;
    grid.frame.cos_angle = std::cos(grid.rad);
    grid.frame.sin_angle = std::sin(grid.rad);
    // Turned about its top-left corner, the grid still lies on the map.
    grid.frame.left = 40;
    grid.frame.top = 30;
    x_edge = {0, 10, 20};
    y_edge = {0, 10, 20};
    grid.frame.x_edge = x_edge;
    grid.frame.y_edge = y_edge;
    view.X2 = view.WorldWidth = 20;
    view.Y2 = view.WorldHeight = 20;
    view.PixelSize = 0.2f;
  }
};

TEST_F(RasterDraw, LocalViewOfAnUnturnedGridCropsTheMapWithoutTurningIt) {
  const QImage b = draw();
  ASSERT_EQ(b.size(), QSize(100, 80));
  EXPECT_EQ(b.pixel(25, 20), kNorthWest);
  EXPECT_EQ(b.pixel(75, 20), kNorthEast);
  EXPECT_EQ(b.pixel(25, 60), kSouthWest);
  EXPECT_EQ(b.pixel(75, 60), kSouthEast);
  EXPECT_EQ(begins, 0);
  EXPECT_FALSE(ready);
}

TEST_F(RasterDraw, NoMapWhereItCannotOrMustNotBeShown) {
  grid.frame.left = 100;  // the view lies east of the map, sharing its edge
  EXPECT_TRUE(draw().isNull()) << "a map beside the drawn area";
  grid.frame.left = 0;
  geo.basemap_visible = -1;
  EXPECT_TRUE(draw().isNull()) << "only 1 shows the map";
  geo.basemap_visible = 1;
  geo.P2.RealX = geo.P1.RealX;
  EXPECT_TRUE(draw().isNull()) << "points sharing a real x";
  geo = GeoReferenceSettings{};
  geo.basemap_visible = 1;
  geo.Basemap = dir.filePath("missing.bmp").toStdString();
  EXPECT_TRUE(draw().isNull()) << "missing file";
}

// A grid or window reaching beyond the map shows the map where it lies; the
// rest stays empty (transparent), without shifting or stretching the map.
TEST_F(RasterDraw, AMapThatCoversPartOfTheDrawnAreaIsShownInItsPlace) {
  grid.frame.left = -50;  // the view spans x -50..50: the map's west half on the right
  QImage b = draw();
  ASSERT_EQ(b.size(), QSize(100, 80));
  EXPECT_EQ(qAlpha(b.pixel(25, 20)), 0) << "west of the map";
  EXPECT_EQ(b.pixel(52, 20), kNorthWest);
  EXPECT_EQ(b.pixel(97, 60), kSouthWest);

  grid.frame.left = 0;
  view.mode = DisplayMode::RealWorld;
  view.DrawWindow = {50, 40, 150, 120};  // beyond the north-east corner
  b = draw();
  ASSERT_EQ(b.size(), QSize(100, 80));
  EXPECT_EQ(b.pixel(25, 60), kNorthEast);
  EXPECT_EQ(qAlpha(b.pixel(75, 60)), 0) << "east of the map";
  EXPECT_EQ(qAlpha(b.pixel(25, 20)), 0) << "north of the map";
}

TEST_F(RasterDraw, RealWorldViewShowsTheMapNorthUpAndLeavesTheTurnedCopyAlone) {
  turn_grid(30);
  view.mode = DisplayMode::RealWorld;
  view.DrawWindow = {50, 40, 100, 80};  // the north-east quarter
  view.PixelSize = 1;
  view.WorldWidth = 50;
  view.WorldHeight = 40;
  const QImage b = draw(30);
  ASSERT_EQ(b.size(), QSize(50, 40));
  EXPECT_EQ(b.pixel(2, 2), kNorthEast);
  EXPECT_EQ(b.pixel(47, 37), kNorthEast);
  EXPECT_FALSE(ready);
  EXPECT_EQ(begins, 0);
}

TEST_F(RasterDraw, TurnedGridTurnsTheMapOnceAndLinesItUpWithTheGrid) {
  turn_grid(90);
  // Turned by 90 degrees about (40, 30), the grid covers x 40..60 and
  // y 30..50, on the four quarters of the map: its local x (to the right on
  // the screen) runs north, its local y (down the screen) east.
  const QImage first = draw(90);
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(ready);
  EXPECT_EQ(begins, 1);
  ASSERT_EQ(first.size(), QSize(100, 100));
  EXPECT_EQ(first.pixel(25, 25), kSouthWest);
  EXPECT_EQ(first.pixel(75, 25), kNorthWest);
  EXPECT_EQ(first.pixel(25, 75), kSouthEast);
  EXPECT_EQ(first.pixel(75, 75), kNorthEast);
  const QImage second = draw(90);
  EXPECT_EQ(begins, 1) << "a second redraw without change does not turn the map again";
  EXPECT_EQ(second, first);
}

TEST_F(RasterDraw, TheShownExtentNeedsAnExistingVisibleGeoreferencedPicture) {
  const auto extent = Shown_Base_Map_Extent(geo);
  ASSERT_TRUE(extent);
  EXPECT_FLOAT_EQ(extent->xmin, 0);
  EXPECT_FLOAT_EQ(extent->xmax, 100);
  EXPECT_FLOAT_EQ(extent->ymin, 0);
  EXPECT_FLOAT_EQ(extent->ymax, 80);
  geo.basemap_visible = 0;
  EXPECT_FALSE(Shown_Base_Map_Extent(geo));
  geo.basemap_visible = 1;
  geo.P2.PixelX = geo.P1.PixelX;
  EXPECT_FALSE(Shown_Base_Map_Extent(geo));
}

}  // namespace
}  // namespace aq
