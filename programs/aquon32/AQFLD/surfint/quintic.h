// Partial derivatives at the data points and the quintic (inside) or
// extrapolating (outside) polynomial of each region.
#pragma once

#include <cstdint>
#include <vector>

#include "aquon32/AQFLD/surfint/triangulation.h"

namespace surfint {

// Five values per data point: z_x, z_y, z_xx, z_xy, z_yy, estimated from the
// normals of the planes through the point and each pair of its closest
// points (closest: ncp point numbers per point, from 1).
std::vector<float> idpdrv(std::int32_t ndp, const float* xd, const float* yd, const float* zd, std::int32_t ncp,
                          const std::int32_t* closest);

// Evaluates the polynomial of a region, keeping the coefficients of the last
// region computed: consecutive points in one region reuse them.
class QuinticEvaluator {
 public:
  QuinticEvaluator(const Triangulation& tr, const float* xd, const float* yd, const float* zd,
                   const std::vector<float>& pd)
      : tr_(tr), xd_(xd), yd_(yd), zd_(zd), pd_(pd) {}

  float idptip(std::int32_t region, float x, float y);
  // Forgets the coefficients: the next point computes them afresh.
  void clear() { last_region_ = 0; }

 private:
  void triangle_coefficients(std::int32_t t);
  void strip_coefficients(std::int32_t s);
  void wedge_coefficients(std::int32_t vertex);

  const Triangulation& tr_;
  const float* xd_;
  const float* yd_;
  const float* zd_;
  const std::vector<float>& pd_;
  std::int32_t last_region_ = 0;
  enum class Kind { triangle, strip, wedge } kind_ = Kind::triangle;
  float x0_ = 0, y0_ = 0, ap_ = 0, bp_ = 0, cp_ = 0, dp_ = 0;
  float p_[6][6] = {};  // p_[j][k]: coefficient of u^j v^k
};

}  // namespace surfint
