#pragma once
// For the tests that start an engine run through the batch runner: the
// files the run leaves, and the waits for them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace aq::test {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for a file to appear (or, with present false, to
// disappear).
inline bool wait_for(const std::filesystem::path& p, bool present = true) {
  for (int i = 0; i < 200; ++i) {
    if (std::filesystem::exists(p) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace aq::test
