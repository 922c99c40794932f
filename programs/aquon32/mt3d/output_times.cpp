/*
 * Turns the output times into text and back. Reading splits the whole file into items and takes
 * the first as the count, so line structure carries no meaning; writing builds the full text first
 * and hands it to Replace_File.
 */
#include "aquon32/mt3d/output_times.h"

#include <fstream>
#include <iterator>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

namespace fs = std::filesystem;

fs::path Output_Times_Path(const fs::path& model_base) { return With_Suffix(model_base, ".prs"); }

OutputTimes Read_Output_Times(const fs::path& path) {
  OutputTimes t;
  std::ifstream in(path, std::ios::binary);
  if (!in) return t;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t') {
      if (!item.empty()) items.push_back(std::move(item));
      // The moved-from string has no guaranteed content, so it is cleared before the next item.
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  if (items.empty()) return t;
  t.NPRS = to_int16(leading_number(items[0]).value_or(0)).value_or(0);
  if (t.NPRS >= 1) {
    t.TIMPRS.assign(static_cast<std::size_t>(t.NPRS), 0.0f);
    // Item 0 is the count, so time k is item k + 1: "3 10 20" gives 10, 20 and 0, and items past
    // the count are ignored.
    for (std::size_t k = 0; k < t.TIMPRS.size() && k + 1 < items.size(); ++k)
      t.TIMPRS[k] = to_single(leading_number(items[k + 1]).value_or(0)).value_or(0.0f);
  }
  return t;
}

std::string Output_Times_Text(const OutputTimes& t) {
  std::string text = printed_integer(t.NPRS) + "\r\n";
  for (int k = 0; k < t.NPRS && k < static_cast<int>(t.TIMPRS.size()); ++k)
    text += signed_text(t.TIMPRS[static_cast<std::size_t>(k)]) + "\r\n";
  return text;
}

std::string Write_Output_Times(const OutputTimes& t, const fs::path& path) {
  return Replace_File(path, Output_Times_Text(t));
}

}  // namespace aq
