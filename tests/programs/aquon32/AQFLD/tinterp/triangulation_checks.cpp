/*
 * Checks a triangulation from its neighbour lists and node coordinates, with its own orientation
 * and circumcircle tests. list_of reads one node's stretch of the lists, and triangles_at pairs
 * successive neighbours from it into triangles. check_triangulation runs both over the nodes,
 * collecting arcs and triangles as it goes, then compares the collections with the counts a planar
 * triangulation must have. Node numbers start at 1, so coordinates are read at index v - 1, and a
 * 0 ends the list of a hull node.
 */
#include "triangulation_checks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <utility>

namespace tinterp::testing {

Points make(std::initializer_list<std::pair<float, float>> xy) {
  Points p;
  for (auto [x, y] : xy) p.add(x, y);
  return p;
}

// Looks in a's list alone; check_triangulation is what proves that an arc is stored at both ends.
bool adjacent(const TriangulationLists& t, int a, int b) {
  const auto l = list_of(t, a);
  return std::find(l.begin(), l.end(), b) != l.end();
}

std::vector<int> list_of(const TriangulationLists& t, int k) {
  std::vector<int> l;
  for (int p = t.begin(k); p <= t.ilast(k); ++p) l.push_back(t.iadj(p));
  return l;
}

std::vector<std::array<int, 3>> triangles_at(const TriangulationLists& t, int k) {
  std::vector<std::array<int, 3>> out;
  const std::vector<int> l = list_of(t, k);
  const bool boundary = l.back() == 0;
  // m counts real neighbours. An interior node with m neighbours has m triangles, the last
  // wrapping round to the first neighbour. A hull node has m - 1, because the gap between its last
  // and first neighbour is outside: the list 2 3 0 of node 1 gives just the triangle 1 2 3.
  const int m = static_cast<int>(l.size()) - (boundary ? 1 : 0);
  for (int i = 0; i < m; ++i) {
    if (boundary && i == m - 1) break;
    out.push_back({k, l[i], l[(i + 1) % m]});
  }
  return out;
}

int boundary_count(const TriangulationLists& t, int n) {
  int nb = 0;
  for (int k = 1; k <= n; ++k) nb += t.is_boundary(k) ? 1 : 0;
  return nb;
}

namespace {

// Twice the signed area of (a, b, c).
long double orient(const Points& p, int a, int b, int c) {
  // Holding a's coordinates as long double widens the float operands before they are subtracted.
  const long double ax = p.x[a - 1], ay = p.y[a - 1];
  return (p.x[b - 1] - ax) * (p.y[c - 1] - ay) - (p.x[c - 1] - ax) * (p.y[b - 1] - ay);
}

// Positive when d lies inside the circumcircle of the counterclockwise
// triangle (a, b, c); also returns the size of its terms for a tolerance.
long double incircle(const Points& p, int a, int b, int c, int d, long double& size) {
  auto dx = [&](int v) { return (long double)p.x[v - 1] - p.x[d - 1]; };
  auto dy = [&](int v) { return (long double)p.y[v - 1] - p.y[d - 1]; };
  auto sq = [&](int v) { return dx(v) * dx(v) + dy(v) * dy(v); };
  // The terms have the same degree in the coordinates as the determinant, so a tolerance taken as
  // a fraction of size holds at any scale of the points.
  size = std::fabs(sq(a)) * std::fabs(sq(b)) + std::fabs(sq(b)) * std::fabs(sq(c)) +
         std::fabs(sq(c)) * std::fabs(sq(a));
  return dx(a) * (dy(b) * sq(c) - sq(b) * dy(c)) - dy(a) * (dx(b) * sq(c) - sq(b) * dx(c)) +
         sq(a) * (dx(b) * dy(c) - dy(b) * dx(c));
}

std::string fault(const std::string& what) { return what; }

}  // namespace

std::string check_triangulation(const Points& p, const TriangulationLists& t, bool geometry) {
  const int n = p.n();
  std::ostringstream err;
  std::set<std::pair<int, int>> arcs;
  std::set<std::array<int, 3>> tris;
  int nb = 0;
  for (int k = 1; k <= n; ++k) {
    // A list needs two entries before l.back() and l[l.size() - 2] can be read below.
    if (t.begin(k) > t.ilast(k) - 1) return fault("node " + std::to_string(k) + " has fewer than 2 entries");
    const std::vector<int> l = list_of(t, k);
    const bool boundary = l.back() == 0;
    nb += boundary ? 1 : 0;
    std::set<int> seen;
    for (size_t i = 0; i < l.size(); ++i) {
      const int v = l[i];
      if (v == 0 && i + 1 != l.size()) return fault("0 inside the list of node " + std::to_string(k));
      if (v == 0) continue;
      if (v < 1 || v > n || v == k) return fault("bad entry in node " + std::to_string(k));
      if (!seen.insert(v).second) return fault("repeated neighbour of node " + std::to_string(k));
      arcs.insert({k, v});
    }
    for (auto tri : triangles_at(t, k)) {
      // A flat triangle, with area 0, is a fault too, even when geometry is false.
      if (orient(p, tri[0], tri[1], tri[2]) <= 0) {
        err << "triangle " << tri[0] << " " << tri[1] << " " << tri[2] << " not counterclockwise";
        return err.str();
      }
      // Normalise the rotation so that the lowest node comes first.
      while (tri[0] > tri[1] || tri[0] > tri[2]) tri = {tri[1], tri[2], tri[0]};
      // Each triangle is met once from each corner; with one fixed rotation the set keeps a single
      // copy, so its size is the triangle count.
      tris.insert(tri);
    }
    if (boundary) {
      // The hull arc k -> next hull node has every node on its left.
      const int next = l.front();
      for (int j = 1; geometry && j <= n; ++j) {
        // A node exactly on the line of the hull arc gives 0 and is accepted.
        if (orient(p, k, next, j) < 0) {
          err << "node " << j << " outside hull arc " << k << "-" << next;
          return err.str();
        }
      }
      // A hull node's list starts with the next hull node counterclockwise and has the previous
      // one just before the 0, so k must be the previous of next and the next of prev.
      const int prev = l[l.size() - 2];
      if (!t.is_boundary(next) || list_of(t, next)[list_of(t, next).size() - 2] != k)
        return fault("hull links of node " + std::to_string(k) + " do not match");
      if (list_of(t, prev).front() != k) return fault("hull links of node " + std::to_string(k));
    }
  }
  for (auto [a, b] : arcs) {
    if (!arcs.count({b, a})) {
      err << "arc " << a << "-" << b << " stored once";
      return err.str();
    }
  }
  for (int k = 1; k <= n; ++k) {
    for (auto tri : triangles_at(t, k)) {
      for (int r = 0; r < 3; ++r) {
        // triangles_at puts its own node first, so the triangle is rotated to start at the corner
        // being asked.
        const std::array<int, 3> from = {tri[r], tri[(r + 1) % 3], tri[(r + 2) % 3]};
        bool found = false;
        for (auto other : triangles_at(t, from[0])) found = found || other == from;
        if (!found) {
          err << "triangle " << tri[0] << " " << tri[1] << " " << tri[2] << " missing at " << from[0];
          return err.str();
        }
      }
    }
  }
  // There are 3n - 3 - nb arcs, each stored twice, plus one 0 for each hull node. For a single
  // triangle, n = 3 and nb = 3 give 9 entries.
  if (t.ilast(n) != 6 * n - 6 - nb) {
    err << "ILAST(N) = " << t.ilast(n) << ", expected " << 6 * n - 6 - nb;
    return err.str();
  }
  if (static_cast<int>(tris.size()) != 2 * n - 2 - nb) return fault("triangle count");
  if (geometry) {
    for (const auto& tri : tris) {
      for (int d = 1; d <= n; ++d) {
        if (d == tri[0] || d == tri[1] || d == tri[2]) continue;
        long double size = 0;
        const long double ic = incircle(p, tri[0], tri[1], tri[2], d, size);
        // Cocircular nodes should give 0, but rounding may leave a small positive value, so only a
        // clear excess counts as inside.
        if (ic > 1e-12L * size) {
          err << "node " << d << " inside the circumcircle of " << tri[0] << " " << tri[1] << " "
              << tri[2];
          return err.str();
        }
      }
    }
  }
  return "";
}

Points random_points(int n, unsigned seed, float scale) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, scale);
  Points p;
  std::set<std::pair<float, float>> used;
  while (p.n() < n) {
    const float x = u(gen), y = u(gen);
    // A repeated pair is drawn again, so the loop ends only if the range holds n different pairs.
    if (used.insert({x, y}).second) p.add(x, y, 0);
  }
  return p;
}

}  // namespace tinterp::testing
