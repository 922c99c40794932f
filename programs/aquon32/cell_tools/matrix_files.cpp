/*
 * Turns a block of cells into matrix or Surfer text, and reads such files back into one value set
 * of a buffer. Writing asks a callback for the text of each cell and hands the finished text to a
 * file replacement. Loading tells the formats apart by the requested kind and the leading mark,
 * then sends each number through the clamp and the chosen arithmetic into a scratch copy. The
 * buffer receives that copy only after the last value was read, so a refusal on the way leaves it
 * untouched.
 */
#include "aquon32/cell_tools/matrix_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/text_case.h"

namespace aq {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFieldWidth = 13;
constexpr double kMaxCells = 250000;
constexpr int kMaxSurferSide = 500;

// One field: a blank, then the text right-aligned in 13 characters.
void append_field(std::string& out, std::string_view text) {
  // The blank is written even when the text is longer than 13 characters, so neighbouring numbers
  // cannot run together. A text of 3 characters gets 1 + 10 blanks and fills 14.
  out += ' ';
  if (text.size() < kFieldWidth) out.append(kFieldWidth - text.size(), ' ');
  out += text;
}

// A browser text as the files carry it: a decimal comma becomes a point.
void comma_to_point(std::string& text) { std::replace(text.begin(), text.end(), ',', '.'); }

// Text without a leading number counts as 0.
float cell_number(const std::string& pointed) { return static_cast<float>(leading_number(pointed).value_or(0.0)); }

void ascii_matrix(std::string& out, bool wrap, int nrow, int ncol, const MatrixCellText& cell) {
  // Columns come before rows, the order in which the loader reads them back.
  const std::string header[] = {printed_integer(ncol), printed_integer(nrow)};
  out += print_zones(header);
  out += kLineEnd;
  std::string text;
  for (int r = 1; r <= nrow; ++r) {
    for (int c = 1; c <= ncol; ++c) {
      cell(r, c, text);
      comma_to_point(text);
      append_field(out, text);
      // A row end that is also a 20th field gives one line end, not two. Wrapped, 45 columns
      // become lines of 20, 20 and 5 fields, and 40 columns become two lines.
      if (c == ncol || (wrap && c % 20 == 0)) out += kLineEnd;
    }
  }
}

void surfer_data(std::string& out, bool real_world, int nrow, int ncol, const MatrixCellText& cell,
                 const SurferPlacement& p) {
  const GridGeometry& g = *p.grid;
  std::string text;
  for (int r = 1; r <= nrow; ++r) {
    for (int c = 1; c <= ncol; ++c) {
      cell(r, c, text);
      if (text.empty()) continue;
      comma_to_point(text);
      const float z = cell_number(text);
      // Both sides are singles, so a marker matches only when its text reads back to exactly the
      // same single.
      if (z == p.HDRY || z == p.HNOFLO || z == p.CINACT) continue;
      // Tested before real_world, so a cross-section is placed the same way in both Surfer
      // layouts.
      if (p.section) {
        float x = 0, y = 0;
        p.section(r, c, x, y);
        append_field(out, signed_text(x));
        append_field(out, signed_text(y));
        append_field(out, text);
      } else if (real_world) {
        append_field(out, signed_text(g.X_WORLD(c, r)));
        append_field(out, signed_text(g.Y_WORLD(c, r)));
        // Written from the parsed number, while the other two branches keep the cell's own text.
        append_field(out, signed_text(z));
      } else {
        append_field(out, signed_text(g.X_CENTER[std::size_t(c)]));
        // Turns the row's centre into a height above the edge of the last row, so y grows upwards:
        // an edge at 300 and a centre at 50 give 250.
        append_field(out, signed_text(g.Y_EDGE[std::size_t(nrow)] - g.Y_CENTER[std::size_t(r)]));
        append_field(out, text);
      }
      out += kLineEnd;
    }
  }
}

std::string count_text(long long n) { return std::to_string(n); }

std::string ended_early(const MatrixLoadRequest& rq, long long read, long long expected) {
  return "The file " + rq.shown_path + " ends after " + count_text(read) + " of its " + count_text(expected) +
         " values." + std::string(kLineEnd) + "Nothing was loaded.";
}

std::string unreadable_value(const MatrixLoadRequest& rq, long long index) {
  return "Value " + count_text(index) + " of the file " + rq.shown_path + " is not a number that can be read." +
         std::string(kLineEnd) + "Nothing was loaded.";
}

// The values of one value set while a file is applied to it.
class Scratch {
 public:
  // Copies the set's whole block, row 0 and column 0 included, because cells count from 1. A grid
  // of 2 rows and 3 columns takes 3 * 4 = 12 floats.
  Scratch(const LayerValueSets& buffer, int set)
      : nrow_(buffer.nrow), ncol_(buffer.ncol),
        first_(buffer.index(set, 0, 0)),
        values_(buffer.values.begin() + std::ptrdiff_t(first_),
                buffer.values.begin() + std::ptrdiff_t(first_ + std::size_t(nrow_ + 1) * std::size_t(ncol_ + 1))) {}

