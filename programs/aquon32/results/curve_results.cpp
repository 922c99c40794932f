/*
 * Turns the result files of a model run into time series at the active boreholes.
 * Read_Curve_Results clears the point table and builds a Walk, which locates the boreholes in the
 * grid once. Then walk_head_like or walk_concentrations reads one layer at a time into the Walk's
 * buffer and calls step, which interpolates at each borehole of that layer and appends to the
 * CurveState. Points are finally grouped by borehole, since the files deliver them time by time.
 */
#include "aquon32/results/curve_results.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/results/laheyin95.h"
#include "aquon32/results/moc3d_results.h"
#include "aquon32/results/result_names.h"
#include "aquon32/results/result_time_lists.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aq {

CurveState Curves;

namespace {

// text is padded in front to 16 characters, the width of the array label in Modflow's result
// records; name is the readable form passed along with it.
struct InterbedTerm {
  const char* text;
  const char* name;
};

InterbedTerm interbed_term(std::int16_t quantity) {
  switch (quantity) {
    case kCurveCompaction: return {"      COMPACTION", "compaction"};
    case kCurvePreconsolidation: return {"   CRITICAL HEAD", "preconsolidation heads"};
    default: return {"      SUBSIDENCE", "subsidence"};
  }
}

// An active borehole with its place in the grid, found once for the walk.
struct Probe {
  int number = 0;
  int layer = 0;
  GridPoint point;
};

class Walk {
 public:
  Walk(std::int16_t quantity, const CurveModel& m, CurveState& s, const CurveProgress& p)
      : quantity_(quantity), m_(m), s_(s), p_(p) {
    const BoreholeTable& t = *m.boreholes;
    const GridPositionSettings& g = m.position;
    for (int b = 1; b <= BoreholeTable::kBoreholes; ++b) {
      const BoreholeRecord& r = t.Boreholes[b];
      if (r.Active == 0) continue;
      // Counted before the layer and grid checks, so active() may exceed the number of probes; it
      // only decides whether the points get sorted.
      ++active_;
      if (r.Layer < 1 || r.Layer > m.NLAY) continue;
      Probe probe;
      probe.number = b;
      probe.layer = r.Layer;
      probe.point = Locate_Grid_Point(*m.grid, g, r.X, r.Y);
      if (!probe.point.inside()) continue;  // outside the grid: no points
      probes_.push_back(probe);
      layer_used_.resize(std::size_t(m.NLAY) + 1, false);
      layer_used_[std::size_t(r.Layer)] = true;
    }
    layer_used_.resize(std::size_t(m.NLAY) + 1, false);
    values_.make(m.NCOL, m.NROW, Interpolation_Border(quantity, m.options));
    layer_.assign(std::size_t(m.NCOL) * std::size_t(m.NROW), 0.0f);
  }

  int active() const { return active_; }
  bool layer_used(int layer) const { return layer_used_[std::size_t(layer)]; }
  std::vector<float>& layer() { return layer_; }

  // The boreholes of the layer just read; false when the table is full.
  bool step(int layer, float time) {
    values_.take(layer_);
    for (const Probe& b : probes_) {
      if (b.layer != layer) continue;
      const float v =
          Interpolate_Value(quantity_, values_, *m_.grid, m_.options, b.point.x, b.point.y, b.point.cells);
      if (!Is_Curve_Value(quantity_, v, m_.options)) continue;
      // A full table ends the walk early: both walk functions return on false, and the points
      // stored so far are kept and still sorted.
      if (s_.CalculatedPointCount >= s_.MaxObservations()) {
        platform::Message warning{Point_Limit_Message(s_.MaxObservations()),
                                  quantity_ == kCurveMt3dConc || quantity_ == kCurveMt3dmsConc ? "Curves"
                                                                                               : kProgramTitle,
                                  platform::Icon::Exclamation, platform::Buttons::Ok};
        platform::ui().message_box(warning);
        return false;
      }
      CalculatedPoint& c = s_.CalculatedPoints[std::size_t(++s_.CalculatedPointCount)];
      c.name = m_.boreholes->Boreholes[b.number].name;
      c.BoreholeNumber = std::int16_t(b.number);
      c.Time = time;
      c.Value = v;
    }
    return true;
  }

  void meter(double fraction) const {
    if (p_.meter) p_.meter(std::min(100, int(fraction * 100)));
  }

