#pragma once
// A canvas on offscreen images: the background picture, the persistent image
// and the screen (the persistent image with the overlay drawn over it). A
// window shows screen(); tests read its pixels.
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "aquon32/worksheet/canvas.h"

namespace aq {

QColor To_QColor(std::int32_t colour);

class ImageCanvas final : public Canvas {
 public:
  ImageCanvas(int width, int height, std::int32_t back_colour = 0xFFFFFF);
  ~ImageCanvas() override;
  ImageCanvas(const ImageCanvas&) = delete;
  ImageCanvas& operator=(const ImageCanvas&) = delete;

  // New size in pixels, showing the same world rectangle; both images are
  // cleared. A new canvas shows world 0..width by 0..height.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void set_back_color(std::int32_t colour) { back_colour_ = colour; }
  std::int32_t back_color() const { return back_colour_; }
  void set_background_picture(const QImage& picture) override { background_ = picture; }

  const QImage& persistent_image();
  const QImage& screen();
  // The pixel of the screen as an RGB value (red + 256 green + 65536 blue).
  std::int32_t screen_pixel(int px, int py);

  // World point to pixel (rounded down), as every primitive maps it.
  QPoint to_pixel(float x, float y) const;
  // The world point of a pixel position (a mouse event's).
  void to_world(double px, double py, float& x, float& y) const {
    x = static_cast<float>(left_ + px / kx_);
    y = static_cast<float>(top_ + py / ky_);
  }
  float current_x() const { return current_x_; }
  float current_y() const { return current_y_; }

  void set_scale(float left, float top, float right, float bottom) override;
  void set_draw_mode(DrawMode mode) override { mode_ = mode; }
  DrawMode draw_mode() const override { return mode_; }
  void set_line_style(LineStyle style) override { line_style_ = style; }
  LineStyle line_style() const override { return line_style_; }
  void set_line_width(int pixels) override { line_width_ = pixels < 1 ? 1 : pixels; }
  int line_width() const override { return line_width_; }
  void set_fill_style(FillStyle style) override { fill_style_ = style; }
  FillStyle fill_style() const override { return fill_style_; }
  void set_fill_color(std::int32_t colour) override { fill_colour_ = colour; }
  std::int32_t fill_color() const override { return fill_colour_; }
  void set_persistent(bool on) override { persistent_on_ = on; }
  bool persistent() const override { return persistent_on_; }

  void point(float x, float y, std::int32_t colour) override;
  void dot(float x, float y, int pixels, std::int32_t colour) override;
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
  void line_to(float x, float y, std::int32_t colour) override;
  void box(float x1, float y1, float x2, float y2, std::int32_t colour) override;
  void circle(float x, float y, float radius, std::int32_t colour) override;
  void arc(float x, float y, float radius, float start, float end, std::int32_t colour) override;
  void polygon_pixels(std::span<const QPoint> points, std::int32_t colour) override;
  void clear() override;
  void clear_overlay() override;

 private:
  // One pixel in the colour (or inverted), on the screen and, while
  // drawing is persistent, on the persistent image; nothing off the surface.
  void set_pixel(QPoint p, std::int32_t colour);
  // Runs paint(painter) on the screen and, while drawing is persistent, on
  // the persistent image, with the draw mode applied; the lines held back
  // are drawn first.
  template <class Paint>
  void paint(Paint&& paint);
  template <class Paint>
  void paint_now(Paint&& paint, bool persistent);
  void end_painting();
  QPen pen_for(std::int32_t colour) const;
  // Plain lines (copied, solid, one pixel wide) of one colour are held back
  // and drawn together: each QPainter call costs more than the few pixels
  // of a piece of path. Whatever else is drawn or read draws them first, so
  // the picture is the one the calls in their order give. A pixel of their
  // own colour may go on at once: the order of one colour does not matter.
  void hold_line(QPoint a, QPoint b, std::int32_t colour);
  void draw_held_lines();
  bool holds_lines_of(std::int32_t colour) const {
    return !held_lines_.empty() && held_colour_ == colour && held_persistent_ == persistent_on_;
  }
  QBrush brush_for_fill() const;

  int width_ = 0, height_ = 0;
  std::int32_t back_colour_;
  QImage background_, persistent_, screen_;
  std::unique_ptr<QPainter> persistent_painter_, screen_painter_;
  // The world rectangle shown, and pixels per world unit (signed).
  float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0, kx_ = 1, ky_ = 1;
  DrawMode mode_ = DrawMode::CopyPen;
  LineStyle line_style_ = LineStyle::Solid;
  int line_width_ = 1;
  FillStyle fill_style_ = FillStyle::Transparent;
  std::int32_t fill_colour_ = 0;
  bool persistent_on_ = true;
  float current_x_ = 0, current_y_ = 0;
  // The last points mapped: a piece of path maps each of its ends twice,
  // once for the line and once for the pixel at that end.
  mutable float mapped_x_[2] = {NAN, NAN}, mapped_y_[2] = {NAN, NAN};
  mutable QPoint mapped_[2];
  mutable int mapped_next_ = 0;
  // The pixels of both images while nothing else can share them: taken
  // again after every painter, clear or look from outside.
  QRgb* pixel_row(QImage& image, uchar*& bits, int y);
  // A pixel rectangle (already inside the images) in copy mode.
  void fill_pixels(const QRect& r, QRgb pixel);
  // The pixel set last, while nothing else changed the images: a path's
  // pieces set each joint twice.
  QPoint last_pixel_{-1, -1};
  std::int32_t last_pixel_colour_ = 0;
  bool last_pixel_persistent_ = false;
  uchar* screen_bits_ = nullptr;
  uchar* persistent_bits_ = nullptr;
  std::vector<QLine> held_lines_;
  std::int32_t held_colour_ = 0;
  bool held_persistent_ = true;
};

}  // namespace aq
