#include "borehole_values/borehole_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/side_files.h"
#include "aquon32/results/curve_results.h"
#include "aquon32/results/result_file.h"
#include "platform/files.h"
#include "platform/message_words.h"
#include "platform/text_case.h"

namespace aqbore {

namespace fs = std::filesystem;

namespace {

// A run that cannot go on: its exit code and what the user is told.
struct Stop {
  int code;
  std::string message;
};

[[noreturn]] void fail(int code, std::string message) { throw Stop{code, std::move(message)}; }

// The answers as the messages name them when they are "modbore.dat".
constexpr const char* kAnswers = "modbore.dat (standard input)";
// The output file when the answers name none that can be used.
constexpr const char* kDefaultOutput = "MODELOUT.DAT";

std::string trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The lines of a text, line ends (LF or CR LF) removed; a last line end
// opens no further line.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.emplace_back(l);
    start = end + 1;
  }
  return lines;
}

// A label or line read from a file, fit to be shown: other bytes become "?".
std::string printable(std::string_view text) {
  std::string s = trim(text);
  for (char& c : s)
    if (c < ' ' || c > '~') c = '?';
  return s;
}

std::string line_of(const std::string& file, std::size_t line) { return file + " line " + std::to_string(line); }

// The number an item of an answer or coordinate line gives: the whole item
// must be the number ("5abc" is no number, whatever its leading digits
// say).
std::optional<double> whole_number(std::string_view item) {
  if (!aq::spells_number(item)) return std::nullopt;
  return aq::leading_number(item);
}

std::string number_text(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// What each line of "modbore.dat" gives.
constexpr const char* kWhat[] = {"the grid file",
                                 "the borehole list file",
                                 "the borehole coordinate file",
                                 "the head or drawdown file",
                                 "the number of layer arrays the result file holds",
                                 "the head of no-flow cells (HNOFLO)",
                                 "the head of dry cells (HDRY)",
                                 "the output file"};
// The lines of "modbore.dat" that name an input file.
constexpr std::size_t kInputLines = 4;

// What "modbore.dat" states, line by line.
struct Answers {
  std::string source;  // where the answers came from, as the messages name it
  std::string grid, list, coords, results, output;
  std::string hdry_text;  // HDRY as the answers give it, for the notes
  std::int32_t arrays = 0;
  aq::OptionsSettings options;  // HNOFLO and HDRY
};

// A name of a file in the model folder: the output goes nowhere else.
bool plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Answers read_answers(std::string_view text, const std::string& from) {
  const std::vector<std::string> lines = lines_of(text);
  // aq5 ends every line of the answers it writes: a last line without its
  // end is what is left of a file cut while it was written, and its text
  // (an output name of "MODEL" for "MODELOUT.DAT") is not to be trusted.
  if (!text.empty() && text.back() != '\n')
    fail(kBadInput, from + " is cut short: it ends inside its line " + std::to_string(lines.size()) +
                        " (\"" + printable(lines.back()) +
                        "\"), which has no line end (aq5 ends every line it writes there). Start the estimation "
                        "from aq5 again, which writes the file anew.");
  std::string item[8];
  for (std::size_t i = 0; i < 8; ++i) {
    if (i < lines.size()) item[i] = trim(lines[i]);
    if (item[i].empty())
      fail(kBadInput, line_of(from, i + 1) + " should give " + kWhat[i] + ", but " +
                          (i < lines.size() ? "it is empty." : "the file ends before it."));
  }
  const auto number = [&](std::size_t i) {
    const auto v = whole_number(item[i]);
    if (!v) fail(kBadInput, line_of(from, i + 1) + " should give " + kWhat[i] + " as a number, not \"" + item[i] + "\".");
    return *v;
  };
  Answers a;
  a.source = from;
  a.grid = item[0];
  a.list = item[1];
  a.coords = item[2];
  a.results = item[3];
  const double arrays = number(4);
  if (!(arrays >= 1 && arrays <= 2147483647.0) || arrays != static_cast<double>(static_cast<std::int64_t>(arrays)))
    fail(kBadInput, line_of(from, 5) + " should give " + kWhat[4] + " as a whole number of 1 or more, not " +
                        item[4] + ".");
  a.arrays = static_cast<std::int32_t>(arrays);
  const auto single = [&](std::size_t i) {
    const auto v = aq::to_single(number(i));
    if (!v) fail(kBadInput, line_of(from, i + 1) + ": " + item[i] + " lies beyond the single-precision range.");
    return *v;
  };
  a.options.HNOFLO = single(5);
  a.options.HDRY = single(6);
  a.hdry_text = item[6];
  a.output = item[7];
  if (!plain_file_name(a.output))
    fail(kBadInput, line_of(from, 8) + " should give " + kWhat[7] + " as a file name of the model folder, not \"" +
                        a.output + "\".");
  return a;
}

// Whether two paths name one file: through another letter case, a relative
// path or a link. A file not there yet is the same as another of the same
// name in any letter case in the same folder.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  const fs::path cb = fs::weakly_canonical(b, ec);
  return ca.parent_path() == cb.parent_path() &&
         platform::equal_ignoring_case(ca.filename().string(), cb.filename().string());
}

