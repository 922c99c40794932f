#include "aquon32/AQFGN/aquonmc/random_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/damaged_input/damaged_versions.h"
#include "support/write_faults/write_faults.h"

namespace {

namespace fs = std::filesystem;

// How far apart two 32-bit floats of one sign are, in units in the last
// place; values of different signs count as far apart.
std::uint32_t ulps_apart(float a, float b) {
  if (std::signbit(a) != std::signbit(b)) return UINT32_MAX;
  const std::uint32_t x = std::bit_cast<std::uint32_t>(a), y = std::bit_cast<std::uint32_t>(b);
  return x > y ? x - y : y - x;
}

// Cells of two fields compared as 32-bit floats: how many differ, and by
// how many units in the last place at most.
struct Agreement {
  long cells = 0, differing = 0;
  std::uint32_t worst = 0;
  void add(float a, float b) {
    ++cells;
    const std::uint32_t d = ulps_apart(a, b);
    if (d != 0) ++differing;
    worst = std::max(worst, d);
  }
};

class AquonmcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("aquonmc_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  int run(const std::string& answers) {
    std::istringstream in(answers);
    console_.str("");
    errors_.str("");
    return aquonmc::run_aquonmc(in, console_, errors_);
  }

  static std::string answers(const std::string& base, int n, double mean, double sd, double lx, double ly, int ncol,
                             int nrow) {
    std::ostringstream s;
    s << base << "\n" << n << "\n" << mean << "\n" << sd << "\n" << lx << "\n" << ly << "\n" << ncol << "\n" << nrow << "\n";
    return s.str();
  }

  struct Matrix {
    int ncol = 0, nrow = 0;
    std::string header;
    std::vector<float> values;  // row by row
    float at(int i, int j) const { return values[static_cast<size_t>((i - 1) + ncol * (j - 1))]; }
  };

  static Matrix load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Matrix m;
    std::getline(in, m.header);
    std::istringstream h(m.header);
    h >> m.ncol >> m.nrow;
    for (std::string item; in >> item;) {
      float v = 0;
      std::from_chars(item.data(), item.data() + item.size(), v);
      m.values.push_back(v);
    }
    return m;
  }

  // The sample mean and standard deviation of the values' base-10 logarithms.
  static std::pair<double, double> log_statistics(const Matrix& m) {
    double s = 0, q = 0;
    for (float v : m.values) {
      const double l = std::log10(static_cast<double>(v));
      s += l;
      q += l * l;
    }
    const double n = static_cast<double>(m.values.size());
    return {s / n, std::sqrt((q - s * s / n) / (n - 1))};
  }

  static std::string bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_, previous_;
  std::ostringstream console_, errors_;
};

TEST(ParkMiller, SeedOneGivesTheMinimalStandardSequence) {
  double seed = 1.0;
  double d[3];
  aquonmc::random(seed, 3, d);
  EXPECT_EQ(seed, 1622650073.0);
  EXPECT_EQ(d[0], 16807.0 / 2147483648.0);
  EXPECT_EQ(d[1], 282475249.0 / 2147483648.0);
  EXPECT_EQ(d[2], 1622650073.0 / 2147483648.0);
  // The state carries on from one call to the next.
  double again = 1.0, d1[1], rest[2];
  aquonmc::random(again, 1, d1);
  aquonmc::random(again, 2, rest);
  EXPECT_EQ(rest[1], d[2]);
}

TEST_F(AquonmcTest, EachRealizationHasTheRequestedLogStatistics) {
  for (double lx : {0.0, 0.2}) {
    ASSERT_EQ(run(answers("field", 12, 0.5, 0.3, lx, 0.3, 6, 4)), 0) << errors_.str();
    for (int k = 1; k <= 12; ++k) {
      const Matrix m = load("field." + std::to_string(k));
      EXPECT_EQ(m.header, "   6   4\r");
      ASSERT_EQ(m.values.size(), 24u);
      const auto [mean, sd] = log_statistics(m);
      EXPECT_NEAR(mean, 0.5, 1e-6) << k;
      EXPECT_NEAR(sd, 0.3, 1e-6) << k;
    }
    EXPECT_FALSE(fs::exists("field.13"));
  }
  EXPECT_NE(console_.str().find("Please Wait...\n+Generating the Realization Number:   1\n"), std::string::npos);
  EXPECT_NE(console_.str().find("+Generating the Realization Number:  12\n"), std::string::npos);
}

