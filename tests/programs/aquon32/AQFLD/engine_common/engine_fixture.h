// Test support for the interpolation engines: a scratch folder per test,
// small file helpers, and a run of an engine executable with an answer file
// on standard input.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace engine_test {

class EngineFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("aq_engine_") + info->test_suite_name() + "_" + info->name());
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

}  // namespace engine_test
