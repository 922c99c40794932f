/*
 * Formats numbers into fixed-width columns and appends them to the caller's string; no file is
 * touched here. Single fields may end their line on request, while both vector routines share one
 * loop that breaks lines and differ only in how they format a value.
 */
#include "aquon32/core/engine_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "aquon32/core/number_forms.h"

namespace aq {

namespace {

constexpr int kValuesPerLine = 20;

void end_line_if(std::string& out, int line_end) {
  if (line_end != 0) out += kLineEnd;
}

// One digit, ".", `decimals` digits, "E", sign and at least two exponent
// digits: the exponent notation of the fixed-width real fields.
std::string exponent_notation(float value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                               std::chars_format::scientific, decimals);
  std::string_view s(buf, r.ptr - buf);
  const auto e = s.find('e');
  std::string mantissa(s.substr(0, e));
  // With 0 decimals the mantissa is a bare digit, so the point is added to keep the length the
  // caller counted on.
  if (mantissa.find('.') == std::string::npos) mantissa += ".";
  const int exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
  std::string exponent = std::to_string(std::abs(exp10));
  // The integer conversion drops the leading zero: "e-05" becomes 5, then "05" again.
  if (exponent.size() < 2) exponent.insert(0, "0");
  return (value < 0 ? "-" : "") + mantissa + "E" + (exp10 < 0 ? "-" : "+") + exponent;
}

template <typename Field>
void print_values(std::string& out, int last, std::span<const float> vector, int& first,
                  Field field) {
  // The caller's variable changes too, as first is a reference. Elements are taken by index, so
  // vector must hold last + 1 of them.
  if (first == 0) first = 1;
  int count = 0;
  for (int i = first; i <= last; ++i) {
    out += field(vector[i]);
    if (++count == kValuesPerLine) {
      out += kLineEnd;
      count = 0;
    }
  }
  // Closes a partly filled line only: 40 values end with their second full line, 45 need this
  // third one.
  if (count != 0) out += kLineEnd;
}

}  // namespace

void Print_Field(std::string& out, int width, int value, int line_end) {
  out += right_align(signed_integer_text(value), width);
  end_line_if(out, line_end);
}

void Print_Field(std::string& out, int width, float value, int line_end) {
  out += right_align(signed_text(value), width);
  end_line_if(out, line_end);
}

void Print_Real_Field(std::string& out, int width, float value, int line_end) {
  const std::string s = signed_text(value);
  // A text of exactly width characters also takes the exponent form, so the field starts with a
  // blank either way.
  if (static_cast<int>(s.size()) < width) {
    out += right_align(s, width);
  } else {
    out += " ";
    // Blank, digit, point, "E", sign and two exponent digits take 7 columns, a minus one more:
    // width 10 leaves 3 decimals, or 2 for a negative value.
    out += exponent_notation(value, value < 0 ? width - 8 : width - 7);
  }
  end_line_if(out, line_end);
}

void Print_Vector(std::string& out, int width, int last, std::span<const float> vector,
                  int& first) {
  print_values(out, last, vector, first,
               [width](float v) { return right_align(plain_form(v), width); });
}

void Print_Vector_Free(std::string& out, int last, std::span<const float> vector, int& first) {
  print_values(out, last, vector, first,
               [](float v) { return " " + right_align(plain_form(v), 13); });
}

}  // namespace aq
