// Generates one correlated 500 x 500 field: 500 cosine modes at each of
// 250000 cells, then the rescaling.
#include <benchmark/benchmark.h>

#include "aquon32/AQFGN/aquonmc/random_field.h"

namespace {

void BM_CorrelatedField500x500(benchmark::State& state) {
  aquonmc::FieldParameters p;
  p.N = 1;
  p.mean = -4.0;
  p.sd = 0.5;
  p.lx = 0.1;
  p.ly = 0.05;
  p.NCOL = 500;
  p.NROW = 500;
  for (auto _ : state) {
    aquonmc::Field field = aquonmc::realization(p, 1);
    benchmark::DoNotOptimize(field.at(250, 250));
  }
}

BENCHMARK(BM_CorrelatedField500x500)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
