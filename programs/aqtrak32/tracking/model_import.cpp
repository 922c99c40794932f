/*
 * Imports a finished flow model from the text files that a name file lists. Import_Pathline_Model
 * drives the work: the name file gives the paths, the main data file gives the grid size,
 * geometry, cell codes and periods, and only then can sinks, heads, flows and velocities be loaded
 * into the sized arrays. The package readers at the middle of the file depend on that grid and on
 * the current period KPER. Text is parsed through TextReader, and bad input travels as a
 * ReadError, which the readers of whole files catch and turn into a message, a false result or a
 * partial one.
 */
#include "aqtrak32/tracking/model_import.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/tracking/velocities.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A number of a field: the leading-number rule, and a field without any
// digit is no number.
std::optional<double> field_number(std::string_view field) {
  if (field.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
  return aq::leading_number(field);
}

double number_or_throw(std::string_view field) {
  // "1.#INF" would read as 1, "nan" as no number at all.
  if (aq::spells_non_finite(field)) throw ReadError{"\"" + std::string(field) + "\" is not a finite number"};
  const std::optional<double> v = field_number(field);
  if (!v) throw ReadError{"\"" + std::string(field) + "\" is not a number"};
  return *v;
}

// A value that to_single cannot give as a float becomes 0 here, whereas as_int16 below raises an
// error.
float as_float(double v) {
  const std::optional<float> f = aq::to_single(v);
  return f ? *f : 0.0f;
}

std::int16_t as_int16(double v) {
  const std::optional<std::int16_t> n = aq::to_int16(v);
  if (!n) throw ReadError{"a whole number lies outside the range the program holds"};
  return *n;
}

// A relative name counts from the given folder, not from the working directory; the lookup then
// ignores case, since names in these files may be spelled differently from those on disk.
std::filesystem::path resolved(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path p(name);
  if (p.is_relative()) p = folder / p;
  return platform::find_ignoring_case(p);
}

std::string file_text(const std::filesystem::path& path) {
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  if (!text) throw ReadError{"could not read " + path.string()};
  return *text;
}

// The result points into m.Imported, so it follows later changes of the model. A key outside this
// list, such as EVT or MAIN, gives nullptr.
const std::filesystem::path* import_file(const TrackModel& m, const std::string& key) {
  const ImportFiles& f = m.Imported;
  if (key == "WEL") return &f.WEL;
  if (key == "RIV") return &f.RIV;
  if (key == "STR") return &f.STR;
  if (key == "DRN") return &f.DRN;
  if (key == "GHB") return &f.GHB;
  if (key == "CHD") return &f.CHD;
  if (key == "RCH") return &f.RCH;
  return nullptr;
}

// ITMP of a list package: the first field of the line's first ten
// characters (a free-format count and a fixed I10 count both sit there).
int itmp_of(const std::string& line) {
  // Cutting at ten characters keeps a second fixed column out: "         5         0" yields 5. A
  // blank line leaves no field and is an error.
  const std::vector<std::string> f = Split_Fields(std::string_view(line).substr(0, 10), " ,\t", true);
  if (f.empty()) throw ReadError{"a stress period has no count of cells"};
  return static_cast<int>(aq::round_half_even(number_or_throw(f[0])));
}

// One line of a list package, its indices counted from 1 in the file's order: layer, row, column.
// They are not checked against the grid here, so each user must do that before indexing.
struct ListEntry {
  int layer, row, column;
  float value;
};

// Walks a list package to stress period kper: calls period_list(entries)
// for each period whose count is not negative (a negative count keeps the
// previous period's list).
template <class PeriodList>
void walk_list_package(const std::filesystem::path& path, int kper, int value_field, PeriodList period_list) {
  // The periods have no index in the file, so each call reads from the start and steps through all
  // periods up to kper.
  TextReader in(file_text(path));
  in.line();  // the package's first line (maximum count, budget unit)
  for (int p = 1; p <= kper; ++p) {
    const int itmp = itmp_of(in.line());
    // With counts 3, -1, 2 and kper 3, period_list runs for periods 1 and 3. With kper 2 it runs
    // once, and the list of period 1 stays in force.
    if (itmp < 0) continue;
    std::vector<ListEntry> entries;
    for (int n = 0; n < itmp; ++n) {
      if (in.at_end()) throw ReadError{"the list of stress period " + std::to_string(p) + " ends early"};
      const std::vector<std::string> f = Split_Fields(in.line(), " ,\t");
      // A line with fewer than three fields still uses up one of the itmp lines but adds no entry.
      if (f.size() < 3) continue;
      ListEntry e{};
      e.layer = static_cast<int>(aq::round_half_even(number_or_throw(f[0])));
      e.row = static_cast<int>(aq::round_half_even(number_or_throw(f[1])));
      e.column = static_cast<int>(aq::round_half_even(number_or_throw(f[2])));
      // value_field counts from 1, hence the index one lower; a line that stops before that field
      // gets the value 0.
      e.value = f.size() >= std::size_t(value_field) ? as_float(number_or_throw(f[value_field - 1])) : 0.0f;
      entries.push_back(e);
    }
    // A count of 0 arrives here as an empty list, which lets the caller drop the previous period's
    // cells.
    period_list(entries);
  }
}

}  // namespace

