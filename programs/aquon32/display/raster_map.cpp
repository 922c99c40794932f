/*
 * Finds which pixels of a georeferenced map picture belong to a worksheet view and stretches them
 * to the view's size. Two reference points give the scale and the world extent; with them the
 * view's edges become picture columns and rows, and that rectangle is cut out. For a rotated grid
 * the map is first turned until the grid stands upright; the caller keeps that copy, and later
 * redraws cut from it. Drawing coordinates that do not fit 16 bits end the work with a null image.
 */
#include "aquon32/display/raster_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QImageReader>
#include <QPainter>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "platform/ui.h"

namespace aq {
namespace {

// A pixel coordinate or count: rounded, halves to even; empty beyond the 16
// bits that picture coordinates have, which ends the drawing.
std::optional<int> pixel(double value) {
  // NaN compares false with both limits below and would reach the cast to int, which is undefined
  // for it, so it is refused first.
  if (!std::isfinite(value)) return std::nullopt;
  const double r = round_half_even(value);
  if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<int>(r);
}

// The left and right edges of a clip start at column 0 at the least.
int from_zero(int x) { return x < 1 ? 0 : x; }

// The rectangle (left, top, width, height) of the picture stretched to
// width x height pixels. Parts of the rectangle beyond the picture stay
// transparent, so the worksheet's back colour shows there.
QImage stretched_clip(const QImage& picture, int left, int top, int width, int height, int to_width,
                      int to_height) {
  if (picture.isNull() || width <= 0 || height <= 0 || to_width <= 0 || to_height <= 0) return {};
  QImage clip(to_width, to_height, QImage::Format_ARGB32_Premultiplied);
  if (clip.isNull()) return {};
  clip.fill(Qt::transparent);
  const QRect source(left, top, width, height);
  const QRect inside = source.intersected(picture.rect());
  if (!inside.isEmpty()) {
    // Only the part inside the picture is drawn, at its place in the target.
    const double kx = double(to_width) / width, ky = double(to_height) / height;
    // With left = -10, width 100 and to_width 200, the picture's column 0 lands at column 20 of
    // the clip, so the map keeps its scale and place while columns 0 to 19 stay transparent.
    const QRectF target((inside.left() - left) * kx, (inside.top() - top) * ky, inside.width() * kx,
                        inside.height() * ky);
    QPainter painter(&clip);
    painter.drawImage(target, picture, QRectF(inside));
  }
  return clip;
}

}  // namespace

MapExtent Drawn_World_Area(const WorksheetView& v, const GridFrame& f) {
  if (v.mode == DisplayMode::RealWorld) {
    const ClipWindow& w = v.DrawWindow;
    return {std::min(w.XMin, w.XMax), std::max(w.XMin, w.XMax), std::min(w.YMin, w.YMax), std::max(w.YMin, w.YMax)};
  }
  // The local window's corners, turned with the grid.
  MapExtent e{1e30f, -1e30f, 1e30f, -1e30f};
  // Local y runs down from the grid's top, so it is subtracted. The result is the upright box
  // around the turned window and can be larger than it, so a map may meet the box without meeting
  // the window.
  for (const float lx : {v.X1, v.X2})
    for (const float ly : {v.Y1, v.Y2}) {
      float x = 0, y = 0;
      Rotate_Point(f.cos_angle, f.sin_angle, f.left, f.top, f.left + lx, f.top - ly, x, y);
      e.xmin = std::min(e.xmin, x);
      e.xmax = std::max(e.xmax, x);
      e.ymin = std::min(e.ymin, y);
      e.ymax = std::max(e.ymax, y);
    }
  return e;
}

Georeference Georeference_Raster_Map(const GeoReferencePoint& P1, const GeoReferencePoint& P2, int width,
                                     int height) {
  Georeference g;
  // Real and pixel coordinates are sorted separately, so the points may come in either order and
  // lie on either diagonal; the pairing holds because the picture is taken as north-up.
  g.L.RealX = std::min(P1.RealX, P2.RealX);
  g.U.RealX = std::max(P1.RealX, P2.RealX);
  g.L.RealY = std::min(P1.RealY, P2.RealY);
  g.U.RealY = std::max(P1.RealY, P2.RealY);
  g.L.PixelX = std::min(P1.PixelX, P2.PixelX);
  g.U.PixelX = std::max(P1.PixelX, P2.PixelX);
  // The southern corner lies lower in the picture.
  g.L.PixelY = std::max(P1.PixelY, P2.PixelY);
  g.U.PixelY = std::min(P1.PixelY, P2.PixelY);
  const float dx = std::fabs(g.U.RealX - g.L.RealX), dy = std::fabs(g.U.RealY - g.L.RealY);
  // Returning here keeps valid false and avoids the division by zero below.
  if (dx == 0 || dy == 0) return g;
  const float sx = static_cast<float>(std::abs(g.U.PixelX - g.L.PixelX)) / dx;
  const float sy = static_cast<float>(std::abs(g.L.PixelY - g.U.PixelY)) / dy;
  // Points in one pixel column or row would give a scale of 0.
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return g;
  g.sx = sx;
  g.sy = sy;
  // The extent is carried from the reference corners to the picture's edges. With L at column 100,
  // RealX 1000 and sx = 2, the left edge lies 50 units further west, at 950. Rows count down, so
  // the strip south of L is height - L.PixelY pixels high.
  g.MapXMin = g.L.RealX - static_cast<float>(g.L.PixelX) / sx;
  g.MapXMax = g.U.RealX + static_cast<float>(width - g.U.PixelX) / sx;
  g.MapYMin = g.L.RealY - static_cast<float>(height - g.L.PixelY) / sy;
  g.MapYMax = g.U.RealY + static_cast<float>(g.U.PixelY) / sy;
  g.valid = true;
  return g;
}

QSize Raster_Picture_Size(const std::filesystem::path& path) {
  QImageReader reader(QString::fromStdString(path.string()));
  const QSize size = reader.size();
  return size.isValid() ? size : QSize();
}

QImage Load_Raster_Picture(const std::filesystem::path& path) {
  QImageReader reader(QString::fromStdString(path.string()));
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_RGB32);
}

