/*
 * Finds the axis limits of a time-series graph and paints it through a QPainter. Find_Curve_Limits
 * stores the time and value ranges in the CurveState, and Draw_Curve_Plot turns them into axes and
 * curve scales, so the limits must be set before drawing. Everything is laid out in plot units
 * with the origin where the axes meet, and PlotFrame converts to pixels at the last step.
 * Calculated points reach their borehole by slot number, observations by name.
 */
#include "aquon32/results/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

namespace {

// Also works from an inverted range (minimum 1e31, maximum -1e31), since the first point then sets
// both ends. A NaN loses both comparisons and leaves the limits as they are.
void widen(CurveState& s, float t, float v) {
  s.TimeMin = std::min(s.TimeMin, t);
  s.TimeMax = std::max(s.TimeMax, t);
  s.ValueMin = std::min(s.ValueMin, v);
  s.ValueMax = std::max(s.ValueMax, v);
}

const char* value_title(std::int16_t q) {
  switch (q) {
    case kCurveHead: return "Head";
    case kCurveDrawdown: return "Drawdown";
    case kCurveCompaction: return "Compaction";
    case kCurvePreconsolidation: return "Prec. Head";
    case kCurveSubsidence: return "subsidence";
    default: return "Conc.";
  }
}

std::string axis_number(double v) { return format_picture(v, "#.##E+##"); }

// Plot units to pixels: x from -350 at the left edge, y from 1300 at the top
// edge down to -150, one scale k (pixels per plot unit) for both.
PlotPixel plot_to_pixel(double x, double y, double k) { return {(x + 350) * k, (1300 - y) * k}; }

// The scale comes from the height alone, 1450 plot units to the full height, so a wider picture
// shows more units across. At 800 x 400 pixels k is about 0.276 and the origin lands near pixel
// (97, 359).
class PlotFrame {
 public:
  PlotFrame(QPainter& p, int width, int height) : p_(p), k_(double(height) / 1450.0) {
    (void)width;
  }
  QPointF at(double x, double y) const {
    const PlotPixel pixel = plot_to_pixel(x, y, k_);
    return {pixel.x, pixel.y};
  }
  void line(double x1, double y1, double x2, double y2) { p_.drawLine(at(x1, y1), at(x2, y2)); }
  // Text with its top-left corner at (x, y); w and h in plot units.
  double text_width(const QString& s) const { return QFontMetricsF(p_.font()).horizontalAdvance(s) / k_; }
  double text_height() const { return QFontMetricsF(p_.font()).height() / k_; }
  void text(double x, double y, const QString& s) {
    p_.drawText(at(x, y) + QPointF(0, QFontMetricsF(p_.font()).ascent()), s);
  }
  QPainter& painter() { return p_; }

 private:
  QPainter& p_;
  double k_;
};

void draw_axes(PlotFrame& f, float plot_width, CurveState& s, const CurveSettings& flags, std::int16_t quantity) {
  QPainter& p = f.painter();
  const double h = f.text_height();
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  // The axis line runs to plot_width - 250, but ticks and data end 100 units earlier, which leaves
  // room for the arrow head. An 800 x 400 picture has a plot_width of 2550, so the time range
  // covers 2200 units and ten ticks stand 220 apart.
  auto time_axis = [&](int ticks, const std::string& left, const std::string& right, bool grid) {
    f.line(0, 0, plot_width - 250, 0);
    f.line(plot_width - 250, 0, plot_width - 280, 25);
    f.line(plot_width - 250, 0, plot_width - 280, -25);
    const double step = (plot_width - 350) / ticks;
    for (int i = 0; i <= ticks; ++i) f.line(i * step, -25, i * step, 0);
    f.text(plot_width - 250 + 30, h / 2, "Time");
    const QString l = QString::fromStdString(left), r = QString::fromStdString(right);
    f.text(-f.text_width(l) / 2, -30, l);
    f.text(plot_width - 350 - f.text_width(r) / 2, -30, r);
    if (grid) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      for (int i = 1; i <= ticks; ++i) f.line(i * step, 0, i * step, kPlotHeight - 200);
      p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    }
  };
  if (flags.GraphType == 0) {
    time_axis(s.XTicks, axis_number(s.TimeMin), axis_number(s.TimeMax), flags.Plot_V_Gird != 0);
  } else {
    // Without a valid span there are no decades to divide by, so the time axis is left out and
    // only the value axis is drawn. Ticks are one per decade here; XTicks counts for linear time
    // only.
    const LogSpan span = Semi_Log_Span(s.TimeMin, s.TimeMax);
    if (span.drawn) time_axis(span.decades, axis_number(span.lo), axis_number(span.hi), flags.Plot_V_Gird != 0);
  }
  f.line(0, 0, 0, kPlotHeight - 100);
  f.line(0, kPlotHeight - 100, -25, kPlotHeight - 130);
  f.line(0, kPlotHeight - 100, 25, kPlotHeight - 130);
  const double step = (kPlotHeight - 200) / s.YTicks;
  for (int i = 0; i <= s.YTicks; ++i) f.line(-25, i * step, 0, i * step);
  const QString title = value_title(quantity);
  f.text(-f.text_width(title) / 2, kPlotHeight - 100 + 5 + h, title);
  const QString lo = QString::fromStdString(axis_number(s.ValueMin));
  const QString hi = QString::fromStdString(axis_number(s.ValueMax));
  f.text(-f.text_width(lo) - 30, h / 2, lo);
  f.text(-f.text_width(hi) - 30, kPlotHeight - 200 + h / 2, hi);
  if (flags.Plot_H_Gird != 0) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int i = 1; i <= s.YTicks; ++i) f.line(0, i * step, plot_width - 350, i * step);
  }
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