// Runs of separators count as one, so no field is ever empty and a field's position does not
// depend on spacing. At most 100 fields are returned; the rest of the text is ignored.
std::vector<std::string> Split_Fields(std::string_view text, std::string_view separators, bool only_first) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < text.size() && fields.size() < 100) {
    while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && separators.find(text[j]) == std::string_view::npos) ++j;
    fields.emplace_back(text.substr(i, j - i));
    i = j;
    if (only_first) break;
  }
  return fields;
}

// Reads one free-format item, crossing line ends where needed. A comma met before any text stands
// for an empty item: "1,,2" gives "1", "" and "2".
std::string TextReader::item() {
  while (pos_ < text_.size() && (is_blank(text_[pos_]) || is_line_end(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) throw ReadError{"the file ends early"};
  // Kept so that line_number can tell where the item began, even though pos_ may move on to the
  // next line.
  item_start_ = pos_;
  std::string out;
  if (text_[pos_] == ',') {
    ++pos_;
    return out;
  }
  while (pos_ < text_.size() && !is_blank(text_[pos_]) && !is_line_end(text_[pos_]) && text_[pos_] != ',')
    out += text_[pos_++];
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  // One separator after the item is consumed with it, be it a comma or a line end. After the last
  // item of a line the position is thus at the next line's start, so a following line() returns
  // that line and not an empty remainder.
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (pos_ < text_.size() && text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (pos_ < text_.size() && text_[pos_] == '\n') {
    ++pos_;
  }
  return out;
}

// An empty item between two commas has no digit, so it raises an error here and does not count as
// 0.
double TextReader::number() { return number_or_throw(item()); }

// Counts the line ends before the last item read by item(); CR, LF and the pair CR LF each count
// once. Reading with line() does not move this mark.
int TextReader::line_number() const {
  int line = 1;
  for (std::size_t k = 0; k < item_start_ && k < text_.size(); ++k)
    if (text_[k] == '\n' || (text_[k] == '\r' && (k + 1 >= text_.size() || text_[k + 1] != '\n'))) ++line;
  return line;
}

// Returns the rest of the current line without its line end, which may be empty; it throws only
// when no text is left at all.
std::string TextReader::line() {
  if (pos_ >= text_.size()) throw ReadError{"the file ends early"};
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !is_line_end(text_[pos_])) ++pos_;
  std::string out = text_.substr(start, pos_ - start);
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return out;
}

// Reads one control line and then the values it announces, into an array indexed (column, row)
// from 1. The first word picks the source, and any word not named below, such as a unit number,
// means that the values follow in the same file.
void Read_Model_Array(TextReader& in, const std::filesystem::path& folder, PlaneArray& array, int c, int r) {
  array.resize(c, r);
  // The opening bracket is a separator too, so that a format written against the factor does not
  // spoil it: "11 1.0(10F8.2)" gives 1.0 as the second field.
  const std::vector<std::string> f = Split_Fields(in.line(), ", (");
  const std::string key = f.empty() ? std::string() : upper(f[0]);
  // Counts from 1 and gives an empty string for a missing field, so that the defaults below apply.
  auto field = [&](std::size_t n) { return n <= f.size() ? f[n - 1] : std::string(); };
  auto read_values = [&](TextReader& from, double factor) {
    if (factor == 0) factor = 1;  // as the flow programs read a factor of 0
    // The values are stored row by row with the column running fastest; swapping the loops would
    // transpose the array.
    for (int i = 1; i <= r; ++i)
      for (int j = 1; j <= c; ++j) array(j, i) = as_float(from.number() * factor);
  };
  if (key == "0" || key == "CONSTANT") {
    const float v = as_float(field_number(field(2)).value_or(0.0));
    for (int i = 1; i <= r; ++i)
      for (int j = 1; j <= c; ++j) array(j, i) = v;
  } else if (key == "OPEN/CLOSE") {
    // The other file has its own reader, so the position in the calling file stays just after the
    // control line.
    TextReader other(file_text(resolved(folder, field(2))));
    read_values(other, field_number(field(3)).value_or(0.0));
  } else if (key == "EXTERNAL") {
    // Data in a file of its own unit: nothing to read here.
  } else {
    read_values(in, field_number(field(2)).value_or(0.0));
  }
}

// Everything from an earlier import is cleared first, so a package that the new name file leaves
// out cannot keep its old path.
bool Read_Import_Name_File(TrackModel& m, const std::filesystem::path& path) {
  m.ImportHasRCH = m.ImportHasEVT = false;
  m.Imported = ImportFiles{};
  m.BudgetFilePath.clear();
  m.HeadFilePath.clear();
  m.DrawdownFilePath.clear();
  const std::filesystem::path folder = path.parent_path();
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  bool listed_main = false, listed_budget = false, listed_head = false;
  std::vector<std::filesystem::path> listed;
  if (text) {
    TextReader in(*text);
    while (!in.at_end()) {
      const std::vector<std::string> words = Split_Fields(in.line(), " \t");
      for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string key = upper(words[w]);
        std::filesystem::path* target = nullptr;
        ImportFiles& f = m.Imported;
        if (key == "MAIN") target = &f.MAIN, listed_main = true;
        else if (key == "RCH") target = &f.RCH, m.ImportHasRCH = true;
        else if (key == "WEL") target = &f.WEL;
        else if (key == "RIV") target = &f.RIV;
        else if (key == "STR") target = &f.STR;
        else if (key == "DRN") target = &f.DRN;
        else if (key == "GHB") target = &f.GHB;
        else if (key == "CHD") target = &f.CHD;
        else if (key == "EVT") target = &f.EVT, m.ImportHasEVT = true;
        else if (key == "BUDGET") target = &m.BudgetFilePath, listed_budget = true;
        else if (key == "HEAD(BINARY)") target = &m.HeadFilePath, listed_head = true;
        else if (key == "DRAWDOWN(BINARY)") target = &m.DrawdownFilePath;
        // Words that are no keyword are passed over, so the keyword may stand anywhere in the
        // line; the first one found settles the line.
        if (target == nullptr) continue;
        // The path is the line's last word: "wel 12 flow.wel" sets WEL to flow.wel in the name
        // file's folder. A keyword with nothing after it leaves the path empty.
        if (w + 1 < words.size()) *target = resolved(folder, words.back());
        break;
      }
    }
  }
  // MAIN, BUDGET and HEAD(BINARY) must be listed. The others are optional, but a path that was
  // given must exist.
  bool ok = text.has_value() && listed_main && listed_budget && listed_head;
  const ImportFiles& f = m.Imported;
  for (const std::filesystem::path* p : std::initializer_list<const std::filesystem::path*>{&f.MAIN, &f.RCH, &f.WEL, &f.RIV, &f.STR, &f.DRN, &f.GHB, &f.CHD, &f.EVT,
                                         &m.BudgetFilePath, &m.HeadFilePath, &m.DrawdownFilePath})
    if (!p->empty() && !platform::file_exists(*p)) ok = false;
  if (listed_main && f.MAIN.empty()) ok = false;
  if ((listed_budget && m.BudgetFilePath.empty()) || (listed_head && m.HeadFilePath.empty())) ok = false;
  if (!ok) {
    platform::ui().beep();
    platform::ui().message_box({"Error(s) found in the Name File " + path.string() + "\n\r" +
                                    "Could not find data files listed in the Name File.",
                                "AQTRAK", platform::Icon::Critical});
  }
  return ok;
}

// Returns an empty string on success, else the message to show. A failure partway leaves in the
// model what was read so far, so the caller has to check whether the arrays fit the grid.
std::string Read_Main_Data_File(TrackModel& m) {
  try {
    const std::filesystem::path folder = m.Imported.MAIN.parent_path();
    TextReader in(file_text(m.Imported.MAIN));
    // Each number is read by its own declarator, which fixes the order from left to right; as
    // arguments of a single call they could be read in any order.
    const double ncol = in.number(), nrow = in.number(), nlay = in.number();
    const double per_layer = in.number(), elevation_form = in.number(), nper = in.number();
    in.item();  // not used
    const float hnoflo = as_float(in.number()), hdry = as_float(in.number());
    float unconfined_thickness = as_float(in.number());
    if (unconfined_thickness == 0) unconfined_thickness = 10;
    // Clamping keeps the conversion to int within range, so that an absurd size reaches the check
    // below as a large number.
    const auto whole = [](double v) { return std::clamp(aq::round_half_even(v), -1e9, 1e9); };
    if (std::string problem = Grid_Size_Problem(int(whole(ncol)), int(whole(nrow)), int(whole(nlay)));
        !problem.empty())
      return problem;
    if (nper < 0 || nper > 1000)
      return "The main data file " + m.Imported.MAIN.string() + " names " + aq::number_text(nper) +
             " stress periods; a model has 0 (steady) to 1000.";
    // The counts are narrowed to 16 bits only after the checks above have passed; a refused file
    // returns before the record is touched.
    m.Record.NCOL = static_cast<std::int16_t>(whole(ncol));
    m.Record.NROW = static_cast<std::int16_t>(whole(nrow));
    m.Record.NLAY = static_cast<std::int16_t>(whole(nlay));
    // A steady model states 0 periods but is held as one, whose length is filled in at the end.
    const int periods = std::max(1, int(whole(nper)));
    m.Record.NPER = static_cast<std::int16_t>(periods);
    m.Settings.HNOFLO = hnoflo;
    m.Settings.HDRY = hdry;
    Allocate_Cell_Arrays(m);
    TimeDiscretization& t = m.Time;
    t.NPER = static_cast<std::int16_t>(periods);
    // Periods count from 1, so the lists have one slot more and slot 0 goes unused.
    t.PERLEN.assign(std::size_t(periods + 1), 0.0f);
    t.TSMULT.assign(std::size_t(periods + 1), 0.0f);
    t.NSTP.assign(std::size_t(periods + 1), 0);
    const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();

    in.line();  // the options line
    for (int k = 1; k <= nl; ++k) m.LAYCON[k] = as_int16(in.number());
    // These numbers are not kept, but they must be read to reach the arrays behind them.
    if (per_layer > 0)
      for (int k = 1; k <= nl; ++k) in.number();

    PlaneArray a;
    // The column widths come as a single row and the row heights as a single column, so the same
    // array reader serves both.
    Read_Model_Array(in, folder, a, nc, 1);
    for (int j = 1; j <= nc; ++j) m.DELR[j] = a(j, 1);
    Read_Model_Array(in, folder, a, 1, nr);
    for (int i = 1; i <= nr; ++i) m.DELC[i] = a(1, i);
    Compute_Grid_Edges(m);
    aq::GridPositionSettings& g = m.Settings.GRIDPOSITION;
    // Unless MOVED is -1 already, the grid gets a default place: unrotated, with its lower left
    // corner at the world's origin. TOP needs the last row edge, so the edges must be computed
    // before this.
    if (g.MOVED != -1) {
      g.LEFT = 0;
      g.TOP = m.Y_EDGE[nr];
      g.RAD = 0;
      g.MOVED = -1;
    }
    // Recomputed in both cases, because Convert_World_To_Grid uses these two values and never
    // looks at RAD.
    m.Settings.COS_ANGLE = std::cos(g.RAD);
    m.Settings.SIN_ANGLE = std::sin(g.RAD);

    // Row by row: a row of the plane and of the layer are both contiguous.
    auto copy_layer = [&](const PlaneArray& from, CellArray<float>& to, int k) {
      // Slot 0 of each row is unused, so rows lie nc + 1 apart: with 3 columns, row 2 starts at 2
      // * 4 + 1 = 9. The plane must have been read with nc columns.
      for (int i = 1; i <= nr; ++i) std::copy_n(&from.values[std::size_t(i) * std::size_t(nc + 1) + 1], nc, &to(1, i, k));
    };
    // In this form each layer is flat, with one thickness. The number after the thicknesses is the
    // bottom of layer 1, and deeper layers hang below it: thicknesses 10 and 5 with z 0 put layer
    // 1 at 0 to 10 and layer 2 at -5 to 0.
    if (elevation_form == 1) {
      PlaneArray thickness;
      Read_Model_Array(in, folder, thickness, 1, nl);
      // Read only to move past it; the contents of a are overwritten by the next array.
      if (per_layer > 0) Read_Model_Array(in, folder, a, 1, nl);
      const float z = as_float(in.number());
      float bottom = z;
      for (int k = 1; k <= nl; ++k) {
        if (k > 1) bottom -= thickness(1, k);
        const float top = bottom + thickness(1, k);
        for (int i = 1; i <= nr; ++i)
          for (int j = 1; j <= nc; ++j) {
            m.BOT(j, i, k) = bottom;
            m.TOP(j, i, k) = top;
          }
      }
    } else {
      for (int k = 1; k <= nl; ++k) {
        // When LAYCON of layer 1 is 1, the file holds no top for that layer. Reading one anyway
        // would shift every later array by one.
        if (!(k == 1 && m.LAYCON[1] == 1)) {
          Read_Model_Array(in, folder, a, nc, nr);
          copy_layer(a, m.TOP, k);
        }
        Read_Model_Array(in, folder, a, nc, nr);
        copy_layer(a, m.BOT, k);
      }
      // The missing top is set from the bottom just read: a bottom of 20 and the default thickness
      // of 10 give a top of 30.
      if (m.LAYCON[1] == 1)
        for (int i = 1; i <= nr; ++i)
          for (int j = 1; j <= nc; ++j) m.TOP(j, i, 1) = m.BOT(j, i, 1) + unconfined_thickness;
    }

    // Most cells repeat the code of the cell before: its value is converted
    // again only when its bits differ.
    std::uint32_t last_bits = 0;
    std::int16_t last_code = 0;
    bool converted = false;
    auto ibound_of = [&](float v) {
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
      if (!converted || bits != last_bits) {
        // A code that does not fit 16 bits becomes 0 and does not stop the import.
        const std::optional<std::int16_t> n = aq::to_int16(v);
        last_code = n ? *n : std::int16_t(0);
        last_bits = bits;
        converted = true;
      }
      return last_code;
    };
    // A model of one row stores its codes as a single array of columns by layers, so here the
    // plane's second index is the layer. The porosities below still come as one array per layer.
    if (nr == 1) {
      Read_Model_Array(in, folder, a, nc, nl);
      for (int k = 1; k <= nl; ++k)
        for (int j = 1; j <= nc; ++j) m.IBOUND(j, 1, k) = ibound_of(a(j, k));
    } else {
      for (int k = 1; k <= nl; ++k) {
        Read_Model_Array(in, folder, a, nc, nr);
        for (int i = 1; i <= nr; ++i)
          for (int j = 1; j <= nc; ++j) m.IBOUND(j, i, k) = ibound_of(a(j, i));
      }
    }
    m.IBOUND_SAVED = m.IBOUND;
    for (int k = 1; k <= nl; ++k) {
      Read_Model_Array(in, folder, a, nc, nr);
      copy_layer(a, m.POROSITY, k);
    }
    t.TrackingTimeUnit = 0;
    t.ITMUNI = 0;
    if (nper != 0) {
      in.number();  // not used
      for (int p = 1; p <= periods; ++p) {
        t.PERLEN[p] = as_float(in.number());
        t.NSTP[p] = as_int16(in.number());
        t.TSMULT[p] = as_float(in.number());
      }
      // The first and last period and time step saved in the budget file,
      // one line after all the periods: not used.
      for (int n = 0; n < 4; ++n) in.number();
    } else {
      // The steady case: one period of length 1 with one step and multiplier 1.
      t.PERLEN[1] = 1;
      t.NSTP[1] = 1;
      t.TSMULT[1] = 1;
    }
  } catch (const ReadError& e) {
    return "The main data file " + m.Imported.MAIN.string() + " could not be read to its end: " + e.what + ".";
  }
  return {};
}

// Gives one layer's values as they stand in period KPER. A negative count leaves the earlier list
// in place, and when two entries name the same cell the later one wins. False means no such
// package or an unreadable file.
bool Read_Boundary_Package(const TrackModel& m, const std::string& key, PlaneArray& values, int layer) {
  const std::filesystem::path* path = import_file(m, key);
  values.resize(m.NCOL(), m.NROW());
  if (path == nullptr || key == "RCH" || path->empty()) return false;
  // The value follows layer, row and column directly for wells; for the other packages it is taken
  // one field later.
  const int value_field = key == "WEL" ? 4 : 5;
  try {
    walk_list_package(*path, m.KPER, value_field, [&](const std::vector<ListEntry>& entries) {
      values.resize(m.NCOL(), m.NROW());
      for (const ListEntry& e : entries)
        if (e.layer == layer && e.column >= 1 && e.column <= m.NCOL() && e.row >= 1 && e.row <= m.NROW())
          values(e.column, e.row) = e.value;
    });
  } catch (const ReadError&) {
    return false;
  }
  return true;
}

// Spreads the recharge of period KPER over the layers as a flow per cell. The rates are collected
// first, period by period, and assigned to layers only after the last one, since the option
// decides which layer takes them.
bool Read_Recharge_Package(const TrackModel& m, const std::string& key, CellArray<float>& flow) {
  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  flow.resize(nc, nr, nl);
  if (key != "RCH" || m.Imported.RCH.empty()) return false;
  PlaneArray rate, layers;
  rate.resize(nc, nr);
  layers.resize(nc, nr);
  int nrchop = 1;
  bool ok = true;
  try {
    const std::filesystem::path folder = m.Imported.RCH.parent_path();
    TextReader in(file_text(m.Imported.RCH));
    const std::vector<std::string> first = Split_Fields(in.line(), " ,\t");
    if (first.empty()) throw ReadError{"no recharge option"};
    nrchop = static_cast<int>(aq::round_half_even(number_or_throw(first[0])));
    for (int p = 1; p <= m.KPER; ++p) {
      // INIRCH is read only with option 2; MODFLOW files leave it out
      // otherwise, and the recharge array's control record follows. Text
      // after the numbers is a comment, as MODFLOW's fixed fields leave it.
      const std::vector<std::string> flags = Split_Fields(in.line(), " ,\t");
      if (flags.empty()) throw ReadError{"no recharge flag"};
      // A negative flag keeps the previous period's rates; 0 or more means that a new array
      // follows.
      const double inrech = number_or_throw(flags[0]);
      const double inirch = flags.size() > 1 ? field_number(flags[1]).value_or(-1) : -1;
      if (inrech >= 0) {
        Read_Model_Array(in, folder, rate, nc, nr);
        // Rate times cell area gives a flow: 0.001 on a cell of 100 by 50 becomes 5. This is done
        // only right after reading, so that rates kept for a later period are not multiplied
        // again.
        for (int i = 1; i <= nr; ++i)
          for (int j = 1; j <= nc; ++j) rate(j, i) = rate(j, i) * m.DELR[j] * m.DELC[i];
      }
      if (inirch >= 0 && nrchop == 2) Read_Model_Array(in, folder, layers, nc, nr);
    }
  } catch (const ReadError&) {
    ok = false;
  }
  for (int i = 1; i <= nr; ++i)
    for (int j = 1; j <= nc; ++j) {
      // 0 means that no layer takes the recharge. Option 1 uses layer 1, option 2 the layer array,
      // and option 3 the first layer from the top with a positive code: codes 0, -1, 1 give layer
      // 3.
      int k = 0;
      if (nrchop == 1) {
        k = 1;
      } else if (nrchop == 2) {
        k = static_cast<int>(aq::round_half_even(layers(j, i)));
      } else if (nrchop == 3) {
        for (int l = 1; l <= nl && k == 0; ++l)
          if (m.IBOUND(j, i, l) > 0) k = l;
      }
      if (k >= 1 && k <= nl) flow(j, i, k) = rate(j, i);
    }
  return ok;
}

// Sets the flag to -1 in cells where a package takes water out or, for all but wells, has any
// value other than 0. Flags of different packages add up, so a cell needs only one of them.
void Mark_Imported_Sink_Cells(TrackModel& m) {
  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  m.SINK_FLAG.resize(nc, nr, nl);
  for (const char* key : {"WEL", "RIV", "STR", "DRN", "GHB", "CHD"}) {
    const std::filesystem::path* path = import_file(m, key);
    // The pointer is not tested for null, so a key added to this list must be known to import_file
    // as well.
    if (path->empty()) continue;
    const bool well = std::string(key) == "WEL";
    // The cells the package's list of the period flags (a list replaces
    // the one before it).
    std::vector<std::size_t> flagged;
    try {
      walk_list_package(*path, m.KPER, well ? 4 : 5, [&](const std::vector<ListEntry>& entries) {
        flagged.clear();
        for (const ListEntry& e : entries) {
          // Entries outside the grid are dropped before index() is called, since the result is
          // later used directly as a position in the flag array.
          if (e.column < 1 || e.column > nc || e.row < 1 || e.row > nr || e.layer < 1 || e.layer > nl) continue;
          if (well ? e.value < 0 : e.value != 0) flagged.push_back(m.SINK_FLAG.index(e.column, e.row, e.layer));
        }
      });
    } catch (const ReadError&) {
      // A package that can no longer be read marks what it had read.
    }
    for (std::size_t n : flagged) m.SINK_FLAG.values[n] = -1;
  }
}

// Returns true once the model has a grid; heads, drawdowns and flows may still be absent, as their
// own flags tell. False after a bad name file restores the previous path and title, while false
// after a main data file without a usable grid leaves both empty.
bool Import_Pathline_Model(TrackModel& m, const std::filesystem::path& name_file, const ImportView& view) {
  const std::filesystem::path previous_path = m.OpenModelPath;
  const std::string previous_title = m.OpenModelTitle;
  m.OpenModelPath = name_file;
  m.OpenModelTitle = name_file.filename().string();
  m.ImportedModel = true;
  m.Record.MenuState = aq::MenuState{};
  if (!Read_Import_Name_File(m, name_file)) {
    m.ImportedModel = false;
    m.OpenModelPath = previous_path;
    m.OpenModelTitle = previous_title;
    return false;
  }
  // The model open before is gone from here on, and the imported one has
  // no model file: its settings must not go into the other model's file.
  m.ModelSettingsPath.clear();
  auto progress = [&](int step) {
    if (view.progress) view.progress(step);
  };
  platform::WaitCursor wait;
  progress(0);
  // The reset and the view's defaults come before the main data file, so that values read from it,
  // such as HNOFLO and HDRY, are not overwritten.
  Reset_Model_Settings(m);
  if (view.set_defaults) view.set_defaults();
  // A file that broke off after the grid was set up is reported, and the import carries on with
  // what was read.
  if (std::string problem = Read_Main_Data_File(m); !problem.empty()) {
    platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
    // Without a grid nothing further can be read.
    if (!Arrays_Fit_Grid(m)) {
      m.ImportedModel = false;
      m.OpenModelPath.clear();
      m.OpenModelTitle.clear();
      return false;
    }
  }
  progress(1);
  m.FlowsLoaded = m.FlowsReady = false;
  Mark_Sink_Cells(m);
  progress(2);
  Load_Heads(m, true);
  progress(3);
  // Each stage needs the one before: without heads neither drawdowns nor flows are loaded, and
  // without flows no velocities are computed.
  if (m.HeadsLoaded) {
    Load_Drawdowns(m, false);
    Load_Cell_Flows(m, true);
    m.FlowsReady = m.FlowsLoaded;
    if (m.FlowsReady) Compute_Cell_Velocities(m, -1);
  }
  progress(4);
  m.PlanLayer = 1;
  // The range is taken from the heads, so this has to follow their loading.
  Find_Layer_Min_Max(m, m.HEAD, m.HeadMin, m.HeadMax);
  progress(5);
  if (view.caption) view.caption("AQTRAK - [" + m.OpenModelTitle + "]");
  return true;
}

}  // namespace aqtrak