TEST_F(AquonmcTest, ZeroDeviationGivesTenToTheMeanEverywhere) {
  ASSERT_EQ(run(answers("flat", 1, 1.5, 0.0, 0.1, 0.1, 5, 3)), 0);
  const Matrix m = load("flat.1");
  for (float v : m.values) EXPECT_EQ(v, static_cast<float>(std::pow(10.0, 1.5)));
}

TEST_F(AquonmcTest, RealizationsDependOnlyOnTheirNumber) {
  ASSERT_EQ(run(answers("a", 3, 0.0, 1.0, 0.2, 0.1, 20, 15)), 0);
  ASSERT_EQ(run(answers("b", 5, 0.0, 1.0, 0.2, 0.1, 20, 15)), 0);
  EXPECT_EQ(bytes("a.3"), bytes("b.3"));
  EXPECT_NE(bytes("b.3"), bytes("b.4"));
  const std::string first = bytes("b.5");
  ASSERT_EQ(run(answers("b", 5, 0.0, 1.0, 0.2, 0.1, 20, 15)), 0);
  EXPECT_EQ(bytes("b.5"), first);
}

// A realization that cannot be written whole (a file-size limit stands for
// a full disk), or a run ended while it writes, keeps the field of the run
// before and leaves no part of the new one.
TEST_F(AquonmcTest, ARealizationThatCannotBeWrittenWholeKeepsTheEarlierOne) {
  const std::string earlier(160226, '7');
  std::ofstream("big.1", std::ios::binary) << earlier;
  const std::string request = answers("big", 1, 0.0, 1.0, 0.2, 0.2, 100, 100);
  EXPECT_EQ(aqtest::with_file_size_limit(20480, [&] { return run(request); }), 1);
  EXPECT_NE(errors_.str().find("cannot write the file \"big.1\""), std::string::npos) << errors_.str();
  EXPECT_EQ(bytes("big.1"), earlier);
  EXPECT_TRUE(aqtest::killed_at_the_write_of(dir_ / "big.1", [&] { return run(request); }));
  EXPECT_EQ(bytes("big.1"), earlier);
  ASSERT_EQ(run(request), 0) << errors_.str();
  EXPECT_EQ(load("big.1").values.size(), 10000u);
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(dir_)) files.push_back(f.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"big.1"});
}

TEST_F(AquonmcTest, BaseNameWithABlankKeepsItsWholeName) {
  ASSERT_EQ(run(answers("'my field'", 2, 0.0, 1.0, 0.0, 0.0, 3, 3)), 0) << errors_.str();
  EXPECT_TRUE(fs::exists("my field.1"));
  EXPECT_TRUE(fs::exists("my field.2"));
}

TEST_F(AquonmcTest, DamagedAnswersStopWithAMessageOrWriteTheFields) {
  const std::string good = answers("fld", 2, 0.5, 1.0, 0.3, 0.2, 6, 5);
  ASSERT_EQ(run(good), 0) << errors_.str();
  int cases = 0;
  for (const std::string& bad : aqtest::damaged_versions(good, 400)) {
    const int status = run(bad);
    EXPECT_TRUE(status == 0 || status == 1) << status;
    if (status == 1) {
      EXPECT_NE(errors_.str().find("aquonmc stopped: "), std::string::npos) << bad;
    }
    ++cases;
  }
  EXPECT_GT(cases, 400);
}