std::string Raster_Map_Filter() {
  std::string patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns += (patterns.empty() ? "*." : ";*.") + format.toLower().toStdString();
  return "Pictures (" + patterns + ")|" + patterns +
         "|Windows Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|All Files (*.*)|*.*";
}

std::optional<MapExtent> Shown_Base_Map_Extent(const GeoReferenceSettings& geo) {
  if (geo.basemap_visible == 0 || geo.Basemap.empty() || !File_Exists(geo.Basemap)) return std::nullopt;
  const QSize size = Raster_Picture_Size(geo.Basemap);
  if (!size.isValid()) return std::nullopt;
  const Georeference g = Georeference_Raster_Map(geo.P1, geo.P2, size.width(), size.height());
  if (!g.valid) return std::nullopt;
  return g.extent();
}

bool Rotate_Raster_Map(const QImage& source, QImage& destination, float angle, const RotationProgress& progress) {
  // The copying below addresses both pictures as rows of 32-bit QRgb, so other formats cannot be
  // accepted. This exit comes before progress.begin, so begin and end stay paired.
  if (source.isNull() || destination.isNull() || source.format() != QImage::Format_RGB32 ||
      destination.format() != QImage::Format_RGB32) {
    // One message for the whole turning, not one a pixel.
    platform::Message m;
    m.text = "ERROR occured in subroutine Basmap_rotate with the following code: Invalid picture L2";
    m.icon = platform::Icon::Critical;
    m.title = kProgramTitle;
    platform::ui().message_box(m);
    return false;
  }
  const int ws = source.width(), hs = source.height(), wd = destination.width(), hd = destination.height();
  const int cxs = ws / 2, cys = hs / 2, cxd = wd / 2, cyd = hd / 2;
  // The longer half side sets the range of both loops, because each pass also writes points a
  // quarter turn away; copy drops those beyond the shorter side.
  const int reach = std::max(cxd, cyd) - 1;
  const double pi = 4 * std::atan(1.0);
  const uchar* sbits = source.constBits();
  const qsizetype sstride = source.bytesPerLine();
  uchar* dbits = destination.bits();
  const qsizetype dstride = destination.bytesPerLine();
  auto copy = [&](int sx, int sy, int dx, int dy) {
    if (sx < 0 || sy < 0 || sx >= ws || sy >= hs || dx < 0 || dy < 0 || dx >= wd || dy >= hd) return;
    reinterpret_cast<QRgb*>(dbits + dy * dstride)[dx] = reinterpret_cast<const QRgb*>(sbits + sy * sstride)[sx];
  };
  if (progress.begin) progress.begin(reach);
  for (int i = 0; i <= reach; ++i) {
    if (progress.step) progress.step(i);
    for (int j = 0; j <= reach; ++j) {
      // At the centre j / i would be 0 / 0 and the angle NaN.
      const float theta = i == 0 ? static_cast<float>(pi / 2) : static_cast<float>(std::atan(double(j) / i));
      // The radius is rounded before it is turned.
      const double r = round_half_even(std::sqrt(double(i) * i + double(j) * j));
      const int dx = static_cast<int>(round_half_even(r * std::cos(double(theta) + angle)));
      const int dy = static_cast<int>(round_half_even(r * std::sin(double(theta) + angle)));
      // One source offset serves four destination points a quarter turn apart, so only one
      // quadrant needs the trigonometry. With angle = pi / 2, point (3, 4) has radius 5 and source
      // offset (-4, 3); (-3, -4) then takes (4, -3), (4, -3) takes (3, 4) and (-4, 3) takes (-3,
      // -4).
      copy(cxs + dx, cys + dy, cxd + i, cyd + j);
      copy(cxs - dx, cys - dy, cxd - i, cyd - j);
      copy(cxs + dy, cys - dx, cxd + j, cyd - i);
      copy(cxs - dy, cys + dx, cxd - j, cyd + i);
    }
  }
  if (progress.end) progress.end();
  return true;
}