// The x of a time, or nothing when it has no place on the axis.
struct TimeScale {
  bool log = false;
  // origin is the time, or in log mode its base-10 logarithm, at x = 0; unit is the time, or the
  // number of decades, that one plot unit covers.
  double origin = 0, unit = 0;
  bool place(float t, double& x) const {
    if (log) {
      if (t <= 0) return false;
      x = (std::log10(double(t)) - origin) / unit;
    } else {
      x = (t - origin) / unit;
    }
    return true;
  }
};

void draw_curve(PlotFrame& f, const std::vector<std::pair<float, float>>& points, const TimeScale& ts, double vmin,
                double sy, std::int16_t quantity, const OptionsSettings& options) {
  int placed = 0;
  QPointF previous;
  for (const auto& [t, v] : points) {
    double x = 0;
    // A left-out point does not break the curve: previous still holds the last placed point, and
    // the next valid one is joined to it.
    if (!Is_Curve_Value(quantity, v, options) || !ts.place(t, x)) continue;
    const QPointF here = f.at(x, (v - vmin) / sy);
    if (placed > 0) f.painter().drawLine(previous, here);
    previous = here;
    ++placed;
  }
  // A curve of one value has no line: it shows as a dot in its colour, as
  // its value already widened the axes.
  if (placed == 1) {
    QPainter& p = f.painter();
    // The dot needs a solid pen even on a dashed curve; save and restore keep that pen and the
    // brush from reaching the next one.
    p.save();
    const QColor colour = p.pen().color();
    p.setPen(QPen(colour, 1, Qt::SolidLine));
    p.setBrush(colour);
    p.drawEllipse(previous, 3.0, 3.0);
    p.restore();
  }
}

}  // namespace

bool Is_Plotted(const BoreholeRecord& b) { return b.Active != 0 && b.CurveFlag != 0; }

float Observed_Value(const ObservationRecord& o, std::int16_t q) {
  switch (q) {
    case kCurveHead: return o.Head;
    case kCurveDrawdown: return o.Drawdown;
    case kCurveCompaction: return o.Compaction;
    case kCurvePreconsolidation: return o.PreconsolidationHead;
    case kCurveSubsidence: return o.Subsidence;
    default: return o.Concentration;
  }
}

void Find_Calculated_Range(CurveState& s, const CurveSettings& flags, const BoreholeTable& t,
                           const OptionsSettings& options) {
  // Returning here leaves the limits untouched, so a caller that wants a fresh range has to reset
  // them itself, as Find_Curve_Limits does.
  if (flags.Plot_Calculated != -1) return;
  s.TimeMin = s.ValueMin = 1e31f;
  s.TimeMax = s.ValueMax = -1e31f;
  // The order of the visits does not change the limits: one pass over the
  // points, each matched against the names of the plotted boreholes.
  std::set<std::string> plotted;
  for (int b = 1; b <= BoreholeTable::kBoreholes; ++b)
    if (Is_Plotted(t.Boreholes[b])) plotted.insert(t.Boreholes[b].name);
  for (int i = 1; i <= s.CalculatedPointCount; ++i) {
    const CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    if (plotted.count(c.name) && Is_Curve_Value(s.CurveQuantity, c.Value, options)) widen(s, c.Time, c.Value);
  }
}

