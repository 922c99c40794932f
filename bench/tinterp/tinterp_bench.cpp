// tinterp on the largest inputs the front end writes: 2000 points and a
// 500 x 500 grid. The whole run is compared with its parts: the
// triangulation alone and the 250000 progress records alone, to show that
// the records do not dominate.
#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/tinterp/smooth_interpolation.h"
#include "aquon32/AQFLD/tinterp/tinterp_run.h"
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 2000;
constexpr int kSide = 500;

struct Files {
  fs::path dir;
  Files() {
    dir = fs::temp_directory_path() / ("tinterp_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> u(0.0f, 1000.0f);
    std::ofstream pts(dir / "pts", std::ios::binary);
    pts << kPoints << "\r\n";
    for (int k = 0; k < kPoints; ++k) {
      const float x = u(gen), y = -u(gen);
      pts << x << " " << y << " " << 0.01f * x - 0.02f * y + 1e-5f * x * y << "\r\n";
    }
    std::ofstream grid(dir / "grid", std::ios::binary);
    grid << kSide << " " << kSide << "\r\n";
    for (int i = 0; i < kSide; ++i) grid << (i + 0.5) * 2 << "\r\n";
    for (int j = 0; j < kSide; ++j) grid << -(j + 0.5) * 2 << "\r\n";
  }
  ~Files() { fs::remove_all(dir); }
  std::string answers() const {
    return (dir / "pts").string() + "\r\n" + (dir / "grid").string() + "\r\n" + (dir / "out").string() + "\r\n";
  }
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
