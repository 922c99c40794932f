// Writing and reading a whole model file (524 keys in 33 sections) key by
// key, the way the model-file writer and reader use the profile functions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile.h"

namespace {
namespace fs = std::filesystem;

// Compares the cost of writing and reading a model file's keys with and without a ProfileBatch
// held open. A synthetic key list goes through Profile_Write_String or Profile_Get_Int one key at
// a time, and the write benchmarks also report how often the file was rewritten per pass. Each
// benchmark starts from a deleted file and deletes it again at the end. All of them use the same
// path, so they have to run one after another.
struct Key {
  std::string section, key;
};

std::vector<Key> model_file_keys() {
  const std::pair<const char*, int> sections[] = {
      {"VERSION", 1},        {"INFO", 1},           {"OPTIONS", 9},
      {"DIMENSION", 7},      {"GRIDPOSITION", 5},   {"COLOR", 22},
      {"GRID_APPEARANCE", 21}, {"CONTOURS", 6},     {"DXF_MAPS", 48},
      {"GeoReference", 10},  {"WETDRY", 3},         {"DENSITY", 1},
      {"MT3DADV1", 16},      {"MTRCT2", 2},         {"MT3DMSADV1", 15},
      {"MT3DMSGCG1", 7},     {"SIP1", 7},           {"SSOR1", 4},
      {"PCG2", 11},          {"DE45", 9},           {"RES1", 3},
      {"MODFLOW_ASCII_FLAGS", 21}, {"MT3D_ASCII_FLAGS", 6}, {"MOC3D_ASCII_FLAGS", 3},
      {"MT3DMS_ASCII_FLAGS", 7}, {"Output Control", 16}, {"MOC3D Particles", 5},
      {"MOC3DCG1", 5},       {"Moc3d Output Control", 19}, {"Animation", 1},
      {"Water Budget", 2},   {"Curve", 6}};
  std::vector<Key> keys;
  for (const auto& [section, count] : sections)
    for (int k = 1; k <= count; ++k) keys.push_back({section, "KEY_" + std::to_string(k)});
  // The table above yields 299 keys; these 15 x 15 = 225 complete the 524.
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j)
      keys.push_back({"MENUSTATE", "MENU_" + std::to_string(i) + "_" + std::to_string(j)});
  return keys;  // 524
}

fs::path bench_file() {
  fs::path file = fs::temp_directory_path() / "aq_platform_bench.aq5";
  // A file left by an interrupted run would add its old contents to the first pass; removing a
  // file that does not exist is no error.
  fs::remove(file);
  return file;
}

// Even rounds store "-.5" and odd rounds "1.671168E+07", so a caller has to raise round on each
// pass for the values to change.
void write_all(const std::vector<Key>& keys, const fs::path& file, int round) {
  const std::string value = round % 2 ? "1.671168E+07" : "-.5";  // every round changes the file
  for (const Key& k : keys) platform::Profile_Write_String(k.section, k.key, value, file);
}

void BM_WriteModelFileInBatch(benchmark::State& state) {
  const auto keys = model_file_keys();
  const fs::path file = bench_file();
  const auto before = platform::profile_file_rewrites();
  int round = 0;
  for (auto _ : state) {
    // Declared inside the loop, so the batch opens and ends once per pass and both costs count in
    // the time.
    platform::ProfileBatch batch(file);
    write_all(keys, file, round++);
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  // The counter is read before and after, and only the difference counts; round has by now grown
  // to the number of passes.
  state.counters["rewrites_per_file"] =
      static_cast<double>(platform::profile_file_rewrites() - before) / round;
  fs::remove(file);
}
BENCHMARK(BM_WriteModelFileInBatch)->Unit(benchmark::kMillisecond);

// For comparison: every key rewrites the file.
void BM_WriteModelFileWithoutBatch(benchmark::State& state) {
  const auto keys = model_file_keys();
  const fs::path file = bench_file();
  const auto before = platform::profile_file_rewrites();
  int round = 0;
  for (auto _ : state) write_all(keys, file, round++);
  state.counters["rewrites_per_file"] =
      static_cast<double>(platform::profile_file_rewrites() - before) / round;
  fs::remove(file);
}
BENCHMARK(BM_WriteModelFileWithoutBatch)->Unit(benchmark::kMillisecond);

void read_all(benchmark::State& state, bool inBatch) {
  const auto keys = model_file_keys();
  const fs::path file = bench_file();
  {
    // The inner block ends this batch before the timed loop begins, so preparing the file is
    // neither timed nor covered by a batch that is still open.
    platform::ProfileBatch batch(file);
    write_all(keys, file, 1);
  }
  for (auto _ : state) {
    // Left empty when inBatch is false, so the same loop times both cases; when filled, the batch
    // lasts for one pass over the keys.
    std::optional<platform::ProfileBatch> batch;
    if (inBatch) batch.emplace(file);
    long sum = 0;
    for (const Key& k : keys) sum += platform::Profile_Get_Int(k.section, k.key, 0, file);
    benchmark::DoNotOptimize(sum);
  }
  fs::remove(file);
}

void BM_ReadModelFile(benchmark::State& state) { read_all(state, false); }
void BM_ReadModelFileInBatch(benchmark::State& state) { read_all(state, true); }
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModelFileInBatch)->Unit(benchmark::kMillisecond);

}  // namespace