  void apply(MatrixLoadOption option, int column, int row, float z) {
    // A value outside the grid is dropped here, after it was taken from the file, so the values
    // behind it keep their places.
    if (column < 1 || row < 1 || column > ncol_ || row > nrow_) return;
    // With 3 columns, cell (row 2, column 3) is 2 * 4 + 3 = 11, the last of the 12 floats.
    float& w = values_[std::size_t(row) * std::size_t(ncol_ + 1) + std::size_t(column)];
    w = Apply_Matrix_Value(option, w, z);
  }
  void store(LayerValueSets& buffer) const {
    std::copy(values_.begin(), values_.end(), buffer.values.begin() + std::ptrdiff_t(first_));
  }

 private:
  int nrow_, ncol_;
  std::size_t first_;
  std::vector<float> values_;
};

// Reads `count` values into the scratch through place(k) -> (column, row).
// Empty on success, else the refusal.
template <class Place>
std::string read_block(ListInput& in, const MatrixLoadRequest& rq, long long count, Scratch& scratch,
                       Place place) {
  for (long long k = 0; k < count; ++k) {
    if (in.at_end()) return ended_early(rq, k, count);
    const auto v = in.next_number();
    // k counts from 0 and the message from 1; the early-end message above takes k itself, which is
    // the number of values already read.
    if (!v) return unreadable_value(rq, k + 1);
    const auto [column, row] = place(k);
    scratch.apply(rq.option, column, row, Matrix_File_Value(*v));
  }
  return {};
}

int whole(double v) {
  const double r = round_half_even(v);
  // Held at a billion either way before the cast, because converting a double beyond the range of
  // int is undefined.
  return r > 1e9 ? 1000000000 : r < -1e9 ? -1000000000 : static_cast<int>(r);
}

MatrixLoadOutcome refused(std::string message, platform::Icon icon = platform::Icon::Critical) {
  return {false, std::move(message), icon};
}

// The model cell of value k of a Surfer grid of NX x NY: its rows run from
// the bottom (smallest y) up, so its first row lands on the last model row
// of the block.
std::pair<int, int> surfer_cell(const MatrixLoadRequest& rq, int NX, int NY, long long k) {
  // With NX = 3, NY = 2 and the start cell at column 1, row 1, value 0 goes to column 1, row 2,
  // and value 3 to column 1, row 1.
  return {rq.start_column + int(k % NX), rq.start_row + (NY - 1 - int(k / NX))};
}

std::string invalid_surfer_size(const MatrixLoadRequest& rq) {
  return "The file " + rq.shown_path + " contains invalid number of columns or rows." + std::string(kLineEnd) +
         "Valid range of the number of rows/column is 1 to 500.";
}

bool valid_surfer_size(int NX, int NY) { return NX > 0 && NY > 0 && NX <= kMaxSurferSide && NY <= kMaxSurferSide; }

constexpr std::string_view kSurferBinaryMark = "DSBB";
// "DSBB", NX and NY as int16, then xlo, xhi, ylo, yhi, zlo, zhi as doubles.
constexpr std::size_t kSurferBinaryHeader = 4 + 2 + 2 + 6 * 8;

bool surfer_binary(std::string_view bytes) { return bytes.substr(0, kSurferBinaryMark.size()) == kSurferBinaryMark; }
// Surfer 7 grids begin with the tag of their header section.
bool surfer7(std::string_view bytes) { return bytes.substr(0, 4) == "DSRB"; }

// A binary Surfer 6 grid: the header, then NX * NY little-endian floats,
// row by row from the bottom; Surfer's blanking value 1.70141E+38 arrives as
// 1E+30 like every value beyond that.
std::string read_surfer_binary(std::string_view bytes, const MatrixLoadRequest& rq, Scratch& scratch) {
  // Checked before the reader starts, so that the mark, both sizes and the six doubles, 60 bytes
  // in all, are known to be there.
  if (bytes.size() < kSurferBinaryHeader)
    return "The file " + rq.shown_path + " ends inside its header." + std::string(kLineEnd) + "Nothing was loaded.";
  ByteReader in(bytes, kSurferBinaryMark.size());
  const int NX = in.i16(), NY = in.i16();
  if (!valid_surfer_size(NX, NY)) return invalid_surfer_size(rq);
  // The six range limits do not affect where a value goes, so they are passed over.
  in.skip(6 * 8);
  const long long count = (long long)NX * NY;
  for (long long k = 0; k < count; ++k) {
    if (!in.has(4)) return ended_early(rq, k, count);
    const float v = in.f32();
    // Must come before the clamp, which would turn an infinity into 1E+30 and load it as a number.
    if (!std::isfinite(v)) return unreadable_value(rq, k + 1);
    const auto [column, row] = surfer_cell(rq, NX, NY, k);
    scratch.apply(rq.option, column, row, Matrix_File_Value(v));
  }
  return {};
}

// Returns the line at pos without its CR or LF and moves pos behind it. At the end of the text it
// returns an empty line and leaves pos there, so a short file can be asked for more lines.
std::string_view next_line(std::string_view text, std::size_t& pos) {
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end < text.size() ? end + 1 : end;
  return line;
}

}  // namespace

