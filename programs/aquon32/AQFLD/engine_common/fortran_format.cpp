/*
 * Builds the number and text fields of the engines' files, right-justified with blanks. The
 * fixed-width number routines end in append_fitted, which settles what happens when a number is
 * too wide; format_text cuts its text instead, and list_real has no width. snprintf does the
 * rounding to the requested decimals, and the later steps only rearrange its characters.
 */
#include "aquon32/AQFLD/engine_common/fortran_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// A number that does not fit is replaced by asterisks over the whole width, so no shortened and
// thus wrong number is written: "12345" in 4 columns gives "****".
void append_fitted(std::string& out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) {
    out.append(static_cast<std::size_t>(width), '*');
    return;
  }
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

}  // namespace

void append_exp(std::string& out, double value, int width, int decimals) {
  if (std::isnan(value)) return append_fitted(out, "NaN", width);
  if (std::isinf(value)) return append_fitted(out, value > 0 ? "Infinity" : "-Infinity", width);
  if (value == 0) value = 0;  // a negative zero carries nothing for the reader
  // The sign, digit, point and exponent take up to 8 characters, so decimals may be at most 55 for
  // this buffer.
  char buf[64];
  int len = std::snprintf(buf, sizeof buf, "%.*E", decimals, value);
  std::string_view text(buf, static_cast<std::size_t>(len));
  std::size_t e = text.find('E');
  // From the E on, "E+12" has 4 characters and "E+120" has 5, so 1.5E+120 is written as 1.5+120.
  if (e != std::string_view::npos && text.size() - e > 4) {
    // E+ddd: the exponent takes the letter's place
    std::string s(text.substr(0, e));
    s.append(text.substr(e + 1));
    return append_fitted(out, s, width);
  }
  append_fitted(out, text, width);
}

std::string format_exp(double value, int width, int decimals) {
  std::string s;
  append_exp(s, value, width, decimals);
  return s;
}

std::string format_exp_fraction(double value, int width, int decimals) {
  std::string out;
  if (!std::isfinite(value)) {
    append_exp(out, value, width, decimals);
    return out;
  }
  if (value == 0) value = 0;
  std::string text;
  if (value == 0) {
    text = "0." + std::string(static_cast<std::size_t>(decimals), '0') + "E+00";
  } else {
    // d significant digits d1.d2...E+x become 0.d1d2...E+(x+1)
    char buf[64];
    // One decimal fewer, as the digit before the point counts too: 1234.5 with 5 decimals prints
    // as 1.2345E+03 and becomes 0.12345E+04. decimals must be at least 1, since snprintf ignores a
    // negative precision.
    std::snprintf(buf, sizeof buf, "%.*E", decimals - 1, std::fabs(value));
    std::string_view s(buf);
    std::size_t e = s.find('E');
    std::string digits;
    for (char c : s.substr(0, e))
      if (c != '.') digits += c;
    int exponent = std::atoi(buf + e + 1) + 1;
    char exp_text[16];
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude <= 99)
      std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
    else
      std::snprintf(exp_text, sizeof exp_text, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
    text = std::string(value < 0 ? "-" : "") + "0." + digits + exp_text;
  }
  // The zero before the point is given up first: -0.12345E+04 in 11 columns becomes -.12345E+04.
  // If that is still too wide, asterisks follow.
  if (static_cast<int>(text.size()) > width) {
    std::size_t zero = text[0] == '-' ? 1 : 0;
    text.erase(zero, 1);
  }
  append_fitted(out, text, width);
  return out;
}

std::string format_fixed(double value, int width, int decimals) {
  std::string out;
  if (!std::isfinite(value)) {
    append_fitted(out, std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"), width);
    return out;
  }
  // The largest double has 309 digits before the point, which leaves room for up to 88 decimals.
  char buf[400];
  int len = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s(buf, static_cast<std::size_t>(len));
  if (static_cast<int>(s.size()) > width) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  append_fitted(out, s, width);
  return out;
}

std::string format_int(std::int64_t value, int width) {
  std::string out;
  append_fitted(out, std::to_string(value), width);
  return out;
}

// Text that is too long keeps its first width characters, unlike a number, which turns into
// asterisks.
std::string format_text(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) >= width) return std::string(text.substr(0, static_cast<std::size_t>(width)));
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
  return out;
}

// Twelve columns leave at least one blank before any 32-bit value, the longest having 11
// characters, so neighbouring counts stay apart.
std::string list_int(std::int64_t value) { return format_int(value, 12); }

// Works on the float itself, so 0.1f gives "0.1"; widened to double first, it would show the
// digits of its rounding error.
std::string list_real(float value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace engine
