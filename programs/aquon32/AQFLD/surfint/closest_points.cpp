#include "aquon32/AQFLD/surfint/closest_points.h"

#include <algorithm>

#include "aquon32/AQFLD/engine_common/fortran_format.h"
#include "aquon32/AQFLD/engine_common/index_sort.h"
#include "aquon32/AQFLD/engine_common/neighbour_search.h"

namespace surfint {
namespace {

void report(std::ostream& console, const char* what, std::int32_t ndp, std::int32_t ncp) {
  console << "\n ***   " << what << "\n   NDP =" << engine::format_int(ndp, 5) << "     NCP ="
          << engine::format_int(ncp, 5) << "\n ERROR DETECTED IN ROUTINE   IDCLDP\n\n";
}

// The selection by the full index sort of key: the nearest ncp, or up to
// per_sector per quadrant or octant in the order of distance, filled up with
// the nearest points not yet listed; point i itself is never listed by
// sector or fill-up.
void walk_full_sort(std::int32_t i, std::int32_t ndp, const float* xd, const float* yd, const float* key,
                    std::int32_t ncp, std::int32_t method, std::int32_t per_sector, std::vector<std::int32_t>& order,
                    std::vector<char>& listed, std::vector<std::int32_t>& list) {
  const float xi = xd[i], yi = yd[i];
  engine::qsort(ndp, key, order.data());
  list.clear();
  std::fill(listed.begin(), listed.end(), 0);
  auto add = [&](std::int32_t j) {
    list.push_back(j);
    listed[static_cast<std::size_t>(j)] = 1;
  };
  if (method != 2 && method != 3) {
    for (std::int32_t k = 0; k < ncp; ++k) add(order[static_cast<std::size_t>(k)]);
    return;
  }
  std::int32_t counts[9] = {};
  for (std::int32_t k = 0; k < ndp; ++k) {
    const std::int32_t j = order[static_cast<std::size_t>(k)];
    if (j == i) continue;
    const int s = method == 2 ? engine::quadrant_of(xd[j], yd[j], xi, yi) : engine::octant_of_point(xd[j], yd[j], xi, yi);
    if (counts[s] < per_sector && static_cast<std::int32_t>(list.size()) < ncp) {
      ++counts[s];
      add(j);
    }
  }
  for (std::int32_t k = 0; k < ndp && static_cast<std::int32_t>(list.size()) < ncp; ++k) {
    const std::int32_t j = order[static_cast<std::size_t>(k)];
    if (j != i && !listed[static_cast<std::size_t>(j)]) add(j);
  }
}

}  // namespace

std::vector<std::int32_t> idcldp(std::int32_t ndp, const float* xd, const float* yd, std::int32_t ncp,
                                 std::int32_t method, std::int32_t per_sector, std::ostream& console,
                                 bool by_full_sort) {
  if (ndp < 2 || ncp < 1 || ncp > kMaxClosestPoints || ncp >= ndp) {
    report(console, "IMPROPER INPUT PARAMETER VALUE(S).", ndp, ncp);
    return {};
  }
  std::vector<std::int32_t> table(static_cast<std::size_t>(ncp) * static_cast<std::size_t>(ndp));
  std::vector<float> key(static_cast<std::size_t>(ndp));
  std::vector<std::int32_t> order(static_cast<std::size_t>(ndp));
  std::vector<std::int8_t> sector(static_cast<std::size_t>(ndp));
  std::vector<char> listed(static_cast<std::size_t>(ndp));
  std::vector<std::int32_t> list;
  list.reserve(static_cast<std::size_t>(ndp));
  const bool by_sector = method == 2 || method == 3;
  engine::NeighbourSearch search;
  engine::SearchRequest request;
  request.by_sector = by_sector;
  request.per_sector = by_sector ? per_sector : ncp;
  request.fill_to = by_sector ? ncp : 0;

  for (std::int32_t i = 0; i < ndp; ++i) {
    const float xi = xd[i], yi = yd[i];
    for (std::int32_t j = 0; j < ndp; ++j) {
      double dx = static_cast<double>(xd[j]) - xi, dy = static_cast<double>(yd[j]) - yi;
      key[static_cast<std::size_t>(j)] = static_cast<float>(dx * dx + dy * dy);
    }
    key[static_cast<std::size_t>(i)] = 1.0e30f;  // the point itself comes last

    // The walk over the full index sort defines the selection. The quick
    // selection of the nearest few gives the same list; only where the
    // point itself could be reached (distances as large as its own key) is
    // the walk taken.
    bool walked = by_full_sort;
    if (!walked) {
      if (by_sector)
        for (std::int32_t j = 0; j < ndp; ++j)
          sector[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(
              j == i ? 0 : method == 2 ? engine::quadrant_of(xd[j], yd[j], xi, yi)
                                       : engine::octant_of_point(xd[j], yd[j], xi, yi));
      search.select(ndp, key.data(), sector.data(), request, list);
      walked = std::find(list.begin(), list.end(), i) != list.end();
    }
    if (walked) walk_full_sort(i, ndp, xd, yd, key.data(), ncp, method, per_sector, order, listed, list);
    std::fill(listed.begin(), listed.end(), 0);
    for (std::int32_t j : list) listed[static_cast<std::size_t>(j)] = 1;

    // All listed points on one line through point i: the nearest point off
    // that line replaces the farthest listed point.
    const std::int32_t j1 = list[0];
    const double x1 = static_cast<double>(xd[j1]) - xi, y1 = static_cast<double>(yd[j1]) - yi;
    auto on_line = [&](std::int32_t j) {
      return (static_cast<double>(yd[j]) - yi) * x1 == (static_cast<double>(xd[j]) - xi) * y1;
    };
    bool collinear = true;
    for (std::size_t k = 1; k < list.size() && collinear; ++k) collinear = on_line(list[k]);
    if (collinear) {
      std::int32_t best = -1;
      for (std::int32_t j = 0; j < ndp; ++j) {
        if (j == i || listed[static_cast<std::size_t>(j)] || on_line(j)) continue;
        if (best < 0 || key[static_cast<std::size_t>(j)] < key[static_cast<std::size_t>(best)]) best = j;
      }
      if (best < 0) {
        report(console, "ALL COLLINEAR DATA POINTS.", ndp, ncp);
        return {};
      }
      std::size_t farthest = 0;
      for (std::size_t k = 1; k < list.size(); ++k)
        if (key[static_cast<std::size_t>(list[k])] >= key[static_cast<std::size_t>(list[farthest])]) farthest = k;
      list[farthest] = best;
    }
    for (std::int32_t k = 0; k < ncp; ++k)
      table[static_cast<std::size_t>(i) * static_cast<std::size_t>(ncp) + static_cast<std::size_t>(k)] =
          list[static_cast<std::size_t>(k)] + 1;
  }
  return table;
}

}  // namespace surfint
