/*
 * Holds the per-layer dispersion table and moves it to and from its text file. Reading sets the
 * defaults and lays the parsed lines over them; writing builds the whole text first and hands it
 * to Replace_File. The layer loops start at 1 and stop at 80 even when nlay is larger.
 */
#include "aquon32/mt3d/dispersion_file.h"

#include <algorithm>
#include <optional>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

DispersionTable Dispersion;

std::filesystem::path Dispersion_File_Path(const std::filesystem::path& model_base) {
  return With_Suffix(model_base, ".DPS");
}

void Reset_Dispersion(DispersionTable& table, int nlay) {
  for (int l = 1; l <= std::min(nlay, DispersionTable::kLayers); ++l) {
    table.TRPT[l] = 0.1f;
    table.TRPV[l] = 0.1f;
    table.DMCOEF[l] = 0.0f;
  }
}

std::string Dispersion_File_Text(const DispersionTable& table, int nlay) {
  std::string text;
  for (int l = 1; l <= std::min(nlay, DispersionTable::kLayers); ++l)
    text += signed_text(table.TRPT[l]) + " " + signed_text(table.TRPV[l]) + " " + signed_text(table.DMCOEF[l]) +
            "\r\n";
  return text;
}

std::string Parse_Dispersion_File(std::string_view text, int nlay, const std::filesystem::path& path,
                                  DispersionTable& table) {
  bool bad = false;
  std::size_t pos = 0;
  for (int l = 1; l <= std::min(nlay, DispersionTable::kLayers) && pos < text.size(); ++l) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ListInput line(text.substr(pos, end - pos));
    // After a last line without a line end, pos is text.size() + 1 and the loop condition stops
    // there.
    pos = end + 1;
    // A second line of "0.2,0.3" sets TRPT[2] and TRPV[2]; DMCOEF[2] keeps its value.
    for (float* value : {&table.TRPT[l], &table.TRPV[l], &table.DMCOEF[l]})
      if (!line.next_into(*value, bad)) break;
  }
  return bad ? "The dispersion file " + path.string() + " holds a value that is too large; it was not taken."
             : std::string();
}

std::string Read_Dispersion_File(DispersionTable& table, int nlay, const std::filesystem::path& path) {
  // Must come before parsing, which leaves layers and values absent from the file untouched.
  // Without a text these defaults stand and no message is returned.
  Reset_Dispersion(table, nlay);
  const std::optional<std::string> text = Read_Whole_Text(path);
  if (!text) return {};
  return Parse_Dispersion_File(*text, nlay, path, table);
}

std::string Write_Dispersion_File(const DispersionTable& table, int nlay, const std::filesystem::path& path) {
  return Replace_File(path, Dispersion_File_Text(table, nlay));
}

}  // namespace aq