TEST_F(AquonmcTest, DegenerateRequestsAreRefusedBeforeAnyFile) {
  struct Case {
    int n, ncol, nrow;
    double lx, ly;
    const char* reason;
  };
  const Case cases[] = {
      {0, 5, 5, 0.1, 0.1, "the number of realizations is 0"},
      {1000, 5, 5, 0.1, 0.1, "the number of realizations is 1000"},
      {1, 501, 5, 0.1, 0.1, "the number of columns is 501"},
      {1, 5, 0, 0.1, 0.1, "the number of rows is 0"},
      {1, 1, 1, 0.0, 0.0, "a field of one cell"},
      {1, 1, 8, 0.1, 0.1, "a correlated field needs at least two columns and two rows"},
      {1, 8, 1, 0.1, 0.1, "a correlated field needs at least two columns and two rows"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(answers("bad", c.n, 0.0, 1.0, c.lx, c.ly, c.ncol, c.nrow)), 1);
    EXPECT_NE(errors_.str().find(c.reason), std::string::npos) << errors_.str();
    EXPECT_FALSE(fs::exists("bad.1"));
  }
  // One row is fine without correlation.
  EXPECT_EQ(run(answers("row", 1, 0.0, 1.0, 0.0, 0.1, 8, 1)), 0);
}

// A correlation length far beyond the field leaves it flat or blows it past
// the 32-bit range, and one too short overflows the arithmetic: each is
// refused by name before any file. The longest length taken still gives
// the requested deviation; a zero length on the other axis leaves the field
// uncorrelated, and the length unused.
TEST_F(AquonmcTest, CorrelationLengthsTheGeneratorCannotHonourAreRefused) {
  struct Case {
    double lx, ly;
    const char* reason;
  };
  const Case cases[] = {
      {1e20, 1e20, "the correlation length along x is 1e+20; the generator honours lengths up to 1000 widths"},
      {1e10, 1e10, "the correlation length along x is 1e+10; the generator honours lengths up to 1000 widths"},
      {0.1, -1e5, "the correlation length along y is -100000; the generator honours lengths up to 1000 widths"},
      // Just past the longest length taken (1000 is taken, below).
      {1000.5, 0.1, "the correlation length along x is 1000.5; the generator honours lengths up to 1000 widths"},
      {0.1, -1000.5, "the correlation length along y is -1000.5; the generator honours lengths up to 1000 widths"},
      {1e-300, 0.1, "the correlation length along x is 1e-300; the generator takes lengths from 1E-290"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(answers("long", 1, 0.0, 1.0, c.lx, c.ly, 10, 10)), 1) << c.lx << " " << c.ly;
    EXPECT_NE(errors_.str().find(c.reason), std::string::npos) << errors_.str();
    EXPECT_FALSE(fs::exists("long.1"));
  }
  // The answers' reader takes no infinity or NaN; parameters from elsewhere
  // meet the same refusal.
  aquonmc::FieldParameters p{"long", 1, 0.0, 1.0, 0.1, NAN, 10, 10};
  EXPECT_EQ(aquonmc::refusal(p).value_or(""), "the correlation length along y is nan; it must be a finite number");
  p.ly = -INFINITY;
  EXPECT_EQ(aquonmc::refusal(p).value_or(""), "the correlation length along y is -inf; it must be a finite number");
  for (double length : {1000.0, -1000.0}) {
    ASSERT_EQ(run(answers("even", 3, 0.0, 1.0, length, 1000.0, 10, 10)), 0) << errors_.str();
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(log_statistics(load("even." + std::to_string(k))).second, 1.0, 1e-6) << length << " " << k;
    }
  }
  EXPECT_EQ(run(answers("flat", 1, 0.0, 1.0, 1e20, 0.0, 10, 10)), 0) << errors_.str();
}

// A field that 32-bit floats cannot hold would be written as infinities
// and zeros: requests that cannot fit are refused before any file, and a
// realization that does not fit stops the run before its file.
TEST_F(AquonmcTest, FieldsBeyondSinglePrecisionAreRefused) {
  struct Case {
    double mean, sd;
    const char* reason;
  };
  const Case cases[] = {
      {0.0, 1000.0, "a mean of 0 and a standard deviation of 1000 give values beyond the 32-bit numbers"},
      {0.0, -1000.0, "a mean of 0 and a standard deviation of -1000 give values beyond"},
      {39.0, 0.0, "a mean of 39 and a standard deviation of 0 give values beyond"},
      {-38.0, 0.0, "a mean of -38 and a standard deviation of 0 give values beyond"},
      {38.3, 1.0, "realization 1 has values beyond the 32-bit numbers the files hold"},
      {-37.7, 1.0, "realization 1 has values beyond"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(answers("far", 2, c.mean, c.sd, 0.0, 0.0, 8, 8)), 1) << c.mean << " " << c.sd;
    EXPECT_NE(errors_.str().find(c.reason), std::string::npos) << errors_.str();
    EXPECT_FALSE(fs::exists("far.1"));
  }
  // Just inside the range.
  ASSERT_EQ(run(answers("near", 1, 38.0, 0.0, 0.0, 0.0, 3, 2)), 0) << errors_.str();
  for (float v : load("near.1").values) EXPECT_EQ(v, 1e38f);
}

