#pragma once
// The largest inputs the interpolation front end writes, for the engine
// benchmarks: 2000 points on a gently curved surface and a 500 x 500 grid,
// in a scratch folder named per process. The points are scattered over the
// grid, or crowded into one corner of it, or strung along one slanted line
// across it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace bench_support {

inline constexpr int kPoints = 2000;
inline constexpr int kSide = 500;

enum class Layout { scattered, corner, line };

struct EngineBenchFiles {
  std::filesystem::path dir;

  // points: how many points the points file holds.
  explicit EngineBenchFiles(const std::string& name, int points = kPoints, Layout layout = Layout::scattered) {
    dir = std::filesystem::temp_directory_path() /
          (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(static_cast<int>(layout)));
    std::filesystem::create_directories(dir);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> u(0.0f, 1000.0f);
    std::ofstream pts(dir / "pts", std::ios::binary);
    pts << points << "\r\n";
    for (int k = 0; k < points; ++k) {
      float x = u(gen), y = -u(gen);
      if (layout == Layout::corner) {
        x *= 0.05f;  // a 50 x 50 square in the north-west corner
        y *= 0.05f;
      } else if (layout == Layout::line) {
        y = -300.0f - 0.4f * x;
      }
      pts << x << " " << y << " " << 0.01f * x - 0.02f * y + 1e-5f * x * y << "\r\n";
    }
    std::ofstream grid(dir / "grid", std::ios::binary);
    grid << kSide << " " << kSide << "\r\n";
    for (int i = 0; i < kSide; ++i) grid << (i + 0.5) * 2 << "\r\n";
    for (int j = 0; j < kSide; ++j) grid << -(j + 0.5) * 2 << "\r\n";
  }
  ~EngineBenchFiles() { std::filesystem::remove_all(dir); }
  EngineBenchFiles(const EngineBenchFiles&) = delete;
  EngineBenchFiles& operator=(const EngineBenchFiles&) = delete;

  // The three path answers every engine reads first.
  std::string path_answers() const {
    return (dir / "pts").string() + "\r\n" + (dir / "grid").string() + "\r\n" + (dir / "out").string() + "\r\n";
  }
};

}  // namespace bench_support
