#include <cctype>
#include "aquon32/core/number_forms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace aq {

namespace {

// A decimal number as significant digits (no trailing zeros; "0" for zero)
// and the power of ten of the first digit: value = d1.d2d3... x 10^exp10.
struct Decimal {
  std::string digits = "0";
  int exp10 = 0;
  bool zero() const { return digits == "0"; }
};

// Parses the output of std::to_chars in scientific form ("1.5e+07", "3e-05").
Decimal parse_scientific(const char* first, const char* last) {
  Decimal d;
  d.digits.clear();
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.') d.digits.push_back(*p);
  if (p != last) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, last, d.exp10);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") d.exp10 = 0;
  return d;
}

// |value| in its shortest round-trip digits.
Decimal shortest_decimal(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                         std::chars_format::scientific);
  return parse_scientific(buf, r.ptr);
}

// Keeps the first `keep` significant digits, halves rounded away from zero.
void round_half_away(Decimal& d, int keep) {
  if (d.zero() || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp10;
    } else {
      ++d.digits[i];
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty() || d.digits == "0") d = Decimal{};
}

std::string exponent_text(int exp10, std::size_t min_digits, bool plus_sign) {
  std::string s = exp10 < 0 ? "-" : (plus_sign ? "+" : "");
  std::string digits = std::to_string(exp10 < 0 ? -exp10 : exp10);
  if (digits.size() < min_digits) s.append(min_digits - digits.size(), '0');
  return s + digits;
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// The first `significant` digits of a |value| of 0 or more, correctly rounded
// (halves to even), and the power of ten of the first digit. The common case
// of a single to 7 digits is done in integers: writing a layer formats every
// cell, and the library's precision formatting is several times slower.
void significant_digits(double value, int significant, char* digits, int& nd, int& e) {
  if (significant == 7 && static_cast<double>(static_cast<float>(value)) == value &&
      value >= 1e-20 && value < 1e19) {
    using u128 = unsigned __int128;
    static const auto kPow10 = [] {
      std::array<u128, 40> p{};
      p[0] = 1;
      for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
      return p;
    }();
    // value = m * 2^q, read from the single's bits (a normal number here).
    const float single = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int q = static_cast<int>((bits >> 23) & 0xFFu) - 150;
    const int bexp = q + 24;
    // A lower bound of the decimal exponent, too low by at most one.
    int guess = static_cast<int>(std::floor((bexp - 1) * 0.30102999566398120));
    const int k = 6 - guess;  // value * 10^k lies in [10^6, 10^8)
    if (k >= 1 && k <= 10) {
      // The common magnitudes: 24 bits times at most 10^10 (5^10 < 2^24)
      // fits a double's 53 bits, so the scaled value and its fraction are
      // exact and rounding needs no wide integers.
      static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
      double scaled = value * kScale[k];
      int kk = k;
      if (scaled >= 1e7) {
        --kk;
        ++guess;
        scaled = value * kScale[kk];
      }
      auto d = static_cast<std::uint64_t>(scaled);
      const double rest = scaled - static_cast<double>(d);
      if (rest > 0.5 || (rest == 0.5 && (d & 1))) ++d;
      if (d == 10000000) {
        d = 1000000;
        ++guess;
      }
      for (int i = 6; i >= 0; --i, d /= 10) digits[i] = static_cast<char>('0' + d % 10);
      nd = 7;
      e = guess;
      return;
    }
    u128 n = 0, rem = 0, den = 1;
    if (k >= 0 && q < 0) {
      // Dividing by a power of two is a shift.
      const u128 num = u128(m) * kPow10[std::size_t(k)];
      n = num >> -q;
      rem = num - (n << -q);
      den = u128(1) << -q;
    } else if (k >= 0) {
      n = (u128(m) * kPow10[std::size_t(k)]) << q;
    } else {
      const u128 num = u128(m) << q;
      den = kPow10[std::size_t(-k)];
      n = num / den;
      rem = num % den;
    }
    if (n >= 10000000) {
      // The exponent was one higher: one decimal digit moves into the remainder.
      rem += u128(n % 10) * den;
      den *= 10;
      n /= 10;
      ++guess;
    }
    if (n >= 1000000 && n < 10000000) {
      auto d = static_cast<std::uint64_t>(n);
      const u128 twice = rem * 2;
      if (twice > den || (twice == den && (d & 1))) ++d;
      if (d == 10000000) {
        d = 1000000;
        ++guess;
      }
      for (int i = 6; i >= 0; --i, d /= 10) digits[i] = static_cast<char>('0' + d % 10);
      nd = 7;
      e = guess;
      return;
    }
  }
  char sci[64];
  const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific,
                               significant - 1);
  nd = 0;
  e = 0;
  const char* p = sci;
  for (; p != r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[nd++] = *p;
  if (p != r.ptr) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, r.ptr, e);
  }
}

