#pragma once
// Independent checks of a triangulation's lists, used by several tests.
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <random>
#include <string>
#include <vector>

namespace tinterp::testing {

struct Points {
  std::vector<float> x, y, z;
  int n() const { return static_cast<int>(x.size()); }
  void add(float px, float py, float pz = 0) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
};

Points make(std::initializer_list<std::pair<float, float>> xy);

// Neighbour list of node k (with the final 0 of a hull node).
std::vector<int> list_of(const TriangulationLists& t, int k);

// Counterclockwise triangles found from node k.
std::vector<std::array<int, 3>> triangles_at(const TriangulationLists& t, int k);

bool adjacent(const TriangulationLists& t, int a, int b);

int boundary_count(const TriangulationLists& t, int n);

// Every structural invariant of a complete triangulation of nodes 1..n:
// lists in place and counterclockwise, arcs in both lists, hull links that
// agree, triangles found from all three corners, ILAST(n) = 6n - 6 - NB;
// with geometry also a convex hull holding every node and no node inside
// any triangle's circumcircle. Returns "" when all hold, else the first
// fault found.
std::string check_triangulation(const Points& p, const TriangulationLists& t, bool geometry = true);

// n distinct random points in [0, scale) x [0, scale).
Points random_points(int n, unsigned seed, float scale = 1000.0f);

}  // namespace tinterp::testing
