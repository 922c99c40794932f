/*
 * Follows the lines of one level through a grid of node values and finds the text and the places
 * of their labels. Trace_Contour_Level prepares the working values W_ and the edge marks, then
 * scans the grid and starts Trace_Contour_Line at each crossed edge not yet marked. That method
 * goes from cell to cell, marks the edges it uses and hands each finished piece to the draw
 * callback. The label functions need none of this state: they work on the points of a piece.
 */
#include "aquon32/display/contour_tracer.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/number_forms.h"

namespace aq {

// A type 1 edge joins a node to the one in the next column, a type 2 edge to the one in the next
// row. The values come from W_, so Trace_Contour_Level must have filled it.
bool ContourTracer::crossed(const Edge& e, float level) const {
  const float a = w(e.row, e.column);
  const float b = e.type == 1 ? w(e.row, e.column + 1) : w(e.row + 1, e.column);
  return (a <= level && level <= b) || (b <= level && level <= a);
}

// Linear interpolation from the edge's first node. With 10 and 20 at nodes 100 apart, level 12
// lies 100 * 2 / 10 = 20 beyond the first node. The offset is added, so the centres must increase
// with column and row.
void ContourTracer::Interpolate_Edge_Crossing(const ContourField& f, const Edge& e, float level, float& x,
                                              float& y) const {
  const int far_row = e.type == 1 ? e.row : e.row + 1;
  const int far_column = e.type == 1 ? e.column + 1 : e.column;
  const float delta = e.type == 1 ? std::fabs(f.x_center[far_column] - f.x_center[e.column])
                                  : std::fabs(f.y_center[far_row] - f.y_center[e.row]);
  const float near_value = w(e.row, e.column);
  const float d = std::fabs(level - near_value);
  const float span = std::fabs(w(far_row, far_column) - near_value);
  const float dd = delta * d;
  // Equal end values would divide by zero; the crossing is then put on the first node.
  const float s = (dd == 0 || span == 0) ? 0.0f : dd / span;
  x = f.x_center[e.column];
  y = f.y_center[e.row];
  if (e.type == 1) x = x + s;
  else y = y + s;
}

// Bit 1 of a node's mark closes its edge to the next column, bit 2 its edge to the next row. A
// node without a usable value closes all four edges that meet in it: node (3, 4) sets both its own
// bits, bit 2 of (2, 4) and bit 1 of (3, 3). Lines therefore stop short of such nodes.
void ContourTracer::Mark_Contour_Edges(const ContourField& f) {
  const bool with_inactive = !f.inactive.empty();
  for (int r = 1; r <= nrow_; ++r) {
    for (int c = 1; c <= ncol_; ++c) {
      const float v = w(r, c);
      const bool blocked = v == f.HNOFLO || v == f.HDRY || v > 1.0E+25f || (with_inactive && f.inactive[index(r, c)]);
      if (!blocked) continue;
      EdgeMarks_[index(r, c)] |= 3;
      if (r > 1) EdgeMarks_[index(r - 1, c)] |= 2;
      if (c > 1) EdgeMarks_[index(r, c - 1)] |= 1;
    }
  }
}

void ContourTracer::Trace_Contour_Level(const ContourField& f, float level,
                                        const std::function<void(const ContourPiece&)>& draw) {
  ncol_ = f.ncol;
  nrow_ = f.nrow;
  // Rows and columns count from 1, but the arrays also have a row 0 and a column 0.
  const std::size_t nodes = std::size_t(nrow_ + 1) * std::size_t(ncol_ + 1);
  if (ncol_ < 1 || nrow_ < 1 || f.values.size() < nodes) return;
  EdgeMarks_.assign(nodes, 0);
  // No node may lie on the level: an equal value counts as above a positive
  // level and the level 0, below a negative one.
  float nudge = level + level * 1.0E-05f;
  // Level 0 has no relative nudge and takes a tiny fixed one. Level 100 gives about 100.001 and
  // level -100 about -100.001.
  if (nudge == 0) nudge = 1.0E-20f;
  // Only this copy is changed; the field keeps its values for the next level.
  W_.resize(nodes);
  std::transform(f.values.begin(), f.values.begin() + static_cast<std::ptrdiff_t>(nodes), W_.begin(),
                 [level, nudge](float v) { return v == level ? nudge : v; });
  // Must follow the clearing of the marks and the filling of W_, since it adds to the one and
  // reads the other.
  Mark_Contour_Edges(f);
  const bool with_inactive = !f.inactive.empty();
  // The scan ends one short so that nodes r + 1 and c + 1 exist. Edges along the last row and the
  // last column are reached only by following a line to them.
  for (int r = 1; r < nrow_; ++r) {
    const float* row = W_.data() + index(r, 0);
    const float* below = W_.data() + index(r + 1, 0);
    for (int c = 1; c < ncol_; ++c) {
      if (with_inactive && f.inactive[index(r, c)]) continue;
      const float a = row[c];
      const float right = row[c + 1];
      // The test of crossed(), written out on row pointers. The marks are read afresh for each
      // edge because a line traced just before may have used it.
      if (((a <= level && level <= right) || (right <= level && level <= a)) && !(EdgeMarks_[index(r, c)] & 1))
        Trace_Contour_Line(f, {r, c, 1}, level, draw);
      const float down = below[c];
      if (((a <= level && level <= down) || (down <= level && level <= a)) && !(EdgeMarks_[index(r, c)] & 2))
        Trace_Contour_Line(f, {r, c, 2}, level, draw);
    }
  }
}

// Each pass follows the line from the start edge until it returns there or finds no further edge.
// A closed line is one piece. An open one is drawn in pieces that all begin at the start point:
// the next pass leaves by the other side, and the work ends when a pass finds no second point.
// Every step marks a new edge, so the passes come to an end.
void ContourTracer::Trace_Contour_Line(const ContourField& f, Edge start, float level,
                                       const std::function<void(const ContourPiece&)>& draw) {
  struct Candidate {
    Edge edge;
    int side;       // the side the tracer may leave the taken edge by
    int next_pass;  // the side the next pass from the start edge searches
  };
  float x0, y0;
  Interpolate_Edge_Crossing(f, start, level, x0, y0);
  // Marked at once, so that coming upon it again is recognised as the closing of the line.
  mark(start) |= static_cast<std::uint8_t>(start.type);
  int trace_side = 0;
  bool higher_on_left = false;

  while (true) {
    Edge current = start;
    LineX_.clear();
    LineY_.clear();
    LineX_.push_back(x0);
    LineY_.push_back(y0);
    int remembered = 0;
    bool closed = false;
    while (true) {
      const int r = current.row, c = current.column;
      Candidate first[3], second[3];
      bool first_open, second_open;
      // An edge between two rows has a cell on its left (first) and one on its right (second). The
      // other three edges of each cell are tried in this order, which decides the way when more
      // than one is crossed. A side of -1 leads on towards lower rows or columns, 1 towards higher
      // ones, so the line never turns back into the cell it came from.
      if (current.type == 2) {
        first_open = trace_side <= 0 && c > 1;
        second_open = trace_side >= 0 && c < ncol_;
        first[0] = {{r, c - 1, 1}, -1, 1};
        first[1] = {{r + 1, c - 1, 1}, 1, 1};
        first[2] = {{r, c - 1, 2}, -1, 1};
        second[0] = {{r, c, 1}, -1, -1};
        second[1] = {{r + 1, c, 1}, 1, -1};
        second[2] = {{r, c + 1, 2}, 1, -1};
      } else {
        // The same for an edge between two columns, with the cells of the row before and the row
        // after.
        first_open = trace_side <= 0 && r > 1;
        second_open = trace_side >= 0 && r < nrow_;
        first[0] = {{r - 1, c + 1, 2}, 1, 1};
        first[1] = {{r - 1, c, 2}, -1, 1};
        first[2] = {{r - 1, c, 1}, -1, 1};
        second[0] = {{r, c, 2}, -1, -1};
        second[1] = {{r, c + 1, 2}, 1, -1};
        second[2] = {{r + 1, c, 1}, 1, -1};
      }
      const Candidate* taken = nullptr;
      // Takes the first crossed edge still unmarked. A marked one is passed over, unless it is the
      // start edge, which closes the line.
      auto search = [&](const Candidate (&side)[3]) {
        for (const Candidate& k : side) {
          if (!crossed(k.edge, level)) continue;
          if (!(mark(k.edge) & k.edge.type)) {
            taken = &k;
            return;
          }
          if (k.edge == start) {
            closed = true;
            return;
          }
        }
      };
      if (first_open) search(first);
      // Only the first step of the first pass, with trace_side 0, can look on both sides.
      if (!taken && !closed && second_open) search(second);
      if (closed) break;
      if (!taken) break;
      float x, y;
      Interpolate_Edge_Crossing(f, taken->edge, level, x, y);
      LineX_.push_back(x);
      LineY_.push_back(y);
      mark(taken->edge) |= static_cast<std::uint8_t>(taken->edge.type);
      current = taken->edge;
      trace_side = taken->side;
      if (LineX_.size() == 2) {
        remembered = taken->next_pass;
        // Which side of the direction P0 -> P1 the start edge's first node
        // lies on, and whether it is the higher one.
        const float ax = x - x0, ay = y - y0;
        const float bx = f.x_center[start.column] - x0, by = f.y_center[start.row] - y0;
        // Positive when the node lies to the left as seen with y growing downwards: direction (1,
        // 0) and a node at (0, -1) give k = 1.
        const float k = bx * ay - by * ax;
        const bool above = w(start.row, start.column) > level;
        higher_on_left = (above && k > 0) || (!above && k < 0);
      }
    }
    if (closed) {
      LineX_.push_back(x0);
      LineY_.push_back(y0);
      draw({LineX_, LineY_, higher_on_left});
      return;
    }
    // Nothing is left on this side of the start edge, so the whole line has been drawn.
    if (LineX_.size() == 1) return;
    draw({LineX_, LineY_, higher_on_left});
    trace_side = remembered;
  }
}

// Angles run from -90 to 270 degrees: a step of (-1, 1) gives -45 + 180 = 135. Two equal points
// give 270.
float Get_Label_Angle(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const double to_degrees = 180.0 / (4.0 * std::atan(1.0));
  if (dx > 0) return static_cast<float>(std::atan(dy / dx) * to_degrees);
  if (dx < 0) return static_cast<float>(std::atan(dy / dx) * to_degrees + 180.0);
  return dy > 0 ? 90.0f : 270.0f;
}

// The number is trimmed and its comma made a point before the prefix and suffix are added, so
// blanks and commas in those stay as they are.
std::string Contour_Label_Text(float level, const ContourLabelSettings& labels) {
  const int decimals = std::clamp<int>(labels.Decimal, 0, 9);
  std::string number;
  if (labels.LabelStyle == 0) number = format_picture(level, "##########0." + std::string(std::size_t(decimals), '0'));
  else if (labels.LabelStyle == 1) number = format_picture(level, "0." + std::string(std::size_t(decimals), '0') + "E+00");
  else number = plain_form(level);
  const auto b = number.find_first_not_of(' ');
  const auto e = number.find_last_not_of(' ');
  number = b == std::string::npos ? std::string() : number.substr(b, e - b + 1);
  std::replace(number.begin(), number.end(), ',', '.');
  return labels.LabelPrefix + number + labels.LabelSuffix;
}

namespace {

float distance(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

// The first label starts half a spacing along the line, each later one a full spacing after the
// end of the one before. On a straight line with points at 0, 40, 120 and 200, spacing 100, width
// 20 and 100 sub-steps, the first label runs from 50 to 70.3 and the second starts at 170.3.
std::vector<ContourLabelPlace> Place_Contour_Labels(std::span<const float> x, std::span<const float> y, float width,
                                                    float spacing, int substeps) {
  std::vector<ContourLabelPlace> places;
  const int m = static_cast<int>(std::min(x.size(), y.size())) - 1;
  float target = spacing / 2;
  float run = 0;
  for (int k = 0; k < m; ++k) {
    const float len = distance(x[k], y[k], x[k + 1], y[k + 1]);
    run = run + len;
    if (!(len > 0 && run >= target)) continue;
    const float t = (run - target) / len;
    const float sx = x[k + 1] - t * (x[k + 1] - x[k]);
    const float sy = y[k + 1] - t * (y[k + 1] - y[k]);
    // The end: in the first stretch that reaches `width` from S, the first
    // of its sub-steps that does.
    bool found = false;
    float ex = 0, ey = 0;
    int e = 0;
    for (int j = k + 1; j <= m && !found; ++j) {
      // The width is measured straight from S, not along the line, so a winding line may need
      // several segments for one label.
      if (distance(x[j], y[j], sx, sy) < width) continue;
      const float fx = j == k + 1 ? sx : x[j - 1], fy = j == k + 1 ? sy : y[j - 1];
      for (int s = 1; s <= substeps; ++s) {
        const float qx = fx + static_cast<float>(s) * (x[j] - fx) / static_cast<float>(substeps);
        const float qy = fy + static_cast<float>(s) * (y[j] - fy) / static_cast<float>(substeps);
        if (distance(qx, qy, sx, sy) >= width) {
          ex = qx;
          ey = qy;
          e = j - 1;
          found = true;
          break;
        }
      }
    }
    // No later point lies a label's width away from S, so the rest of the line has no room.
    if (!found) break;
    const float turn = Get_Label_Angle(sx, sy, ex, ey) - Get_Label_Angle(x[k], y[k], x[k + 1], y[k + 1]);
    if (std::fabs(turn) >= 10) {
      // This raises the target to the run so far, so the next try starts at the first point of the
      // next segment. With run 120 and target 50 the rest is 70, and the target becomes 120.
      target = target + distance(x[k + 1], y[k + 1], sx, sy);
      continue;
    }
    places.push_back({sx, sy, k, ex, ey, e});
    target = spacing;
    // The part of segment e behind the label already counts towards the next spacing.
    run = distance(x[e + 1], y[e + 1], ex, ey);
    k = e;  // the scan goes on with segment e + 1
  }
  return places;
}

// Status 0 is a segment clear of labels, 1 one wholly under a label, 2 one where a label starts, 3
// one where it ends and 4 one that holds both ends. A label over segments 2 to 4 gives 2, 1, 3.
std::vector<std::uint8_t> Label_Segment_Status(int segments, std::span<const ContourLabelPlace> labels) {
  std::vector<std::uint8_t> status(static_cast<std::size_t>(std::max(segments, 0)), 0);
  for (const ContourLabelPlace& l : labels) {
    if (l.start_segment < 0 || l.end_segment >= segments) continue;
    // This overwrites earlier codes, so two labels must not share a segment; Place_Contour_Labels
    // ensures it by going on with the segment after the label's last one.
    for (int k = l.start_segment; k <= l.end_segment; ++k) status[std::size_t(k)] = 1;
    status[std::size_t(l.start_segment)] += 1;
    status[std::size_t(l.end_segment)] += 2;
  }
  return status;
}

}  // namespace aq
