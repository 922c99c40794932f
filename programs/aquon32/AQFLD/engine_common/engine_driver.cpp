/*
 * Carries an interpolation engine from its answers to its grid file, with the interpolation itself
 * passed in as a function. run_engine reads the answers, which name the files, then the points and
 * the grid, sizes the values to the grid and calls compute; the result is formatted and written
 * only after compute returns. The readers and the writer report trouble by throwing InputError,
 * which run_engine alone turns into messages and exit status 1. Counts are checked before arrays
 * are sized from them, so a wrong count in a file ends in a message and not in a huge allocation.
 */
#include "aquon32/AQFLD/engine_common/engine_driver.h"

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <ostream>

#include "aquon32/AQFLD/engine_common/fortran_format.h"
#include "platform/files.h"
#include "platform/message_words.h"

namespace engine {

// The limit itself is accepted: 2000 data points pass and 2001 throw. The arguments are 64-bit so
// that a product of two counts can be tested too.
void check_capacity(std::string_view what, std::int64_t value, std::int64_t limit) {
  if (value > limit)
    throw InputError(std::string(what) + " is " + std::to_string(value) +
                     "; the engine takes at most " + std::to_string(limit));
}

void set_numeric_mode() {
  // SSE arithmetic is double precision already; floating-point exceptions are
  // masked by default, so a division by zero gives an infinity, never a trap.
  std::fesetround(FE_TONEAREST);
}

// Each answer set extends the one before, so the reads form one sequence with two early exits. The
// order of the reads is the order of the answer lines, and fields past an exit keep their 0 from
// EngineSettings.
EngineSettings read_engine_settings(ListReader& answers, AnswerSet set) {
  EngineSettings s;
  s.data_path = answers.read_text_line("path of the data file");
  s.grid_path = answers.read_text_line("path of the grid file");
  s.output_path = answers.read_text_line("path of the output file");
  if (set == AnswerSet::paths_only) return s;
  s.data_per_sector = answers.read_int("data per sector");
  s.search_method = answers.read_int("search method");
  s.weighting_exponent = answers.read_float("weighting exponent");
  if (set == AnswerSet::sector_search) return s;
  // The answer after the exponent goes into the same place; kriging uses
  // neither.
  s.weighting_exponent = answers.read_float("answer after the weighting exponent");
  s.variogram_model = answers.read_int("variogram model");
  s.slope = answers.read_float("slope");
  s.power_w = answers.read_float("power factor");
  s.correlation_length = answers.read_float("correlation length");
  s.nugget = answers.read_float("nugget");
  return s;
}

namespace {

std::ifstream open_input(const std::string& path, std::string_view kind) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open the " + std::string(kind) + " \"" + path + "\"");
  return in;
}

}  // namespace

DataPoints read_data_points(const std::string& path) {
  std::ifstream in = open_input(path, "data file");
  ListReader r(in, "the data file \"" + path + "\"");
  DataPoints p;
  std::int32_t n = r.read_int("number of data points");
  // A negative count has to become 0 before the resize, where the cast to size_t would make it
  // enormous. With 0 the loop is skipped and the result is three empty arrays, not an error.
  if (n < 0) n = 0;
  check_capacity("the number of data points", n, kMaxPoints);
  p.n = n;
  p.x.resize(static_cast<std::size_t>(n));
  p.y.resize(static_cast<std::size_t>(n));
  p.z.resize(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) {
    float v[3];
    // The description is for the error text and counts from 1, while the arrays count from 0.
    r.read_floats(v, "x, y and value of data point " + std::to_string(k + 1));
    p.x[static_cast<std::size_t>(k)] = v[0];
    p.y[static_cast<std::size_t>(k)] = v[1];
    p.z[static_cast<std::size_t>(k)] = v[2];
  }
  return p;
}

GridNodes read_grid_nodes(const std::string& path) {
  std::ifstream in = open_input(path, "grid file");
  ListReader r(in, "the grid file \"" + path + "\"");
  GridNodes g;
  std::int32_t counts[2];
  r.read_ints(counts, "numbers of columns and rows");
  // A grid without columns or rows has no node to compute: the run could
  // only write an empty grid and call it done.
  if (counts[0] < 1 || counts[1] < 1)
    throw InputError(r.source() + ", line " + std::to_string(r.line_number()) + ": it gives " +
                     platform::count_text(counts[0], "column") + " and " + platform::count_text(counts[1], "row") +
                     "; a grid has at least 1 of each");
  check_capacity("the number of grid columns", counts[0], kMaxColumns);
  check_capacity("the number of grid rows", counts[1], kMaxRows);
  // The two limits above are not enough: 2000 x 2000 passes both but has 4,000,000 nodes against
  // 250,000 allowed. A grid of 500 x 500 just fits.
  check_capacity("the number of grid nodes", std::int64_t{counts[0]} * counts[1], kMaxNodes);
  g.nx = counts[0];
  g.ny = counts[1];
  g.xg.resize(static_cast<std::size_t>(g.nx));
  g.yg.resize(static_cast<std::size_t>(g.ny));
  for (std::int32_t i = 0; i < g.nx; ++i)
    g.xg[static_cast<std::size_t>(i)] = r.read_float("x of grid column " + std::to_string(i + 1));
  for (std::int32_t j = 0; j < g.ny; ++j)
    g.yg[static_cast<std::size_t>(j)] = r.read_float("y of grid row " + std::to_string(j + 1));
  return g;
}