SurferPlacement Surfer_Placement(const GridGeometry& grid, const OptionsSettings& options) {
  // The grid is held by pointer and must outlive the placement. The section stays empty, which
  // selects placement by the grid.
  return {&grid, options.HNOFLO, options.HDRY, options.CINACT, {}};
}

std::string Matrix_File_Text(MatrixLayout layout, int nrow, int ncol, const MatrixCellText& cell,
                             const SurferPlacement& placement) {
  std::string out;
  // Room for a 14-character field and a little more per cell, plus the header. Surfer lines need
  // three fields a cell, and the string then grows by itself.
  out.reserve(std::size_t(nrow) * std::size_t(ncol) * 15 + 64);
  switch (layout) {
    case MatrixLayout::Wrap: ascii_matrix(out, true, nrow, ncol, cell); break;
    case MatrixLayout::Plain: ascii_matrix(out, false, nrow, ncol, cell); break;
    case MatrixLayout::SurferLocal: surfer_data(out, false, nrow, ncol, cell, placement); break;
    case MatrixLayout::SurferRealWorld: surfer_data(out, true, nrow, ncol, cell, placement); break;
  }
  return out;
}

std::string Write_Matrix_File(const std::filesystem::path& path, MatrixLayout layout, int nrow, int ncol,
                              const MatrixCellText& cell, const SurferPlacement& placement) {
  // Through a temporary file: a save that fails keeps the old file.
  return Replace_File(path, Matrix_File_Text(layout, nrow, ncol, cell, placement));
}

std::string General_Form(float value, char decimal_separator) {
  std::string text = plain_form(value);
  if (decimal_separator != '.') std::replace(text.begin(), text.end(), '.', decimal_separator);
  return text;
}

float Apply_Matrix_Value(MatrixLoadOption option, float w, float z) {
  float result = w;
  switch (option) {
    case MatrixLoadOption::Replace: result = z; break;
    case MatrixLoadOption::Add: result = z + w; break;
    case MatrixLoadOption::Subtract: result = w - z; break;
    case MatrixLoadOption::Multiply: result = z * w; break;
    // Dividing by zero keeps the cell's value.
    case MatrixLoadOption::Divide: result = z != 0 ? w / z : w; break;
  }
  // Catches results too large for a single: 1E+30 times 1E+30 becomes infinite, so the cell keeps
  // w.
  return std::isfinite(result) ? result : w;
}

float Matrix_File_Value(double v) {
  // Limited while still a double, since a larger number might not fit a single.
  if (v < -1E+30) v = -1E+30;
  else if (v > 1E+30) v = 1E+30;
  return static_cast<float>(v);
}