// The general form written into buf (kNumberTextMax characters at least);
// returns its length. Builds no string, so the array writers can call it for
// every cell.
std::size_t write_general(double value, int significant, bool zero_before_point, char* buf) {
  if (!std::isfinite(value)) {
    const std::string t = non_finite_text(value);
    std::memcpy(buf, t.data(), t.size());
    return t.size();
  }
  char digits[40];
  int nd = 0, e = 0;
  significant_digits(std::fabs(value), significant, digits, nd, e);
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  char* o = buf;
  if (nd == 1 && digits[0] == '0') {
    *o++ = '0';
    return 1;
  }
  if (value < 0) *o++ = '-';
  if (e >= significant || e < -4) {
    *o++ = digits[0];
    if (nd > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, static_cast<std::size_t>(nd - 1));
      o += nd - 1;
    }
    *o++ = 'E';
    *o++ = e < 0 ? '-' : '+';
    const int ae = e < 0 ? -e : e;
    if (ae < 10) *o++ = '0';
    o = std::to_chars(o, o + 8, ae).ptr;
  } else if (e < 0) {
    if (zero_before_point) *o++ = '0';
    *o++ = '.';
    for (int k = 0; k < -e - 1; ++k) *o++ = '0';
    std::memcpy(o, digits, static_cast<std::size_t>(nd));
    o += nd;
  } else {
    const int whole = e + 1;
    if (nd <= whole) {
      std::memcpy(o, digits, static_cast<std::size_t>(nd));
      o += nd;
      for (int k = nd; k < whole; ++k) *o++ = '0';
    } else {
      std::memcpy(o, digits, static_cast<std::size_t>(whole));
      o += whole;
      *o++ = '.';
      std::memcpy(o, digits + whole, static_cast<std::size_t>(nd - whole));
      o += nd - whole;
    }
  }
  return static_cast<std::size_t>(o - buf);
}

std::string general_text(double value, int significant, bool zero_before_point) {
  char buf[kNumberTextMax];
  return std::string(buf, write_general(value, significant, zero_before_point, buf));
}

std::string with_sign_blank(std::string text) {
  return text.front() == '-' ? text : " " + text;
}

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 15;

bool ignored_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// ---- picture formats

struct Picture {
  std::string prefix, suffix;
  int int_places = 0;      // "#" and "0" before the point (or the exponent)
  int int_zeros = 0;       // of which "0"
  bool point = false;
  std::string fraction;    // the placeholders after the point, in order
  bool exponent = false;
  char exponent_letter = 'E';
  bool exponent_plus = false;
  int exponent_zeros = 0;
};

Picture parse_picture(std::string_view pic) {
  Picture p;
  std::size_t i = pic.find_first_of("#0.");
  if (i == std::string_view::npos) {
    p.prefix = std::string(pic);
    return p;
  }
  p.prefix = std::string(pic.substr(0, i));
  for (; i < pic.size(); ++i) {
    const char c = pic[i];
    if (c == '#' || c == '0') {
      if (p.exponent) {
        if (c == '0') ++p.exponent_zeros;
      } else if (p.point) {
        p.fraction.push_back(c);
      } else {
        ++p.int_places;
        if (c == '0') ++p.int_zeros;
      }
    } else if (c == '.' && !p.point && !p.exponent) {
      p.point = true;
    } else if ((c == 'E' || c == 'e') && !p.exponent && i + 1 < pic.size() &&
               (pic[i + 1] == '+' || pic[i + 1] == '-')) {
      p.exponent = true;
      p.exponent_letter = c;
      p.exponent_plus = pic[i + 1] == '+';
      ++i;
    } else {
      break;
    }
  }
  p.suffix = std::string(pic.substr(i));
  return p;
}

// Fraction digits shown for the placeholders: "0" places always, trailing
// "#" places only when not zero.
std::string fraction_shown(std::string digits, const std::string& places) {
  digits.resize(places.size(), '0');
  std::size_t n = places.size();
  while (n > 0 && places[n - 1] == '#' && digits[n - 1] == '0') --n;
  digits.resize(n);
  return digits;
}

}  // namespace

