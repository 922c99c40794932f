/*
 * Folds Windows-1252 text to lower case through a table built at compile time, so the locale has
 * no influence. Both string functions work byte by byte through the single-character one.
 */
#include "platform/text_case.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<unsigned char, 256> make_table() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // Accented pairs also lie 32 apart: 0xC4 becomes 0xE4.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);  // 0xD7 is the multiplication sign
  t[0x8A] = 0x9A;  // S caron
  t[0x8C] = 0x9C;  // OE
  t[0x8E] = 0x9E;  // Z caron
  t[0x9F] = 0xFF;  // Y diaeresis
  return t;
}

constexpr std::array<unsigned char, 256> kFold = make_table();

}  // namespace

// Without the unsigned cast, a signed char such as 0xC4 would give a negative index.
char fold_case(char c) { return static_cast<char>(kFold[static_cast<unsigned char>(c)]); }

std::string fold_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold_case(c);
  return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  return true;
}

}  // namespace platform