// Which input of the run output is: the answer file itself or a file that
// one of the answer lines 1 to 4 names (as the run would look it up). Empty
// when it is none of them.
std::string input_clash(const fs::path& output, const std::vector<std::string>& lines, const fs::path& folder,
                        const fs::path& answers_file, const std::string& from) {
  for (std::size_t i = 0; i < kInputLines && i < lines.size(); ++i) {
    const std::string name = trim(lines[i]);
    if (!name.empty() && same_file(output, platform::find_ignoring_case(folder / name)))
      return std::string(kWhat[i]) + " named in " + line_of(from, i + 1);
  }
  for (const fs::path& answers : {platform::find_ignoring_case(folder / "modbore.dat"), answers_file})
    if (!answers.empty() && same_file(output, answers)) return "the answer file itself";
  return {};
}

// How the messages name the answers: "modbore.dat (standard input)", or
// the file standard input was read from when that is another one (by its
// name in the model folder, elsewhere by its path).
std::string answers_name(const fs::path& answers_file, const fs::path& folder) {
  std::error_code ec;
  if (answers_file.empty() || same_file(answers_file, platform::find_ignoring_case(folder / "modbore.dat")))
    return kAnswers;
  fs::path file = fs::weakly_canonical(answers_file, ec);
  if (ec || file.empty()) file = answers_file;
  const fs::path place = fs::weakly_canonical(folder, ec);
  return (!ec && file.parent_path() == place ? file.filename() : file).string() + " (standard input)";
}

std::string read_named_file(const fs::path& folder, const std::string& name, const char* what, int answer_line,
                            const std::string& from) {
  const std::string named =
      "The " + std::string(what) + " " + name + " named in " + line_of(from, std::size_t(answer_line));
  const fs::path path = platform::find_ignoring_case(folder / name);
  std::error_code ec;
  if (fs::is_directory(path, ec)) fail(kBadInput, named + " is a folder, not a file.");
  std::string problem;
  auto text = aq::Read_Side_File(path, problem);
  if (!problem.empty()) fail(kBadInput, named + " cannot be read: " + problem);
  if (!text) fail(kBadInput, named + " cannot be read: there is no such file in " + folder.string() + ".");
  return std::move(*text);
}

// The grid of the grid summary file and its place in the world.
struct Grid {
  aq::GridGeometry geometry;
  aq::GridPositionSettings position;
  int NCOL = 0, NROW = 0, NLAY = 0;
};

Grid read_grid(const fs::path& folder, const Answers& a) {
  const std::string& name = a.grid;
  const std::string text = read_named_file(folder, name, "grid file", 1, a.source);
  aq::GridFileData data;
  aq::GridSummary spec;
  aq::GridSummaryStop stop;
  if (!aq::Parse_Grid_Summary(text, data, spec, &stop))
    fail(kBadInput, "The grid file " + name + " cannot be read at line " + std::to_string(stop.line) +
                        ": it should hold " + stop.expected + " there.");
  if (data.NCOL < 1 || data.NROW < 1 || data.NLAY < 1 || data.NCOL > aq::kMaxGridLines ||
      data.NROW > aq::kMaxGridLines || data.NLAY > aq::kMaxLayers ||
      static_cast<long>(data.NCOL) * data.NROW > aq::kMaxLayerCells)
    fail(kBadInput, "The grid file " + name + " states " + aq::Grid_Dimension_Words(data.NCOL, data.NROW, data.NLAY) +
                        ", which is not a possible model grid.");
  Grid g;
  g.NCOL = data.NCOL;
  g.NROW = data.NROW;
  g.NLAY = data.NLAY;
  aq::Dimension_Grid(g.geometry, g.NCOL, g.NROW);
  g.geometry.DELR = std::move(data.DELR);
  g.geometry.DELC = std::move(data.DELC);
  g.position = aq::Grid_Position_Of(spec);
  aq::Compute_Grid_Coordinates(g.geometry, g.position);
  return g;
}

