// Carries one data type file of 250 x 250 cells and 5 layers, with two
// stress periods of their own, to a grid refined 2 x 2 x 2 (500 x 500 x 10,
// the largest layer a model holds): what leaving the grid designer costs
// per data set. "MB/s" counts the bytes of the refined file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/worksheet/grid_refinement.h"

namespace {

constexpr int NCOL = 250, NROW = 250, NLAY = 5, kCode = 11;

void BM_RefineDataType(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("aq_refine_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  aq::FileContext old_ctx;
  old_ctx.model_base = folder / "bench";
  old_ctx.NCOL = NCOL, old_ctx.NROW = NROW, old_ctx.NLAY = NLAY;
  std::vector<float> layer(std::size_t(NCOL) * NROW, 4.0f);
  for (int period : {1, 3})
    for (int k = 1; k <= NLAY; ++k) aq::Write_Layer_Data(old_ctx, kCode, period, k, layer, aq::Report::Quiet);
  const auto data = aq::Data_Type_File_Path(old_ctx.model_base, kCode);
  const auto original = folder / "original.bin";
  std::filesystem::copy_file(data, original);

  aq::RefinementStepCounts steps;
  steps.Columns.assign(NCOL + 1, 2);
  steps.Rows.assign(NROW + 1, 2);
  steps.Layers.assign(NLAY + 1, 2);
  const aq::RefinementPlan plan = aq::Plan_Refinement(steps, NCOL, NROW, NLAY);
  aq::FileContext ctx = old_ctx;
  ctx.NCOL = plan.NCOL, ctx.NROW = plan.NROW, ctx.NLAY = plan.NLAY;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(original, data, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    aq::FileSetReplacement files(ctx.model_base, "grid refinement");
    if (!aq::Refine_Data_Type(ctx, plan, kCode, files).ok || !files.commit().empty())
      state.SkipWithError("refinement failed");
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(data)));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RefineDataType)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
