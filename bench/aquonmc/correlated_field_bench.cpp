// Generates one correlated 500 x 500 field: 500 cosine modes at each of
// 250000 cells, then the rescaling. The rows are shared among threads; one
// thread is the plain per-cell loop, kept as the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "aquon32/AQFGN/aquonmc/random_field.h"

namespace {

aquonmc::FieldParameters field_500x500() {
  aquonmc::FieldParameters p;
  p.N = 1;
  p.mean = -4.0;
  p.sd = 0.5;
  p.lx = 0.1;
  p.ly = 0.05;
  p.NCOL = 500;
  p.NROW = 500;
  return p;
}

// Argument: threads (0: one a processor).
void BM_CorrelatedField500x500(benchmark::State& state) {
  const aquonmc::FieldParameters p = field_500x500();
  for (auto _ : state) {
    aquonmc::Field field = aquonmc::realization(p, 1, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(field.at(250, 250));
  }
}

BENCHMARK(BM_CorrelatedField500x500)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

// One thread against one a processor, run alternately; the counter
// baseline_over_threads is the ratio of the medians of 3.
void BM_CorrelatedFieldThreadsRatio(benchmark::State& state) {
  const aquonmc::FieldParameters p = field_500x500();
  for (auto _ : state) {
    std::vector<double> times[2];
    for (int round = 0; round < 3; ++round)
      for (int which = 0; which < 2; ++which) {
        const auto start = std::chrono::steady_clock::now();
        aquonmc::Field field = aquonmc::realization(p, 1, which == 0 ? 1 : 0);
        benchmark::DoNotOptimize(field.at(250, 250));
        times[which].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    for (auto& t : times) std::sort(t.begin(), t.end());
    state.counters["ms_baseline"] = times[0][1] * 1e3;
    state.counters["ms_threads"] = times[1][1] * 1e3;
    state.counters["baseline_over_threads"] = times[0][1] / times[1][1];
    state.counters["processors"] = static_cast<double>(std::max(1u, std::thread::hardware_concurrency()));
  }
}

BENCHMARK(BM_CorrelatedFieldThreadsRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
