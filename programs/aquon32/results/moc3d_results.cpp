/*
 * Reads the text results of MOC3D by loading the file whole and walking its lines for header
 * words. list_times collects the elapsed times; the two block readers look for the header with the
 * wanted time and layer and parse the numbers after it. Values go into a temporary full-grid layer
 * first, so the caller's array changes only after a complete block. The concentration reader can
 * go on from a place kept in a Moc3dConcFile, while the velocity reader starts at the top on each
 * call.
 */
#include "aquon32/results/moc3d_results.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/ui.h"

namespace aq {
namespace {

// Must stay in capitals, because they are searched for in the upper-case copy of a line.
constexpr std::string_view kSumtch = "SUMTCH";
constexpr std::string_view kTotim = "TOTIM";
constexpr std::string_view kSubgridLayer = "SUBGRID LAYER";

// Keeps the length, so a position found in the copy is also valid in the original line. The cast
// matters: toupper is undefined for negative char values.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The leading number of the text that begins `skip` characters after the
// word at `at` (a word found in upper).
float number_after(std::string_view line, std::size_t at, std::size_t word, std::size_t skip) {
  // The min keeps substr from throwing when the line ends right after the word. With
  // "SUMTCH=10.5", at 0, word 6 and skip 1 the number is read from position 7, giving 10.5.
  const std::size_t from = std::min(line.size(), at + word + skip);
  return static_cast<float>(leading_number(line.substr(from)).value_or(0.0));
}

// The layer within the five characters after "SUBGRID LAYER"; -1 without
// the words.
int subgrid_layer(std::string_view line, const std::string& up) {
  const std::size_t at = up.find(kSubgridLayer);
  if (at == std::string::npos) return -1;
  const std::size_t from = at + kSubgridLayer.size();
  // The five-character limit keeps later numbers on the line out of the layer. Words without a
  // number after them give layer 0, not -1.
  const double v = leading_number(line.substr(std::min(from, line.size()), 5)).value_or(0.0);
  return static_cast<int>(round_half_even(v));
}

// Lines of a text with the offset after each line's end.
struct LineWalk {
  // A view, not a copy: the string behind it must outlive the walk and the lines it hands out.
  std::string_view text;
  std::size_t pos = 0;
  bool next(std::string_view& line) {
    if (pos >= text.size()) return false;
    // A last line without a line end stops at the end of the text.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After a header line this is where the block's first value may begin, and the block readers
    // start parsing here. For "ab\ncd" the first line leaves pos at 3, the second at 5, and the
    // next call returns false.
    pos = end < text.size() ? end + 1 : end;
    return true;
  }
};

// Reads count numbers of a block from text; false when it ends first (or
// a number lies beyond the double range). consumed: the characters read.
bool read_values(std::string_view text, std::size_t count, std::vector<float>& out, std::size_t& consumed) {
  // Line ends count as separators like blanks, so a subgrid row may run over several lines. For
  // "1.5, 2\r\n3" and a count of 3 the values are 1.5, 2 and 3, with 9 characters consumed.
  out.clear();
  std::size_t p = 0;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
  while (out.size() < count) {
    while (p < text.size() && separator(text[p])) ++p;
    if (p >= text.size()) break;
    const std::size_t start = p;
    while (p < text.size() && !separator(text[p])) ++p;
    const auto v = leading_number(text.substr(start, p - start));
    // The unreadable word has already been passed, so consumed includes it.
    if (!v) break;
    out.push_back(static_cast<float>(*v));
  }
  consumed = p;
  return out.size() == count;
}

std::string missing_text(bool velocity) {
  const std::string what = velocity ? "velocity data file mocvel.asc" : "concentration data file mocconc.asc";
  return "The ASCII " + what + " does not exist. You should\r\n" +
         "1. Open the MOC3D Output Control dialog box.\r\n" +
         (velocity ? "2. Click the Velocity tab.\r\n" : "2. Click the Concentration tab.\r\n") +
         "3. Check the Option 'Save data in a separate ASCII file'.\r\n" +
         "4. Close the Output Control dialog box and re-run MOC3D.\r\n";
}

// A file that is absent and one that cannot be read both end here. The box has the critical icon,
// which ResultMessage cannot express, so its exclamation flag is set to false.
ResultRead missing(bool velocity, bool show_messages) {
  ResultRead r;
  if (!show_messages) return r;
  const std::string text = missing_text(velocity);
  platform::ui().beep();
  platform::ui().message_box({text, "", platform::Icon::Critical});
  r.message = ResultMessage{text, false};
  return r;
}

// Used when the header was found but its values were not complete; the caller's array has not been
// touched at that point.
ResultRead ended_early(const std::filesystem::path& path, float time, int layer, bool show_messages) {
  ResultRead r;
  if (!show_messages) return r;
  const std::string text = "The block of the time" + signed_text(time) + " and the subgrid layer " +
                           std::to_string(layer) + " of the file " + path.string() +
                           " ends before its last value.";
  platform::ui().message_box({text, "", platform::Icon::Exclamation});
  r.message = ResultMessage{text, true};
  return r;
}

TimeListing list_times(const std::filesystem::path& path, bool show_messages, std::string_view word,
                       std::size_t skip, bool velocity) {
  TimeListing listing;
  const auto text = File_Exists(path) ? Read_Whole_Text(path) : std::nullopt;
  if (!text) {
    if (show_messages) listing.message = missing(velocity, true).message;
    return listing;
  }
  LineWalk walk{*text};
  std::string_view line;
  // Starts below zero so that a first block at time 0 is still listed.
  float last = -1;
  while (walk.next(line)) {
    const std::string up = upper(line);
    const std::size_t at = up.find(word);
    if (at == std::string::npos) continue;
    const float t = number_after(line, at, word.size(), skip);
    // Compares with the previous listed time only: 10, 10, 20 lists 10 and 20, but 10, 20, 10
    // lists three entries. Repeats are skipped before the capacity test, so a full list ends at
    // the next differing time.
    if (t == last) continue;
    if (listing.count >= RESULT_TIME_LIST_CAPACITY) break;
    ++listing.count;
    listing.times.push_back(t);
    last = t;
  }
  return listing;
}

// Fills the subgrid of the layer array from values (row by row).
void place_subgrid(const Moc3dSubgrid& g, int NCOL, const std::vector<float>& values, std::vector<float>& layer) {
  // The caller must have checked subgrid_fits and read subgrid_cells values, as nothing is checked
  // here. Rows and columns count from 1: row 2, column 3 with NCOL 10 goes to index 12.
  std::size_t k = 0;
  for (int r = g.FirstRow; r <= g.LastRow; ++r)
    for (int c = g.FirstColumn; c <= g.LastColumn; ++c, ++k)
      layer[std::size_t(r - 1) * std::size_t(NCOL) + std::size_t(c - 1)] = values[k];
}

// Also refuses reversed ranges, whose negative extent would become a huge count in subgrid_cells.
bool subgrid_fits(const Moc3dSubgrid& g, int NCOL, int NROW) {
  return g.FirstRow >= 1 && g.FirstColumn >= 1 && g.LastRow <= NROW && g.LastColumn <= NCOL &&
         g.FirstRow <= g.LastRow && g.FirstColumn <= g.LastColumn;
}

// Both ends are included: rows 2 to 4 and columns 3 to 7 give 3 x 5 = 15 cells.
std::size_t subgrid_cells(const Moc3dSubgrid& g) {
  return std::size_t(g.LastRow - g.FirstRow + 1) * std::size_t(g.LastColumn - g.FirstColumn + 1);
}

}  // namespace

TimeListing List_Moc3d_Conc_Times(const std::filesystem::path& path, bool show_messages) {
  return list_times(path, show_messages, kSumtch, 1, false);
}

// The component label is not looked at, so successive headers of different components at one time
// give a single entry.
TimeListing List_Moc3d_Velocity_Times(const std::filesystem::path& path, bool show_messages) {
  return list_times(path, show_messages, kTotim, 2, true);
}

// A failed open leaves empty text and the closed state; a successful one starts again from the
// top, even on the same file.
bool Moc3dConcFile::open(const std::filesystem::path& path) {
  auto text = Read_Whole_Text(path);
  open_ = text.has_value();
  text_ = text ? std::move(*text) : std::string();
  pos_ = 0;
  return open_;
}

ResultRead Read_Moc3d_Conc(float time, int layer, const std::filesystem::path& path,
                           const Moc3dSettingsRecord& settings, int NCOL, int NROW, std::span<float> layer_array,
                           bool show_messages, Moc3dConcFile* sequential) {
  Moc3dConcFile own;
  Moc3dConcFile* file = sequential;
  // A sequential file that is already open is used without a look at path, so the caller must open
  // it again to change files. One that is still closed is opened here and stays open for later
  // calls.
  if (!file || !file->is_open()) {
    if (!File_Exists(path)) return missing(false, show_messages);
    file = file ? file : &own;
    if (!file->open(path)) return missing(false, show_messages);
  }
  const Moc3dSubgrid& g = settings.Subgrid;
  // Fails without a message and before the file's place moves.
  if (layer_array.size() < std::size_t(NCOL) * std::size_t(NROW) || !subgrid_fits(g, NCOL, NROW)) return {};
  LineWalk walk{file->rest()};
  std::string_view line;
  while (walk.next(line)) {
    const std::string up = upper(line);
    const std::size_t at = up.find(kSumtch);
    if (at == std::string::npos) continue;
    // An exact float comparison: pass a time as List_Moc3d_Conc_Times returned it, not a rounded
    // one.
    if (number_after(line, at, kSumtch.size(), 1) != time) continue;
    if (subgrid_layer(line, up) != layer) continue;
    std::vector<float> values;
    std::size_t consumed = 0;
    const bool whole = read_values(walk.text.substr(walk.pos), subgrid_cells(g), values, consumed);
    // Both numbers count from the start of rest(), so their sum is the distance to move. It comes
    // before the check of whole so that the next read also continues behind an incomplete block.
    file->advance(walk.pos + consumed);
    if (!whole) return ended_early(path, time, layer, show_messages);
    // Indexed by the layer number itself, without subtracting 1; a layer outside the array gives
    // 0.
    const float outside =
        layer >= 0 && layer < int(settings.OutsideConcentration.size()) ? settings.OutsideConcentration[std::size_t(layer)] : 0.0f;
    std::vector<float> filled(std::size_t(NCOL) * std::size_t(NROW), outside);
    place_subgrid(g, NCOL, values, filled);
    std::copy(filled.begin(), filled.end(), layer_array.begin());
    return {true, std::nullopt};
  }
  // The search has used up the file: later reads through the same sequential object find nothing
  // until it is opened again. No message is shown for a block that was not found.
  file->to_end();
  return {};
}

ResultRead Read_Moc3d_Velocity(float time, int layer, const std::filesystem::path& path,
                               std::string_view component, const Moc3dSettingsRecord& settings, int NCOL,
                               int NROW, std::span<float> layer_array, bool show_messages) {
  if (!File_Exists(path)) return missing(true, show_messages);
  const auto text = Read_Whole_Text(path);
  if (!text) return missing(true, show_messages);
  const Moc3dSubgrid& g = settings.Subgrid;
  if (layer_array.size() < std::size_t(NCOL) * std::size_t(NROW) || !subgrid_fits(g, NCOL, NROW)) return {};
  LineWalk walk{*text};
  std::string_view line;
  while (walk.next(line)) {
    // The label is matched in the line as written, case included, unlike the other header words.
    if (line.find(component) == std::string_view::npos) continue;
    const std::string up = upper(line);
    const std::size_t at = up.find(kTotim);
    if (at == std::string::npos) continue;
    if (number_after(line, at, kTotim.size(), 1) != time) continue;
    if (subgrid_layer(line, up) != layer) continue;
    std::vector<float> values;
    std::size_t consumed = 0;
    if (!read_values(walk.text.substr(walk.pos), subgrid_cells(g), values, consumed))
      return ended_early(path, time, layer, show_messages);
    std::vector<float> filled(std::size_t(NCOL) * std::size_t(NROW), 0.0f);
    place_subgrid(g, NCOL, values, filled);
    std::copy(filled.begin(), filled.end(), layer_array.begin());
    return {true, std::nullopt};
  }
  return {};
}

std::string Get_Ucn_File_Name(int species) {
  // More than three digits would make 3 - digits.size() wrap around to a huge padding length.
  // Species 42 gets one zero: "mt3d042.ucn".
  if (species < 0 || species > 999) return {};
  std::string digits = std::to_string(species);
  return "mt3d" + std::string(3 - digits.size(), '0') + digits + ".ucn";
}

}  // namespace aq
