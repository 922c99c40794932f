// Reads every layer of every time step of a 500 x 500 x 10 head file, the way
// the curves and the animation do, through one open file. With the file
// indexed once per open, the time grows linearly with the number of records:
// compare the figures for 50 and 100 steps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "aquon32/results/laheyin95.h"
#include "support/result_files/result_file_writer.h"

namespace {

constexpr int NCOL = 500, NROW = 500, NLAY = 10;

std::filesystem::path write_head_file(int steps) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("aq_results_bench_" + std::to_string(steps) + "_steps.dat");
  std::ofstream out(path, std::ios::binary);
  aqtest::ResultFileWriter writer(out, 1);
  std::vector<float> layer(static_cast<size_t>(NCOL) * NROW);
  for (int step = 1; step <= steps; ++step)
    for (int k = 1; k <= NLAY; ++k) {
      for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<float>(step * 100 + k) + 1e-6f * static_cast<float>(i);
      writer.layer_record(step, 1, static_cast<float>(step), static_cast<float>(step), "            HEAD", NCOL,
                          NROW, k, layer);
    }
  return path;
}

void BM_ReadAllLayersOfAllSteps(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  const auto path = write_head_file(steps);
  std::vector<float> layer(static_cast<size_t>(NCOL) * NROW);
  for (auto _ : state) {
    aq::ResultFile open_file;
    for (int step = 1; step <= steps; ++step)
      for (int k = 1; k <= NLAY; ++k) {
        const auto read = aq::Read_Head_Drawdown(step, 1, k, path, NCOL, NROW, layer, false, aq::HEAD_KIND,
                                                 false, &open_file);
        if (!read.success) state.SkipWithError("layer not found");
        benchmark::DoNotOptimize(layer.data());
      }
  }
  state.counters["records"] = steps * NLAY;
  state.SetBytesProcessed(state.iterations() * int64_t{steps} * NLAY * NCOL * NROW * 4);
  std::filesystem::remove(path);
}

BENCHMARK(BM_ReadAllLayersOfAllSteps)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
