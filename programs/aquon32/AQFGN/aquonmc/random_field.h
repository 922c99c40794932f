#pragma once
// The random field generator aquonmc: realizations of a field whose base-10
// logarithm has a given sample mean and standard deviation, spatially
// correlated by a sum of random cosine modes when both correlation lengths
// are given, each written to "<base>.<k>" as a matrix of NCOL x NROW values.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/AQFLD/engine_common/list_reader.h"

namespace aquonmc {

inline constexpr int32_t MAX_COLUMNS = 500;
inline constexpr int32_t MAX_ROWS = 500;
inline constexpr int32_t MAX_REALIZATIONS = 999;
inline constexpr int MODES = 500;

struct FieldParameters {
  std::string base_name;
  int32_t N = 0;        // number of realizations
  double mean = 0.0;    // of the base-10 logarithm
  double sd = 0.0;      // of the base-10 logarithm
  double lx = 0.0;      // correlation length along x (columns), on the unit square
  double ly = 0.0;      // along y (rows)
  int32_t NCOL = 0;
  int32_t NROW = 0;

  bool correlated() const { return lx != 0.0 && ly != 0.0; }
};

// The eight answers, one free-format read each.
FieldParameters read_parameters(engine::ListReader& answers);
// Why the parameters cannot give a sound field, or nothing when they can.
std::optional<std::string> refusal(const FieldParameters& p);

// The field of one realization: (column i, row j), 1-based, column fastest.
class Field {
 public:
  Field(int32_t ncol, int32_t nrow)
      : ncol_(ncol), values_(static_cast<size_t>(ncol) * static_cast<size_t>(nrow), 0.0) {}
  double& at(int i, int j) { return values_[static_cast<size_t>((i - 1) + ncol_ * (j - 1))]; }
  double at(int i, int j) const { return values_[static_cast<size_t>((i - 1) + ncol_ * (j - 1))]; }

 private:
  int32_t ncol_;
  std::vector<double> values_;
};

// Park and Miller's minimal standard generator: count deviates in (0, 1);
// the state is left in seed.
void random(double& seed, int count, double* deviates);

// How coeft sums the cosine modes of a cell. Both give the same field up
// to the rounding of the cosines' arguments: a value written as a 32-bit
// float may be its neighbour, in a few cells in a million when the
// correlation lengths span a few cells or more.
enum class ModeSum {
  split,     // cos(a + b) split into a column's and a row's factors: the program's form
  per_cell,  // one cosine a mode and cell: the reference, and the benchmarks' baseline
};

// The correlated field of realization k (m = NCOL + k), with the
// reciprocals of the correlation lengths. The rows are shared among
// `threads` threads (0: one a processor); the field is the same for any count.
void coeft(int k, int m, const std::vector<double>& x, const std::vector<double>& y, double rlx, double rly,
           Field& field, int32_t NCOL, int32_t NROW, int threads = 0, ModeSum form = ModeSum::split);
// Rescales the field to the requested sample standard deviation and mean and
// replaces every value by 10 to its power.
void correct(Field& field, int32_t NCOL, int32_t NROW, double sd, double mean);

// Realization k of a run: the field after correct(); threads and form as
// for coeft.
Field realization(const FieldParameters& p, int k, int threads = 0, ModeSum form = ModeSum::split);

// Whether every value of a realization is a positive normal 32-bit float
// (a file holding infinities or zeros would not be the requested field).
bool representable(const Field& field, int32_t NCOL, int32_t NROW);

// "<base>.<k>", whatever the base name holds.
std::string realization_file_name(const std::string& base, int k);
// The file: NCOL and NROW in 4 characters each, then each row as 32-bit
// floats in free format, 10 values a line; CR LF line ends.
std::string field_file_text(const Field& field, int32_t NCOL, int32_t NROW);

// The program from its answers to its last file; returns the exit status
// (0 every realization written, 1 stopped).
int run_aquonmc(std::istream& answers, std::ostream& console, std::ostream& errors);

}  // namespace aquonmc
