// tinterp on the largest inputs the front end writes: 2000 points and a
// 500 x 500 grid. The whole run is compared with its parts: the
// triangulation alone and the 250000 progress records alone, to show that
// the records do not dominate.
#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/tinterp/smooth_interpolation.h"
#include "aquon32/AQFLD/tinterp/tinterp_run.h"
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <benchmark/benchmark.h>

#include "../support/engine_bench_files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using bench_support::kPoints;
using bench_support::kSide;

struct Files : bench_support::EngineBenchFiles {
  Files() : EngineBenchFiles("tinterp_bench") {}
  std::string answers() const { return path_answers(); }
};

void BM_WholeRun(benchmark::State& state) {
  Files files;
  std::ofstream console("/dev/null");
  std::ostringstream errors;
  for (auto _ : state) {
    std::istringstream answers(files.answers());
    const int rc = engine::run_engine("tinterp", engine::AnswerSet::paths_only, answers, console, errors,
                                      tinterp::compute_grid);
    if (rc != 0) state.SkipWithError("the run failed");
  }
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

void BM_Triangulation(benchmark::State& state) {
  Files files;
  const engine::DataPoints read = engine::read_data_points((files.dir / "pts").string());
  for (auto _ : state) {
    engine::DataPoints p = read;
    tinterp::TriangulationLists t(kPoints);
    tinterp::reordr(kPoints, 3, p.x, p.y, p.z, t.ILAST);
    benchmark::DoNotOptimize(tinterp::trmesh(kPoints, p.x, p.y, t));
  }
}
BENCHMARK(BM_Triangulation)->Unit(benchmark::kMillisecond);

void BM_ProgressRecordsOnly(benchmark::State& state) {
  std::ofstream console("/dev/null");
  for (auto _ : state) {
    for (int k = 1; k <= kSide * kSide; ++k) engine::write_progress(console, k / (kSide * kSide / 100));
  }
}
BENCHMARK(BM_ProgressRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
