#include "aquon32/AQFLD/surfint/closest_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace surfint {
namespace {

std::vector<std::int32_t> list_of(const std::vector<std::int32_t>& table, std::int32_t i, std::int32_t ncp) {
  return std::vector<std::int32_t>(table.begin() + (i - 1) * ncp, table.begin() + i * ncp);
}

// A 5 x 5 lattice, spacing 1; point numbers run along x first.
struct Lattice {
  std::vector<float> x, y;
  Lattice() {
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        x.push_back(static_cast<float>(i));
        y.push_back(static_cast<float>(j));
      }
  }
  static std::int32_t at(int i, int j) { return j * 5 + i + 1; }
};

TEST(Idcldp, SectorsOfLatticeNeighbours) {
  Lattice l;
  std::ostringstream console;
  // Octant search, one per octant, around the centre (2, 2): E, W, N, S fall
  // in octants 4, 8, 6, 3; NE, NW, SW in 5, 7, 2, while SE (-45 degrees)
  // shares octant 4 with E and is passed over; octant 1 gets its nearest
  // point, (0, 1) at -153 degrees, last.
  auto table = idcldp(25, l.x.data(), l.y.data(), 8, 3, 1, console);
  ASSERT_FALSE(table.empty()) << console.str();
  auto centre = list_of(table, Lattice::at(2, 2), 8);
  std::set<std::int32_t> got(centre.begin(), centre.end());
  std::set<std::int32_t> expected;
  for (auto [i, j] : {std::pair{3, 2}, {1, 2}, {2, 3}, {2, 1}, {3, 3}, {1, 3}, {1, 1}, {0, 1}})
    expected.insert(Lattice::at(i, j));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(centre[7], Lattice::at(0, 1));

  // Quadrant search, one per quadrant: E goes to 4, N to 2, W and S to 3.
  auto quad = list_of(idcldp(25, l.x.data(), l.y.data(), 4, 2, 1, console), Lattice::at(2, 2), 4);
  std::set<std::int32_t> q(quad.begin(), quad.end());
  EXPECT_TRUE(q.count(Lattice::at(3, 2)));  // E: quadrant 4
  EXPECT_TRUE(q.count(Lattice::at(2, 3)));  // N: quadrant 2
  EXPECT_TRUE(q.count(Lattice::at(3, 3)));  // NE: quadrant 1
  // W and S compete for quadrant 3: one of them, the other fills up last
  EXPECT_TRUE(q.count(Lattice::at(1, 2)) != q.count(Lattice::at(2, 1)));
}

TEST(Idcldp, CornerPointsFillEmptyQuadrantsFromTheNearest) {
  Lattice l;
  std::ostringstream console;
  const std::int32_t ncp = 8;  // quadrant search, 2 per quadrant
  auto table = idcldp(25, l.x.data(), l.y.data(), ncp, 2, 2, console);
  ASSERT_FALSE(table.empty());
  for (std::int32_t i = 1; i <= 25; ++i) {
    auto list = list_of(table, i, ncp);
    std::set<std::int32_t> distinct(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(ncp)) << i;
    EXPECT_EQ(distinct.count(i), 0u) << i;
  }
  // Corner (0, 0): all other points lie in quadrants 1 (x > 0, y > 0), 2
  // (x = 0, y > 0) and 4 (x > 0, y = 0): two of each, then the nearest
  // points not listed: the second of (2, 1) and (1, 2), then (2, 2).
  auto corner = list_of(table, Lattice::at(0, 0), ncp);
  EXPECT_EQ((std::set<std::int32_t>{corner[0], corner[1]}), (std::set<std::int32_t>{Lattice::at(1, 0), Lattice::at(0, 1)}));
  EXPECT_TRUE(corner[6] == Lattice::at(2, 1) || corner[6] == Lattice::at(1, 2));
  EXPECT_EQ(corner[7], Lattice::at(2, 2));
}

TEST(Idcldp, AllNeighboursOnOneLineAreMendedByTheNearestPointOffIt) {
  // Point 1 at the origin with three points along the x axis nearest, and
  // two points above: the simple search lists 2, 3, 4 (all on the axis);
  // the nearest off the line, point 6, replaces the farthest, point 4.
  const float x[] = {0, 1, 2, 3, 5, 4}, y[] = {0, 0, 0, 0, 2, 1.5f};
  std::ostringstream console;
  auto table = idcldp(6, x, y, 3, 1, 3, console);
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(list_of(table, 1, 3), (std::vector<std::int32_t>{2, 3, 6}));
}

TEST(Idcldp, RefusalsAndTheirReports) {
  Lattice l;
  struct Case {
    std::int32_t ndp, ncp, method, per_sector;
    const char* report;
  } cases[] = {
      {25, 32, 2, 8,
       "\n ***   IMPROPER INPUT PARAMETER VALUE(S).\n   NDP =   25     NCP =   32\n"
       " ERROR DETECTED IN ROUTINE   IDCLDP\n\n"},
      {4, 4, 1, 4,
       "\n ***   IMPROPER INPUT PARAMETER VALUE(S).\n   NDP =    4     NCP =    4\n"
       " ERROR DETECTED IN ROUTINE   IDCLDP\n\n"},
      {5, 3, 1, 3,
       "\n ***   ALL COLLINEAR DATA POINTS.\n   NDP =    5     NCP =    3\n"
       " ERROR DETECTED IN ROUTINE   IDCLDP\n\n"},  // the first five lattice points lie on y = 0
  };
  for (const Case& c : cases) {
    std::ostringstream console;
    EXPECT_TRUE(idcldp(c.ndp, l.x.data(), l.y.data(), c.ncp, c.method, c.per_sector, console).empty());
    EXPECT_EQ(console.str(), c.report);
  }
  std::ostringstream console;
  EXPECT_FALSE(idcldp(4, l.x.data() + 5, l.y.data() + 4, 3, 1, 3, console).empty()) << console.str();
}

// The quick selection must list what the walk over the full index sort
// lists, in the same order: on scattered points, and on lattices whose equal
// distances leave the order to the index sort.
TEST(Idcldp, QuickSelectionListsWhatTheFullSortWalkLists) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> coordinate(0.0f, 1000.0f);
  std::uniform_int_distribution<int> cell(0, 14);
  struct Points {
    std::vector<float> x, y;
  };
  std::vector<Points> sets;
  for (int kind = 0; kind < 3; ++kind) {
    Points p;
    for (int k = 0; k < 400; ++k) {
      if (kind == 0) {
        p.x.push_back(coordinate(gen));
        p.y.push_back(coordinate(gen));
      } else {
        // Lattice points, some repeated: ties everywhere.
        p.x.push_back(static_cast<float>(cell(gen)) * (kind == 1 ? 1.0f : 0.1f));
        p.y.push_back(static_cast<float>(cell(gen)) * (kind == 1 ? 1.0f : 0.1f));
      }
    }
    sets.push_back(p);
  }
  std::ostringstream console;
  for (const Points& p : sets)
    for (int method : {1, 2, 3})
      for (int per_sector : {1, 2, 3})
        for (int ncp : {3, 8, 25}) {
          const auto n = static_cast<std::int32_t>(p.x.size());
          EXPECT_EQ(idcldp(n, p.x.data(), p.y.data(), ncp, method, per_sector, console),
                    idcldp(n, p.x.data(), p.y.data(), ncp, method, per_sector, console, true))
              << "method " << method << " per sector " << per_sector << " ncp " << ncp;
        }
}

}  // namespace
}  // namespace surfint