 private:
  std::int16_t quantity_;
  const CurveModel& m_;
  CurveState& s_;
  const CurveProgress& p_;
  int active_ = 0;
  std::vector<Probe> probes_;
  std::vector<bool> layer_used_;
  InterpolationGrid values_;
  std::vector<float> layer_;
};

// These files are read by step and period number, so the time of each step is rebuilt here from
// the stress period table.
void walk_head_like(std::int16_t quantity, const CurveModel& m, Walk& walk, CurveState& s) {
  const TimeTable& t = *m.times;
  const std::filesystem::path file = Curve_Result_File(quantity, m);
  ResultFile open;
  float time = 0;
  int kper = 0;
  std::int32_t counter = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    if (t.PERIOD_ACTIVE[p] == 0) continue;
    // Inactive periods take no number: with periods 1 and 3 active, period 3 is looked up as kper
    // 2.
    ++kper;
    // The step lengths form a geometric series that adds up to PERLEN. With PERLEN 70, NSTP 3 and
    // TSMULT 2 the first step is (1 - 2) * 70 / (1 - 8) = 10, then 20 and 40, so the times are 10,
    // 30 and 70. A TSMULT of 1 would give 0 / 0 and is divided evenly instead.
    const float first = t.TSMULT[p] == 1.0f
                            ? t.PERLEN[p] / t.NSTP[p]
                            : float((1.0 - t.TSMULT[p]) * t.PERLEN[p] /
                                    (1.0 - std::pow(double(t.TSMULT[p]), double(t.NSTP[p]))));
    const int steps = int(std::nearbyint(t.NSTP[p]));
    float delta = first;
    for (int kstp = 1; kstp <= steps; ++kstp) {
      ++counter;
      walk.meter(s.TotalTimeSteps > 0 ? double(counter) / s.TotalTimeSteps : 1.0);
      if (kstp > 1) delta = t.TSMULT[p] * delta;
      // Time advances even when no layer of the step can be read, so a step missing from the file
      // leaves a gap and does not shift later ones.
      time += delta;
      for (int layer = 1; layer <= m.NLAY; ++layer) {
        if (!walk.layer_used(layer)) continue;
        ResultRead read;
        if (quantity == kCurveHead || quantity == kCurveDrawdown)
          read = Read_Head_Drawdown(kstp, kper, layer, file, m.NCOL, m.NROW, walk.layer(), false,
                                    quantity == kCurveHead ? HEAD_KIND : DRAWDOWN_KIND, false, &open);
        else
          read = Read_Interbed_Result(kstp, kper, layer, file, interbed_term(quantity).text,
                                      interbed_term(quantity).name, m.NCOL, m.NROW, walk.layer(), false, false,
                                      &open);
        if (read.success && !walk.step(layer, time)) return;
      }
    }
  }
}

void walk_concentrations(std::int16_t quantity, const CurveModel& m, Walk& walk, CurveState& s) {
  const std::filesystem::path file = Curve_Result_File(quantity, m);
  const bool moc3d = quantity == kCurveMoc3dConc;
  TimeListing listing;
  if (moc3d) {
    listing = List_Moc3d_Conc_Times(file, true);
    if (listing.message) Show_Result_Message(*listing.message);
  } else {
    listing = List_Concentration_Times(file, m.NCOL, m.NROW, m.NLAY, false);
  }
  s.ResultTimeList = listing.times;
  ResultFile open;
  Moc3dConcFile sequential;
  if (moc3d && (listing.count == 0 || !m.moc3d || !sequential.open(file))) return;
  for (int k = 1; k <= listing.count; ++k) {
    walk.meter(double(k) / listing.count);
    const float t = listing.times[std::size_t(k)];
    for (int layer = 1; layer <= m.NLAY; ++layer) {
      ResultRead read;
      if (moc3d) {
        // The file is read forward only, so every layer is passed in order.
        read = Read_Moc3d_Conc(t, layer, file, *m.moc3d, m.NCOL, m.NROW, walk.layer(), true, &sequential);
        if (read.message) Show_Result_Message(*read.message);
      } else {
        if (!walk.layer_used(layer)) continue;
        read = Read_Concentration(t, layer, file, m.NCOL, m.NROW, m.NLAY, walk.layer(), false, false, &open);
      }
      // For MOC3D this also runs for layers without a borehole; step then finds no probe and adds
      // nothing.
      if (read.success && !walk.step(layer, t)) return;
    }
  }
}

}  // namespace