// ---------------------------------------------------------------- writing

std::string number_text(float value) { return general_text(value, kSingleDigits, false); }
std::string number_text(double value) { return general_text(value, kDoubleDigits, false); }
std::string integer_text(std::int64_t value) { return std::to_string(value); }

std::string signed_text(float value) { return with_sign_blank(number_text(value)); }
std::string signed_text(double value) { return with_sign_blank(number_text(value)); }
std::string signed_integer_text(std::int64_t value) {
  return with_sign_blank(integer_text(value));
}

std::string printed_integer(std::int64_t value) { return signed_integer_text(value) + " "; }

std::string plain_form(float value) { return general_text(value, kSingleDigits, true); }

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A single's text in the magnitudes arrays mostly hold (1E-04 to 9999999,
// no exponent form), taken apart: its 7 digits as characters in one word
// (first digit in the lowest byte), how many of them are shown, the power
// of ten of the first digit and the sign. The digits are write_general's,
// by the same exact scaling; the word is built in a register and stored in
// one piece, because reading back a text just written a byte or two at a
// time stalls the processor.
struct SingleText {
  std::uint64_t word = 0;
  int nd = 0;
  int e = 0;
  bool negative = false;
};

// False for every value outside those magnitudes: write_general writes it.
bool single_text(float value, SingleText& t) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  if (biased == 0 || biased == 0xFF) return false;
  // floor(e2 log10 2) for the binary exponent e2, exact for |e2| < 1650.
  int e = ((biased - 127) * 78913) >> 18;
  int k = 6 - e;  // |value| * 10^k lies in [10^6, 10^8)
  if (k < 1 || k > 10) return false;
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  const double magnitude = std::fabs(static_cast<double>(value));
  // 24 bits times at most 10^10 fit a double's 53: the scaled value and its
  // fraction are exact, so rounding halves to even needs no wide integers.
  // The steps that depend on the digits go without branches: for the
  // values of a layer they are as good as random and would be mispredicted.
  const int over = magnitude * kScale[k] >= 1e7 ? 1 : 0;
  k -= over;
  e += over;
  const double scaled = magnitude * kScale[k];
  auto d = static_cast<std::uint32_t>(scaled);
  const double rest = scaled - static_cast<double>(d);
  d += static_cast<std::uint32_t>((rest > 0.5) | ((rest == 0.5) & (d & 1u)));
  if (d == 10000000u) {
    d = 1000000u;
    ++e;
  }
  if (e >= kSingleDigits || e < -4) return false;
  const std::uint32_t high = d / 10000u, low = d % 10000u;
  std::uint16_t p1 = 0, p2 = 0, p3 = 0;
  std::memcpy(&p1, kDigitPairs + 2 * (high % 100u), 2);
  std::memcpy(&p2, kDigitPairs + 2 * (low / 100u), 2);
  std::memcpy(&p3, kDigitPairs + 2 * (low % 100u), 2);
  t.word = (std::uint64_t{'0'} + high / 100u) | std::uint64_t{p1} << 8 | std::uint64_t{p2} << 24 |
           std::uint64_t{p3} << 40;
  // Shown digits: up to the last that is not 0 (the first never is).
  const std::uint64_t values = t.word - 0x0030303030303030ull;
  t.nd = (63 - std::countl_zero(values)) / 8 + 1;
  t.e = e;
  t.negative = (bits >> 31) != 0;
  return true;
}

std::size_t single_text_size(const SingleText& t, bool zero_before_point) {
  const std::size_t sign = t.negative ? 1 : 0;
  if (t.e < 0) return sign + (zero_before_point ? 1 : 0) + static_cast<std::size_t>(-t.e + t.nd);
  const int whole = t.e + 1;
  return sign + static_cast<std::size_t>(t.nd <= whole ? whole : t.nd + 1);
}