std::string grid_file_text(const GridNodes& grid, const GridValues& values) {
  constexpr std::int32_t kPerLine = 500;
  std::string out;
  // Each value takes 16 characters, a blank and a field of 15. The rest is an estimate for line
  // ends and the counts; the string still grows if a wide row needs more.
  out.reserve(static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny) * 16 +
              static_cast<std::size_t>(grid.ny) * 4 + 32);
  out += list_int(grid.nx);
  out += list_int(grid.ny);
  out += kLineEnd;
  for (std::int32_t j = 0; j < grid.ny; ++j) {
    const float* row = values.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.nx);
    for (std::int32_t i = 0; i < grid.nx; ++i) {
      out += ' ';
      // The widest finite float, such as -1.2345678E+10, takes 14 characters, so the field of 15
      // holds it and is not filled with asterisks.
      append_exp(out, row[i], 15, 7);
      // A row of 1200 values is broken after 500, 1000 and 1200. At exactly 500 both conditions
      // hold for the same value, so one line end is written and no empty line follows.
      if ((i + 1) % kPerLine == 0 || i + 1 == grid.nx) out += kLineEnd;
    }
  }
  return out;
}

void write_grid_file(const std::string& path, const GridNodes& grid, const GridValues& values) {
  // Beside the name first: a run stopped by a full disk or a file-size
  // limit keeps the grid of the run before.
  if (const int err = platform::write_whole_file(path, grid_file_text(grid, values)); err != 0)
    throw InputError("cannot write the output file \"" + path + "\" (" + std::strerror(err) + ")");
}

// The cast cuts the fraction off: row 3 of 8 gives 37.5 and so 37. ny must be at least 1, which
// read_grid_nodes ensures; j * 100 stays far inside 32 bits for up to 2000 rows.
std::int32_t row_percent(std::int32_t j, std::int32_t ny) {
  double r = 1.0 / static_cast<double>(ny);
  return static_cast<std::int32_t>(static_cast<double>(j * 100) * r);
}

std::string progress_record(std::int32_t percent) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "+Gridding...%5d%%", static_cast<int>(percent));
  return buf;
}

void write_progress(std::ostream& console, std::int32_t percent) {
  console << progress_record(percent) << '\n';
}

int run_engine(std::string_view program, AnswerSet set, std::istream& answers,
               std::ostream& console, std::ostream& errors, const ComputeFn& compute) {
  set_numeric_mode();
  std::string name(program);
  try {
    EngineRun run;
    ListReader reader(answers, "the answers (standard input)");
    run.settings = read_engine_settings(reader, set);
    run.points = read_data_points(run.settings.data_path);
    run.grid = read_grid_nodes(run.settings.grid_path);
    // Zeros go in before compute runs, so a node it leaves alone holds the 0 that the message
    // below promises.
    run.values.assign(static_cast<std::size_t>(run.grid.nx) * static_cast<std::size_t>(run.grid.ny), 0.0f);
    RunOutcome outcome = compute(run, console);
    // Progress is flushed before anything goes to errors, so the messages follow it when both
    // streams share a screen.
    console.flush();
    write_grid_file(run.settings.output_path, run.grid, run.values);
    // Notes come after the write: if that throws, the user sees only why the run stopped, not
    // remarks on a grid that was not saved.
    for (const std::string& note : outcome.notes) errors << name << ": " << note << '\n';
    if (outcome.uncomputed_nodes > 0) {
      errors << name << ": " << outcome.uncomputed_nodes << " of "
             << platform::count_text(static_cast<std::int64_t>(run.values.size()), "grid node")
             << " could not be computed (" << outcome.uncomputed_reason
             << "); they hold 0 in \"" << run.settings.output_path << "\"." << '\n';
      return 2;
    }
    return 0;
  } catch (const InputError& e) {
    // Only InputError is handled here; another exception, such as a failed allocation, passes on
    // to the caller.
    console.flush();
    errors << name << " stopped: " << e.what() << ".\n"
           << name << ": no output file was written." << '\n';
    return 1;
  }
}

}  // namespace engine