void Find_Observed_Range(CurveState& s, const CurveSettings& flags, const BoreholeTable& t) {
  if (flags.Plot_Observed == 0) return;
  // Where several boreholes carry one name, the lowest slot stands for it: its flags decide
  // whether the observations of that name count.
  const std::map<std::string, int> first = First_Borehole_Of_Name(t);
  for (int i = 1; i <= t.MaxObservations(); ++i) {
    const ObservationRecord& o = t.Observations[i];
    if (Trim_Blanks(o.name).empty()) continue;
    const auto b = first.find(Fixed_Text(o.name, BoreholeRecord::kNameLength));
    if (b != first.end() && Is_Plotted(t.Boreholes[b->second])) widen(s, o.Time, Observed_Value(o, s.CurveQuantity));
  }
}

namespace {

// An axis from lo to hi that draws: nothing found (lo above hi) gives
// 0..empty_span, a single value v gives v -+ a tenth of it (-+1 at 0).
void give_extent(float& lo, float& hi, float empty_span) {
  if (lo > hi) {
    lo = 0;
    hi = empty_span;
  } else if (lo == hi) {
    // The absolute value keeps lo below hi for a negative v: -5 gives d = 0.5 and an axis from
    // -5.5 to -4.5.
    const float v = lo, d = v != 0 ? std::fabs(v) / 10 : 1.0f;
    lo = v - d;
    hi = v + d;
  }
}

}  // namespace

void Find_Curve_Limits(CurveState& s, const CurveSettings& flags, const BoreholeTable& t,
                       const OptionsSettings& options) {
  // The limits come from what is shown alone: with the calculated curves
  // off, the observations must not widen a range left from earlier curves.
  s.TimeMin = s.ValueMin = 1e31f;
  s.TimeMax = s.ValueMax = -1e31f;
  // The calculated range has to come first: it resets the limits when its curves are shown, which
  // would throw away anything the observations had added.
  Find_Calculated_Range(s, flags, t, options);
  Find_Observed_Range(s, flags, t);
  // Ten time units make one decade on the semi-logarithmic axis too.
  give_extent(s.TimeMin, s.TimeMax, 10);
  give_extent(s.ValueMin, s.ValueMax, 1);
}

std::map<std::string, int> First_Borehole_Of_Name(const BoreholeTable& t) {
  std::map<std::string, int> first;
  for (int b = 1; b <= BoreholeTable::kBoreholes; ++b) first.emplace(t.Boreholes[b].name, b);
  return first;
}

// For times 3 to 250 the logarithms round down to 0 and 2; 100 is below 250, so b becomes 3 and
// the axis runs from 1 to 1000 in 3 decades. Because TimeMax lies above TimeMin, a drawn span has
// at least one decade.
LogSpan Semi_Log_Span(float TimeMin, float TimeMax) {
  LogSpan span;
  if (!(TimeMax > TimeMin) || TimeMin <= 0) return span;
  double a = std::floor(double(Log10(TimeMin)));
  if (float(std::pow(10.0, a)) > TimeMin) a -= 1;  // a logarithm rounded up to a whole decade
  // The decade that ends at or above TimeMax: a TimeMax of exactly a power
  // of ten ends the axis there, without an empty decade beyond it.
  double b = std::floor(double(Log10(TimeMax)));
  if (float(std::pow(10.0, b)) < TimeMax) b += 1;
  span.drawn = true;
  span.lo = float(std::pow(10.0, a));
  span.hi = float(std::pow(10.0, b));
  span.decades = int(b - a);
  return span;
}

float Plot_Width(int width, int height) { return float(double(width) / double(height) * 1450.0 - 350.0); }

PlotPixel Plot_Point_Pixel(float x, float y, int width, int height) {
  (void)width;
  return plot_to_pixel(x, y, double(height) / 1450.0);
}

