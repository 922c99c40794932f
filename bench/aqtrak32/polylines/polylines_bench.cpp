// Reading a polyline file of 10000 polylines of 5 nodes with one period
// record each: the time per node.
#include <benchmark/benchmark.h>

#include <string>

#include "aqtrak32/polylines/polyline_file.h"

namespace {

// Builds the polyline text in memory before the timed loop, then parses that same text again in
// each iteration. The nodes are added up from the count each parse returns, and the total becomes
// the time per node.
std::string big_file() {
  std::string s = "AQUON7000_POLYLINE\n10000\n0 0 0 0 0\n0 0 0 0 0\n";
  std::string record = "1 1 7\n";
  for (int k = 0; k < 20; ++k) record += "1.5 ";
  record += "\n";
  for (int k = 0; k < 60; ++k) record += "0 ";
  record += "\n";
  for (int p = 0; p < 10000; ++p) {
    s += "5 0 0 0\n0 0 0 0 0 0\n";
    for (int n = 0; n < 5; ++n)
      s += "1 " + std::to_string(p) + ".5 " + std::to_string(n * 10) + ".25 0 0 0 0 0 0 0 0 0\n1\n" + record;
  }
  return s;
}

void BM_ReadPolylineFile(benchmark::State& state) {
  const std::string text = big_file();
  long nodes = 0;
  for (auto _ : state) {
    const aqtrak::PolylineList list = aqtrak::Parse_Polyline_File(text);
    // The factor 5 repeats the node loop of big_file; the two must change together.
    nodes += long(list.Count()) * 5;
    benchmark::DoNotOptimize(list);
  }
  // kIsRate alone would give nodes per second; kInvert turns it into seconds per node.
  state.counters["per_node"] =
      benchmark::Counter(double(nodes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadPolylineFile)->Unit(benchmark::kMillisecond);

}  // namespace
