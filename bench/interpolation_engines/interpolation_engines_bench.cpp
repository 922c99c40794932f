// idwint, kriging and surfint on the largest inputs the front end writes: 2000 points
// and a 500 x 500 grid, whole runs (answers to output file) for each search
// method. idwint and kriging are also run on 500 and on 2000 points in one
// benchmark, which reports the ratio of the two times: with the buckets the
// cost of a node hardly depends on the number of points. surfint's closest
// points of all 2000 points are timed by the partial selection beside the
// full index sort of every point. A node-only benchmark compares the buckets,
// the partial selection over every point and the full index sort of every
// point at every node on one band of rows. idwint and kriging are also run
// on points crowded into a corner and strung along a line, beside the same
// number of scattered points: a node's neighbour search should cost about
// as much wherever the points lie.
#include <benchmark/benchmark.h>

#include "../support/engine_bench_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/idwint/shepard.h"
#include "aquon32/AQFLD/kriging/kriging.h"
#include "aquon32/AQFLD/surfint/bivariate.h"
#include "aquon32/AQFLD/surfint/closest_points.h"

namespace {

namespace fs = std::filesystem;

using bench_support::kPoints;
using bench_support::kSide;
using bench_support::Layout;

struct Files : bench_support::EngineBenchFiles {
  explicit Files(int points = kPoints, Layout layout = Layout::scattered)
      : EngineBenchFiles("interpolation_engines_bench", points, layout) {}
  std::string answers(int per_sector, int method) const {
    return path_answers() +
           std::to_string(per_sector) + "\r\n" + std::to_string(method) + "\r\n 2\r\n 0\r\n 2\r\n 1\r\n 1\r\n 300\r\n" +
           " .5\r\n 0\r\n 0\r\n";
  }
};

// per sector for methods 1, 2, 3: 8 neighbours each
int per_sector(int method) { return method == 1 ? 8 : method == 2 ? 2 : 1; }

// One whole run of an engine for the search method of the benchmark's arg.
void whole_runs(benchmark::State& state, const char* program, engine::AnswerSet set,
                const engine::ComputeFn& compute) {
  Files files;
  const int method = static_cast<int>(state.range(0));
  std::ofstream console("/dev/null");
  std::ostringstream errors;
  for (auto _ : state) {
    std::istringstream answers(files.answers(per_sector(method), method));
    if (engine::run_engine(program, set, answers, console, errors, compute) != 0)
      state.SkipWithError("the run failed");
  }
}

void BM_IdwintWholeRun(benchmark::State& state) {
  whole_runs(state, "idwint", engine::AnswerSet::sector_search, idwint::compute_idwint);
}
BENCHMARK(BM_IdwintWholeRun)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KrigingWholeRun(benchmark::State& state) {
  whole_runs(state, "kriging", engine::AnswerSet::kriging, kriging::compute_kriging);
}
BENCHMARK(BM_KrigingWholeRun)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SurfintWholeRun(benchmark::State& state) {
  whole_runs(state, "surfint", engine::AnswerSet::sector_search, surfint::compute_surfint);
}
BENCHMARK(BM_SurfintWholeRun)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whole runs on each set of files in turn, three rounds; the median time
// of each set in seconds.
std::vector<double> alternate_runs(benchmark::State& state, const char* program, engine::AnswerSet set,
                                   const engine::ComputeFn& compute, const std::vector<const Files*>& files) {
  const int method = static_cast<int>(state.range(0));
  std::ofstream console("/dev/null");
  std::ostringstream errors;
  std::vector<std::vector<double>> times(files.size());
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round)
      for (std::size_t k = 0; k < files.size(); ++k) {
        std::istringstream answers(files[k]->answers(per_sector(method), method));
        const auto start = std::chrono::steady_clock::now();
        if (engine::run_engine(program, set, answers, console, errors, compute) != 0) state.SkipWithError("the run failed");
        times[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
  }
  std::vector<double> medians;
  for (auto& t : times) {
    std::sort(t.begin(), t.end());
    medians.push_back(t[t.size() / 2]);
  }
  return medians;
}

// Whole runs on 500 points and on 2000 points (the grid as above), timed
// alternately; the counter time_2000_over_500 is the ratio of the medians.
void points_ratio(benchmark::State& state, const char* program, engine::AnswerSet set,
                  const engine::ComputeFn& compute) {
  const Files few(500), many(2000);
  const std::vector<double> median = alternate_runs(state, program, set, compute, {&few, &many});
  state.counters["ms_500"] = median[0] * 1e3;
  state.counters["ms_2000"] = median[1] * 1e3;
  state.counters["time_2000_over_500"] = median[1] / median[0];
}

void BM_IdwintPointsRatio(benchmark::State& state) {
  points_ratio(state, "idwint", engine::AnswerSet::sector_search, idwint::compute_idwint);
}
BENCHMARK(BM_IdwintPointsRatio)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KrigingPointsRatio(benchmark::State& state) {
  points_ratio(state, "kriging", engine::AnswerSet::kriging, kriging::compute_kriging);
}
BENCHMARK(BM_KrigingPointsRatio)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whole runs on 2000 scattered points, on 2000 points in one corner and on
// 2000 points along one line (the grid as above), timed in turn; the
// counters give the medians and the ratios of the other layouts' times to
// the scattered points' time.
void layout_ratio(benchmark::State& state, const char* program, engine::AnswerSet set,
                  const engine::ComputeFn& compute) {
  const Files scattered(kPoints, Layout::scattered), corner(kPoints, Layout::corner), line(kPoints, Layout::line);
  const std::vector<double> median = alternate_runs(state, program, set, compute, {&scattered, &corner, &line});
  state.counters["ms_scattered"] = median[0] * 1e3;
  state.counters["ms_corner"] = median[1] * 1e3;
  state.counters["ms_line"] = median[2] * 1e3;
  state.counters["corner_over_scattered"] = median[1] / median[0];
  state.counters["line_over_scattered"] = median[2] / median[0];
}

void BM_IdwintLayoutRatio(benchmark::State& state) {
  layout_ratio(state, "idwint", engine::AnswerSet::sector_search, idwint::compute_idwint);
}
BENCHMARK(BM_IdwintLayoutRatio)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KrigingLayoutRatio(benchmark::State& state) {
  layout_ratio(state, "kriging", engine::AnswerSet::kriging, kriging::compute_kriging);
}
BENCHMARK(BM_KrigingLayoutRatio)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// idwint nodes of 10 grid rows (5000 nodes), octant search, with the buckets
// (arg 0), the partial selection over every point (1) or the full sort at
// every node (2).
void BM_IdwintNodesOfTenRows(benchmark::State& state) {
  Files files;
  const engine::DataPoints pts = engine::read_data_points((files.dir / "pts").string());
  idwint::ShepardWork buckets(pts), scan(pts.n);
  idwint::ShepardWork& work = state.range(0) == 0 ? buckets : scan;
  work.use_full_sort = state.range(0) == 2;
  float sink = 0;
  for (auto _ : state) {
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < kSide; ++i) {
        float value = 0;
        idwint::shpard(1, pts, (i + 0.5f) * 2, -(j * 50 + 0.5f) * 2, value, 2, 3, work);
        sink += value;
      }
  }
  benchmark::DoNotOptimize(sink);
  state.counters["full_sorts"] = static_cast<double>(work.search.full_sorts());
  if (work.index) state.counters["points_per_node"] = benchmark::Counter(
      static_cast<double>(work.index->points_examined()) / (10.0 * kSide), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdwintNodesOfTenRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// surfint's closest-point table of the 2000 points for the search method of
// the first arg, by the partial selection (second arg 0) or by the walk over
// the full index sort at every point (1): the same table either way.
void BM_SurfintClosestPoints(benchmark::State& state) {
  Files files;
  const engine::DataPoints pts = engine::read_data_points((files.dir / "pts").string());
  const int method = static_cast<int>(state.range(0));
  std::ostringstream console;
  for (auto _ : state) {
    auto table = surfint::idcldp(pts.n, pts.x.data(), pts.y.data(), 8, method, per_sector(method), console,
                                 state.range(1) != 0);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_SurfintClosestPoints)->ArgsProduct({{1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
