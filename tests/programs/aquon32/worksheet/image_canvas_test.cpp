// The image canvas and the primitives that draw on it, read back pixel by
// pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QPainter>

#include "drawing_rig.h"

namespace aq::test {
namespace {

constexpr std::int32_t kWhite = 0xFFFFFF, kRed = 255, kBlue = 0xFF0000;

// A 100 x 100 pixel canvas showing world 0..100 in both directions.
struct Sheet : ::testing::Test {
  ImageCanvas canvas{100, 100};
  Sheet() { canvas.set_scale(0, 0, 100, 100); }
};

// Plain lines are drawn in batches, and a pixel set twice in a row is set
// once: the picture must be the one the calls give one by one, in their
// order, whatever lies between them (other colours, inverted strokes,
// boxes, overlay switches, reads of the screen). The reference draws each
// call at once with QPainter on its own pair of images.
TEST_F(Sheet, BatchedStrokesGiveThePictureOfTheCallsInTheirOrder) {
  QImage screen(100, 100, QImage::Format_RGB32), persistent(100, 100, QImage::Format_RGB32);
  screen.fill(Qt::white);
  persistent.fill(Qt::white);
  bool on = true;
  const auto each = [&](const std::function<void(QPainter&)>& paint) {
    for (QImage* image : {&screen, &persistent}) {
      if (image == &persistent && !on) continue;
      QPainter painter(image);
      paint(painter);
    }
  };
  const auto pen = [](std::int32_t colour) {
    QPen p(To_QColor(colour));
    p.setCosmetic(true);
    p.setWidth(1);
    p.setCapStyle(Qt::FlatCap);
    return p;
  };
  std::uint32_t seed = 86;
  const auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % std::uint32_t(n));
  };
  const std::int32_t colours[] = {kRed, kBlue, 0x00FF00};
  float x = 50, y = 50;
  for (int step = 0; step < 4000; ++step) {
    const int what = next(100);
    const std::int32_t colour = colours[next(3) == 0 ? next(3) : 0];
    const float x2 = std::clamp(x + float(next(13) - 6) + 0.5f, 0.5f, 99.5f);
    const float y2 = std::clamp(y + float(next(13) - 6) + 0.5f, 0.5f, 99.5f);
    if (what < 70) {
      // A piece of path: its start, the line, its end.
      const QPoint a = canvas.to_pixel(x, y), b = canvas.to_pixel(x2, y2);
      canvas.point(x, y, colour);
      canvas.line(x, y, x2, y2, colour);
      canvas.point(x2, y2, colour);
      each([&](QPainter& p) {
        p.setPen(pen(colour));
        p.drawPoint(a);
        if (a != b) p.drawLine(a, b);
        p.drawPoint(b);
      });
      x = x2;
      y = y2;
    } else if (what < 78) {
      canvas.set_draw_mode(DrawMode::Invert);
      canvas.line(x, y, x2, y2, 0);
      canvas.set_draw_mode(DrawMode::CopyPen);
      const QPoint a = canvas.to_pixel(x, y), b = canvas.to_pixel(x2, y2);
      if (a != b)
        each([&](QPainter& p) {
          p.setCompositionMode(QPainter::RasterOp_NotDestination);
          p.setPen(pen(0));
          p.drawLine(a, b);
        });
    } else if (what < 84) {
      canvas.box(x, y, x2, y2, colour);
      const QPoint a = canvas.to_pixel(x, y), b = canvas.to_pixel(x2, y2);
      each([&](QPainter& p) {
        p.fillRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                   To_QColor(colour));
      });
    } else if (what < 92) {
      on = !on;
      canvas.set_persistent(on);
    } else if (what < 95) {
      canvas.clear_overlay();
      screen = persistent.copy();
    } else {
      const QPoint a = canvas.to_pixel(x, y);
      ASSERT_EQ(QColor::fromRgb(canvas.screen().pixel(a)), QColor::fromRgb(screen.pixel(a))) << "step " << step;
    }
  }
  EXPECT_EQ(canvas.screen(), screen);
  EXPECT_EQ(canvas.persistent_image(), persistent);
}

TEST_F(Sheet, InvertingTwiceRestoresThePicture) {
  canvas.box(10, 10, 40, 40, kRed);
  const QImage before = canvas.screen().copy();
  canvas.set_draw_mode(DrawMode::Invert);
  for (int pass = 0; pass < 2; ++pass) {
    canvas.line(0, 0, 90, 70, 0);
    canvas.box(20, 20, 60, 30, 0);
    canvas.circle(50, 50, 20, 0);
    canvas.point(5, 95, 0);
    if (pass == 0) {
      EXPECT_NE(canvas.screen(), before);
    }
  }
  EXPECT_EQ(canvas.screen(), before);
  EXPECT_EQ(canvas.persistent_image(), before);
}