// Writes the text at o, returns its end. Stores up to 9 characters past the
// end: o needs that much room beyond the text.
char* put_single_text(const SingleText& t, bool zero_before_point, char* o) {
  *o = '-';
  o += t.negative ? 1 : 0;
  if (t.e < 0) {
    if (zero_before_point) *o++ = '0';
    *o++ = '.';
    for (int z = 0; z < -t.e - 1; ++z) *o++ = '0';
    std::memcpy(o, &t.word, 8);
    return o + t.nd;
  }
  const int whole = t.e + 1;
  std::memcpy(o, &t.word, 8);
  if (t.nd <= whole) {
    o += t.nd;
    for (int z = t.nd; z < whole; ++z) *o++ = '0';
    return o;
  }
  o[whole] = '.';
  const std::uint64_t fraction = t.word >> (8 * whole);
  std::memcpy(o + whole + 1, &fraction, 8);
  return o + t.nd + 1;
}

}  // namespace

std::size_t write_plain_form(float value, char* buf) {
  SingleText t;
  if (!single_text(value, t)) return write_general(value, kSingleDigits, true, buf);
  return static_cast<std::size_t>(put_single_text(t, true, buf) - buf);
}

std::size_t write_signed_right(float value, std::size_t width, char* out) {
  SingleText t;
  if (single_text(value, t) && width <= 16) {
    const std::size_t size = single_text_size(t, false) + (t.negative ? 0 : 1);
    const std::size_t pad = size < width ? width - size : 0;
    std::memset(out, ' ', 16);
    put_single_text(t, false, out + pad + (t.negative ? 0 : 1));
    return pad + size;
  }
  char buf[kNumberTextMax + 1];
  buf[0] = ' ';
  const std::size_t n = write_general(value, kSingleDigits, false, buf + 1);
  const bool negative = buf[1] == '-';
  const char* text = negative ? buf + 1 : buf;
  const std::size_t size = negative ? n : n + 1;
  const std::size_t pad = size < width ? width - size : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, size);
  return pad + size;
}

std::string print_zones(std::span<const std::string> items) {
  constexpr std::size_t zone = 14;
  std::string line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) {
      const std::size_t start = (line.size() + zone - 1) / zone * zone;
      line.append(start - line.size(), ' ');
    }
    line += items[k];
  }
  return line;
}

std::string right_align(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

std::string format_picture(double value, std::string_view picture) {
  const Picture p = parse_picture(picture);
  if (!std::isfinite(value)) return non_finite_text(value);
  Decimal d = shortest_decimal(value);
  const int frac_places = static_cast<int>(p.fraction.size());
  std::string whole, fraction, exponent;
  if (p.exponent) {
    const int lead = std::max(p.int_places, 1);
    round_half_away(d, lead + frac_places);
    std::string g = d.digits;
    g.resize(std::max<std::size_t>(g.size(), lead), '0');
    whole = g.substr(0, lead);
    fraction = g.substr(lead);
    const int e = d.zero() ? 0 : d.exp10 - (lead - 1);
    exponent = p.exponent_letter +
               exponent_text(e, std::max(p.exponent_zeros, 1), p.exponent_plus);
  } else {
    round_half_away(d, d.exp10 + 1 + frac_places);
    if (!d.zero() && d.exp10 >= 0) {
      const std::size_t n = static_cast<std::size_t>(d.exp10) + 1;
      std::string g = d.digits;
      g.resize(std::max(g.size(), n), '0');
      whole = g.substr(0, n);
      fraction = g.substr(n);
    } else if (!d.zero()) {
      fraction = std::string(-d.exp10 - 1, '0') + d.digits;
    }
    if (static_cast<int>(whole.size()) < p.int_zeros)
      whole.insert(0, p.int_zeros - whole.size(), '0');
  }
  std::string s = (value < 0 && !d.zero()) ? "-" : "";
  s += p.prefix + whole;
  if (p.point) s += ".";
  s += fraction_shown(fraction, p.fraction) + exponent + p.suffix;
  return s;
}

std::string format_text_picture(std::string_view text, std::string_view picture) {
  std::string s(picture);
  std::size_t left = text.size();
  std::size_t first_at = std::string::npos;
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '@') continue;
    first_at = i;
    s[i] = left > 0 ? text[--left] : ' ';
  }
  if (first_at != std::string::npos && left > 0) s.insert(first_at, text.substr(0, left));
  return s;
}

// ---------------------------------------------------------------- reading

std::int64_t leading_integer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t v = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    const int digit = text[i] - '0';
    v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
  }
  return negative ? -v : v;
}

