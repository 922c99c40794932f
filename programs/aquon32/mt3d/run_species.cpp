#include "aquon32/mt3d/run_species.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace aq {

namespace {

constexpr std::size_t kNameLength = 80;
constexpr int kMaxSpecies = 30;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<int> whole_number(std::string_view s) {
  s = trimmed(s);
  if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  return std::stoi(std::string(s));
}

// The species number that follows the mark: the name after it is 80
// characters long, so the number is what lies between; a shorter name
// (a file edited by hand) leaves the digits that follow the mark.
std::optional<int> species_after_mark(std::string_view rest) {
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
  if (rest.size() > kNameLength)
    if (const auto n = whole_number(rest.substr(0, rest.size() - kNameLength))) return n;
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  std::size_t j = i;
  while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])) && j - i < 2) ++j;
  return whole_number(rest.substr(i, j - i));
}

}  // namespace

int RunSpecies::file_of(int model_species) const {
  const auto it = std::find(species.begin(), species.end(), model_species);
  return it == species.end() ? 0 : int(it - species.begin()) + 1;
}

RunSpecies Parse_Run_Species(std::string_view text) {
  RunSpecies run;
  std::optional<int> ncomp;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size(); ++line_number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The dimensions' record: NLAY, NROW, NCOL, NPER, NCOMP, MCOMP in
    // fields of ten.
    if (line_number == 2) ncomp = line.size() >= 50 ? whole_number(line.substr(40, 10)) : std::nullopt;
    // The two headings are the model's description, whatever it says.
    const std::size_t label = line_number > 2 ? line.find(kStartingConcentrationLabel) : std::string_view::npos;
    if (label == std::string_view::npos) continue;
    const std::size_t mark = line.find(kSpeciesMark, label);
    if (mark == std::string_view::npos) return {};
    const auto s = species_after_mark(line.substr(mark + kSpeciesMark.size()));
    if (!s || *s < 1 || *s > kMaxSpecies) return {};
    // Each species' records come together, one per layer.
    if (!run.species.empty() && run.species.back() == *s) continue;
    if (run.file_of(*s) != 0) return {};
    run.species.push_back(*s);
  }
  if (run.species.empty() || !ncomp || *ncomp != int(run.species.size())) return {};
  run.named = true;
  return run;
}

RunSpecies Read_Run_Species(const std::filesystem::path& folder, bool* missing) {
  std::ifstream in(folder / kMt3dmsBtnFile, std::ios::binary);
  if (missing) *missing = !in;
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return Parse_Run_Species(text);
}

}  // namespace aq
