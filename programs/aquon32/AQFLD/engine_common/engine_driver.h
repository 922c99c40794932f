// The driver shared by the interpolation engines (idwint, kriging, surfint,
// tinterp): answers on standard input, the data point file and the grid node
// file, the row-by-row node loop with its progress records, and the
// interpolated grid file.
//
// An engine's main() is one call:
//
//   return engine::run_engine("idwint", engine::AnswerSet::sector_search,
//                             std::cin, std::cout, std::cerr, compute);
//
// where compute(EngineRun&, console) fills run.values (all 0 on entry) and
// returns a RunOutcome. compute may throw InputError (a capacity or an answer
// it cannot use): the run then stops like an input error.
//
// Exit status: 0 all nodes computed and the file written; 1 stopped before
// writing (bad or missing input, a capacity exceeded, the output file cannot
// be written; an existing output file is left as it was); 2 the file was
// written but some nodes could not be computed (they hold 0).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/AQFLD/engine_common/list_reader.h"

namespace engine {

// Capacities of the engines' tables.
inline constexpr std::int32_t kMaxPoints = 2000;
inline constexpr std::int32_t kMaxColumns = 2000;
inline constexpr std::int32_t kMaxRows = 2000;
inline constexpr std::int64_t kMaxNodes = 250000;

// Throws InputError "<what> is <value>; the engine takes at most <limit>"
// when value > limit.
void check_capacity(std::string_view what, std::int64_t value, std::int64_t limit);

// Which answers an engine reads (one line each, in this order):
//   paths_only     1-3 data file, grid file, output file        (tinterp)
//   sector_search  + 4 data per sector, 5 search method,
//                    6 weighting exponent                       (surfint, idwint)
//   kriging        + 7 (read, not used), 8 variogram model,
//                    9 slope, 10 power w, 11 correlation length a,
//                    12 nugget Co                               (kriging)
// Lines after the last answer are not read.
enum class AnswerSet { paths_only, sector_search, kriging };

struct EngineSettings {
  std::string data_path;
  std::string grid_path;
  std::string output_path;
  std::int32_t data_per_sector = 0;
  std::int32_t search_method = 0;  // 1 simple, 2 quadrant, 3 octant (4 = simple)
  float weighting_exponent = 0;
  std::int32_t variogram_model = 0;  // 0 power, 1 log, 2 spherical, 3 Gaussian, 4 exponential
  float slope = 0;
  float power_w = 0;
  float correlation_length = 0;
  float nugget = 0;
};

// Scattered points in the grid's own coordinates (x right, y up), file order.
struct DataPoints {
  std::int32_t n = 0;
  std::vector<float> x, y, z;  // n entries each
};

// Node coordinates: xg[i] of column i, yg[j] of row j (row 0 is the top row).
struct GridNodes {
  std::int32_t nx = 0, ny = 0;
  std::vector<float> xg, yg;
};

// Node (i, j) (0-based column i, row j) is values[j * nx + i].
using GridValues = std::vector<float>;

struct EngineRun {
  EngineSettings settings;
  DataPoints points;
  GridNodes grid;
  GridValues values;
};

struct RunOutcome {
  // Nodes that could not be computed (they keep 0) and why, in one phrase:
  // "no data point was taken".
  std::int64_t uncomputed_nodes = 0;
  std::string uncomputed_reason;
  // Further lines for the console (written after the file).
  std::vector<std::string> notes;
};

using ComputeFn = std::function<RunOutcome(EngineRun& run, std::ostream& console)>;

// Sets double-precision arithmetic, rounding to nearest, exceptions masked.
void set_numeric_mode();

EngineSettings read_engine_settings(ListReader& answers, AnswerSet set);

// The data point file: the count N by one read, then one read of x, y, value
// per point. A negative count reads as no points; more than kMaxPoints is
// refused.
DataPoints read_data_points(const std::string& path);
// The grid node file: NX and NY by one read, then one read per x and per y.
// Counts below 1 are refused.
GridNodes read_grid_nodes(const std::string& path);

// Text of the interpolated grid file: NX and NY, then each row, 500 values
// a line at most, each " " + exponent form in 15 characters.
std::string grid_file_text(const GridNodes& grid, const GridValues& values);
// Writes it beside its name and puts it in place when whole; throws
// InputError when the file cannot be written (an existing file then stays
// as it was).
void write_grid_file(const std::string& path, const GridNodes& grid, const GridValues& values);

// Progress: the percentage before row j (1-based) of ny rows, and its record
// "+Gridding...   50%".
std::int32_t row_percent(std::int32_t j, std::int32_t ny);
std::string progress_record(std::int32_t percent);

// The node loop of the row engines: before each row writes its progress
// record to console, then calls node(i, j, x, y, value) for every column i
// (0-based i, j; value is values[j * nx + i]). node returns false when it
// could not compute the node; the count of such nodes is returned.
template <class NodeFn>
std::int64_t compute_rows(const GridNodes& grid, GridValues& values, std::ostream& console,
                          NodeFn&& node);

// Runs one engine from answers to output file; returns the exit status.
int run_engine(std::string_view program, AnswerSet set, std::istream& answers,
               std::ostream& console, std::ostream& errors, const ComputeFn& compute);

void write_progress(std::ostream& console, std::int32_t percent);

template <class NodeFn>
std::int64_t compute_rows(const GridNodes& grid, GridValues& values, std::ostream& console,
                          NodeFn&& node) {
  std::int64_t uncomputed = 0;
  for (std::int32_t j = 0; j < grid.ny; ++j) {
    write_progress(console, row_percent(j + 1, grid.ny));
    float y = grid.yg[static_cast<std::size_t>(j)];
    float* row = values.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.nx);
    for (std::int32_t i = 0; i < grid.nx; ++i)
      if (!node(i, j, grid.xg[static_cast<std::size_t>(i)], y, row[i])) ++uncomputed;
  }
  return uncomputed;
}

}  // namespace engine
