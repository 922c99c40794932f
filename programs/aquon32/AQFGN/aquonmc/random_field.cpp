#include "aquon32/AQFGN/aquonmc/random_field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <ostream>
#include <thread>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/fortran_format.h"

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

std::optional<std::string> refusal(const FieldParameters& p) {
  if (p.N < 1 || p.N > MAX_REALIZATIONS)
    return "the number of realizations is " + std::to_string(p.N) + "; it must be 1 to 999";
  if (p.NCOL < 1 || p.NCOL > MAX_COLUMNS)
    return "the number of columns is " + std::to_string(p.NCOL) + "; it must be 1 to 500";
  if (p.NROW < 1 || p.NROW > MAX_ROWS)
    return "the number of rows is " + std::to_string(p.NROW) + "; it must be 1 to 500";
  if (p.NCOL == 1 && p.NROW == 1) return "a field of one cell has no standard deviation";
  if (p.correlated() && (p.NCOL == 1 || p.NROW == 1))
    return "a correlated field needs at least two columns and two rows";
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

void coeft(int k, int m, const std::vector<double>& x, const std::vector<double>& y, double rlx, double rly,
           Field& field, int32_t NCOL, int32_t NROW, int threads) {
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
  // Each cell's sum is the same sequence of operations whatever thread
  // computes it, so the field does not depend on the number of threads.
  auto rows = [&](int first, int last) {
    for (int j = first; j <= last; ++j) {
      const double* py = &along_y[static_cast<size_t>((j - 1) * MODES)];
      for (int i = 1; i <= NCOL; ++i) {
        const double* px = &along_x[static_cast<size_t>((i - 1) * MODES)];
        double sum = 0.0;
        for (int n = 0; n < MODES; ++n) sum += std::cos(w[static_cast<size_t>(n)] * (px[n] + py[n]) + phi[static_cast<size_t>(n)]);
        field.at(i, j) = 0.141421356 * sum;
      }
    }
  };
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, NROW);
  if (threads <= 1) {
    rows(1, NROW);
    return;
  }
  // Rows are handed out a few at a time so that a slow thread does not hold
  // up the others.
  std::atomic<int> next{1};
  constexpr int kRowsPerTake = 4;
  auto work = [&] {
    for (int first; (first = next.fetch_add(kRowsPerTake)) <= NROW;) rows(first, std::min(NROW, first + kRowsPerTake - 1));
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();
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

Field realization(const FieldParameters& p, int k, int threads) {
  Field field(p.NCOL, p.NROW);
  if (p.correlated()) {
    std::vector<double> x(static_cast<size_t>(p.NCOL)), y(static_cast<size_t>(p.NROW));
    const double dx = 1.0 / (p.NCOL - 1), dy = 1.0 / (p.NROW - 1);
    for (int i = 1; i <= p.NCOL; ++i) x[static_cast<size_t>(i - 1)] = dx * (i - 1);
    for (int j = 1; j <= p.NROW; ++j) y[static_cast<size_t>(j - 1)] = dy * (j - 1);
    coeft(k, p.NCOL + k, x, y, 1.0 / p.lx, 1.0 / p.ly, field, p.NCOL, p.NROW, threads);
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
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file) {
      errors << "aquonmc stopped: cannot create the file \"" << name << "\".\n";
      return 1;
    }
    console << "+Generating the Realization Number: " << engine::format_int(k, 3) << '\n';
    console.flush();
    file << field_file_text(realization(p, k), p.NCOL, p.NROW);
    file.close();
    if (!file) {
      errors << "aquonmc stopped: cannot write the file \"" << name << "\".\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace aquonmc
