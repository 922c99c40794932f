// Generates one correlated 500 x 500 field: 500 cosine modes at each of
// 250000 cells, then the rescaling. The program's split sum (a cosine and a
// sine a mode and column and a mode and row, then a product over the modes)
// against the per-cell loop (a cosine a mode and cell), kept as the
// baseline; the rows are shared among threads.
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

aquonmc::ModeSum form_of(int64_t argument) {
  return argument == 0 ? aquonmc::ModeSum::split : aquonmc::ModeSum::per_cell;
}

// Arguments: the sum (0 split, 1 per cell) and the threads (0: one a processor).
void BM_CorrelatedField500x500(benchmark::State& state) {
  const aquonmc::FieldParameters p = field_500x500();
  for (auto _ : state) {
    aquonmc::Field field = aquonmc::realization(p, 1, static_cast<int>(state.range(1)), form_of(state.range(0)));
    benchmark::DoNotOptimize(field.at(250, 250));
  }
}

BENCHMARK(BM_CorrelatedField500x500)
    ->ArgNames({"per_cell", "threads"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One way of computing the field, with the name of its counter.
struct Way {
  aquonmc::ModeSum form;
  int threads;
  const char* counter;
};

// Two ways run alternately, 3 times each, so that a change of load on the
// machine falls on both: the median times in milliseconds and their ratio,
// the first's over the second's.
void compare(benchmark::State& state, const Way (&ways)[2], const char* ratio) {
  const aquonmc::FieldParameters p = field_500x500();
  for (auto _ : state) {
    std::vector<double> seconds[2];
    for (int round = 0; round < 3; ++round)
      for (int which = 0; which < 2; ++which) {
        const auto start = std::chrono::steady_clock::now();
        aquonmc::Field field = aquonmc::realization(p, 1, ways[which].threads, ways[which].form);
        benchmark::DoNotOptimize(field.at(250, 250));
        seconds[which].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    for (int which = 0; which < 2; ++which) {
      std::sort(seconds[which].begin(), seconds[which].end());
      state.counters[ways[which].counter] = seconds[which][1] * 1e3;
    }
    state.counters[ratio] = seconds[0][1] / seconds[1][1];
    state.counters["processors"] = static_cast<double>(std::max(1u, std::thread::hardware_concurrency()));
  }
}

// On one thread, the per-cell loop against the split sum.
void BM_CorrelatedFieldSplitRatio(benchmark::State& state) {
  compare(state,
          {{aquonmc::ModeSum::per_cell, 1, "ms_per_cell_1_thread"}, {aquonmc::ModeSum::split, 1, "ms_split_1_thread"}},
          "per_cell_over_split");
}

BENCHMARK(BM_CorrelatedFieldSplitRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

// The split sum on one thread against one thread a processor.
void BM_CorrelatedFieldThreadsRatio(benchmark::State& state) {
  compare(state, {{aquonmc::ModeSum::split, 1, "ms_one_thread"}, {aquonmc::ModeSum::split, 0, "ms_threads"}},
          "one_over_threads");
}

BENCHMARK(BM_CorrelatedFieldThreadsRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