TEST_F(Sheet, OverlayStrokesVanishWithTheOverlayPersistentOnesOnlyWithAClear) {
  canvas.set_persistent(false);
  canvas.box(0, 0, 10, 10, kRed);
  EXPECT_EQ(canvas.screen_pixel(5, 5), kRed);
  EXPECT_EQ(canvas.persistent_image().pixel(5, 5), 0xFFFFFFFFu);
  canvas.clear_overlay();
  EXPECT_EQ(canvas.screen_pixel(5, 5), kWhite);

  canvas.set_persistent(true);
  canvas.box(0, 0, 10, 10, kBlue);
  canvas.clear_overlay();
  EXPECT_EQ(canvas.screen_pixel(5, 5), kBlue);
  canvas.clear();
  EXPECT_EQ(canvas.screen_pixel(5, 5), kWhite);
}

TEST_F(Sheet, WorldPointsMapToThePixelTheyLieIn) {
  // Left of or above the view a point lies in the pixel below it: -0.5 is in
  // pixel -1, not in pixel 0 as a cut towards zero would have it.
  const struct {
    float x, y;
    int px, py;
  } cases[] = {{0.5f, 0.5f, 0, 0}, {-0.5f, 10.2f, -1, 10}, {10.2f, -0.5f, 10, -1},
               {-1.0f, -1.5f, -1, -2}, {99.9f, 0, 99, 0}, {-2e9f, 3e9f, -1000000, 1000000}};
  for (const auto& c : cases) {
    const QPoint p = canvas.to_pixel(c.x, c.y);
    EXPECT_EQ(p.x(), c.px) << c.x;
    EXPECT_EQ(p.y(), c.py) << c.y;
  }
}

TEST_F(Sheet, AClearStartsBothImagesAgainInPlaceWithTheBaseMap) {
  QImage map(100, 100, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) map.setPixel(x, y, qRgb(0, 0, 255));
  canvas.set_background_picture(map);
  canvas.set_persistent(false);
  canvas.box(0, 0, 100, 100, kRed);
  const uchar* screen_bits = canvas.screen().constBits();
  const uchar* persistent_bits = canvas.persistent_image().constBits();
  for (int pass = 0; pass < 2; ++pass) {
    canvas.clear();
    // Redraws reuse the images they have.
    EXPECT_EQ(canvas.screen().constBits(), screen_bits);
    EXPECT_EQ(canvas.persistent_image().constBits(), persistent_bits);
    EXPECT_EQ(canvas.screen(), map);
    EXPECT_EQ(canvas.persistent_image(), map);
    canvas.box(0, 60, 10, 70, kRed);
  }
  // A copy held elsewhere keeps what it showed.
  const QImage held = canvas.screen();
  canvas.clear();
  EXPECT_EQ(held.pixel(5, 65), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.screen(), map);
}

// The same world points, drawn before and after a resize or a zoom, land
// where the new scale puts them.
TEST_F(Sheet, AResizeShowsTheSameWorldOnTheNewSize) {
  canvas.set_scale(0, 100, 100, 0);  // y upward, as in the real-world view
  canvas.box(10, 90, 20, 100, kRed);
  ASSERT_EQ(canvas.screen_pixel(15, 5), kRed);
  canvas.resize(200, 50);
  canvas.box(10, 90, 20, 100, kRed);
  EXPECT_EQ(canvas.screen_pixel(30, 3), kRed);
  EXPECT_EQ(canvas.screen_pixel(30, 6), kWhite);
  EXPECT_EQ(canvas.screen_pixel(19, 3), kWhite);
  // A zoom to x 0..50 and y 75..100: 4 pixels a unit across, 2 down.
  canvas.clear();
  canvas.set_scale(0, 100, 50, 75);
  canvas.box(10, 90, 20, 100, kRed);
  EXPECT_EQ(canvas.screen_pixel(60, 10), kRed);
  EXPECT_EQ(canvas.screen_pixel(60, 25), kWhite);
  EXPECT_EQ(canvas.screen_pixel(30, 10), kWhite);
}

