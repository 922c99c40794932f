// Selection of the closest data points of every data point, from which the
// bivariate interpolation estimates the partial derivatives.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace surfint {

// The most closest points a data point's list may hold.
inline constexpr std::int32_t kMaxClosestPoints = 30;

// For each data point i (1..ndp) the ncp points at positions
// (i-1)*ncp .. i*ncp-1 of the returned table (point numbers from 1), in the
// order chosen: the nearest ncp (search method 1; any method other than 2
// or 3 counts as 1), or up to per_sector nearest per quadrant (2) or octant
// (3) filled up with the nearest remaining points. A list whose points all
// lie on one line through point i has its farthest point replaced by the
// nearest point off that line. A refused input (ndp < 2, ncp < 1, ncp > 30,
// ncp >= ndp) or a point all of whose neighbours are collinear writes its
// report to console and gives an empty table. The lists are those of a walk
// over the full index sort of the distances; by_full_sort makes every list
// by that walk (tests compare it with the quicker selection).
std::vector<std::int32_t> idcldp(std::int32_t ndp, const float* xd, const float* yd, std::int32_t ncp,
                                 std::int32_t method, std::int32_t per_sector, std::ostream& console,
                                 bool by_full_sort = false);

}  // namespace surfint