struct Borehole {
  std::string name;
  int layer = 0;
  aq::GridPoint point;
  int dry_times = 0;  // saved times at which its cell is inactive or dry
};

// The boreholes of the list in its order, each placed by its line of the
// coordinate file (the same boreholes in the same order).
std::vector<Borehole> read_boreholes(const fs::path& folder, const Answers& a, const Grid& grid) {
  std::vector<std::string> names = lines_of(read_named_file(folder, a.list, "borehole list file", 2, a.source));
  std::vector<std::string> coords = lines_of(read_named_file(folder, a.coords, "borehole coordinate file", 3, a.source));
  // Blank lines after the last borehole are no boreholes.
  for (auto* l : {&names, &coords})
    while (!l->empty() && trim(l->back()).empty()) l->pop_back();
  if (names.size() != coords.size())
    fail(kBadInput, "The borehole list file " + a.list + " names " + std::to_string(names.size()) +
                        " boreholes, the coordinate file " + a.coords + " places " + std::to_string(coords.size()) +
                        ": both must list the same boreholes in the same order.");
  std::vector<Borehole> boreholes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    Borehole b;
    b.name = trim(names[i]);
    if (b.name.empty()) fail(kBadInput, line_of(a.list, i + 1) + " is empty: each line names one borehole.");
    if (b.name.size() > kLongestName)
      fail(kBadInput, line_of(a.list, i + 1) + ": the borehole name " + b.name + " is longer than " +
                          std::to_string(kLongestName) + " characters.");
    // The name may hold blanks: X, Y and the layer are the last three items.
    std::string line = trim(coords[i]);
    double v[3] = {};
    bool read = true;
    for (int k = 2; k >= 0 && read; --k) {
      const std::size_t blank = line.find_last_of(" \t");
      const std::string item = blank == std::string::npos ? line : line.substr(blank + 1);
      const auto n = whole_number(item);
      read = n.has_value() && blank != std::string::npos;
      if (read) v[k] = *n;
      line = trim(line.substr(0, blank == std::string::npos ? 0 : blank));
    }
    if (!read)
      fail(kBadInput, line_of(a.coords, i + 1) + " should give the borehole's name, X, Y and layer, not \"" +
                          trim(coords[i]) + "\".");
    if (line != b.name)
      fail(kBadInput, line_of(a.coords, i + 1) + " places the borehole " + line + ", but " + line_of(a.list, i + 1) +
                          " names " + b.name + ": both files must list the same boreholes in the same order.");
    const auto X = aq::to_single(v[0]), Y = aq::to_single(v[1]);
    if (!X || !Y) fail(kBadInput, line_of(a.coords, i + 1) + ": a coordinate lies beyond the single-precision range.");
    if (!(v[2] >= 1 && v[2] <= grid.NLAY) || v[2] != std::floor(v[2]))
      fail(kBadInput, "The borehole " + b.name + " (" + line_of(a.coords, i + 1) + ") lies in layer " +
                          number_text(v[2]) + ", but the grid file " + a.grid + " has " +
                          platform::range_text("layer", 1, grid.NLAY) + ".");
    b.layer = static_cast<int>(v[2]);
    b.point = aq::Locate_Grid_Point(grid.geometry, grid.position, *X, *Y);
    if (!b.point.inside())
      fail(kBadInput, "The borehole " + b.name + " (" + line_of(a.coords, i + 1) + ") at X " + number_text(*X) +
                          ", Y " + number_text(*Y) + " lies outside the grid of " + a.grid + ".");
    boreholes.push_back(std::move(b));
  }
  return boreholes;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A saved time of the result file: its step, period, elapsed time and the
