/*
 * Turns a boundary polyline into the grid cells it crosses in one stress period. Convert_Polyline
 * looks up the nodes' active records, cuts the line at the grid lines and walks the pieces: a
 * single active node lends its values to the whole line, two or more are interpolated along it.
 * Short pieces are folded into the cell emitted last, and a closing pass bounds W by kind.
 * Install_Polyline_Sinks registers a callback that reads a data type's file and runs its polylines
 * through this.
 */
#include "aqtrak32/polylines/conversion.h"

#include <memory>
#include <optional>

#include "aqtrak32/polylines/crossing.h"
#include "aqtrak32/polylines/polyline_file.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aquon32/core/number_forms.h"

namespace aqtrak {

namespace {

struct Values {
  // Indexed from 1 like the file's values, so v[0] stays unused; c counts from 0.
  std::array<float, 21> v{};
  std::array<float, 60> c{};
  std::int16_t parameter = 0;
};

// The first active record of the period wins when a node has several; null means the node has
// none.
std::shared_ptr<CPeriodData> matching_record(const CNode& node, int period) {
  for (const auto& r : node.PeriodDataCollection->NewEnum())
    if (r->PeriodNumber() == period && r->PeriodActive() != 0) return r;
  return nullptr;
}

Values values_of(const CPeriodData& r) {
  Values x;
  // A record with fewer values leaves the rest at 0, and values beyond 20 or 60 are ignored.
  const int nv = std::min(20, r.v()->Count()), nconc = std::min(60, r.c()->Count());
  for (int k = 1; k <= nv; ++k) x.v[std::size_t(k)] = r.v()->Item(k)->v();
  for (int k = 1; k <= nconc; ++k) x.c[std::size_t(k - 1)] = r.c()->Item(k)->c();
  x.parameter = r.ParameterNumber();
  return x;
}

// What differs between the three kinds.
struct Variant {
  std::vector<int> read;  // the parameter values read
  int elevation, layer;   // the value giving the elevation and the layer
};

Variant variant_of(PolylineKind kind) {
  switch (kind) {
    case PolylineKind::River: return {{1, 2, 3, 4, 5, 6, 20}, 3, 6};
    case PolylineKind::Stream: return {{1, 2, 3, 4, 5, 6, 7, 8, 20}, 4, 8};
    case PolylineKind::Drain: break;
  }
  return {{1, 2, 3, 20}, 2, 3};
}

// A river of length 10 with v1 = 2, v4 = 3 and v5 = 0.5 gives 10 * 2 * 3 / 0.5 = 120. The divisor
// v5 must be positive before the call; a stream's divisor is a difference of two values and is
// guarded here.
float weighted(PolylineKind kind, double length, const Values& x) {
  const float l = float(length);
  switch (kind) {
    case PolylineKind::River: return l * x.v[1] * x.v[4] / x.v[5];
    case PolylineKind::Stream: {
      float t = x.v[3] - x.v[4];
      if (!(t > 0)) t = 0.01f;
      return l * x.v[1] * x.v[5] / t;
    }
    case PolylineKind::Drain: break;
  }
  return l * x.v[1];
}

// The replacements of interpolated values that must stay positive.
void keep_positive(PolylineKind kind, Values& x) {
  // The negated test also replaces a NaN, which a test for <= 0 would let through.
  const auto floor = [&](int k, float value) {
    if (!(x.v[std::size_t(k)] > 0)) x.v[std::size_t(k)] = value;
  };
  if (kind == PolylineKind::River) {
    for (int k : {1, 4, 5}) floor(k, 1e-20f);
  } else if (kind == PolylineKind::Stream) {
    for (int k : {1, 5, 6}) floor(k, 1e-20f);
    floor(7, 1e-30f);
  }
  for (float& c : x.c)
    if (!(c > 0)) c = 0;
  if (!(x.v[20] > 0)) x.v[20] = 0;
}

}  // namespace

ConvertedCells Convert_Polyline(const TrackModel& m, const CPolyline& polyline, int period, PolylineKind kind) {
  ConvertedCells out;
  const std::vector<std::shared_ptr<CNode>> nodes = polyline.NewEnum();
  std::vector<std::shared_ptr<CPeriodData>> record(nodes.size());
  int active = 0;
  // Counting stops at two, which is enough to choose between the uniform and the interpolated
  // case.
  for (std::size_t n = 0; n < nodes.size() && active < 2; ++n)
    if ((record[n] = matching_record(*nodes[n], period))) ++active;
  // This return also keeps a polyline without nodes away from Cut_Polyline_At_Grid_Lines, which
  // needs at least one.
  if (active == 0) return out;
  // The count may have stopped early, leaving later records null, so all are looked up again for
  // the search of neighbours below.
  for (std::size_t n = 0; n < nodes.size(); ++n) record[n] = matching_record(*nodes[n], period);
  const Variant var = variant_of(kind);
  const CutPolyline cut = Cut_Polyline_At_Grid_Lines(m, polyline);

  // With Use_Elevation set, the layer depends on the cell as well as on the values, so it is found
  // again whenever a cell is stored. A layer value that gives no 16-bit number becomes 0.
  const auto layer_of = [&](const Values& x, int column, int row) {
    if (polyline.Use_Elevation != 0)
      return std::int16_t(Find_Layer_Of_Elevation(m, x.v[std::size_t(var.elevation)], column, row));
    const std::optional<std::int16_t> k = aq::to_int16(x.v[std::size_t(var.layer)]);
    return k.value_or(std::int16_t(0));
  };
  const auto store = [&](std::size_t cell, const Values& x, float w, int column, int row) {
    out.Layer[cell] = layer_of(x, column, row);
    out.W[cell] = w;
    out.V[cell] = x.v;
    out.Concentration[cell] = x.c;
    out.V20[cell] = x.v[20];
    out.ParameterNumber[cell] = x.parameter;
  };
  // Every parallel list must grow here together, because store writes to all of them at the
  // returned index.
  const auto new_cell = [&](int column, int row) {
    ++out.count;
    out.Row.push_back(std::int16_t(row));
    out.Column.push_back(std::int16_t(column));
    out.Layer.push_back(0);
    out.W.push_back(0);
    out.V.push_back({});
    out.Concentration.push_back({});
    out.V20.push_back(0);
    out.ParameterNumber.push_back(0);
    return std::size_t(out.count - 1);
  };

  // Uniform case: the one active node's values everywhere.
  std::optional<Values> uniform;
  if (active == 1)
    for (const auto& r : record)
      if (r) {
        uniform = values_of(*r);
        // weighted divides a river's W by v5, and uniform values do not pass through
        // keep_positive.
        if (kind == PolylineKind::River && !(uniform->v[5] > 0)) uniform->v[5] = 1e-20f;
        break;
      }
  // Interpolated case: the two nodes of the cell emitted last and its position.
  std::size_t a = 0, b = 0;
  double t = 0, t_cell = 0;
  // With a at length 0 holding 2 and b at 100 holding 6, position 25 gives 2 + 0.25 * 4 = 3. When
  // b lies before a, the same formula extrapolates: a at 100 holding 6, b at 0 holding 2, position
  // 150 gives 8. Such results can fall below zero, hence keep_positive. Nodes at the same length
  // give the mean.
  const auto interpolate = [&](double at) {
    const Values xa = values_of(*record[a]), xb = values_of(*record[b]);
    const double pa = cut.PointLength[std::size_t(cut.NodePoint[a])];
    const double d = cut.PointLength[std::size_t(cut.NodePoint[b])] - pa;
    const auto mix = [&](float va, float vb) {
      return float(d == 0 ? (double(va) + vb) / 2 : va + ((at - pa) / d) * (double(vb) - va));
    };
    // Starting from a's values means the layer, the parameter number and any value the kind does
    // not read stay those of node a.
    Values x = xa;
    for (int k : var.read)
      if (k != var.layer) x.v[std::size_t(k)] = mix(xa.v[std::size_t(k)], xb.v[std::size_t(k)]);
    for (std::size_t k = 0; k < 60; ++k) x.c[k] = mix(xa.c[k], xb.c[k]);
    keep_positive(kind, x);
    return x;
  };

  for (std::size_t k = 0; k < cut.PieceColumn.size(); ++k) {
    const int column = cut.PieceColumn[k], row = cut.PieceRow[k];
    // Pieces outside the grid emit no cell, but their length still counts in the positions along
    // the line.
    if (column == 0 || row == 0) continue;
    const double length = float(cut.PointLength[k + 1] - cut.PointLength[k]);
    // The first piece inside the grid makes a cell however short it is, since there is none to
    // fold it into. With a smaller cell size of 50, later pieces under 10 are folded.
    const bool short_piece =
        out.count > 0 && length < 0.2 * Get_Smaller_Value(m.DELR[std::size_t(column)], m.DELC[std::size_t(row)]);
    if (uniform) {
      if (short_piece)
        out.W.back() += weighted(kind, length, *uniform);
      else
        store(new_cell(column, row), *uniform, weighted(kind, length, *uniform), column, row);
      continue;
    }
    if (short_piece) {
      // Half the added length keeps t in the middle of the grown cell: a piece from 0 to 40 has t
      // = 20, and a further 6 gives t = 23 and t_cell = 46. W is then worked out anew from the
      // whole length, with a and b still those of that cell.
      t += length / 2;
      t_cell += length;
      const std::size_t cell = std::size_t(out.count - 1);
      const Values x = interpolate(t);
      store(cell, x, weighted(kind, t_cell, x), out.Column[cell], out.Row[cell]);
      continue;
    }
    // The segment of the piece: from node g to node g + 1.
    std::size_t g = 0;
    while (g + 1 < nodes.size() - 1 && !(int(k) < cut.NodePoint[g + 1])) ++g;
    // A: the nearest active node at or before node g; B: the nearest after
    // it, else the second nearest before; with none before, the first two
    // after.
    std::optional<std::size_t> first, second;
    // Returns true once a second active node is found, which ends the loop that called it.
    const auto meet = [&](std::size_t n) {
      if (!record[n]) return false;
      if (!first) {
        first = n;
        return false;
      }
      second = n;
      return true;
    };
    for (std::size_t n = g + 1; n-- > 0;)
      if (meet(n)) break;
    // This loop runs even when the one before found two nodes, and its first hit then replaces
    // second. With active nodes 0, 2 and 5 and g = 3, the first loop gives 2 and 0, and this one
    // changes the 0 to 5.
    for (std::size_t n = g + 1; n < nodes.size(); ++n)
      if (meet(n)) break;
    // Both are set: this point needs at least two active nodes, and the two loops between them
    // cover every node.
    a = *first;
    b = *second;
    t = float(cut.PieceMidLength[k]);
    t_cell = length;
    const Values x = interpolate(t);
    store(new_cell(column, row), x, weighted(kind, length, x), column, row);
  }
  // Uniform values have not been through keep_positive, so a stream's v6 and v7 are bounded here
  // as well.
  for (int i = 0; i < out.count; ++i) {
    float& w = out.W[std::size_t(i)];
    std::array<float, 21>& v = out.V[std::size_t(i)];
    switch (kind) {
      case PolylineKind::Drain:
        if (w < 0) w = 0;
        break;
      case PolylineKind::River:
        if (!(w > 0)) w = 0;
        break;
      case PolylineKind::Stream:
        if (!(w > 0)) w = 1e-30f;
        if (!(v[6] > 0)) v[6] = 1e-20f;
        if (!(v[7] > 0)) v[7] = 1e-30f;
        break;
    }
  }
  return out;
}

ConvertedCells Convert_Polylines_To_Cells(const TrackModel& m, const CPolyline& p, int period) {
  return Convert_Polyline(m, p, period, PolylineKind::Drain);
}
ConvertedCells Convert_River_Polylines_To_Cells(const TrackModel& m, const CPolyline& p, int period) {
  return Convert_Polyline(m, p, period, PolylineKind::River);
}
ConvertedCells Convert_Stream_Polylines_To_Cells(const TrackModel& m, const CPolyline& p, int period) {
  return Convert_Polyline(m, p, period, PolylineKind::Stream);
}

void Install_Polyline_Sinks() {
  Set_Polyline_Sink_Cells([](const TrackModel& model, int code, int period) {
    // Read_Polylines returns at once while the gate is closed, so it is opened for this one read.
    // Polylines read before a refused number are still converted, and the message travels along in
    // problem.
    PolylineReadOn = true;
    PolylineSinks sinks;
    sinks.problem = Read_Polylines(model, code);
    PolylineReadOn = false;
    // Every code other than 14 and 25 is treated as a drain, which takes in general-head
    // boundaries.
    const PolylineKind kind = code == 14 ? PolylineKind::River : code == 25 ? PolylineKind::Stream : PolylineKind::Drain;
    std::vector<PolylineCell>& cells = sinks.cells;
    for (const auto& line : PolylineCollection.NewEnum()) {
      if (line->Count() == 0) continue;
      const ConvertedCells c = Convert_Polyline(model, *line, period, kind);
      for (int i = 0; i < c.count; ++i) {
        const std::size_t n = std::size_t(i);
        cells.push_back({c.Column[n], c.Row[n], c.Layer[n], c.W[n]});
      }
    }
    return sinks;
  });
}

}  // namespace aqtrak
