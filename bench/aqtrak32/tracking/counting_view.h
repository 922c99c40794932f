#pragma once
// A tracking run's drawing sink for the benchmarks: it draws nothing and
// counts the pieces of path.
#include "aqtrak32/tracking/particles.h"

namespace bench_support {

struct CountingView : aqtrak::TrackingView {
  long pieces = 0;
  void plan_line(float, float, float, float, std::int32_t) override { ++pieces; }
  void pen(std::int32_t, int) override {}
  void xz_line(float, float, float, float, std::int32_t) override {}
  void yz_line(float, float, float, float, std::int32_t) override {}
  void plan_time_mark(float, float, float, float, float, float, std::int32_t, int) override {}
  void section_time_mark(float, float, float, std::int32_t) override {}
  void pathline_record(int, float, float, float, float, double, int, int, int, std::int32_t) override {}
  bool stop_requested() override { return false; }
};

}  // namespace bench_support