TEST_F(Sheet, DrawLineSetsBothEndPointsAndCirclesKeepTheFillStyle) {
  Rig rig({0, 100}, {0, 100});
  WorksheetDrawing d = rig.on(canvas);
  // A bare canvas line leaves its last pixel to the next stroke, whichever
  // way it runs (axis-parallel lines take a shortcut of their own).
  struct Run {
    float x1, y1, x2, y2;
    int first_x, first_y, last_x, last_y;
  } const runs[] = {
      {10, 50, 20, 50, 10, 50, 20, 50}, {20, 52, 10, 52, 20, 52, 10, 52},
      {70, 10, 70, 20, 70, 10, 70, 20}, {72, 20, 72, 10, 72, 20, 72, 10},
      {30, 30, 40, 40, 30, 30, 40, 40},
  };
  for (const Run& r : runs) {
    canvas.line(r.x1, r.y1, r.x2, r.y2, kRed);
    EXPECT_EQ(canvas.screen_pixel(r.first_x, r.first_y), kRed) << r.x1 << "," << r.y1;
    EXPECT_EQ(canvas.screen_pixel(r.last_x, r.last_y), kWhite) << r.x2 << "," << r.y2;
  }
  EXPECT_EQ(canvas.screen_pixel(15, 52), kRed);
  EXPECT_EQ(canvas.screen_pixel(72, 15), kRed);
  Draw_Line(d, 10, 60, 20, 60, kRed, false, true);
  EXPECT_EQ(canvas.screen_pixel(10, 60), kRed);
  EXPECT_EQ(canvas.screen_pixel(20, 60), kRed);

  canvas.set_fill_color(kBlue);
  Draw_Circle(d, FillStyle::Solid, 50, 20, 8, false, kRed);
  EXPECT_EQ(canvas.screen_pixel(50, 20), kBlue);
  EXPECT_EQ(canvas.fill_style(), FillStyle::Transparent);
  Draw_Circle(d, FillStyle::Transparent, 80, 20, 8, false, kRed);
  EXPECT_EQ(canvas.screen_pixel(80, 20), kWhite);
}

TEST_F(Sheet, FillCellInTheRealWorldViewFillsTheTurnedCellOnScreenOnly) {
  // A 2 x 1 grid of 40-unit cells, turned by 90 degrees about (10, 90): local
  // x runs up the sheet, local y to the right.
  Rig rig({0, 40, 80}, {0, 40});
  rig.grid.left = 10;
  rig.grid.top = 90;
  rig.grid.cos_angle = 0;
  rig.grid.sin_angle = 1;
  rig.view.mode = DisplayMode::RealWorld;
  rig.view.X1 = 0;
  rig.view.Y1 = 100;  // top of the sheet
  rig.view.PixelSize = 1;
  canvas.set_scale(0, 100, 100, 0);
  QTemporaryDir dir;
  rig.plot.PlotFormat = "DXF";
  rig.plot.PlotFilePath = std::filesystem::path(dir.path().toStdString()) / "world.dxf";
  rig.plot.PlotFileOpen = -1;
  WorksheetDrawing d = rig.on(canvas);
  ASSERT_TRUE(Open_Plot_File(d));
  Fill_Cell(d, 2, 1, kRed);  // world X 10..50, Y 130..170: above the sheet
  Fill_Cell(d, 1, 1, kBlue); // world X 10..50, Y 90..130: pixel rows from -30 to 10
  EXPECT_TRUE(Close_Plot_File(d));
  EXPECT_EQ(canvas.screen_pixel(30, 5), kBlue);
  EXPECT_EQ(canvas.screen_pixel(30, 20), kWhite);
  EXPECT_EQ(canvas.screen_pixel(60, 5), kWhite);
  EXPECT_EQ(rig.plot.DxfColor, 170) << "the colour is still chosen";
  EXPECT_EQ(read_file(rig.plot.PlotFilePath), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

TEST_F(Sheet, FillCellInTheLocalViewClipsToTheDrawWindow) {
  Rig rig({0, 30, 60, 90}, {0, 50});
  rig.view.DrawWindow = {0, 0, 45, 50};
  WorksheetDrawing d = rig.on(canvas);
  Fill_Cell(d, 2, 1, kRed);
  Fill_Cell(d, 3, 1, kBlue);  // wholly outside
  EXPECT_EQ(canvas.screen_pixel(40, 25), kRed);
  EXPECT_EQ(canvas.screen_pixel(46, 25), kWhite);
  EXPECT_EQ(canvas.screen_pixel(70, 25), kWhite);
}

}  // namespace
}  // namespace aq::test
