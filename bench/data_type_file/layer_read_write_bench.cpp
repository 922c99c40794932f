// Reads and writes one 500 x 500 layer of a 10-layer data type file, the way
// the data editor stores a layer on every layer change, against a plain read
// and write of the same bytes at the same offset. "ratio" is the data type
// file's time over the plain time, measured in the same run; it should stay
// below 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"

namespace {

constexpr int NCOL = 500, NROW = 500, NLAY = 10;
constexpr int kLayer = 6;
constexpr int kCode = 8;

struct Fixture {
  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("aq_data_type_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ctx.model_base = folder / "bench";
    ctx.NCOL = NCOL;
    ctx.NROW = NROW;
    ctx.NLAY = NLAY;
    aq::Create_Data_File(ctx, kCode, 1.0f, aq::Report::Quiet);
    plain = folder / "plain.bin";
    std::filesystem::copy_file(aq::Data_Type_File_Path(ctx.model_base, kCode), plain);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  std::filesystem::path plain;
  aq::FileContext ctx;
};

using Clock = std::chrono::steady_clock;

double data_type_file_round_trip(const Fixture& f, std::vector<float>& layer) {
  const auto start = Clock::now();
  if (!aq::Read_Layer_Data(f.ctx, kCode, 1, kLayer, layer, 0.0f, aq::Report::Quiet).ok) return -1;
  layer[0] += 1.0f;
  if (!aq::Write_Layer_Data(f.ctx, kCode, 1, kLayer, layer, aq::Report::Quiet).ok) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same bytes, opened and closed for each access as the data type file
// routines do, without period tables.
double plain_round_trip(const Fixture& f, std::vector<float>& layer) {
  const off_t offset = 4000 + off_t(kLayer - 1) * NCOL * NROW * 4;
  const size_t bytes = layer.size() * sizeof(float);
  const auto start = Clock::now();
  int fd = ::open(f.plain.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, layer.data(), bytes, offset) != ssize_t(bytes)) return -1;
  ::close(fd);
  layer[0] += 1.0f;
  fd = ::open(f.plain.c_str(), O_RDWR);
  if (fd < 0 || ::pwrite(fd, layer.data(), bytes, offset) != ssize_t(bytes)) return -1;
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LayerReadWrite(benchmark::State& state) {
  Fixture f;
  std::vector<float> layer(size_t(NCOL) * NROW);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const double a = data_type_file_round_trip(f, layer);
    const double b = plain_round_trip(f, layer);
    if (a < 0 || b < 0) {
      state.SkipWithError("a read or write failed");
      break;
    }
    ours += a;
    plain += b;
    state.SetIterationTime(a);
  }
  const double n = double(state.iterations());
  state.counters["data_type_file_ms"] = 1e3 * ours / n;
  state.counters["plain_ms"] = 1e3 * plain / n;
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
  state.SetBytesProcessed(state.iterations() * int64_t{2} * NCOL * NROW * 4);
}

BENCHMARK(BM_LayerReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