std::int16_t Matrix_File_Kind(const std::filesystem::path& path, std::optional<std::int16_t> filter_kind) {
  std::ifstream in(path, std::ios::binary);
  std::string first;
  // The content outweighs the filter. A file that cannot be opened or is empty falls through to
  // the filter's kind.
  if (in && std::getline(in, first)) {
    std::size_t pos = 0;
    // The binary marks must be the very first bytes in capitals, while DSAA may have blanks around
    // it and be in either case.
    if (surfer_binary(first) || surfer7(first) || platform::equal_ignoring_case(Trim_Blanks(next_line(first, pos)), "DSAA"))
      return kSurferGridFile;
  }
  return filter_kind.value_or(kAsciiMatrixFile);
}

MatrixLoadOutcome Load_Matrix_File(const MatrixLoadRequest& rq, LayerValueSets& buffer, int set) {
  const auto bytes = Read_Whole_Text(rq.path);
  if (!bytes) return refused("The file " + rq.shown_path + " could not be read.", platform::Icon::Exclamation);
  const std::string_view text = *bytes;
  // All arithmetic happens in this copy; each refusal below returns before it is stored.
  Scratch scratch(buffer, set);
  const int c0 = rq.start_column, r0 = rq.start_row;

  if (rq.kind == kAsciiMatrixFile) {
    ListInput in(text);
    // Its first two items must be the whole numbers of columns and rows:
    // other text, which reads as 0 by the leading-number rule, is no matrix.
    const auto nx = in.next_number(), ny = in.next_number();
    // Written as a negated >= so that a NaN is refused too, since every comparison with it is
    // false.
    if (!nx || !ny || !(*nx >= 1) || !(*ny >= 1) || *nx != std::floor(*nx) || *ny != std::floor(*ny))
      return refused("The file " + rq.shown_path + " does not begin with its numbers of columns and rows." +
                     std::string(kLineEnd) + "It is not an ASCII matrix file: nothing was loaded.");
    const int NX = whole(*nx), NY = whole(*ny);
    // Each side can be as large as 1000000000, so the product is formed in doubles, where it
    // cannot overflow an int.
    if (double(NX) * double(NY) > kMaxCells)
      return refused("The file " + rq.shown_path + " contains more than 250000 cell values." + std::string(kLineEnd) +
                     "The maximum number of cells is 250000.");
    const long long count = (long long)NX * NY;
    // Values run along the rows from the top: with NX = 4, value 5 lands one column right of and
    // one row below the start cell.
    const std::string problem = read_block(in, rq, count, scratch, [&](long long k) {
      return std::pair<int, int>{c0 + int(k % NX), r0 + int(k / NX)};
    });
    if (!problem.empty()) return refused(problem);
  } else if (rq.kind == kSurferGridFile && surfer_binary(text)) {
    const std::string problem = read_surfer_binary(text, rq, scratch);
    if (!problem.empty()) return refused(problem);
  } else if (rq.kind == kSurferGridFile && surfer7(text)) {
    // Recognised only to give a helpful refusal; otherwise it would fail the DSAA test below with
    // a less useful message.
    return refused("The file " + rq.shown_path + " is a Surfer 7 grid, which cannot be read." +
                   std::string(kLineEnd) + "Save the grid in Surfer as a Surfer 6 binary or ASCII grid.");
  } else if (rq.kind == kSurferGridFile) {
    std::size_t pos = 0;
    const std::string_view first = Trim_Blanks(next_line(text, pos));
    // The kind comes from the request, not from the content, so the mark has to be checked here as
    // well.
    if (!platform::equal_ignoring_case(first, "DSAA")) {
      std::string shown(Trim_Blanks(rq.shown_path));
      return refused(shown + " is not a SURFER .GRD file.");
    }
    ListInput sizes(next_line(text, pos));
    // Columns first, then rows. A missing number becomes 0 and is refused by the size check.
    const int NX = whole(sizes.next_number().value_or(0)), NY = whole(sizes.next_number().value_or(0));
    // Passes over the lines with the x, y and z ranges; the values begin on the line after them.
    for (int k = 0; k < 3; ++k) next_line(text, pos);
    if (!valid_surfer_size(NX, NY)) return refused(invalid_surfer_size(rq));
    // Rows are counted by their values, so the empty line that usually ends
    // a row is not needed.
    ListInput in(text.substr(pos));
    const std::string problem = read_block(in, rq, (long long)NX * NY, scratch,
                                           [&](long long k) { return surfer_cell(rq, NX, NY, k); });
    if (!problem.empty()) return refused(problem);
  }
  // The only write to the buffer.
  scratch.store(buffer);
  return {true, {}, platform::Icon::None};
}

}  // namespace aq