// record of each layer (-1: none).
struct SavedTime {
  int kstp = 0, kper = 0;
  float totim = 0;
  std::vector<int> record;
};

std::string time_words(const SavedTime& t) {
  return "time step " + std::to_string(t.kstp) + " of stress period " + std::to_string(t.kper);
}

std::string cut_message(const std::string& name, const aq::ResultHeader& h) {
  return "The result file " + name + " is cut short: it ends inside its array of layer " + std::to_string(h.ILAY) +
         " of time step " + std::to_string(h.KSTP) + " of stress period " + std::to_string(h.KPER) +
         ". The flow run was stopped while writing it, or the disk is full.";
}

// Whether a record's label is the flow program's label of the quantity
// ("            HEAD", "        DRAWDOWN").
bool labelled(const aq::ResultHeader& h, bool drawdown) {
  return upper(std::string(h.text())).find(drawdown ? "DRAWDOWN" : "HEAD") != std::string::npos;
}

std::vector<SavedTime> index_times(const aq::ResultFile& file, const std::string& name, const Answers& a,
                                   const Grid& grid, bool drawdown) {
  std::vector<SavedTime> times;
  const auto& records = file.records();
  for (std::size_t r = 0; r < records.size(); ++r) {
    const aq::ResultRecord& rec = records[r];
    const aq::ResultHeader& h = rec.header;
    if (!labelled(h, drawdown))
      fail(kOutputMissing, "The result file " + name + " is not a " + (drawdown ? "drawdown" : "head") +
                               " file of the flow program: its array " + std::to_string(r + 1) + " is labelled \"" +
                               printable(h.text()) + "\".");
    if (!rec.dimensions_match)
      fail(kBadInput, "The result file " + name + " holds arrays of " + platform::count_text(h.NCOL, "column") +
                          " and " + platform::count_text(h.NROW, "row") + ", but the grid file " + a.grid + " has " +
                          platform::count_text(grid.NCOL, "column") + " and " + platform::count_text(grid.NROW, "row") +
                          ": the grid file does not belong to these results.");
    if (!rec.header_trailer_ok || rec.data_end > file.size()) fail(kOutputMissing, cut_message(name, h));
    if (h.ILAY < 1 || h.ILAY > grid.NLAY)
      fail(kBadInput, "The result file " + name + " holds an array of layer " + std::to_string(h.ILAY) +
                          ", but the grid file " + a.grid + " has " + platform::range_text("layer", 1, grid.NLAY) +
                          ": the grid file does not belong to these results.");
    if (times.empty() || times.back().kstp != h.KSTP || times.back().kper != h.KPER) {
      SavedTime t;
      t.kstp = h.KSTP;
      t.kper = h.KPER;
      t.totim = h.TOTIM;
      t.record.assign(std::size_t(grid.NLAY) + 1, -1);
      times.push_back(std::move(t));
    }
    times.back().record[std::size_t(h.ILAY)] = static_cast<int>(r);
  }
  // Bytes after the last whole record: the header of one more was cut.
  const std::int64_t end = records.empty() ? 0 : records.back().data_end;
  if (end < file.size() && !records.empty()) {
    fail(kOutputMissing, "The result file " + name + " is cut short: it ends inside the header of the array after layer " +
                             std::to_string(records.back().header.ILAY) + " of " +
                             time_words(times.back()) + ". The flow run was stopped while writing it, or the disk is full.");
  }
  const std::int32_t stated = a.arrays / grid.NLAY;
  if (static_cast<std::int32_t>(times.size()) < stated)
    fail(kOutputMissing, "The result file " + name + " holds " +
                             platform::count_text(static_cast<std::int64_t>(times.size()), "saved time") +
                             ", fewer than the " + std::to_string(stated) + " that " + line_of(a.source, 5) +
                             " states (" + platform::count_text(a.arrays, "layer array") +
                             "): the flow run ended early, or its output control saves fewer times.");
  return times;
}

}  // namespace

