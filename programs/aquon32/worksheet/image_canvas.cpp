/*
 * Draws points, lines, boxes, circles, arcs and polygons given in world coordinates onto a screen
 * image and, while persistent_on_ is set, onto a second, persistent image as well. Coordinates go
 * through to_pixel with the scale of set_scale; then pixels are either written straight into image
 * memory or drawn by a QPainter kept open per image. Plain slanting lines are held back and drawn
 * in one batch, so other drawing first flushes them unless it has their colour. end_painting
 * flushes the batch and closes the painters, and must come before an image is read, replaced or
 * cleared.
 */
#include "aquon32/worksheet/image_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aq {
namespace {

// Rounds down rather than towards zero: with origin 10 and 2 pixels per unit, 9.8 gives -0.4 and
// so pixel -1, where a plain cast would give column 0. Results stay within one million either way,
// so later pixel sums cannot overflow, and NaN ends at the lower limit because the negated test
// catches it.
int to_pixel_axis(float world, float origin, float pixels_per_unit) {
  const double p = (static_cast<double>(world) - origin) * pixels_per_unit;
  if (!(p > -1.0e6)) return -1000000;
  if (p > 1.0e6) return 1000000;
  const int i = static_cast<int>(p);
  return i - (p < i);  // rounded down
}

// Colours carry red in the low byte, then green, then blue: 0x0000FF is pure red. QRgb has the
// opposite order.
QRgb rgb_of(std::int32_t colour) { return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

}  // namespace

QColor To_QColor(std::int32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

ImageCanvas::ImageCanvas(int width, int height, std::int32_t back_colour)
    : back_colour_(back_colour), right_(static_cast<float>(std::max(width, 1))),
      bottom_(static_cast<float>(std::max(height, 1))) {
  resize(width, height);
}

// The painters must end while the images they draw on still exist.
ImageCanvas::~ImageCanvas() { end_painting(); }

// Replaces only the persistent image; clear then sees that the sizes differ and allocates the
// screen image to match. What was drawn before is lost.
void ImageCanvas::resize(int width, int height) {
  end_painting();
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  persistent_ = QImage(width_, height_, QImage::Format_RGB32);
  set_scale(left_, top_, right_, bottom_);  // the same world rectangle on the new size
  clear();
}

// The pointer from bits() is kept across calls, since bits() checks for sharing each time and
// detaches a shared image. It must be dropped whenever the image may have been copied or replaced.
QRgb* ImageCanvas::pixel_row(QImage& image, uchar*& bits, int y) {
  if (!bits) bits = image.bits();
  return reinterpret_cast<QRgb*>(bits + qsizetype(y) * image.bytesPerLine());
}

// The rectangle must already be clipped to the image, as nothing is checked here. The remembered
// pixel is forgotten because the fill may have covered it.
void ImageCanvas::fill_pixels(const QRect& r, QRgb pixel) {
  last_pixel_ = {-1, -1};
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::fill_n(pixel_row(screen_, screen_bits_, y) + r.left(), r.width(), pixel);
    if (persistent_on_) std::fill_n(pixel_row(persistent_, persistent_bits_, y) + r.left(), r.width(), pixel);
  }
}

void ImageCanvas::end_painting() {
  // Comes first, since flushing may itself open painters, which the resets below then close.
  draw_held_lines();
  screen_bits_ = persistent_bits_ = nullptr;
  last_pixel_ = {-1, -1};
  persistent_painter_.reset();
  screen_painter_.reset();
}

const QImage& ImageCanvas::persistent_image() {
  end_painting();
  return persistent_;
}

const QImage& ImageCanvas::screen() {
  end_painting();
  return screen_;
}

// Returns the colour in the same byte order the drawing methods take. Each call ends the painting,
// so reading between strokes makes painters open anew.
std::int32_t ImageCanvas::screen_pixel(int px, int py) {
  const QRgb p = screen().pixel(px, py);
  return qRed(p) + 256 * qGreen(p) + 65536 * qBlue(p);
}

void ImageCanvas::set_scale(float left, float top, float right, float bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  kx_ = right != left ? width_ / (right - left) : 1.0f;
  ky_ = bottom != top ? height_ / (bottom - top) : 1.0f;
  // NaN equals nothing, so points remembered under the old scale can no longer match in to_pixel.
  mapped_x_[0] = mapped_x_[1] = mapped_y_[0] = mapped_y_[1] = NAN;
}

// Remembers the last two points, enough for both ends of a line: in a polyline the start of a
// stroke is found as the end of the one before.
QPoint ImageCanvas::to_pixel(float x, float y) const {
  for (int n = 0; n < 2; ++n)
    if (mapped_x_[n] == x && mapped_y_[n] == y) return mapped_[n];
  const QPoint p{to_pixel_axis(x, left_, kx_), to_pixel_axis(y, top_, ky_)};
  mapped_x_[mapped_next_] = x;
  mapped_y_[mapped_next_] = y;
  mapped_[mapped_next_] = p;
  mapped_next_ ^= 1;
  return p;
}

template <class Paint>
void ImageCanvas::paint_now(Paint&& paint, bool persistent) {
  screen_bits_ = persistent_bits_ = nullptr;
  last_pixel_ = {-1, -1};
  const auto composition =
      mode_ == DrawMode::Invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver;
  auto run = [&](std::unique_ptr<QPainter>& painter, QImage& image) {
    if (!painter) painter = std::make_unique<QPainter>(&image);
    if (painter->compositionMode() != composition) painter->setCompositionMode(composition);
    paint(*painter);
  };
  run(screen_painter_, screen_);
  if (persistent) run(persistent_painter_, persistent_);
}

template <class Paint>
void ImageCanvas::paint(Paint&& paint) {
  draw_held_lines();
  paint_now(paint, persistent_on_);
}

// The batch shares one colour and one choice of images; a line that does not fit flushes it and
// starts a new one.
void ImageCanvas::hold_line(QPoint a, QPoint b, std::int32_t colour) {
  if (!holds_lines_of(colour)) {
    draw_held_lines();
    held_colour_ = colour;
    held_persistent_ = persistent_on_;
  }
  held_lines_.emplace_back(a, b);
}

void ImageCanvas::draw_held_lines() {
  if (held_lines_.empty()) return;
  // The mode, style and width may have changed since the lines were held, so those they were held
  // under are set for the drawing and the current ones put back afterwards.
  const DrawMode mode = mode_;
  const LineStyle style = line_style_;
  const int width = line_width_;
  mode_ = DrawMode::CopyPen;
  line_style_ = LineStyle::Solid;
  line_width_ = 1;
  const QPen pen = pen_for(held_colour_);
  // Calls paint_now, not paint: paint would flush the held lines again, and they are not cleared
  // yet, so it would recurse without end.
  paint_now(
      [&](QPainter& painter) {
        painter.setPen(pen);
        painter.drawLines(held_lines_.data(), static_cast<int>(held_lines_.size()));
      },
      held_persistent_);
  held_lines_.clear();
  mode_ = mode;
  line_style_ = style;
  line_width_ = width;
}

QPen ImageCanvas::pen_for(std::int32_t colour) const {
  QPen pen(To_QColor(colour));
  pen.setCosmetic(true);
  pen.setWidth(line_width_);
  pen.setCapStyle(Qt::FlatCap);  // a stroke leaves its last pixel to the next one
  pen.setJoinStyle(Qt::MiterJoin);
  switch (line_style_) {
    case LineStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case LineStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case LineStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case LineStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

QBrush ImageCanvas::brush_for_fill() const {
  const QColor c = To_QColor(fill_colour_);
  switch (fill_style_) {
    case FillStyle::Solid: return QBrush(c, Qt::SolidPattern);
    case FillStyle::HorizontalLines: return QBrush(c, Qt::HorPattern);
    case FillStyle::VerticalLines: return QBrush(c, Qt::VerPattern);
    case FillStyle::UpwardDiagonal: return QBrush(c, Qt::BDiagPattern);
    case FillStyle::DownwardDiagonal: return QBrush(c, Qt::FDiagPattern);
    case FillStyle::Cross: return QBrush(c, Qt::CrossPattern);
    case FillStyle::DiagonalCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(Qt::NoBrush);
  }
}

void ImageCanvas::set_pixel(QPoint p, std::int32_t colour) {
  if (p.x() < 0 || p.x() >= width_ || p.y() < 0 || p.y() >= height_) return;
  if (mode_ == DrawMode::CopyPen) {
    if (p == last_pixel_ && colour == last_pixel_colour_ && persistent_on_ == last_pixel_persistent_) return;
    if (!holds_lines_of(colour)) draw_held_lines();
    const QRgb pixel = rgb_of(colour);
    pixel_row(screen_, screen_bits_, p.y())[p.x()] = pixel;
    if (persistent_on_) pixel_row(persistent_, persistent_bits_, p.y())[p.x()] = pixel;
    last_pixel_ = p;
    last_pixel_colour_ = colour;
    last_pixel_persistent_ = persistent_on_;
    return;
  }
  // Inverting ignores the colour.
  draw_held_lines();
  last_pixel_ = {-1, -1};
  // Flips the three colour bytes and leaves the top byte alone; inverting a pixel twice restores
  // it.
  auto invert = [&](QImage& image) {
    QRgb* px = reinterpret_cast<QRgb*>(image.bits() + p.y() * image.bytesPerLine()) + p.x();
    *px ^= 0x00FFFFFF;
  };
  invert(screen_);
  if (persistent_on_) invert(persistent_);
}

void ImageCanvas::point(float x, float y, std::int32_t colour) {
  set_pixel(to_pixel(x, y), colour);
  current_x_ = x;
  current_y_ = y;
}

// For 4 pixels the middle is 1.5 and the squared radius 4: a corner lies at 4.5 and is left out,
// its neighbour at 2.5 is set, giving 12 pixels at offsets -1 to 2 from the centre.
void ImageCanvas::dot(float x, float y, int pixels, std::int32_t colour) {
  const int n = std::max(pixels, 1);
  const QPoint centre = to_pixel(x, y);
  // Pixel centres within the radius of the dot's middle (between pixels
  // for an even diameter).
  const double middle = (n - 1) / 2.0, radius_squared = n * n / 4.0;
  const int first = -(n - 1) / 2;
  for (int dy = 0; dy < n; ++dy)
    for (int dx = 0; dx < n; ++dx) {
      const double ex = dx - middle, ey = dy - middle;
      if (ex * ex + ey * ey <= radius_squared) set_pixel(centre + QPoint(first + dx, first + dy), colour);
    }
  current_x_ = x;
  current_y_ = y;
}

void ImageCanvas::line(float x1, float y1, float x2, float y2, std::int32_t colour) {
  const QPoint a = to_pixel(x1, y1), b = to_pixel(x2, y2);
  const bool plain = mode_ == DrawMode::CopyPen && line_width_ == 1 && line_style_ == LineStyle::Solid;
  if (plain && a != b && (a.x() == b.x() || a.y() == b.y())) {
    // Grid lines run along the axes: write them directly, without the last
    // pixel, as the pen would.
    QPoint last = b;
    // Steps back one pixel towards the start: from x 2 to 6 the pixels 2 to 5 are written, from 6
    // to 2 the pixels 6 to 3.
    if (a.x() == b.x()) last.ry() += b.y() > a.y() ? -1 : 1;
    else last.rx() += b.x() > a.x() ? -1 : 1;
    const int left = std::max(std::min(a.x(), last.x()), 0), right = std::min(std::max(a.x(), last.x()), width_ - 1);
    const int top = std::max(std::min(a.y(), last.y()), 0), bottom = std::min(std::max(a.y(), last.y()), height_ - 1);
    // Clipping leaves an empty range for a line wholly outside: x from -5 to -2 gives left 0 and
    // right -2.
    if (left <= right && top <= bottom) {
      const QRect run(QPoint(left, top), QPoint(right, bottom));
      if (!holds_lines_of(colour)) draw_held_lines();
      fill_pixels(run, rgb_of(colour));
    }
    current_x_ = x2;
    current_y_ = y2;
    return;
  }
  if (a != b) {
    if (plain) {
      hold_line(a, b, colour);
    } else {
      const QPen pen = pen_for(colour);
      paint([&](QPainter& painter) {
        painter.setPen(pen);
        painter.drawLine(a, b);
      });
    }
  }
  current_x_ = x2;
  current_y_ = y2;
}

void ImageCanvas::line_to(float x, float y, std::int32_t colour) { line(current_x_, current_y_, x, y, colour); }

// The corners may come in any order and both corner pixels belong to the box, so boxes with a
// common edge overlap there and, in CopyPen mode, the later one shows.
void ImageCanvas::box(float x1, float y1, float x2, float y2, std::int32_t colour) {
  const QPoint a = to_pixel(x1, y1), b = to_pixel(x2, y2);
  const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
  if (mode_ == DrawMode::CopyPen) {
    // Cells are filled by the hundred thousand: write the pixels directly.
    const QRect visible = r.intersected(QRect(0, 0, width_, height_));
    if (!visible.isEmpty()) {
      if (!holds_lines_of(colour)) draw_held_lines();
      fill_pixels(visible, rgb_of(colour));
    }
  } else {
    const QColor c = To_QColor(colour);
    paint([&](QPainter& painter) { painter.fillRect(r, c); });
  }
  current_x_ = x2;
  current_y_ = y2;
}

void ImageCanvas::circle(float x, float y, float radius, std::int32_t colour) {
  const QPoint c = to_pixel(x, y);
  // Only the horizontal scale counts, so the circle stays round when the axes differ; fabs allows
  // for a reversed axis.
  const int r = static_cast<int>(std::lround(std::min(std::fabs(radius * kx_), 1.0e6f)));
  const QPen pen = pen_for(colour);
  const QBrush brush = brush_for_fill();
  paint([&](QPainter& painter) {
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawEllipse(c, r, r);
    // The painter stays open after this call, so the brush is not left set for later drawing.
    painter.setBrush(Qt::NoBrush);
  });
  current_x_ = x;
  current_y_ = y;
}

// Angles are radians, turned into the sixteenths of a degree that drawArc takes, counter-clockwise
// from three o'clock. An end before the start gains one full turn: from 3π/2 to π/2 the span is π,
// or 2880.
void ImageCanvas::arc(float x, float y, float radius, float start, float end, std::int32_t colour) {
  const QPoint c = to_pixel(x, y);
  const int r = static_cast<int>(std::lround(std::min(std::fabs(radius * kx_), 1.0e6f)));
  double span = static_cast<double>(end) - start;
  if (span < 0) span += 2 * std::numbers::pi;
  const int start16 = static_cast<int>(std::lround(start * 180.0 / std::numbers::pi * 16));
  const int span16 = static_cast<int>(std::lround(span * 180.0 / std::numbers::pi * 16));
  const QPen pen = pen_for(colour);
  paint([&](QPainter& painter) {
    painter.setPen(pen);
    painter.drawArc(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), start16, span16);
  });
  current_x_ = x;
  current_y_ = y;
}

// Takes pixels, not world coordinates, and ignores the line and fill settings; the current point
// that line_to starts from stays put.
void ImageCanvas::polygon_pixels(std::span<const QPoint> points, std::int32_t colour) {
  if (points.empty()) return;
  QPen pen(To_QColor(colour));
  pen.setCosmetic(true);
  pen.setWidth(1);
  const QBrush brush(To_QColor(colour));
  paint([&](QPainter& painter) {
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::WindingFill);
    painter.setBrush(Qt::NoBrush);
  });
}

void ImageCanvas::clear() {
  // The painters must be closed first, because an image takes only one active painter and the base
  // map below opens its own.
  end_painting();
  // Both images start again from the back colour and the base map, each in
  // place: a redraw allocates no image and copies none.
  if (screen_.size() != persistent_.size() || screen_.format() != persistent_.format())
    screen_ = QImage(persistent_.size(), persistent_.format());
  for (QImage* image : {&persistent_, &screen_}) {
    image->fill(To_QColor(back_colour_));
    if (!background_.isNull()) {
      QPainter painter(image);
      painter.drawImage(0, 0, background_);
    }
  }
  current_x_ = current_y_ = 0;
}

// Drops what was drawn on the screen image alone. Ending the painting first brings held lines into
// the persistent image, if they belong there, before it is copied.
void ImageCanvas::clear_overlay() {
  end_painting();
  screen_ = persistent_.copy();
}

}  // namespace aq