std::optional<double> leading_number(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (!ignored_blank(c)) s.push_back(c);

  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string number;  // what std::from_chars gets: digits, ".", "e", exponent
  int int_digits = 0, first_fraction_nonzero = -1, fraction_digits = 0;
  bool point = false, int_nonzero = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      number.push_back(c);
      if (point) {
        if (c != '0' && first_fraction_nonzero < 0) first_fraction_nonzero = fraction_digits;
        ++fraction_digits;
      } else if (int_nonzero || c != '0') {
        int_nonzero = true;
        ++int_digits;
      }
    } else if (c == '.' && !point) {
      point = true;
      number.push_back(c);
    } else {
      break;
    }
  }
  if (number.find_first_of("0123456789") == std::string::npos) return 0.0;

  std::int64_t exp10 = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_digit(s[j])) {
      std::size_t k = j;
      while (k < s.size() && is_digit(s[k])) ++k;
      const std::string_view exponent(s.data() + i + 1, k - i - 1);
      exp10 = leading_integer(exponent);
      number += "e";
      number += exponent.front() == '+' ? exponent.substr(1) : exponent;
    }
  }

  double value = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    if (!int_nonzero && first_fraction_nonzero < 0) return negative ? -0.0 : 0.0;
    // The power of ten of the first significant digit tells underflow (which
    // reads as 0) from overflow.
    const std::int64_t lead = int_nonzero ? int_digits - 1 : -(first_fraction_nonzero + 1);
    if (lead < -exp10) return negative ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<double> box_number(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', '.');
  return leading_number(s);
}

bool spells_number(std::string_view item) {
  std::size_t i = 0, digits = 0;
  const auto run_of_digits = [&] {
    std::size_t n = 0;
    while (i < item.size() && is_digit(item[i])) ++i, ++n;
    return n;
  };
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  digits += run_of_digits();
  if (i < item.size() && item[i] == '.') {
    ++i;
    digits += run_of_digits();
  }
  if (digits == 0) return false;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    if (run_of_digits() == 0) return false;
  }
  return i == item.size();
}

bool spells_non_finite(std::string_view item) {
  std::string s;
  for (char c : item) s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::string_view rest = std::string_view(s).substr(i);
  if (rest == "NAN" || rest == "INF" || rest == "INFINITY" || (rest.starts_with("NAN(") && rest.ends_with(")")))
    return true;
  // "1.#INF", "-1.#IND", "1.#QNAN", with the digits a format may add ("1.#INF00").
  const std::size_t hash = rest.find('#');
  if (hash == std::string_view::npos || hash == 0) return false;
  for (std::size_t k = 0; k < hash; ++k)
    if (!is_digit(rest[k]) && rest[k] != '.') return false;
  std::string_view tail = rest.substr(hash + 1);
  for (std::string_view word : {"INF", "IND", "QNAN", "SNAN"})
    if (tail.starts_with(word)) {
      tail.remove_prefix(word.size());
      return std::all_of(tail.begin(), tail.end(), is_digit);
    }
  return false;
}

bool box_has_number(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s += c == ',' ? '.' : c;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

std::string text_read(std::string_view value, std::size_t buffer) {
  if (buffer == 0) return {};
  std::string_view s = trim_blanks(value);
  if (s.size() > buffer - 1) s = s.substr(0, buffer - 1);
  return std::string(trim_blanks(s));
}

std::optional<double> number_read(std::string_view value, std::size_t buffer) {
  return leading_number(text_read(value, buffer));
}

// ---------------------------------------------------------------- storing

double round_half_even(double value) {
  const double below = std::floor(value);
  const double diff = value - below;
  if (diff > 0.5) return below + 1;
  if (diff < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

namespace {
template <typename Int>
std::optional<Int> rounded_to(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = round_half_even(value);
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(r);
}

template <typename Int>
std::optional<Int> integer_to(std::int64_t value) {
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
    return std::nullopt;
  return static_cast<Int>(value);
}
}  // namespace

std::optional<std::int16_t> to_int16(double value) { return rounded_to<std::int16_t>(value); }
std::optional<std::int32_t> to_int32(double value) { return rounded_to<std::int32_t>(value); }

std::optional<float> to_single(double value) {
  // Halfway between the largest single and the next power of two rounds up
  // to infinity: from there on the number does not fit.
  constexpr double overflow = 0x1.ffffffp127;
  if (!std::isfinite(value) || std::fabs(value) >= overflow) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<std::int16_t> integer_to_int16(std::int64_t value) {
  return integer_to<std::int16_t>(value);
}
std::optional<std::int32_t> integer_to_int32(std::int64_t value) {
  return integer_to<std::int32_t>(value);
}

}  // namespace aq