std::string Borehole_Line(std::string_view name, int layer, int column, int row, float value) {
  const auto right = [](std::string s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
  };
  std::string line = " " + std::string(name);
  line.resize(1 + kLongestName + 1, ' ');
  line += right(std::to_string(layer), 6) + right(std::to_string(column), 6) + right(std::to_string(row), 6);
  line.resize(kValueFirstColumn - 1, ' ');
  // Nine significant digits read back to the same single-precision value.
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 8);
  line += right(upper(std::string(buffer, r.ptr)), kValueLastColumn - kValueFirstColumn + 1);
  return line;
}

int Run_Borehole_Values(std::string_view answer_text, const fs::path& folder, std::ostream& out,
                        std::ostream& notes, const fs::path& answers_file) {
  const std::string from = answers_name(answers_file, folder);
  try {
    // The values of an earlier run must never be read as this run's: its
    // output goes first, whatever else of the answers is wrong; answers that
    // name no usable output leave the default one to go. An output that is
    // one of the inputs is no usable output either, and is refused before
    // anything is removed.
    {
      // Only a line 8 that ends with its line end names the output: a cut
      // one may hold part of the name.
      const std::vector<std::string> l = lines_of(answer_text);
      const bool eighth_whole = l.size() > 8 || (l.size() == 8 && answer_text.back() == '\n');
      const std::string named = eighth_whole ? trim(l[7]) : std::string();
      std::error_code ec;
      bool usable = plain_file_name(named);
      fs::path output = platform::find_ignoring_case(folder / (usable ? named : kDefaultOutput));
      // A folder is no output: it stays, and the default output goes.
      if (fs::is_directory(output, ec)) {
        usable = false;
        output = platform::find_ignoring_case(folder / kDefaultOutput);
      }
      // An input named as the output is refused; the default output of an
      // earlier run goes all the same, unless it is an input too.
      std::string refusal;
      if (const std::string clash = input_clash(output, l, folder, answers_file, from); usable && !clash.empty()) {
        refusal = "The output file " + named + " named in " + line_of(from, 8) + " is " + clash +
                  ": it would be removed and written over. No input was removed; name another output file there.";
        output = platform::find_ignoring_case(folder / kDefaultOutput);
      }
      if (const std::string clash = input_clash(output, l, folder, answers_file, from); !clash.empty())
        fail(kBadInput, !refusal.empty() ? refusal
                                         : "The output file " + std::string(kDefaultOutput) + ", which " +
                                               line_of(from, 8) + " does not replace by a usable name, is " +
                                               clash + ". No input was removed.");
      if (!fs::is_directory(output, ec)) fs::remove(output, ec);
      if (ec) fail(kBadInput, "The output file " + output.string() + " of an earlier run cannot be removed: " + ec.message());
      if (!refusal.empty()) fail(kBadInput, refusal);
    }
    const Answers a = read_answers(answer_text, from);
    const fs::path output = platform::find_ignoring_case(folder / a.output);
    if (std::error_code ec; fs::is_directory(output, ec))
      fail(kBadInput, "The output file " + a.output + " named in " + line_of(from, 8) + " is a folder, not a file.");

    const Grid grid = read_grid(folder, a);
    std::vector<Borehole> boreholes = read_boreholes(folder, a, grid);
    if (a.arrays % grid.NLAY != 0)
      fail(kBadInput, line_of(from, 5) + " states " + platform::count_text(a.arrays, "layer array") +
                          ", which is not a whole number of saved times of the " +
                          std::to_string(grid.NLAY) + " layers of " + a.grid + ".");

    std::string lower_name = a.results;
    std::transform(lower_name.begin(), lower_name.end(), lower_name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool drawdown = lower_name == "ddown.dat";
    const std::int16_t quantity = drawdown ? aq::kCurveDrawdown : aq::kCurveHead;
    const fs::path results = platform::find_ignoring_case(folder / a.results);
    if (std::error_code ec; fs::is_directory(results, ec))
      fail(kOutputMissing, "The result file " + a.results + " named in " + line_of(from, 4) + " is a folder, not a file.");
    aq::ResultFile file;
    switch (file.open(results, drawdown ? aq::ResultKind::Drawdown : aq::ResultKind::Head, grid.NCOL, grid.NROW,
                      grid.NLAY, false)) {
      case aq::ResultFile::OpenStatus::Missing:
        fail(kOutputMissing, "The result file " + a.results + " named in " + line_of(from, 4) +
                                 " was not found in " + folder.string() +
                                 ": the flow run wrote no results. Its listing file says why.");
      case aq::ResultFile::OpenStatus::Unsupported:
        fail(kOutputMissing, "The result file " + a.results + " is empty or not an unformatted head or drawdown "
                                 "file of the flow program: the flow run did not finish it.");
      case aq::ResultFile::OpenStatus::Opened: break;
    }
    const std::vector<SavedTime> times = index_times(file, a.results, a, grid, drawdown);

    std::vector<bool> layer_used(std::size_t(grid.NLAY) + 1, false);
    for (const Borehole& b : boreholes) layer_used[std::size_t(b.layer)] = true;
    aq::InterpolationGrid values;
    values.make(grid.NCOL, grid.NROW, aq::Interpolation_Border(quantity, a.options));
    std::vector<float> layer(std::size_t(grid.NCOL) * std::size_t(grid.NROW));
    std::vector<float> value(boreholes.size());
    std::string text;
    for (const SavedTime& t : times) {
      for (int k = 1; k <= grid.NLAY; ++k) {
        if (!layer_used[std::size_t(k)]) continue;
        const int r = t.record[std::size_t(k)];
        if (r < 0) {
          const auto b = std::find_if(boreholes.begin(), boreholes.end(), [k](const Borehole& x) { return x.layer == k; });
          fail(kOutputMissing, "The result file " + a.results + " holds no array of layer " + std::to_string(k) +
                                   " at " + time_words(t) + ", where the borehole " + b->name +
                                   " lies: the output control saves that layer at fewer times.");
        }
        const aq::ResultRecord& rec = file.records()[std::size_t(r)];
        const aq::LayerRead read = file.read_layer(rec, k, std::span<float>(layer), false);
        if (!read.copied || !read.ok) fail(kOutputMissing, cut_message(a.results, rec.header));
        values.take(layer);
        for (std::size_t i = 0; i < boreholes.size(); ++i) {
          Borehole& b = boreholes[i];
          if (b.layer != k) continue;
          value[i] = aq::Interpolate_Value(quantity, values, grid.geometry, a.options, b.point.x, b.point.y,
                                           b.point.cells);
          if (!std::isfinite(value[i]))
            fail(kOutputMissing, "The result file " + a.results + " gives the borehole " + b.name + " (layer " +
                                     std::to_string(k) + ", column " + std::to_string(b.point.cells.column) +
                                     ", row " + std::to_string(b.point.cells.row) + ") " +
                                     (std::isnan(value[i]) ? "no number (NaN)" : "an infinite value") + " at " +
                                     time_words(t) + ": the flow run did not reach a valid solution there.");
          if (!aq::Is_Curve_Value(quantity, value[i], a.options)) ++b.dry_times;
        }
      }
      text += " SIMULATION " + time_words(t) + ", elapsed time " + number_text(t.totim) + aq::kLineEnd;
      for (std::size_t i = 0; i < boreholes.size(); ++i) {
        const Borehole& b = boreholes[i];
        text += Borehole_Line(upper(b.name), b.layer, b.point.cells.column, b.point.cells.row, value[i]) + aq::kLineEnd;
      }
    }
    if (const int err = platform::write_whole_file(output, text); err != 0)
      fail(kBadInput, "The output file " + output.string() + " could not be written: " + std::strerror(err) + ".");

    for (const Borehole& b : boreholes)
      if (b.dry_times > 0)
        notes << "The borehole " << b.name << " (layer " << b.layer << ", column " << b.point.cells.column << ", row "
              << b.point.cells.row << ") lies in an inactive or dry cell at " << b.dry_times << " of "
              << platform::count_text(static_cast<std::int64_t>(times.size()), "saved time") << "; " << a.output
              << " gives it the dry-cell value HDRY (" << a.hdry_text
              << ") there, and its graph shows no point at those times.\n";
    out << a.output << ": " << platform::count_text(static_cast<std::int64_t>(boreholes.size()), "borehole") << " at "
        << platform::count_text(static_cast<std::int64_t>(times.size()), "saved time") << ".\n";
    return kDone;
  } catch (const Stop& stop) {
    notes << stop.message << "\n";
    return stop.code;
  }
}

}  // namespace aqbore
