#pragma once
// The line plot of the time-series graph: the automatic axis limits, the
// axes (linear or semi-logarithmic time), the calculated curves (solid) and
// the observed curves (dashed) in each plotted borehole's colour. Drawn with
// a QPainter, so the window and a bitmap file get the same picture.
#include <cstdint>
#include <map>
#include <string>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/results/curve_results.h"

class QPainter;

namespace aq {

// A borehole's curve is drawn when both its active and its plot flag are set.
bool Is_Plotted(const BoreholeRecord& b);

// The observed value of the quantity: head, drawdown, compaction,
// preconsolidation head, subsidence, or concentration for 3, 7 and 8.
float Observed_Value(const ObservationRecord& o, std::int16_t quantity);

// Each borehole name (8 characters) with the first slot that has it.
std::map<std::string, int> First_Borehole_Of_Name(const BoreholeTable& t);

// The limits from the calculated points of the plotted boreholes (only while
// calculated curves are drawn: they start afresh) and widened by their
// observations (only while observed curves are drawn).
void Find_Calculated_Range(CurveState& s, const CurveSettings& flags, const BoreholeTable& t,
                           const OptionsSettings& options);
void Find_Observed_Range(CurveState& s, const CurveSettings& flags, const BoreholeTable& t);

// Both, starting from no limits at all (with only the observations shown,
// they alone give the limits), then an extent for each axis whose data have
// none, so that the graph always has axes to draw on: a single time or
// value gets a span around it (a borehole of one observation shows as a dot
// in the middle), and a graph without data gets time 0 to 10 and values 0
// to 1.
void Find_Curve_Limits(CurveState& s, const CurveSettings& flags, const BoreholeTable& t,
                       const OptionsSettings& options);

// The decades of the semi-logarithmic time axis: lo the power of ten at or
// below TimeMin, hi the one at or above TimeMax (a TimeMax of 10 ends the
// axis at 10). Empty span unless TimeMax > TimeMin > 0.
struct LogSpan {
  bool drawn = false;
  float lo = 0, hi = 0;
  int decades = 0;
};
LogSpan Semi_Log_Span(float TimeMin, float TimeMax);

// The plot area's extent in plot units for a picture of width x height pixels.
float Plot_Width(int width, int height);
inline constexpr float kPlotHeight = 1300;

// Draws the whole plot into a picture of width x height pixels (cleared to
// white first). In semi-log mode a TimeMin of 0 or less becomes 1; the
// result says whether it did (the window shows the limits again). A tick
// count outside 1..1000 becomes 10.
bool Draw_Curve_Plot(QPainter& painter, int width, int height, CurveState& s, const CurveSettings& flags,
                     const BoreholeTable& t, const OptionsSettings& options);

// The pixel of a plot point (plot units, origin at the plot area's lower
// left corner) in a picture of that size.
struct PlotPixel {
  double x = 0, y = 0;
};
PlotPixel Plot_Point_Pixel(float x, float y, int width, int height);

}  // namespace aq
