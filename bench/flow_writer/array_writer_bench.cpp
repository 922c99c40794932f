// Writing 20 million values through the layer writer (80 layers of 500 x 500
// cells), beside a plain write of the same bytes; BM_LayerWriterOverRawWrite
// times both alternately in one run and reports the ratio of their medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "aquon32/flow_writer/writer_helpers.h"

namespace {

// Compares the layer writer with a bare fwrite of the text it produces. The raw side gets its text
// by having the writer put out one layer and reading that back, then repeats it for each layer.
// All the benchmarks write to the same path in the temporary folder, so they have to run one after
// another. The last one alternates both ways and compares their medians.
constexpr int kCols = 500, kRows = 500, kLayers = 80;

std::vector<float> layer_values() {
  // The fixed seed gives each benchmark the same values.
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
  std::vector<float> v(static_cast<size_t>(kCols) * kRows);
  for (auto& x : v) x = d(gen);
  return v;
}

std::filesystem::path out_path() { return std::filesystem::temp_directory_path() / "aq_bench_array.dat"; }

void write_layers(const std::vector<float>& values) {
  aq::EngineFile file(out_path());
  aq::WriterState ws;
  for (int k = 0; k < kLayers; ++k) {
    int fc = 0, fr = 0;
    aq::Print_Layer_Free(file, ws, kCols, kRows, {values, kCols}, false, fc, fr);
  }
  // Closing belongs to the timed work here, as fclose does in raw_write.
  file.close();
}

std::string one_layer_text(const std::vector<float>& values) {
  aq::EngineFile file(out_path());
  aq::WriterState ws;
  int fc = 0, fr = 0;
  aq::Print_Layer_Free(file, ws, kCols, kRows, {values, kCols}, false, fc, fr);
  // The file must be closed before it is read back, so that the text is complete.
  file.close();
  std::ifstream in(out_path(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void raw_write(const std::string& text) {
  std::FILE* f = std::fopen(out_path().c_str(), "wb");
  for (int k = 0; k < kLayers; ++k) std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void BM_LayerWriter(benchmark::State& state) {
  const auto values = layer_values();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    write_layers(values);
    bytes = std::filesystem::file_size(out_path());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["values"] = static_cast<double>(kCols) * kRows * kLayers;
}

void BM_RawWriteOfTheSameBytes(benchmark::State& state) {
  // The text is prepared before the loop, so formatting is not timed.
  const std::string text = one_layer_text(layer_values());
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    raw_write(text);
    bytes = text.size() * kLayers;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_LayerWriterOverRawWrite(benchmark::State& state) {
  const auto values = layer_values();
  const std::string text = one_layer_text(values);
  std::vector<double> times[2];
  for (auto _ : state) {
    // Each round times the writer first and the raw write second, so a slow spell of the machine
    // tends to fall on both.
    for (int round = 0; round < 5; ++round)
      for (int k = 0; k < 2; ++k) {
        // Neither run pays for dropping the other's file.
        std::filesystem::remove(out_path());
        const auto start = std::chrono::steady_clock::now();
        if (k == 0) write_layers(values);
        else raw_write(text);
        times[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
  }
  for (auto& t : times) std::sort(t.begin(), t.end());
  // Five rounds leave five sorted times, and index 5 / 2 = 2 is the middle one.
  const double writer = times[0][times[0].size() / 2], raw = times[1][times[1].size() / 2];
  state.counters["writer_ms"] = writer * 1e3;
  state.counters["raw_ms"] = raw * 1e3;
  state.counters["writer_over_raw"] = writer / raw;
}

BENCHMARK(BM_LayerWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);
// One iteration already holds ten timed writes. Its own time mixes both ways and the file
// removals, so the counters carry the result.
BENCHMARK(BM_LayerWriterOverRawWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
