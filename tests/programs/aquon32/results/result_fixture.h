/*
 * Gives each test a randomly named folder of its own, created before the test body and deleted
 * with its contents afterwards, so returned paths are good only within that test. Files come from
 * write, or from read_bytes and write_bytes when a test needs damaged or hand-made content.
 */
#pragma once
// A temporary folder for result files written by the test writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/result_files/result_file_writer.h"

class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("aq_results_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, int layout,
                              const std::function<void(aqtest::ResultFileWriter&)>& records) {
    const auto path = dir_ / name;
    // Replaces an existing file of this name. The stream is a local, so the file is closed before
    // the caller gets the path.
    std::ofstream out(path, std::ios::binary);
    aqtest::ResultFileWriter writer(out, layout);
    records(writer);
    return path;
  }

  std::filesystem::path write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
};