bool Is_Concentration_Quantity(std::int16_t q) {
  return q == kCurveMt3dConc || q == kCurveMoc3dConc || q == kCurveMt3dmsConc;
}

std::filesystem::path Curve_Result_File(std::int16_t quantity, const CurveModel& m) {
  switch (quantity) {
    case kCurveHead: return Find_Result_File(m.folder, "heads.dat");
    case kCurveDrawdown: return Find_Result_File(m.folder, "ddown.dat");
    case kCurveMt3dConc: return Find_Result_File(m.folder, "mt3d.ucn");
    case kCurveMoc3dConc: return Find_Result_File(m.folder, kMoc3dConcFile);
    case kCurveMt3dmsConc: return Species_Result_File(m.folder, m.species);
    // Compaction, preconsolidation and subsidence share one file and are told apart by the label
    // from interbed_term.
    default: return Find_Result_File(m.folder, "interbed.dat");
  }
}

// The comparison is exact: a value is blank just when it equals the option's float, so
// interpolation must pass such a marker on unchanged and not average it in.
bool Is_Curve_Value(std::int16_t quantity, float v, const OptionsSettings& o) {
  if (Is_Concentration_Quantity(quantity)) return v != o.CINACT;
  return v != o.HNOFLO && v != o.HDRY;
}

// The first match wins, so a point on the edge between columns 2 and 3 belongs to 2. A column or
// row of 0 means no cell holds the point, while left or top can be 0 for a point inside, one that
// lies before the first centre.
InterpolationCells Find_Interpolation_Cells(const GridGeometry& g, float x, float y) {
  InterpolationCells c;
  const int ncol = g.columns(), nrow = g.rows();
  for (int i = 0; i <= ncol; ++i)
    if (g.X_CENTER[std::size_t(i)] <= x && x <= g.X_CENTER[std::size_t(i) + 1]) {
      c.left = std::int16_t(i);
      break;
    }
  for (int j = 0; j <= nrow; ++j)
    if (g.Y_CENTER[std::size_t(j)] <= y && y <= g.Y_CENTER[std::size_t(j) + 1]) {
      c.top = std::int16_t(j);
      break;
    }
  for (int i = 1; i <= ncol; ++i)
    if (g.X_EDGE[std::size_t(i) - 1] <= x && x <= g.X_EDGE[std::size_t(i)]) {
      c.column = std::int16_t(i);
      break;
    }
  for (int j = 1; j <= nrow; ++j)
    if (g.Y_EDGE[std::size_t(j) - 1] <= y && y <= g.Y_EDGE[std::size_t(j)]) {
      c.row = std::int16_t(j);
      break;
    }
  return c;
}

// Moves the point to the grid's corner, turns it by the grid angle and flips y to grow downwards
// with the rows. With no rotation, LEFT 100 and TOP 500, the point (130, 480) becomes x = 30, y =
// 20.
GridPoint Locate_Grid_Point(const GridGeometry& grid, const GridPositionSettings& position, float X, float Y) {
  GridPoint p;
  const float dx = X - position.LEFT, dy = Y - position.TOP;
  p.x = grid.COS_ANGLE * dx + grid.SIN_ANGLE * dy;
  p.y = grid.SIN_ANGLE * dx - grid.COS_ANGLE * dy;
  p.cells = Find_Interpolation_Cells(grid, p.x, p.y);
  return p;
}

float Interpolation_Border(std::int16_t quantity, const OptionsSettings& o) {
  return Is_Concentration_Quantity(quantity) ? o.CINACT : o.HDRY;
}

void InterpolationGrid::make(int ncol, int nrow, float border) {
  NCOL = ncol;
  NROW = nrow;
  // The extra row and column on each side keep the border value, as take writes the inner cells
  // only.
  values.assign(std::size_t(ncol + 2) * std::size_t(nrow + 2), border);
}