bool Draw_Curve_Plot(QPainter& p, int width, int height, CurveState& s, const CurveSettings& flags,
                     const BoreholeTable& t, const OptionsSettings& options) {
  if (s.XTicks < 1 || s.XTicks > 1000) s.XTicks = 10;
  if (s.YTicks < 1 || s.YTicks > 1000) s.YTicks = 10;
  bool time_min_moved = false;
  // This changes the caller's CurveState, and does so before the axes are drawn so that labels and
  // curves share one lower limit. With a TimeMax of 1 or less the span stays undrawn and no curves
  // appear.
  if (flags.GraphType == 1 && s.TimeMin <= 0) {
    s.TimeMin = 1;
    time_min_moved = true;
  }
  p.fillRect(0, 0, width, height, Qt::white);
  const float plot_width = Plot_Width(width, height);
  PlotFrame f(p, width, height);
  draw_axes(f, plot_width, s, flags, s.CurveQuantity);

  TimeScale ts;
  if (flags.GraphType == 1) {
    const LogSpan span = Semi_Log_Span(s.TimeMin, s.TimeMax);
    if (!span.drawn) return time_min_moved;
    ts.log = true;
    ts.origin = std::log10(double(span.lo));
    // Decades per plot unit: with 2200 units for 1 to 1000 this is 3 / 2200, and a time of 10
    // lands at x = 733.
    ts.unit = (std::log10(double(span.hi)) - ts.origin) / (plot_width - 350);
  } else {
    ts.origin = s.TimeMin;
    ts.unit = (double(s.TimeMax) - s.TimeMin) / (plot_width - 350);
  }
  const double sy = (double(s.ValueMax) - s.ValueMin) / (kPlotHeight - 200);
  // Equal or reversed limits, NaN, and a picture so narrow that the time range gets a negative
  // width (below 700 / 1450 of the height) end here, before anything is divided by the scales. The
  // value axis is already drawn.
  if (!(ts.unit > 0) || !(sy > 0)) return time_min_moved;
  p.save();
  const QPointF a = f.at(0, kPlotHeight - 100), b = f.at(plot_width - 250, 0);
  // The limits may be narrower than the data, so the curves are clipped to the area between the
  // axes. The restore at the end takes the clip off again.
  p.setClipRect(QRectF(a, b));
  p.setRenderHint(QPainter::Antialiasing, false);
  // Each borehole's points gathered in one pass over each table.
  std::vector<std::vector<std::pair<float, float>>> calculated(BoreholeTable::kBoreholes + 1);
  for (int i = 1; i <= s.MaxObservations(); ++i) {
    const CalculatedPoint& c = s.CalculatedPoints[std::size_t(i)];
    if (c.BoreholeNumber >= 1 && c.BoreholeNumber <= BoreholeTable::kBoreholes)
      calculated[std::size_t(c.BoreholeNumber)].emplace_back(c.Time, c.Value);
  }
  std::map<std::string, std::vector<std::pair<float, float>>> observed;
  for (int i = 1; i <= t.MaxObservations(); ++i) {
    const ObservationRecord& o = t.Observations[i];
    if (!Trim_Blanks(o.name).empty())
      observed[Fixed_Text(o.name, BoreholeRecord::kNameLength)].emplace_back(o.Time, Observed_Value(o, s.CurveQuantity));
  }
  for (int n = 1; n <= BoreholeTable::kBoreholes; ++n) {
    const BoreholeRecord& bore = t.Boreholes[n];
    if (!Is_Plotted(bore)) continue;
    if (flags.Plot_Calculated == -1) {
      p.setPen(QPen(Colour_Number_Colour(bore.Colour), 2, Qt::SolidLine));
      draw_curve(f, calculated[std::size_t(n)], ts, s.ValueMin, sy, s.CurveQuantity, options);
    }
    const auto o = observed.find(bore.name);
    if (flags.Plot_Observed != 0 && o != observed.end()) {
      // Copied because the map entry may serve another borehole of the same name. Observations
      // stand in table order and draw_curve joins points in the order given, so they are sorted by
      // time; equal times keep their table order.
      std::vector<std::pair<float, float>> points = o->second;
      std::stable_sort(points.begin(), points.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      p.setPen(QPen(Colour_Number_Colour(bore.Colour), 1, Qt::DashLine));
      draw_curve(f, points, ts, s.ValueMin, sy, s.CurveQuantity, options);
    }
  }
  p.restore();
  return time_min_moved;
}

}  // namespace aq
