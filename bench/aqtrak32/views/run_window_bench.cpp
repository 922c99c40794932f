// A forward run of 100 and of 5000 particles through a model of 500 x 500
// cells a layer (4 layers), once in the main window as Run > Forward runs it
// (the real views, offscreen, drawing every piece of path and letting events
// through) and once as the tracking alone, with nothing drawn. Target: the
// run of 5000 in the window within twice the time of the tracking alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aqtrak32/app/startup.h"
#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/output/tracking_sink.h"
#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/views/forms/main_window.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/grid_geometry.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "platform/ui.h"
#include "support/result_files/result_file_writer.h"

namespace {

using namespace aqtrak;

constexpr int kCells = 500, kLayers = 4, kParticles = 5000;
constexpr float kWidth = 20;

// A model of 20 m cells, layers 20 m thick and confined, flowing east into
// a fixed-head column, a little south and down; written as the main program
// writes a model, with the result files of its flow run.
std::filesystem::path write_model(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path model = folder / "Model1.aq5";
  for (const auto& [key, value] : {std::pair{"NX", kCells}, {"NY", kCells}, {"NZ", kLayers}})
    platform::Profile_Write_String("DIMENSION", key, std::to_string(value), model);
  aq::GridGeometry grid;
  aq::Dimension_Grid(grid, kCells, kCells);
  for (int j = 1; j <= kCells; ++j) grid.DELR[j] = kWidth;
  for (int i = 1; i <= kCells; ++i) grid.DELC[i] = kWidth;
  aq::Write_Grid_File_Data(folder / "Model1.xy", grid, kLayers);
  aq::FileContext ctx;
  ctx.model_base = folder / "Model1";
  ctx.NCOL = ctx.NROW = kCells;
  ctx.NLAY = kLayers;
  const std::size_t n = std::size_t(kCells) * kCells;
  std::vector<float> ibound(n, 1);
  for (int i = 0; i < kCells; ++i) ibound[std::size_t(i) * kCells + kCells - 1] = -1;
  for (int k = 1; k <= kLayers; ++k) {
    aq::Write_Layer_Data(ctx, 5, 1, k, ibound, aq::Report::Quiet);
    aq::Write_Layer_Data(ctx, 3, 1, k, std::vector<float>(n, 80 - kWidth * float(k - 1)), aq::Report::Quiet);
    aq::Write_Layer_Data(ctx, 4, 1, k, std::vector<float>(n, 60 - kWidth * float(k - 1)), aq::Report::Quiet);
    aq::Write_Layer_Data(ctx, 6, 1, k, std::vector<float>(n, 0.25f), aq::Report::Quiet);
  }
  std::string layers = std::to_string(kLayers) + "\r\n";
  for (int k = 1; k <= kLayers; ++k) layers += "0\r\n";
  FILE* l = std::fopen((folder / "Model1.l").c_str(), "wb");
  std::fputs(layers.c_str(), l);
  std::fclose(l);
  const aqtest::GridSize size{kCells, kCells, kLayers};
  aqtest::Write_Head_File(folder / "heads.dat", 1, size, {{1, 1}}, [](int, int, int, int, int) { return 90.0f; },
                          "            HEAD");
  aqtest::Write_Budget_File(folder / "budget.dat", 1, size, {{1, 1}},
                            {"FLOW RIGHT FACE", "FLOW FRONT FACE", "FLOW LOWER FACE"},
                            [](std::string_view label, int j, int i, int k, int, int) {
                              if (label.find("RIGHT") != std::string_view::npos)
                                return j < kCells ? 1.0f + 0.001f * float(i) : 0.0f;
                              if (label.find("FRONT") != std::string_view::npos) return i < kCells ? 0.2f : 0.0f;
                              return k < kLayers ? 0.01f : 0.0f;
                            });
  return model;
}

struct Program {
  std::unique_ptr<QApplication> app;
  std::filesystem::path folder;
  platform::ScriptedUi ui;
  std::unique_ptr<forms::aqtrak> window;
  Program() {
    static int argc = 1;
    static char name[] = "run_window_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // AQ_RUN_WINDOW_BENCH_MODEL names a folder where the model is written
    // and kept, for running other programs on it; otherwise it goes once
    // the window has read it.
    const QByteArray keep = qgetenv("AQ_RUN_WINDOW_BENCH_MODEL");
    folder = keep.isEmpty()
                 ? std::filesystem::temp_directory_path() / ("aq_run_window_bench_" + std::to_string(::getpid()))
                 : std::filesystem::path(keep.toStdString());
    // The window keeps its placement and recent files here, not in the
    // user's settings.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
    app = std::make_unique<QApplication>(argc, argv);
    platform::set_ui(&ui);
    const std::filesystem::path model = write_model(folder);
    PathlineStartup options;
    options.programFolder = folder;
    options.splashMilliseconds = 0;
    window = Run_Pathline_Program(model.string(), options);
    if (keep.isEmpty()) std::filesystem::remove_all(folder);
  }
  // n particles along the west of the model, at the centres of their cells.
  void place(int n) {
    Tracked = ParticleSet{};
    for (int p = 0; p < n; ++p) {
      ParticleRecord r;
      r.J = std::int16_t(1 + p % 50);
      r.I = std::int16_t(1 + (p / 50) * 5 % kCells);
      r.K = std::int16_t(1 + p % kLayers);
      r.X = r.Y = r.Z = 0.5f;
      r.START_ELEV = 70 - kWidth * float(r.K - 1);
      Tracked.Particles.push_back(r);
    }
  }
  void restart() {
    Reset_Particle_Positions(Tracked);
    Reset_Particle_Times(Tracked);
    window->Clear_Views();
  }
};

Program& program() {
  static Program* p = new Program;  // a shown window outlives static destruction badly
  return *p;
}

double travelled() {
  double t = 0;
  for (const ParticleRecord& p : Tracked.Particles) t += p.FWD_TIME;
  return t;
}

// Runs of the benchmark's particle count, each from the particles' starts.
template <class RunOnce>
void time_runs(benchmark::State& state, RunOnce run_once) {
  Program& p = program();
  p.place(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    p.restart();
    state.ResumeTiming();
    run_once(p);
  }
  state.counters["travelled"] = travelled();
}

// The same tracking through a sink that draws on no view.
void BM_TrackingAlone(benchmark::State& state) {
  time_runs(state, [](Program&) {
    PathlineDrawing nowhere{nullptr, nullptr, nullptr, Track, Plot, {}, 1, 1};
    ViewsTrackingSink sink(nowhere);
    Track_Particles(Track, Tracked, TrackAction::Forward, TrackMode::Interactive, sink);
  });
}
BENCHMARK(BM_TrackingAlone)->Arg(100)->Arg(kParticles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunForwardInTheWindow(benchmark::State& state) {
  time_runs(state, [](Program& p) { p.window->run_track(TrackAction::Forward); });
}
BENCHMARK(BM_RunForwardInTheWindow)->Arg(100)->Arg(kParticles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
