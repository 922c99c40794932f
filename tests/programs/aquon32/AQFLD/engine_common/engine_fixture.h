// Test support for the interpolation engines: a scratch folder per test,
// small file helpers, and a run of an engine executable with an answer file
// on standard input.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "aquon32/AQFLD/engine_common/engine_driver.h"

namespace engine_test {

class EngineFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named per process too: other checkouts run the same tests at the same
    // time.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("aq_engine_") + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The answer file as the front end writes it: the three paths, then the
  // numeric lines given (each ending in CR LF).
  std::string answers(const std::string& numbers) const {
    return path("aqfld_in.{1}") + "\r\n" + path("aqfld_in.{2}") + "\r\n" + path("out.grd") + "\r\n" + numbers;
  }

  // Runs build/bin/<program> in the folder with <answers_file> on standard
  // input; console and errors land in console.txt and errors.txt. Returns
  // the exit status.
  int run(const std::string& program, const std::string& answers_file) const {
    std::string cmd = "cd '" + dir_.string() + "' && '" + std::string(AQ_BIN_DIR) + "/" + program + "' < '" +
                      answers_file + "' > console.txt 2> errors.txt";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

// Data points from (x, y, value) triples.
inline engine::DataPoints points(std::initializer_list<std::array<float, 3>> xyz) {
  engine::DataPoints p;
  for (const auto& v : xyz) {
    p.x.push_back(v[0]);
    p.y.push_back(v[1]);
    p.z.push_back(v[2]);
  }
  p.n = static_cast<std::int32_t>(p.x.size());
  return p;
}

// Reference predictions of an established implementation on the points of
// reference_data/points.dat (see reference_data/make_reference.R).
struct ReferencePrediction {
  float x, y;
  double value;
};

inline std::string reference_path(const std::string& name) {
  return std::string(AQ_SOURCE_DIR) + "/tests/programs/aquon32/AQFLD/reference_data/" + name;
}

inline std::vector<ReferencePrediction> reference_predictions(const std::string& case_name) {
  std::ifstream in(reference_path("gstat_predictions.txt"));
  std::string header, name;
  std::getline(in, header);
  std::vector<ReferencePrediction> out;
  double x, y, v;
  while (in >> name >> x >> y >> v)
    if (name == case_name) out.push_back({static_cast<float>(x), static_cast<float>(y), v});
  return out;
}

}  // namespace engine_test