// The file text with every value replaced by one letter: the header, the
// line breaks and the number of values a line.
std::string layout(const std::string& text) {
  std::string out = text.substr(0, text.find('\n') + 1);
  bool in_value = false;
  for (size_t c = out.size(); c < text.size(); ++c) {
    const bool blank = text[c] == ' ' || text[c] == '\r' || text[c] == '\n';
    if (blank) out += text[c];
    else if (!in_value) out += 'v';
    in_value = !blank;
  }
  return out;
}

// Realizations written by the program when it computed every cell's modes
// one cosine at a time, kept as files. Today's files have the same layout,
// and each value is the same 32-bit float or its neighbour, the neighbour
// in at most one cell in 10000.
TEST_F(AquonmcTest, FilesAgreeWithThoseOfThePerCellSumToOneUnitInTheLastPlace) {
  struct Case {
    const char* base;
    int k;
    double mean, sd, lx, ly;
    int ncol, nrow;
  };
  const Case cases[] = {
      {"narrow", 1, -4.0, 0.5, 0.1, 0.05, 100, 100},
      {"wide", 3, 0.5, 1.0, 0.3, 0.2, 60, 90},
      {"short", 2, 1.5, 2.0, 0.02, 0.03, 80, 50},
      {"tall", 7, -1.0, 0.3, 0.5, 0.1, 31, 200},
  };
  Agreement agreement;
  for (const Case& c : cases) {
    ASSERT_EQ(run(answers(c.base, c.k, c.mean, c.sd, c.lx, c.ly, c.ncol, c.nrow)), 0) << errors_.str();
    const std::string name = aquonmc::realization_file_name(c.base, c.k);
    const fs::path reference = fs::path(AQ_REFERENCE_FIELDS) / name;
    ASSERT_TRUE(fs::exists(reference)) << reference;
    EXPECT_EQ(layout(bytes(name)), layout(bytes(reference))) << name;
    const Matrix written = load(name), before = load(reference);
    ASSERT_EQ(written.values.size(), static_cast<size_t>(c.ncol) * static_cast<size_t>(c.nrow)) << name;
    ASSERT_EQ(before.values.size(), written.values.size()) << name;
    for (size_t v = 0; v < written.values.size(); ++v) agreement.add(written.values[v], before.values[v]);
  }
  EXPECT_LE(agreement.worst, 1u);
  EXPECT_LE(agreement.differing * 10000, agreement.cells);
}

// Correlation of the log values of cells lag columns apart, over all rows.
double lag_correlation(const aquonmc::Field& f, int ncol, int nrow, int lag) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (int j = 1; j <= nrow; ++j)
    for (int i = 1; i + lag <= ncol; ++i) {
      const double a = std::log10(f.at(i, j)), b = std::log10(f.at(i + lag, j));
      sa += a;
      sb += b;
      saa += a * a;
      sbb += b * b;
      sab += a * b;
      ++n;
    }
  const double cov = sab / n - (sa / n) * (sb / n);
  return cov / std::sqrt((saa / n - (sa / n) * (sa / n)) * (sbb / n - (sb / n) * (sb / n)));
}