// Works in four stages: the upright box around the turned grid is cut from the map, brought to
// equal scale in x and y, turned back by the grid's angle, and the grid's own rectangle is cut out
// of the result.
QImage Prepare_Raster_Rotation(const QImage& map, const Georeference& g, const GridPlacement& grid, int out_width,
                               int out_height, const RotationProgress& progress) {
  const GridFrame& f = grid.frame;
  if (map.isNull() || f.ncol() < 1 || f.nrow() < 1) return {};
  const float gw = f.x_edge.back(), gh = f.y_edge.back();
  const float left = f.left, top = f.top;
  // The turned grid's corners and centre, and their bounding box.
  const float corners[4][2] = {{left, top}, {left + gw, top}, {left + gw, top - gh}, {left, top - gh}};
  float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
  for (const auto& c : corners) {
    float x = 0, y = 0;
    Rotate_Point(f.cos_angle, f.sin_angle, left, top, c[0], c[1], x, y);
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  float cx = 0, cy = 0;
  Rotate_Point(f.cos_angle, f.sin_angle, left, top, left + gw / 2, top - gh / 2, cx, cy);

  // The box in map pixels, cut from the map and resampled to square world units.
  const auto X1 = pixel(g.L.PixelX + (xmin - g.L.RealX) * g.sx), X2 = pixel(g.L.PixelX + (xmax - g.L.RealX) * g.sx);
  // Rows grow southwards, so ymax gives the smaller row Y2, the top edge handed to stretched_clip.
  const auto Y1 = pixel(g.L.PixelY - (ymin - g.L.RealY) * g.sy), Y2 = pixel(g.L.PixelY - (ymax - g.L.RealY) * g.sy);
  if (!X1 || !X2 || !Y1 || !Y2) return {};
  // A grid reaching beyond the map keeps its place: the clip is not cut at
  // the picture's edge, its part outside stays empty.
  const int x1 = *X1, x2 = *X2;
  const int span_x = std::abs(x1 - x2), span_y = std::abs(*Y1 - *Y2);
  const float bw = xmax - xmin, bh = ymax - ymin;
  if (!(bw > 0) || !(bh > 0)) return {};
  double width = 0, height = 0;
  // The turning keeps shapes only if both axes have one scale. The axis with more pixels keeps its
  // count and the other follows the box: 400 x 100 pixels over 200 x 100 units become 400 x 200.
  if (span_x > span_y) {
    width = span_x;
    height = width * bh / bw;
  } else {
    height = span_y;
    width = height * bw / bh;
  }
  const auto w1 = pixel(width), h1 = pixel(height);
  if (!w1 || !h1) return {};
  const QImage square = stretched_clip(map, x1, *Y2, span_x, span_y, *w1, *h1);
  if (square.isNull()) return {};
  QImage pic1(square.size(), QImage::Format_RGB32);
  pic1.fill(Qt::white);
  {
    QPainter painter(&pic1);
    painter.drawImage(0, 0, square);
  }

  // The destination holds the turned box; what the turning leaves unwritten
  // keeps the window colour.
  const double W = pic1.width(), H = pic1.height();
  // The size of the box around the turned picture: 400 x 200 at 30 degrees needs 346.4 + 100 = 446
  // by 200 + 173.2 = 373.
  const auto w2 = pixel(std::fabs(W * std::cos(grid.rad)) + std::fabs(H * std::sin(grid.rad)));
  const auto h2 = pixel(std::fabs(W * std::sin(grid.rad)) + std::fabs(H * std::cos(grid.rad)));
  if (!w2 || !h2 || *w2 <= 0 || *h2 <= 0) return {};
  QImage pic2(*w2, *h2, QImage::Format_RGB32);
  pic2.fill(Qt::white);
  if (!Rotate_Raster_Map(pic1, pic2, -grid.rad, progress)) return {};

  // Where the grid lies in the turned picture.
  const float box[4][2] = {{xmin - cx, ymin - cy}, {xmin - cx, ymax - cy}, {xmax - cx, ymax - cy}, {xmax - cx, ymin - cy}};
  float pxmin = 1e30f, pxmax = -1e30f, pymin = 1e30f, pymax = -1e30f;
  const float c = std::cos(grid.rad), s = std::sin(grid.rad);
  for (const auto& b : box) {
    const float x = b[0] * c - b[1] * s, y = b[0] * s + b[1] * c;
    pxmin = std::min(pxmin, x);
    pxmax = std::max(pxmax, x);
    pymin = std::min(pymin, y);
    pymax = std::max(pymax, y);
  }
  const float rx = pxmax - pxmin, ry = pymax - pymin;
  if (!(rx > 0) || !(ry > 0)) return {};
  // With gw = 100, pxmin = -100, rx = 200 and 400 columns, the grid runs from 0.25 to 0.75 of the
  // width, columns 100 to 300.
  const auto cx1 = pixel(static_cast<float>((-gw / 2 - pxmin) / rx) * *w2);
  const auto cx2 = pixel(static_cast<float>((gw / 2 - pxmin) / rx) * *w2);
  const auto cy1 = pixel(static_cast<float>((pymax - gh / 2) / ry) * *h2);
  const auto cy2 = pixel(static_cast<float>((pymax + gh / 2) / ry) * *h2);
  if (!cx1 || !cx2 || !cy1 || !cy2) return {};
  const int l = from_zero(*cx1), r = from_zero(*cx2);
  // One less than the spans, as the grid's far edges lie on the last pixels.
  return stretched_clip(pic2, l, *cy1, std::abs(l - r) - 1, std::abs(*cy1 - *cy2) - 1, out_width, out_height);
}

QImage Draw_Raster_Map(const RasterScene& s, bool& ready, QImage& turned, const RotationProgress& progress) {
  const GeoReferenceSettings& geo = s.geo;
  if (geo.Basemap.empty() || !File_Exists(geo.Basemap) || geo.basemap_visible != 1) return {};
  const QImage map = Load_Raster_Picture(geo.Basemap);
  if (map.isNull() || map.width() > std::numeric_limits<std::int16_t>::max() ||
      map.height() > std::numeric_limits<std::int16_t>::max())
    return {};
  const Georeference g = Georeference_Raster_Map(geo.P1, geo.P2, map.width(), map.height());
  if (!g.valid) return {};
  const WorksheetView& v = s.view;
  // The map is shown wherever it meets the drawn area; what it leaves
  // uncovered keeps the worksheet's back colour.
  if (!Map_Meets_Area(g.extent(), Drawn_World_Area(v, s.grid.frame))) return {};
  if (!(v.PixelSize > 0)) return {};
  const auto to_w = pixel(v.WorldWidth / v.PixelSize), to_h = pixel(v.WorldHeight / v.PixelSize);
  if (!to_w || !to_h) return {};

  if (v.mode == DisplayMode::RealWorld) {
    const ClipWindow& w = v.DrawWindow;
    const auto X1 = pixel(g.L.PixelX + (w.XMin - g.L.RealX) * g.sx), X2 = pixel(g.L.PixelX + (w.XMax - g.L.RealX) * g.sx);
    const auto Y1 = pixel(g.L.PixelY - (w.YMin - g.L.RealY) * g.sy), Y2 = pixel(g.L.PixelY - (w.YMax - g.L.RealY) * g.sy);
    if (!X1 || !X2 || !Y1 || !Y2) return {};
    return stretched_clip(map, *X1, *Y2, std::abs(*X1 - *X2), std::abs(*Y1 - *Y2), *to_w, *to_h);
  }
  const GridFrame& f = s.grid.frame;
  if (s.angle == 0) {
    // MapXMin is column 0, so with sx = 2 and MapXMin = 950 a view edge at world x 1025 falls on
    // column 150. Local y runs down like the rows, so Y1 is the top here, unlike in the RealWorld
    // branch.
    const auto X1 = pixel((f.left + v.X1 - g.MapXMin) * g.sx), X2 = pixel((f.left + v.X2 - g.MapXMin) * g.sx);
    const auto Y1 = pixel((g.MapYMax - (f.top - v.Y1)) * g.sy), Y2 = pixel((g.MapYMax - (f.top - v.Y2)) * g.sy);
    if (!X1 || !X2 || !Y1 || !Y2) return {};
    return stretched_clip(map, *X1, *Y1, std::abs(*X1 - *X2), std::abs(*Y1 - *Y2), *to_w, *to_h);
  }
  // While ready is true the kept copy is used whatever has changed, so the caller must clear ready
  // when the map, its points or the grid change. A failed turning leaves ready false, and the next
  // redraw tries again.
  if (!ready) {
    turned = Prepare_Raster_Rotation(map, g, s.grid, *to_w, *to_h, progress);
    ready = !turned.isNull();
  }
  if (!ready || f.ncol() < 1 || f.nrow() < 1) return {};
  const float gw = f.x_edge.back(), gh = f.y_edge.back();
  // The whole grid in view needs no cut; the copy keeps the pixel size it was made with.
  if (v.X1 == 0 && v.Y1 == 0 && v.X2 == gw && v.Y2 == gh) return turned;
  const int W3 = turned.width(), H3 = turned.height();
  // The copy spans the grid, so view edges are fractions of its size: X1 = 250 of gw = 1000 in a
  // copy 800 wide is column 200.
  const auto X1 = pixel(static_cast<float>(v.X1 / gw) * W3), X2 = pixel(static_cast<float>(v.X2 / gw) * W3);
  const auto Y1 = pixel(static_cast<float>(v.Y1 / gh) * H3), Y2 = pixel(static_cast<float>(v.Y2 / gh) * H3);
  if (!X1 || !X2 || !Y1 || !Y2) return {};
  const int x1 = from_zero(*X1), x2 = from_zero(*X2);
  return stretched_clip(turned, x1, *Y1, std::abs(x1 - x2), std::abs(*Y1 - *Y2), *to_w, *to_h);
}

}  // namespace aq
