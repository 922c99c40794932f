#pragma once
// The drawing surface of a view: a coordinate system set like a picture
// box's scale, a pen (draw mode, line style, width), a fill style and colour
// for closed figures, a current drawing position, and a persistent-drawing
// switch. Colours are RGB values red + 256 green + 65536 blue.
#include <cstdint>
#include <span>

#include <QPoint>

class QImage;

namespace aq {

enum class DrawMode : int { Invert = 6, CopyPen = 13 };

// Line styles of the pen.
enum class LineStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

// Fill styles of closed figures.
enum class FillStyle : int {
  Solid = 0,
  Transparent = 1,
  HorizontalLines = 2,
  VerticalLines = 3,
  UpwardDiagonal = 4,
  DownwardDiagonal = 5,
  Cross = 6,
  DiagonalCross = 7
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // World coordinates of the top-left and bottom-right corners of the
  // surface (top may be above or below bottom numerically).
  virtual void set_scale(float left, float top, float right, float bottom) = 0;

  virtual void set_draw_mode(DrawMode mode) = 0;
  virtual DrawMode draw_mode() const = 0;
  virtual void set_line_style(LineStyle style) = 0;
  virtual LineStyle line_style() const = 0;
  virtual void set_line_width(int pixels) = 0;
  virtual int line_width() const = 0;
  virtual void set_fill_style(FillStyle style) = 0;
  virtual FillStyle fill_style() const = 0;
  virtual void set_fill_color(std::int32_t colour) = 0;
  virtual std::int32_t fill_color() const = 0;

  // On: strokes go into the persistent image (and show); off: they show on
  // the overlay only, until the overlay is cleared.
  virtual void set_persistent(bool on) = 0;
  virtual bool persistent() const = 0;

  // Everything below is in world coordinates unless named pixels.
  virtual void point(float x, float y, std::int32_t colour) = 0;
  // A round dot of the diameter in pixels centred on the point, drawn as
  // point draws each of its pixels; the current position becomes (x, y).
  virtual void dot(float x, float y, int pixels, std::int32_t colour) = 0;
  // A line from (x1, y1) to (x2, y2) without its last pixel, as a pen that
  // moves on to the next stroke; the current position becomes (x2, y2).
  virtual void line(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
  // A line from the current position.
  virtual void line_to(float x, float y, std::int32_t colour) = 0;
  // A rectangle filled with the colour, both corners included.
  virtual void box(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
  // A circle outline in the colour, its inside as the fill style asks.
  virtual void circle(float x, float y, float radius, std::int32_t colour) = 0;
  // An arc counter-clockwise from start to end angle (radians, 0 to the right).
  virtual void arc(float x, float y, float radius, float start, float end, std::int32_t colour) = 0;
  // A polygon through pixel points, filled (winding rule) and outlined in
  // the colour.
  virtual void polygon_pixels(std::span<const QPoint> points, std::int32_t colour) = 0;

  // The raster base map under everything (a null image: none); shows from
  // the next clear(). Surfaces without a background ignore it.
  virtual void set_background_picture(const QImage& picture) { (void)picture; }
  // Clears the persistent image down to the background picture and removes
  // the overlay.
  virtual void clear() = 0;
  // Removes the overlay: the persistent image shows again.
  virtual void clear_overlay() = 0;
};

// Sets the persistent-drawing switch and puts it back when the painter
// ends.
class PersistentSwitch {
 public:
  PersistentSwitch(Canvas& canvas, bool on) : canvas_(canvas), was_(canvas.persistent()) {
    canvas.set_persistent(on);
  }
  ~PersistentSwitch() { canvas_.set_persistent(was_); }
  PersistentSwitch(const PersistentSwitch&) = delete;
  PersistentSwitch& operator=(const PersistentSwitch&) = delete;

 private:
  Canvas& canvas_;
  bool was_;
};

}  // namespace aq