TEST(RandomField, CorrelationFallsWithDistanceOnTheScaleOfTheLength) {
  aquonmc::FieldParameters p;
  p.N = 1;
  p.sd = 1.0;
  p.NCOL = 101;
  p.NROW = 101;
  p.ly = 0.1;
  // Lags of 0.02, 0.1 and 0.4 of the field's width.
  p.lx = 0.1;
  const aquonmc::Field narrow = aquonmc::realization(p, 1);
  const double r2 = lag_correlation(narrow, 101, 101, 2), r10 = lag_correlation(narrow, 101, 101, 10),
               r40 = lag_correlation(narrow, 101, 101, 40);
  EXPECT_GT(r2, 0.7);
  EXPECT_GT(r2, r10);
  EXPECT_GT(r10, r40);
  EXPECT_LT(std::fabs(r40), 0.3);
  p.lx = 0.5;
  const aquonmc::Field wide = aquonmc::realization(p, 1);
  EXPECT_GT(lag_correlation(wide, 101, 101, 10), r10 + 0.1);
  // Without correlation lengths, neighbours are independent.
  p.lx = 0.0;
  const aquonmc::Field white = aquonmc::realization(p, 1);
  EXPECT_LT(std::fabs(lag_correlation(white, 101, 101, 1)), 0.05);
}

// The rows of a correlated field are shared among threads: any number of
// threads, including more threads than rows, gives the same field to the
// last bit, with either sum; and the file text of a fixed realization stays
// what it was when the field was computed by one loop.
TEST(RandomField, TheFieldIsTheSameForAnyNumberOfThreads) {
  aquonmc::FieldParameters p;
  p.N = 3;
  p.mean = -4.0;
  p.sd = 0.5;
  p.lx = 0.1;
  p.ly = 0.05;
  p.NCOL = 23;
  p.NROW = 17;
  for (aquonmc::ModeSum form : {aquonmc::ModeSum::split, aquonmc::ModeSum::per_cell}) {
    const aquonmc::Field one = aquonmc::realization(p, 3, 1, form);
    const std::string text = aquonmc::field_file_text(one, p.NCOL, p.NROW);
    std::uint64_t fnv = 14695981039346656037ull;
    for (unsigned char c : text) fnv = (fnv ^ c) * 1099511628211ull;
    EXPECT_EQ(fnv, 14328536107439403296ull) << text.substr(0, 200);
    for (int threads : {0, 2, 3, 8, 40}) {
      const aquonmc::Field many = aquonmc::realization(p, 3, threads, form);
      int differing = 0;
      for (int j = 1; j <= p.NROW; ++j)
        for (int i = 1; i <= p.NCOL; ++i)
          if (std::bit_cast<std::uint64_t>(one.at(i, j)) != std::bit_cast<std::uint64_t>(many.at(i, j))) ++differing;
      EXPECT_EQ(differing, 0) << threads << " threads";
    }
  }
}

// The split sum against the per-cell sum it stands for, on larger grids
// with short and long correlation lengths: every cell's 32-bit float the
// same or its neighbour, the neighbour in at most one cell in 10000.
TEST(RandomField, TheSplitSumAgreesWithThePerCellSumToOneUnitInTheLastPlace) {
  struct Case {
    int k;
    double sd, lx, ly;
    int ncol, nrow;
  };
  const Case cases[] = {
      {1, 0.5, 0.1, 0.05, 250, 250},
      {2, 0.5, 0.1, 0.05, 250, 250},
      {5, 1.2, 0.01, 0.02, 300, 200},
      {8, 0.3, 1.0, 2.0, 180, 320},
      {3, 1.0, 0.2, 0.3, 7, 401},
  };
  for (const Case& c : cases) {
    aquonmc::FieldParameters p;
    p.N = c.k;
    p.mean = -2.0;
    p.sd = c.sd;
    p.lx = c.lx;
    p.ly = c.ly;
    p.NCOL = c.ncol;
    p.NROW = c.nrow;
    const aquonmc::Field split = aquonmc::realization(p, c.k, 0, aquonmc::ModeSum::split);
    const aquonmc::Field per_cell = aquonmc::realization(p, c.k, 0, aquonmc::ModeSum::per_cell);
    Agreement agreement;
    for (int j = 1; j <= p.NROW; ++j)
      for (int i = 1; i <= p.NCOL; ++i)
        agreement.add(static_cast<float>(split.at(i, j)), static_cast<float>(per_cell.at(i, j)));
    EXPECT_LE(agreement.worst, 1u) << c.ncol << " x " << c.nrow << ", realization " << c.k;
    EXPECT_LE(agreement.differing * 10000, agreement.cells) << c.ncol << " x " << c.nrow << ", realization " << c.k;
  }
}

}  // namespace
