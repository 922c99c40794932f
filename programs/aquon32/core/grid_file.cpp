/*
 * Turns a model grid into text and back, in two layouts: the grid file, with the counts and widths
 * alone, and the grid summary, which adds the position, the sheet extent and the layers at the
 * end. Each parser reads the fields in the order its writer puts them, so the two must be changed
 * together. Parsers fill local objects and hand them over only when everything was read, so a
 * failure leaves the caller's data as it was. Functions that return a message return an empty one
 * when there is nothing to report.
 */
#include "aquon32/core/grid_file.h"

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/message_words.h"

namespace aq {

// The counts come as columns, rows, layers, then one width a line, columns first. The summary
// below puts rows before columns.
std::string Grid_File_Text(const GridGeometry& grid, int nlay) {
  const int ncol = grid.columns(), nrow = grid.rows();
  const std::string dims[] = {printed_integer(ncol), printed_integer(nrow), printed_integer(nlay)};
  std::string s = print_zones(dims) + kLineEnd;
  // Sixteen characters a line is only an estimate to save reallocations; longer lines still fit.
  s.reserve(s.size() + static_cast<std::size_t>(ncol + nrow) * 16);
  for (int i = 1; i <= ncol; ++i) s += signed_text(grid.DELR[i]) + kLineEnd;
  for (int j = 1; j <= nrow; ++j) s += signed_text(grid.DELC[j]) + kLineEnd;
  return s;
}

namespace {

// The next number through a store conversion; false when there is none or
// it does not fit.
template <class T, class Convert>
bool read_into(ListInput& in, T& target, Convert convert) {
  const auto v = in.next_number();
  const auto n = v ? convert(*v) : std::nullopt;
  if (!n) return false;
  // Reached only when a number was found and it fits, so a failed read leaves target untouched.
  target = *n;
  return true;
}

std::string damaged(const std::filesystem::path& path, const std::string& what) {
  return "The grid file " + path.string() + " cannot be read: " + what;
}

bool read_widths(ListInput& in, std::vector<float>& widths, int n) {
  // Widths are counted from 1 and element 0 is unused: n = 3 gives four elements, of which 1 to 3
  // are read. With n = 0 nothing is read and the call succeeds.
  widths.assign(n + 1, 0.0f);
  for (int i = 1; i <= n; ++i)
    if (!read_into(in, widths[i], to_single)) return false;
  return true;
}

}  // namespace

std::string Grid_Dimension_Words(int ncol, int nrow, int nlay) {
  return platform::count_text(ncol, "column") + ", " + platform::count_text(nrow, "row") + " and " +
         platform::count_text(nlay, "layer");
}

std::string Parse_Grid_File(std::string_view text, const std::filesystem::path& path,
                            GridFileData& data) {
  ListInput in(text);
  int dims[3];
  for (int& d : dims)
    if (!read_into(in, d, to_int16))
      return damaged(path, "its first line does not hold the numbers of columns, rows and layers.");
  const int ncol = dims[0], nrow = dims[1], nlay = dims[2];
  // Checked before any widths are read, so an impossible count does not lead to a large
  // allocation. The counts have passed to_int16, so the product is at most 32767 x 32767 =
  // 1,073,676,289, which fits even a 32-bit long.
  if (ncol < 1 || nrow < 1 || nlay < 1 || nlay > kMaxLayers ||
      static_cast<long>(ncol) * nrow > kMaxLayerCells)
    return damaged(path, "it holds a grid of " + Grid_Dimension_Words(ncol, nrow, nlay) +
                             ", which is not a possible grid (at most " +
                             std::to_string(kMaxLayerCells) + " cells a layer and " +
                             std::to_string(kMaxLayers) + " layers).");
  GridFileData read;
  read.NCOL = ncol;
  read.NROW = nrow;
  read.NLAY = nlay;
  if (!read_widths(in, read.DELR, ncol) || !read_widths(in, read.DELC, nrow))
    return damaged(path, "it ends before all " + platform::count_text(ncol, "column width") + " and " +
                             platform::count_text(nrow, "row width") + ", or one of them is not a number.");
  data = std::move(read);
  return {};
}

// Only the three counts are compared, not the widths.
std::string Grid_Mismatch_Message(const std::filesystem::path& path, const GridFileData& data,
                                  int ncol, int nrow, int nlay) {
  if (data.NCOL == ncol && data.NROW == nrow && data.NLAY == nlay) return {};
  return "The grid file " + path.string() + " does not belong to this model: it holds " +
         Grid_Dimension_Words(data.NCOL, data.NROW, data.NLAY) + ", the model file " +
         Grid_Dimension_Words(ncol, nrow, nlay) + ". The grid was not read.";
}

std::string Grid_Summary_Text(const GridGeometry& grid, const GridSummary& spec) {
  const int ncol = grid.columns(), nrow = grid.rows();
  std::string s = signed_integer_text(nrow) + " " + signed_integer_text(ncol) + kLineEnd;
  s += signed_text(spec.LEFT) + " " + signed_text(spec.TOP) + " " + signed_text(spec.ANGLE) +
       kLineEnd;
  int first = 1;
  Print_Vector_Free(s, ncol, grid.DELR, first);
  // Set back to 1 so that the row widths start at their first element, whatever the call before
  // left in the variable.
  first = 1;
  Print_Vector_Free(s, nrow, grid.DELC, first);
  s += signed_text(spec.SHEET_X1) + " " + signed_text(spec.SHEET_Y1) + kLineEnd;
  s += signed_text(spec.SHEET_X2) + " " + signed_text(spec.SHEET_Y2) + kLineEnd;
  s += signed_integer_text(spec.NLAY) + kLineEnd;
  return s;
}

// Looser than Parse_Grid_File: counts of zero pass and no upper limits are applied here;
// Grid_Limits_Message tests those. stop may be null when the caller does not need the place of the
// failure.
bool Parse_Grid_Summary(std::string_view text, GridFileData& grid, GridSummary& spec, GridSummaryStop* stop) {
  ListInput in(text);
  // Takes the reader's line at the moment of the call, so it must be called right after the read
  // that failed, before anything else is read.
  const auto stopped = [&](const char* expected) {
    if (stop) *stop = {in.line(), expected};
    return false;
  };
  // A file that does not begin with a number (a Surfer grid's "DSAA") is
  // not read as zeros.
  if (!box_has_number(text)) {
    in.next_text();
    return stopped("the numbers of rows and columns");
  }
  auto count = [&](int& target) { return read_into(in, target, to_int16); };
  auto single = [&](float& target) { return read_into(in, target, to_single); };
  GridFileData g;
  GridSummary s;
  // The order of the reads is the order in the file: "2 3" means two rows and three columns.
  if (!count(g.NROW) || !count(g.NCOL) || g.NCOL < 0 || g.NROW < 0)
    return stopped("the numbers of rows and columns");
  if (!single(s.LEFT) || !single(s.TOP) || !single(s.ANGLE)) return stopped("the grid position LEFT, TOP and ANGLE");
  if (!read_widths(in, g.DELR, g.NCOL)) return stopped("the column widths");
  if (!read_widths(in, g.DELC, g.NROW)) return stopped("the row widths");
  if (!single(s.SHEET_X1) || !single(s.SHEET_Y1) || !single(s.SHEET_X2) || !single(s.SHEET_Y2))
    return stopped("the sheet extent");
  if (!count(s.NLAY)) return stopped("the number of layers");
  g.NLAY = s.NLAY;
  grid = std::move(g);
  spec = s;
  return true;
}

GridPositionSettings Grid_Position_Of(const GridSummary& spec) {
  GridPositionSettings p;
  p.LEFT = spec.LEFT;
  p.TOP = spec.TOP;
  p.ANGLE = spec.ANGLE;
  // Worked out in double and rounded once to single; 90 degrees give about 1.5708.
  p.RAD = static_cast<float>(spec.ANGLE * 3.14159265358979323846 / 180.0);
  return p;
}

// Makes the sheet exactly as large as the grid, with its lower left corner at zero. For 1000 by
// 600, TOP becomes 600 and the sheet runs from (0, 0) to (1000, 600).
void Place_Grid_At_Origin(ModelSettings& model, double width, double height) {
  model.GRIDPOSITION.LEFT = 0;
  model.GRIDPOSITION.TOP = static_cast<float>(height);
  model.GRIDPOSITION.ANGLE = 0;
  model.Record.SHEET_X1 = 0;
  model.Record.SHEET_Y1 = 0;
  model.Record.SHEET_X2 = static_cast<float>(width);
  model.Record.SHEET_Y2 = static_cast<float>(height);
}

std::string Grid_Limits_Message(const std::filesystem::path& path, int ncol, int nrow, int nlay) {
  // Besides the limits in Parse_Grid_File, columns and rows are each held to kMaxGridLines. The
  // product comes last, so it is formed only from counts already known to be in range.
  if (ncol >= 1 && nrow >= 1 && ncol <= kMaxGridLines && nrow <= kMaxGridLines && nlay >= 1 && nlay <= kMaxLayers &&
      static_cast<long>(ncol) * nrow <= kMaxLayerCells)
    return {};
  return "The grid file " + path.string() + " holds a grid of " + Grid_Dimension_Words(ncol, nrow, nlay) +
         ". A model grid has 1 to " + std::to_string(kMaxGridLines) + " columns and rows, at most " +
         std::to_string(kMaxLayerCells) + " cells a layer and 1 to " + std::to_string(kMaxLayers) +
         " layers. The grid was not changed.";
}

std::string Write_Grid_File_Data(const std::filesystem::path& xyPath, const GridGeometry& grid,
                                 int nlay) {
  return Replace_File(xyPath, Grid_File_Text(grid, nlay));
}

std::optional<platform::Message> Memory_Question(const std::string& lead, int ncol, int nrow, int nlay) {
  // Multiplied as floats, because the product of three counts could overflow an int.
  const float cells = static_cast<float>(ncol) * static_cast<float>(nrow) * static_cast<float>(nlay);
  // No question means the caller may go on. 200 x 200 x 2 is exactly 80000 and passes silently;
  // 200 x 201 x 2 = 80400 asks.
  if (!(cells > 80000.0f)) return std::nullopt;
  // The fraction is dropped, so 80400 cells are shown as 8 Megabytes.
  const float megabytes = static_cast<float>(static_cast<long long>(cells / 10000.0f));
  platform::Message m;
  m.text = lead + signed_text(cells) + " cells. You will need about " + signed_text(megabytes) +
           " Megabytes of RAM for a flow simulation. Continue anyway?";
  m.title = "Warning";
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::YesNo;
  return m;
}

}  // namespace aq
