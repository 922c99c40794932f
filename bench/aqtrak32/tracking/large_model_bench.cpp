// Opening a steady MODFLOW model of 500 x 500 x 4 cells by its name file
// (main data file, list packages, heads and a budget file of eight terms,
// 32 MB) and tracking 5000 particles through it: the time from the name
// file to the particles' ends.
//
// One iteration each: the opening of a model in a fresh process, as a user
// opens one (a second opening in the same process finds the memory of the
// first); run the program several times and take the median. The "model"
// and "ends" counters are hashes of everything the opening computed and of
// the particles' ends, to compare before and after a change.
//
// The model is written once per process into a scratch folder. With
// AQ_BENCH_MODEL_DIR set it goes there instead and stays, together with a
// MODPATH 3.2 starting locations file of the same 5000 particles
// ("starts.loc"), so that MODPATH can be run on the same files; a folder
// that holds the model already is used as it is (the process's peak memory
// is then the opening's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/particles.h"
#include "counting_view.h"
#include "support/result_files/result_file_writer.h"

namespace {

using namespace aqtrak;

constexpr int kSide = 500, kLayers = 4, kParticles = 5000;

bool well_cell(int j, int i) { return j % 50 == 25 && i % 50 == 25; }
bool drain_cell(int j, int) { return j % 100 == 0; }
bool river_cell(int j, int i) { return j == 5 && i % 5 == 0; }

// 10 m cells in four confined layers 10 m thick; the water flows east and
// a little south and down to lines of drains across the grid every 100
// columns, in all layers, that stop the particles; wells in layer 2, a
// river that gives water in layer 1, recharge on top.
struct LargeModel {
  std::filesystem::path dir;
  bool keep = false;

  LargeModel() {
    if (const char* d = std::getenv("AQ_BENCH_MODEL_DIR")) {
      dir = d;
      keep = true;
    } else {
      dir = std::filesystem::temp_directory_path() / ("aqtrak_large_" + std::to_string(::getpid()));
    }
    if (keep && std::filesystem::exists(dir / "starts.loc")) return;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "large.nam", std::ios::binary)
        << "MAIN 10 large.mp\r\nWEL 11 large.wel\r\nDRN 12 large.drn\r\nRIV 13 large.riv\r\nRCH 14 large.rch\r\n"
           "BUDGET 50 large.bud\r\nHEAD(BINARY) 60 large.hed\r\n";
    std::ofstream mp(dir / "large.mp", std::ios::binary);
    mp << kSide << " " << kSide << " " << kLayers << " 0 0 0 0 999.99 1.0E+30 0\r\n\r\n";
    for (int k = 0; k < kLayers; ++k) mp << "0 ";
    mp << "\r\nconstant 10\r\nconstant 10\r\n";
    for (int k = 1; k <= kLayers; ++k) mp << "constant " << 50 - 10 * k << "\r\nconstant " << 40 - 10 * k << "\r\n";
    for (int k = 1; k <= kLayers; ++k) mp << "constant 1\r\n";
    for (int k = 1; k <= kLayers; ++k) mp << "constant 0.25\r\n";
    mp.close();
    const auto list = [&](const char* name, int top, int bottom, bool (*cell)(int, int), const char* fields) {
      std::ofstream out(dir / name, std::ios::binary);
      int n = 0;
      for (int k = top; k <= bottom; ++k)
        for (int i = 1; i <= kSide; ++i)
          for (int j = 1; j <= kSide; ++j) n += cell(j, i);
      out << n << " 50\r\n" << n << "\r\n";
      for (int k = top; k <= bottom; ++k)
        for (int i = 1; i <= kSide; ++i)
          for (int j = 1; j <= kSide; ++j)
            if (cell(j, i)) out << k << " " << i << " " << j << " " << fields << "\r\n";
    };
    list("large.wel", 2, 2, well_cell, "-0.5");
    list("large.drn", 1, kLayers, drain_cell, "5 1.0");
    list("large.riv", 1, 1, river_cell, "40 1.0 30");
    std::ofstream(dir / "large.rch", std::ios::binary) << "1 50\r\n0\r\nconstant 1e-5\r\n";
    aqtest::Write_Head_File(dir / "large.hed", 1, {kSide, kSide, kLayers}, {{1, 1}},
                            [](int j, int, int, int, int) { return 35.0f - 0.001f * float(j); });
    aqtest::Write_Budget_File(
        dir / "large.bud", 1, {kSide, kSide, kLayers}, {{1, 1}},
        {"   CONSTANT HEAD", "FLOW RIGHT FACE ", "FLOW FRONT FACE ", "FLOW LOWER FACE ", "           WELLS",
         "          DRAINS", "   RIVER LEAKAGE", "        RECHARGE"},
        [](std::string_view label, int j, int i, int k, int, int) {
          if (label.find("RIGHT") != std::string_view::npos) return j < kSide ? 1.0f + 0.001f * float(i) : 0.0f;
          if (label.find("FRONT") != std::string_view::npos) return i < kSide ? 0.2f : 0.0f;
          if (label.find("LOWER") != std::string_view::npos) return k < kLayers ? 0.01f : 0.0f;
          if (label.find("WELLS") != std::string_view::npos) return k == 2 && well_cell(j, i) ? -0.5f : 0.0f;
          if (label.find("DRAINS") != std::string_view::npos) return drain_cell(j, i) ? -0.1f : 0.0f;
          if (label.find("RIVER") != std::string_view::npos) return k == 1 && river_cell(j, i) ? 0.1f : 0.0f;
          if (label.find("RECHARGE") != std::string_view::npos) return k == 1 ? 1e-3f : 0.0f;
          return 0.0f;
        });
    if (keep) {
      std::ofstream loc(dir / "starts.loc", std::ios::binary);
      for (int p = 0; p < kParticles; ++p) {
        const ParticleRecord r = particle(p);
        loc << r.J << " " << r.I << " " << r.K << " 0.5 0.5 0.5\r\n";
      }
    }
  }
  ~LargeModel() {
    if (!keep) std::filesystem::remove_all(dir);
  }
  LargeModel(const LargeModel&) = delete;
  LargeModel& operator=(const LargeModel&) = delete;