void InterpolationGrid::take(const std::vector<float>& layer) {
  // Row r starts at (r - 1) * NCOL in the layer and at r * (NCOL + 2) + 1 in the bordered grid:
  // with NCOL 3, row 2 goes from index 3 to index 11.
  for (int r = 1; r <= NROW; ++r)
    std::copy_n(layer.begin() + std::ptrdiff_t(r - 1) * NCOL, NCOL, values.begin() + std::ptrdiff_t(r) * (NCOL + 2) + 1);
}

float Interpolate_Value(std::int16_t quantity, const InterpolationGrid& v, const GridGeometry& g,
                        const OptionsSettings& o, float x, float y, const InterpolationCells& c) {
  if (c.column == 0 || c.row == 0) return Interpolation_Border(quantity, o);
  const float own = v.at(c.column, c.row);
  // A borehole in a dry or no-flow cell gets no head, whatever its neighbours hold. Concentrations
  // go on and may come from active neighbours of an inactive cell.
  if (!Is_Concentration_Quantity(quantity) && !Is_Curve_Value(quantity, own, o)) return o.HDRY;
  const int L = c.left, T = c.top;
  const double xl = g.X_CENTER[std::size_t(L)], xr = g.X_CENTER[std::size_t(L) + 1];
  const double yt = g.Y_CENTER[std::size_t(T)], yb = g.Y_CENTER[std::size_t(T) + 1];
  struct Corner {
    int i, j;
    double weight;
  };
  // Bilinear weights, each the area opposite its corner. With centres at 0 and 10 both ways and a
  // point at (2.5, 5), the left corners weigh 37.5 each and the right ones 12.5; values of 8 left
  // and 4 right give 700 / 100 = 7. If the right cells are inactive, dividing by the remaining
  // weight gives 600 / 75 = 8.
  const Corner corners[] = {{L, T, (xr - x) * (yb - y)},
                            {L + 1, T, (x - xl) * (yb - y)},
                            {L + 1, T + 1, (x - xl) * (y - yt)},
                            {L, T + 1, (xr - x) * (y - yt)}};
  double sum = 0, weights = 0;
  for (const Corner& k : corners) {
    if (k.i == 0 || k.j == 0 || k.i == v.NCOL + 1 || k.j == v.NROW + 1) continue;
    const float value = v.at(k.i, k.j);
    if (!Is_Curve_Value(quantity, value, o)) continue;
    sum += double(value) * k.weight;
    weights += k.weight;
  }
  // With no usable corner, or only ones of zero weight, the borehole's own cell value is returned,
  // marker or not, and step filters it.
  return weights != 0 ? float(sum / weights) : own;
}

std::string Point_Limit_Message(int maxObservations) {
  return "The number of calculated data points exceeds " + std::to_string(maxObservations);
}

void Read_Curve_Results(std::int16_t quantity, const CurveModel& m, CurveState& s, const CurveProgress& p) {
  const platform::WaitCursor hourglass;
  if (p.meter) p.meter(0);
  if (p.status) p.status("Reading simulation results; Please Wait");
  std::fill(s.CalculatedPoints.begin(), s.CalculatedPoints.end(), CalculatedPoint{});
  s.CalculatedPointCount = 0;
  s.TotalTimeSteps = 0;
  for (int period = 1; period <= TimeTable::kPeriods; ++period)
    if (m.times->PERIOD_ACTIVE[period] != 0) s.TotalTimeSteps += std::int32_t(m.times->NSTP[period]);
  Walk walk(quantity, m, s, p);
  if (Is_Concentration_Quantity(quantity)) walk_concentrations(quantity, m, walk, s);
  else walk_head_like(quantity, m, walk, s);
  if (walk.active() > 1) {
    if (p.status) p.status("Sorting the calculated data; Please Wait");
    // Sorting puts each borehole's points together in time order; a single active borehole needs
    // no regrouping. The table is filled from index 1, so entry 0 stays outside the sort.
    std::stable_sort(s.CalculatedPoints.begin() + 1, s.CalculatedPoints.begin() + 1 + s.CalculatedPointCount,
                     [](const CalculatedPoint& a, const CalculatedPoint& b) {
                       return a.BoreholeNumber != b.BoreholeNumber ? a.BoreholeNumber < b.BoreholeNumber
                                                                   : a.Time < b.Time;
                     });
  }
  // Reached after a full table too, so the meter and the status text get their closing calls
  // either way.
  if (p.meter) p.meter(-1);
  if (p.status) p.status({});
}

}  // namespace aq
