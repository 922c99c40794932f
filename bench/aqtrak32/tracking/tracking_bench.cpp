// Tracking 5000 particles through a steady 250 x 250 x 3 flow field: the
// time of one particle step (one cell crossing or one cut piece of path).
#include <benchmark/benchmark.h>

#include "aqtrak32/tracking/particles.h"
#include "counting_view.h"

namespace {

using namespace aqtrak;

// A field of 10 m cells, layers 10 m thick, flowing east and slightly south
// and down, with a fixed-head column at the east edge.
TrackModel field() {
  TrackModel m;
  const int n = 250, nl = 3;
  m.Record.NCOL = m.Record.NROW = n;
  m.Record.NLAY = nl;
  Allocate_Cell_Arrays(m);
  m.DELR.assign(n + 1, 10.0f);
  m.DELC.assign(n + 1, 10.0f);
  Compute_Grid_Edges(m);
  m.LAYCON.assign(nl + 1, 0);
  for (int k = 1; k <= nl; ++k)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        m.IBOUND(j, i, k) = j == n ? -1 : 1;
        m.TOP(j, i, k) = 30 - 10 * float(k - 1);
        m.BOT(j, i, k) = 20 - 10 * float(k - 1);
        m.POROSITY(j, i, k) = 0.25f;
        m.HEAD(j, i, k) = 25;
        m.FLOW_RIGHT_FACE(j, i, k) = j < n ? 1.0f + 0.001f * float(i) : 0;
        m.FLOW_FRONT_FACE(j, i, k) = i < n ? 0.2f : 0;
        m.FLOW_LOWER_FACE(j, i, k) = k < nl ? 0.01f : 0;
      }
  m.OpenModelPath = "bench.aq5";
  m.FlowsLoaded = true;
  m.Time.StepLength = 1e12;
  m.Time.MaxSteps = 1;
  return m;
}

using bench_support::CountingView;

void BM_Track5000Particles(benchmark::State& state) {
  TrackModel m = field();
  ParticleSet set;
  for (int p = 0; p < 5000; ++p) {
    ParticleRecord r;
    r.J = std::int16_t(1 + p % 50);
    r.I = std::int16_t(1 + (p / 50) * 2);
    r.K = std::int16_t(1 + p % 3);
    r.X = r.Y = r.Z = 0.5f;
    set.Particles.push_back(r);
  }
  long pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset_Particle_Positions(set);
    Reset_Particle_Times(set);
    CountingView view;
    state.ResumeTiming();
    Track_Particles(m, set, TrackAction::Forward, TrackMode::Interactive, view);
    pieces += view.pieces;
  }
  state.counters["particle_steps"] = benchmark::Counter(double(pieces), benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_Track5000Particles)->Unit(benchmark::kMillisecond);

}  // namespace
