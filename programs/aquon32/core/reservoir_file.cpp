/*
 * Carries the reservoirs' time-stage tables between memory and their text file. Reading loads the
 * whole file, lets the heading line set the number of pairs per reservoir, and fills the caller's
 * tables line by line, so an early stop leaves new values beside old ones. Writing builds the full
 * text in the same line order and hands it over for a single replacement.
 */
#include "aquon32/core/reservoir_file.h"

#include <optional>
#include <string_view>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

// Swaps character for character, so the length stays the same: a CR LF pair inside a description
// becomes two blanks.
std::string Reservoir_Description_Text(const std::string& typed) {
  std::string s = typed;
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return s;
}

ReservoirFileRead Read_Reservoir_File(const std::filesystem::path& path, ReservoirTables& tables) {
  const auto bytes = Read_Whole_Text(path);
  // A file that exists but cannot be read ends up here too, as Read_Whole_Text gives the same
  // empty result for both.
  if (!bytes) return ReservoirFileRead::Missing;
  std::string_view text(*bytes);
  std::size_t pos = 0;
  // One line, without its line end; empty when the file has ended.
  auto next_line = [&]() -> std::optional<std::string_view> {
    if (pos >= text.size()) return std::nullopt;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After a last line without '\n' this is size + 1, which the >= test above still takes as the
    // end.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  const auto header = next_line();
  if (!header || (*header != kReservoirFileHeader && *header != kOldReservoirFileHeader))
    return ReservoirFileRead::NotStageTime;
  const int pairs = *header == kReservoirFileHeader ? kReservoirPairs : 100;
  for (int r = 1; r <= kReservoirs; ++r) {
    const auto description = next_line();
    if (!description) return ReservoirFileRead::Read;
    tables.Description[static_cast<std::size_t>(r)] = std::string(*description);
    for (int k = 1; k <= pairs; ++k) {
      const auto line = next_line();
      if (!line) return ReservoirFileRead::Read;
      ListInput input(*line);
      const auto time = input.next_number();
      const auto stage = input.next_number();
      const auto t = time ? to_single(*time) : std::nullopt;
      const auto s = stage ? to_single(*stage) : std::nullopt;
      // A pair is stored only when both numbers are there and fit a float; a bad one ends the
      // reading, also for the reservoirs after it.
      if (!t || !s) return ReservoirFileRead::Read;
      tables.Time[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] = *t;
      tables.Stage[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] = *s;
    }
  }
  return ReservoirFileRead::Read;
}

std::string Write_Reservoir_File(const std::filesystem::path& path, const ReservoirTables& tables) {
  std::string out;
  // 1 heading + 20 * (1 description + 200 pairs) = 4021 lines, at some 30 bytes each; the string
  // still grows if descriptions are long.
  out.reserve(4021 * 30);
  out += kReservoirFileHeader;
  out += "\r\n";
  for (int r = 1; r <= kReservoirs; ++r) {
    out += Reservoir_Description_Text(tables.Description[static_cast<std::size_t>(r)]);
    out += "\r\n";
    for (int k = 1; k <= kReservoirPairs; ++k) {
      Print_Real_Field(out, 14, tables.Time[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)], 0);
      Print_Real_Field(out, 14, tables.Stage[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)], 1);
    }
  }
  return Replace_File(path, out);
}

}  // namespace aq
