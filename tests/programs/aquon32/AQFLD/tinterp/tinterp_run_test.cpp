#include "aquon32/AQFLD/tinterp/tinterp_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tinterp {
namespace {

namespace fs = std::filesystem;

// A whole engine run over files in a temporary folder.
class TinterpRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of the same test in other checkouts apart.
    dir_ = fs::temp_directory_path() /
           ("tinterp_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  // Grid of nx columns at x = 1, 2, ... and rows at y = -1, -2, ...
  void write_grid(int nx, int ny) const {
    std::string g = std::to_string(nx) + " " + std::to_string(ny) + "\r\n";
    for (int i = 1; i <= nx; ++i) g += std::to_string(i) + "\r\n";
    for (int j = 1; j <= ny; ++j) g += std::to_string(-j) + "\r\n";
    write("grid", g);
  }
  int run() {
    std::istringstream answers(path("pts") + "\r\n" + path("grid") + "\r\n" + path("out") + "\r\n");
    return engine::run_engine("tinterp", engine::AnswerSet::paths_only, answers, console_, errors_,
                              compute_grid);
  }

  fs::path dir_;
  std::ostringstream console_, errors_;
};

TEST_F(TinterpRun, InterpolatesAPlaneAndWritesOneRecordPerNode) {
  // z = 2x - y + 3 at scattered points around the grid, given in no
  // particular x order.
  write("pts", "5\r\n6 1 14\r\n0 0 3\r\n0.5 -5 9\r\n6.5 -6 22\r\n3 -2.5 11.5\r\n");
  write_grid(3, 2);
  ASSERT_EQ(run(), 0) << errors_.str();
  EXPECT_EQ(errors_.str(), "");
  std::istringstream out(read("out"));
  int nx = 0, ny = 0;
  out >> nx >> ny;
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);
  for (int j = 1; j <= 2; ++j) {
    for (int i = 1; i <= 3; ++i) {
      double v = 0;
      out >> v;
      EXPECT_NEAR(v, 2 * i + j + 3, 1e-4) << i << "," << j;
    }
  }
  EXPECT_EQ(console_.str(),
            "+Gridding...   16%\n+Gridding...   33%\n+Gridding...   50%\n"
            "+Gridding...   66%\n+Gridding...   83%\n+Gridding...  100%\n");
}

TEST_F(TinterpRun, InputsWithoutATriangulationStopWithAMessageAndNoFile) {
  struct Case {
    const char* name;
    const char* points;
    int nx;
    const char* message;
  };
  const Case cases[] = {
      {"two points", "2\r\n0 0 1\r\n5 -5 2\r\n", 3, "the data file gives 2 data points; a triangulation needs at least 3"},
      {"collinear", "4\r\n0 0 1\r\n3 -3 2\r\n1 -1 3\r\n2 -2 4\r\n", 3,
       "all 4 data points lie on one line, so no triangle can be formed"},
      {"same place twice", "4\r\n0 0 1\r\n5 -5 2\r\n5 0 3\r\n5 -5 4\r\n", 3,
       "two data points lie at the same place (5, -5)"},
      {"too wide a grid", "3\r\n0 0 1\r\n5 -5 2\r\n5 0 3\r\n", 501,
       "the number of grid columns is 501; the engine takes at most 500"},
  };
  for (const Case& c : cases) {
    fs::remove(path("out"));
    console_.str("");
    errors_.str("");
    write("pts", c.points);
    write_grid(c.nx, 2);
    EXPECT_EQ(run(), 1) << c.name;
    EXPECT_NE(errors_.str().find(std::string("tinterp stopped: ") + c.message + "."), std::string::npos)
        << c.name << ": " << errors_.str();
    EXPECT_FALSE(fs::exists(path("out"))) << c.name;
    EXPECT_EQ(console_.str(), "") << c.name;
  }
}

}  // namespace
}  // namespace tinterp