  static ParticleRecord particle(int p) {
    ParticleRecord r;
    r.J = std::int16_t(1 + (p % 100) * 5);
    r.I = std::int16_t(1 + (p / 100) * 10);
    r.K = std::int16_t(1 + p % kLayers);
    r.X = r.Y = r.Z = 0.5f;
    return r;
  }
};

const LargeModel& model() {
  static LargeModel m;
  return m;
}

bool open_model(benchmark::State& state) {
  Track = TrackModel{};
  if (Import_Pathline_Model(Track, model().dir / "large.nam") && Track.FlowsLoaded) return true;
  state.SkipWithError("the model did not open");
  return false;
}

// A hash of bytes, 52 bits of it: a counter to compare before and after a
// change that must not alter the results.
struct Hash {
  std::uint64_t h = 14695981039346656037u;
  void add(const void* data, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t n = 0; n < bytes; ++n) h = (h ^ b[n]) * 1099511628211u;
  }
  template <class T>
  void add(const T& values) {
    add(values.data(), values.size() * sizeof(values[0]));
  }
  double figure() const { return double(h >> 12); }
};

void BM_OpenLargeModel(benchmark::State& state) {
  model();
  for (auto _ : state)
    if (!open_model(state)) return;
  // Everything the opening computed.
  const TrackModel& m = Track;
  Hash hash;
  for (const CellArray<float>* a : {&m.FLOW_RIGHT_FACE, &m.FLOW_FRONT_FACE, &m.FLOW_LOWER_FACE, &m.VX, &m.VY, &m.VZ,
                                    &m.RECHARGE_FLOW, &m.ET_FLOW, &m.POROSITY, &m.HEAD, &m.DDOWN, &m.TOP, &m.BOT})
    hash.add(a->values);
  for (const CellArray<std::int16_t>* a : {&m.IBOUND, &m.IBOUND_SAVED, &m.SINK_FLAG}) hash.add(a->values);
  hash.add(&m.MaxVelocity, sizeof m.MaxVelocity);
  state.counters["model"] = hash.figure();
}
BENCHMARK(BM_OpenLargeModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenLargeModelAndTrack5000Particles(benchmark::State& state) {
  model();
  for (auto _ : state) {
    if (!open_model(state)) return;
    TrackModel& m = Track;
    m.Time.StepLength = 1e12;
    m.Time.MaxSteps = 1;
    ParticleSet set;
    set.Particles.reserve(kParticles);
    for (int p = 0; p < kParticles; ++p) set.Particles.push_back(LargeModel::particle(p));
    Reset_Particle_Positions(set);
    bench_support::CountingView view;
    Track_Particles(m, set, TrackAction::Forward, TrackMode::Interactive, view);
    // A hash of the particles' ends: the same figure before and after a
    // change that must not alter the results.
    Hash ends;
    for (const ParticleRecord& p : set.Particles) {
      ends.add(&p.FWD_TIME, sizeof p.FWD_TIME);
      for (float v : {float(p.FWD_J), float(p.FWD_I), float(p.FWD_K), p.FWD_X, p.FWD_Y, p.FWD_Z})
        ends.add(&v, sizeof v);
    }
    state.counters["ends"] = ends.figure();
  }
}
BENCHMARK(BM_OpenLargeModelAndTrack5000Particles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
