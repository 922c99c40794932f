#include "aquon32/AQFGN/aquonmc/random_field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <thread>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/fortran_format.h"
#include "platform/files.h"

namespace aquonmc {

FieldParameters read_parameters(engine::ListReader& answers) {
  FieldParameters p;
  p.base_name = answers.read_item_text("the base name of the output files");
  p.N = answers.read_int("the number of realizations");
  p.mean = answers.read_double("the mean of the logarithm");
  p.sd = answers.read_double("the standard deviation of the logarithm");
  p.lx = answers.read_double("the correlation length along x");
  p.ly = answers.read_double("the correlation length along y");
  p.NCOL = answers.read_int("the number of columns");
  p.NROW = answers.read_int("the number of rows");
  return p;
}

namespace {

// The values a file can hold: positive normal 32-bit floats.
const double kLowestLog = std::log10(static_cast<double>(std::numeric_limits<float>::min()));
const double kHighestLog = std::log10(static_cast<double>(std::numeric_limits<float>::max()));
// Room for the rounding of the bounds: a request refused up front must
// fail in every realization.
constexpr double kLogSlack = 1e-9;
constexpr const char* kSingleRange = "the 32-bit numbers the files hold (1.2E-38 to 3.4E+38)";

std::string short_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// Correlation lengths are measured in widths of the field. Much beyond a
// thousand widths a mode's phase barely changes from one edge of the grid to
// the other: the field is nearly flat, the sample deviation that correct()
// scales it by is lost in the rounding of the cosines and of the sums, and
// the written values miss the requested deviation (by 1e-6 at 1e5 widths,
// by 1e-2 at 1e7, entirely at 1e10, where the field is either flat or
// blown past the 32-bit range). Up to 1000 widths the deviation holds to
// about 1e-8.
constexpr double kLongestLength = 1000.0;
// The reciprocal of a length times the largest wave number (2^31) must stay
// finite.
constexpr double kShortestLength = 1e-290;

std::optional<std::string> length_refusal(const char* axis, double length) {
  const std::string named = std::string("the correlation length along ") + axis + " is " + short_number(length);
  if (!std::isfinite(length)) return named + "; it must be a finite number";
  if (std::fabs(length) > kLongestLength)
    return named + "; the generator honours lengths up to 1000 widths of the field: a longer length leaves the "
                   "field too even across the grid for its standard deviation to be set";
  if (std::fabs(length) < kShortestLength)
    return named + "; the generator takes lengths from 1E-290 widths of the field: a shorter length overflows its "
                   "arithmetic";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusal(const FieldParameters& p) {
  if (p.N < 1 || p.N > MAX_REALIZATIONS)
    return "the number of realizations is " + std::to_string(p.N) + "; it must be 1 to 999";
  if (p.NCOL < 1 || p.NCOL > MAX_COLUMNS)
    return "the number of columns is " + std::to_string(p.NCOL) + "; it must be 1 to 500";
  if (p.NROW < 1 || p.NROW > MAX_ROWS)
    return "the number of rows is " + std::to_string(p.NROW) + "; it must be 1 to 500";
  if (p.NCOL == 1 && p.NROW == 1) return "a field of one cell has no standard deviation";
  // A zero length asks for an uncorrelated field, and the other is unused.
  if (p.correlated()) {
    if (auto why = length_refusal("x", p.lx)) return why;
    if (auto why = length_refusal("y", p.ly)) return why;
  }
  if (p.correlated() && (p.NCOL == 1 || p.NROW == 1))
    return "a correlated field needs at least two columns and two rows";
  // Every file value is 10 to a field value, written as a 32-bit float.
  // The field values have the requested mean and sample standard deviation,
  // so some lie at or above the mean, some at or below it, and they spread
  // over at least 2 sd sqrt((n - 1) / n) (n cells): past these bounds no
  // realization can be written.
  const double n = static_cast<double>(p.NCOL) * static_cast<double>(p.NROW);
  const double spread = 2.0 * std::fabs(p.sd) * std::sqrt((n - 1.0) / n);
  if (!std::isfinite(p.mean) || !std::isfinite(p.sd) || p.mean > kHighestLog + kLogSlack ||
      p.mean < kLowestLog - kLogSlack || spread > kHighestLog - kLowestLog + kLogSlack)
    return "a mean of " + short_number(p.mean) + " and a standard deviation of " + short_number(p.sd) +
           " give values beyond " + std::string(kSingleRange);
  if (p.base_name.empty()) return "the base name of the output files is empty";
  // The name is one line of the answer file.
  if (p.base_name.find_first_of("\r\n") != std::string::npos)
    return "the base name of the output files holds a line break";
  return std::nullopt;
}

void random(double& seed, int count, double* deviates) {
  constexpr double modulus = 2147483647.0;
  double s = seed;
  for (int n = 0; n < count; ++n) {
    const double t = 16807.0 * s;
    s = t - modulus * std::trunc(t / modulus);
    deviates[n] = s * 4.656612873077393e-10;
  }
  seed = s;
}

namespace {

// Runs work(first, last) over 1..count, `take` at a time, shared among
// `threads` threads (0: one a processor). Takes are handed out as they are
// asked for, so that a slow thread does not hold up the others.
template <class Work>
void share(int count, int take, int threads, const Work& work) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, (count + take - 1) / take);
  if (threads <= 1) {
    for (int first = 1; first <= count; first += take) work(first, std::min(count, first + take - 1));
    return;
  }
  std::atomic<int> next{1};
  auto run = [&] {
    for (int first; (first = next.fetch_add(take)) <= count;) work(first, std::min(count, first + take - 1));
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(run);
  run();
  for (std::thread& h : helpers) h.join();
}

constexpr double kFieldScale = 0.141421356;

// A pair of doubles in one vector register: element by element, the same
// correctly rounded operations as on single doubles.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));

// The cells of a tile of the split sum: kTile rows by kTile columns, the
// sums held in vector registers while the modes are run through. A tile's
// factors are stored mode by mode, each mode's kTile cosines then kTile
// sines: one cache line a mode.
constexpr int kTile = 4;
constexpr int kFactorsPerMode = 2 * kTile;
constexpr size_t kTileFactors = static_cast<size_t>(MODES) * kFactorsPerMode;
// Rows are handed to the threads kTilesPerTake tiles at a time; each column
// tile's factors are used for all of them while they are in the cache.
constexpr int kTilesPerTake = 4;

Pair load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The sums of one tile: for each cell, mode by mode in order,
// sum += cos(a) cos(b) - sin(a) sin(b), from the column tile's and the row
// tile's factors. The sums are named one by one so that they stay in
// registers.
void add_modes(const double* columns, const double* rows, double sums[kTile][kTile]) {
  static_assert(kTile == 4);
  Pair s00 = {}, s01 = {}, s10 = {}, s11 = {}, s20 = {}, s21 = {}, s30 = {}, s31 = {};
  for (int n = 0; n < MODES; ++n, columns += kFactorsPerMode, rows += kFactorsPerMode) {
    const Pair c0 = load(columns), c1 = load(columns + 2), s0 = load(columns + kTile), s1 = load(columns + kTile + 2);
    const auto add = [&](Pair& sum0, Pair& sum1, double b_cos, double b_sin) {
      const Pair cb = {b_cos, b_cos}, sb = {b_sin, b_sin};
      sum0 += c0 * cb - s0 * sb;
      sum1 += c1 * cb - s1 * sb;
    };
    add(s00, s01, rows[0], rows[kTile]);
    add(s10, s11, rows[1], rows[kTile + 1]);
    add(s20, s21, rows[2], rows[kTile + 2]);
    add(s30, s31, rows[3], rows[kTile + 3]);
  }
  const Pair* named[kTile][2] = {{&s00, &s01}, {&s10, &s11}, {&s20, &s21}, {&s30, &s31}};
  for (int r = 0; r < kTile; ++r)
    for (int q = 0; q < kTile; ++q) sums[r][q] = (*named[r][q / 2])[q % 2];
}

}  // namespace

void coeft(int k, int m, const std::vector<double>& x, const std::vector<double>& y, double rlx, double rly,
           Field& field, int32_t NCOL, int32_t NROW, int threads, ModeSum form) {
  std::vector<double> u1(MODES), u2(MODES), u3(MODES);
  double s1 = 11.0 * k * m, s2 = 32.0 * k * m, s3 = 46.0 * k * m;
  random(s1, MODES, u1.data());
  random(s2, MODES, u2.data());
  random(s3, MODES, u3.data());
  std::vector<double> w(MODES), sin_theta(MODES), cos_theta(MODES), phi(MODES);
  for (int n = 0; n < MODES; ++n) {
    const double theta = 6.283185307 * u2[static_cast<size_t>(n)];
    phi[static_cast<size_t>(n)] = 6.283185307 * u3[static_cast<size_t>(n)];
    const double r = 1.0 - u1[static_cast<size_t>(n)];
    w[static_cast<size_t>(n)] = std::sqrt(1.0 / (r * r) - 1.0);
    sin_theta[static_cast<size_t>(n)] = std::sin(theta);
    cos_theta[static_cast<size_t>(n)] = std::cos(theta);
  }
  // The terms along x and along y of each mode, computed as the sum writes them.
  std::vector<double> along_x(static_cast<size_t>(NCOL) * MODES), along_y(static_cast<size_t>(NROW) * MODES);
  for (int i = 1; i <= NCOL; ++i)
    for (int n = 0; n < MODES; ++n)
      along_x[static_cast<size_t>((i - 1) * MODES + n)] = x[static_cast<size_t>(i - 1)] * rlx * sin_theta[static_cast<size_t>(n)];
  for (int j = 1; j <= NROW; ++j)
    for (int n = 0; n < MODES; ++n)
      along_y[static_cast<size_t>((j - 1) * MODES + n)] = y[static_cast<size_t>(j - 1)] * rly * cos_theta[static_cast<size_t>(n)];

  if (form == ModeSum::per_cell) {
    // One cosine a mode and cell, summed in mode order.
    share(NROW, kTile, threads, [&](int first, int last) {
      for (int j = first; j <= last; ++j) {
        const double* py = &along_y[static_cast<size_t>((j - 1) * MODES)];
        for (int i = 1; i <= NCOL; ++i) {
          const double* px = &along_x[static_cast<size_t>((i - 1) * MODES)];
          double sum = 0.0;
          for (int n = 0; n < MODES; ++n)
            sum += std::cos(w[static_cast<size_t>(n)] * (px[n] + py[n]) + phi[static_cast<size_t>(n)]);
          field.at(i, j) = kFieldScale * sum;
        }
      }
    });
    return;
  }

  // cos(a + b) = cos a cos b - sin a sin b, with a = w x sin(theta) / lx the
  // column's part of a mode and b = w y cos(theta) / ly + phi the row's: one
  // cosine and sine a mode and column and a mode and row, then a product
  // over the modes. Each cell adds its modes in order, one term a mode, so
  // neither the tiles nor the threads change a value.
  const int column_tiles = (NCOL + kTile - 1) / kTile;
  // Cells past the last column or row have factors of zero.
  std::vector<double> column_factors(static_cast<size_t>(column_tiles) * kTileFactors, 0.0);
  share(NCOL, 8 * kTile, threads, [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const double* px = &along_x[static_cast<size_t>((i - 1) * MODES)];
      double* tile = &column_factors[static_cast<size_t>((i - 1) / kTile) * kTileFactors + static_cast<size_t>((i - 1) % kTile)];
      for (int n = 0; n < MODES; ++n) {
        const double a = w[static_cast<size_t>(n)] * px[n];
        tile[n * kFactorsPerMode] = std::cos(a);
        tile[n * kFactorsPerMode + kTile] = std::sin(a);
      }
    }
  });
  share(NROW, kTilesPerTake * kTile, threads, [&](int first, int last) {
    std::vector<double> row_factors(kTilesPerTake * kTileFactors, 0.0);
    for (int j = first; j <= last; ++j) {
      const double* py = &along_y[static_cast<size_t>((j - 1) * MODES)];
      double* tile = &row_factors[static_cast<size_t>((j - first) / kTile) * kTileFactors + static_cast<size_t>((j - first) % kTile)];
      for (int n = 0; n < MODES; ++n) {
        const double b = w[static_cast<size_t>(n)] * py[n] + phi[static_cast<size_t>(n)];
        tile[n * kFactorsPerMode] = std::cos(b);
        tile[n * kFactorsPerMode + kTile] = std::sin(b);
      }
    }
    const int row_tiles = (last - first) / kTile + 1;
    for (int ct = 0; ct < column_tiles; ++ct)
      for (int rt = 0; rt < row_tiles; ++rt) {
        double sums[kTile][kTile];
        add_modes(&column_factors[static_cast<size_t>(ct) * kTileFactors], &row_factors[static_cast<size_t>(rt) * kTileFactors],
                  sums);
        for (int r = 0; r < kTile && first + rt * kTile + r <= last; ++r)
          for (int q = 0; q < kTile && ct * kTile + q < NCOL; ++q)
            field.at(ct * kTile + q + 1, first + rt * kTile + r) = kFieldScale * sums[r][q];
      }
  });
}

void correct(Field& field, int32_t NCOL, int32_t NROW, double sd, double mean) {
  const double n = static_cast<double>(NCOL) * static_cast<double>(NROW);
  double S = 0.0, Q = 0.0;
  for (int j = 1; j <= NROW; ++j)
    for (int i = 1; i <= NCOL; ++i) {
      S += field.at(i, j);
      Q += field.at(i, j) * field.at(i, j);
    }
  const double s = std::sqrt((Q - S * S / n) / (n - 1.0));
  const double reciprocal = 1.0 / s;
  double S2 = 0.0;
  for (int j = 1; j <= NROW; ++j)
    for (int i = 1; i <= NCOL; ++i) {
      field.at(i, j) = sd * field.at(i, j) * reciprocal;
      S2 += field.at(i, j);
    }
  const double shift = S2 / n;
  for (int j = 1; j <= NROW; ++j)
    for (int i = 1; i <= NCOL; ++i) field.at(i, j) = std::pow(10.0, mean + field.at(i, j) - shift);
}

Field realization(const FieldParameters& p, int k, int threads, ModeSum form) {
  Field field(p.NCOL, p.NROW);
  if (p.correlated()) {
    std::vector<double> x(static_cast<size_t>(p.NCOL)), y(static_cast<size_t>(p.NROW));
    const double dx = 1.0 / (p.NCOL - 1), dy = 1.0 / (p.NROW - 1);
    for (int i = 1; i <= p.NCOL; ++i) x[static_cast<size_t>(i - 1)] = dx * (i - 1);
    for (int j = 1; j <= p.NROW; ++j) y[static_cast<size_t>(j - 1)] = dy * (j - 1);
    coeft(k, p.NCOL + k, x, y, 1.0 / p.lx, 1.0 / p.ly, field, p.NCOL, p.NROW, threads, form);
  } else {
    std::vector<double> deviates(static_cast<size_t>(p.NCOL) * static_cast<size_t>(p.NROW));
    double seed = k;
    random(seed, static_cast<int>(deviates.size()), deviates.data());
    size_t d = 0;
    for (int j = 1; j <= p.NROW; ++j)
      for (int i = 1; i <= p.NCOL; ++i) field.at(i, j) = deviates[d++];
  }
  correct(field, p.NCOL, p.NROW, p.sd, p.mean);
  return field;
}

bool representable(const Field& field, int32_t NCOL, int32_t NROW) {
  for (int j = 1; j <= NROW; ++j)
    for (int i = 1; i <= NCOL; ++i) {
      const float v = static_cast<float>(field.at(i, j));
      if (!(v >= std::numeric_limits<float>::min() && v <= std::numeric_limits<float>::max())) return false;
    }
  return true;
}

std::string realization_file_name(const std::string& base, int k) { return base + "." + std::to_string(k); }

std::string field_file_text(const Field& field, int32_t NCOL, int32_t NROW) {
  std::string out = engine::format_int(NCOL, 4) + engine::format_int(NROW, 4);
  out += engine::kLineEnd;
  for (int j = 1; j <= NROW; ++j) {
    for (int i = 1; i <= NCOL; ++i) {
      out += ' ';
      out += engine::list_real(static_cast<float>(field.at(i, j)));
      if (i % 10 == 0 || i == NCOL) out += engine::kLineEnd;
    }
  }
  return out;
}

int run_aquonmc(std::istream& answers, std::ostream& console, std::ostream& errors) {
  engine::set_numeric_mode();
  FieldParameters p;
  try {
    engine::ListReader reader(answers, "the answers (standard input)");
    p = read_parameters(reader);
  } catch (const engine::InputError& e) {
    errors << "aquonmc stopped: " << e.what() << ".\n";
    return 1;
  }
  if (const auto why = refusal(p)) {
    errors << "aquonmc stopped: " << *why << ".\n";
    return 1;
  }
  console << "Please Wait..." << '\n';
  for (int k = 1; k <= p.N; ++k) {
    const std::string name = realization_file_name(p.base_name, k);
    console << "+Generating the Realization Number: " << engine::format_int(k, 3) << '\n';
    console.flush();
    const Field field = realization(p, k);
    if (!representable(field, p.NCOL, p.NROW)) {
      errors << "aquonmc stopped: realization " << k << " has values beyond " << kSingleRange << "; \""
             << name << "\" was not written.\n";
      return 1;
    }
    // Beside its name first: a full disk or a file-size limit keeps the
    // realization of the run before.
    if (const int err = platform::write_whole_file(name, field_file_text(field, p.NCOL, p.NROW)); err != 0) {
      errors << "aquonmc stopped: cannot write the file \"" << name << "\" (" << std::strerror(err) << ").\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace aquonmc
