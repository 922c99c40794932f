// Writing 20 million values through the layer writer (80 layers of 500 x 500
// cells), beside a plain write of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "aquon32/flow_writer/writer_helpers.h"

namespace {

constexpr int kCols = 500, kRows = 500, kLayers = 80;

std::vector<float> layer_values() {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
  std::vector<float> v(static_cast<size_t>(kCols) * kRows);
  for (auto& x : v) x = d(gen);
  return v;
}

std::filesystem::path out_path() { return std::filesystem::temp_directory_path() / "aq_bench_array.dat"; }

void BM_LayerWriter(benchmark::State& state) {
  const auto values = layer_values();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    aq::EngineFile file(out_path());
    aq::WriterState ws;
    for (int k = 0; k < kLayers; ++k) {
      int fc = 0, fr = 0;
      aq::Print_Layer_Free(file, ws, kCols, kRows, {values, kCols}, false, fc, fr);
    }
    file.close();
    bytes = std::filesystem::file_size(out_path());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["values"] = static_cast<double>(kCols) * kRows * kLayers;
}

void BM_RawWriteOfTheSameBytes(benchmark::State& state) {
  std::string text;
  {
    aq::EngineFile file(out_path());
    aq::WriterState ws;
    const auto values = layer_values();
    int fc = 0, fr = 0;
    aq::Print_Layer_Free(file, ws, kCols, kRows, {values, kCols}, false, fc, fr);
    file.close();
    std::ifstream in(out_path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(out_path().c_str(), "wb");
    for (int k = 0; k < kLayers; ++k) std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    bytes = text.size() * kLayers;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

BENCHMARK(BM_LayerWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
