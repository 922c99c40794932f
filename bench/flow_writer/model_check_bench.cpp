// The model data check of a 500 x 500 x 10 model with two stress periods of
// river and well data: every rule reads its layers from the data type files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_file.h"
#include "aquon32/flow_writer/model_check.h"

namespace {

// Times aq::Check_Model_Data on a model whose layers lie in a scratch folder. The fixture's
// constructor sets sizes and menu states, then writes the layers through the same FileContext that
// input() later gives the check, so both use one path and one set of dimensions. The fixture is
// built before the timed loop, and its destructor deletes the folder.
constexpr int kCols = 500, kRows = 500, kLayers = 10;

struct BenchModel {
  // The process id keeps two runs at the same time from sharing a folder that either of them
  // deletes at its end.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("aq_check_bench_" + std::to_string(::getpid()));
  aq::ModelSettings model = aq::Model_File_Defaults();
  aq::LayerOptions layers;
  aq::TimeTable times;
  aq::GridGeometry grid;
  aq::IunitSlots iunit;

  BenchModel() {
    std::filesystem::create_directories(folder);
    model.Record.NCOL = kCols;
    model.Record.NROW = kRows;
    model.Record.NLAY = kLayers;
    model.OPTIONS.SIMULATION_MODE = 2;
    aq::Reset_Layer_Options(layers);
    aq::Reset_Time_Table(times);
    times.NPER = 2;
    for (auto c : {aq::cells::Top, aq::cells::Bottom, aq::cells::Porosity, aq::cells::River, aq::cells::Well})
      model.Record.MenuState(c.i, c.j) = 2;
    const aq::FileContext ctx = input().data;
    // One buffer of 250000 values serves every call of fill: 16 calls per model layer, 160 in all.
    std::vector<float> v(static_cast<std::size_t>(kCols) * kRows);
    auto fill = [&](int code, int period, int k, float value) {
      std::fill(v.begin(), v.end(), value);
      aq::Create_Data_File(ctx, code, 0.0f, aq::Report::Quiet);
      aq::Write_Layer_Data(ctx, code, period, k, v, aq::Report::Quiet);
    };
    for (int k = 1; k <= kLayers; ++k) {
      // Layer 1 spans 100 down to 90 and layer 10 spans 10 down to 0, so each bottom meets the
      // next top. The later top - 1 and top - 5 (99 and 95 in layer 1) stay inside the layer.
      const float top = 10.0f * static_cast<float>(kLayers - k + 1);
      fill(5, 1, k, 1);
      fill(3, 1, k, top);
      fill(4, 1, k, top - 10);
      fill(10, 1, k, 200);
      for (int code : {6, 7, 8, 9}) fill(code, 1, k, 0.1f);
      for (int p = 1; p <= 2; ++p) {
        fill(14, p, k, 1);
        fill(15, p, k, top - 1);
        fill(16, p, k, top - 5);
        fill(11, p, k, -100);
      }
    }
  }
  ~BenchModel() { std::filesystem::remove_all(folder); }

  aq::FlowInput input() {
    aq::FileContext ctx;
    ctx.model_base = folder / "model";
    ctx.NCOL = kCols;
    ctx.NROW = kRows;
    ctx.NLAY = kLayers;
    return aq::FlowInput{model, layers, times, grid, iunit, ctx, folder, folder / "model.aq5", false};
  }
};

void BM_CheckModelData(benchmark::State& state) {
  BenchModel m;
  for (auto _ : state) benchmark::DoNotOptimize(aq::Check_Model_Data(m.input(), -1, 1));
  state.counters["cells"] = static_cast<double>(kCols) * kRows * kLayers;
}

BENCHMARK(BM_CheckModelData)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
