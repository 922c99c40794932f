#pragma once
// The system's number texts, written and read the same way in every file,
// label and dialog. None of these routines looks at the C or C++ locale: the
// decimal separator is always ".", whatever the user's regional settings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace aq {

// ---------------------------------------------------------------- writing

// Model-file number text: no blank, "-" when negative, no 0 before the point,
// trailing zeros and a trailing point dropped. A single keeps 7 significant
// digits, a double 15; magnitudes from 10^digits up, and below 1E-04, use the
// exponent form (mantissa, "E", sign, at least two digits):
// 0.05 ".05", -0.5 "-.5", 1E30 "1E+30", 16711680 "1.671168E+07".
std::string number_text(float value);
std::string number_text(double value);
// Integer settings: the decimal digits, "-" when negative (-1, 12632256).
std::string integer_text(std::int64_t value);

// The general form with its sign position: a blank in front of a value of 0
// or more, "-" in front of a negative one (" .5", "-.25", " 1E+30", " 3").
// This is the number text of the text side files, the labels, the plot files
// and the signed form of the engine files.
std::string signed_text(float value);
std::string signed_text(double value);
std::string signed_integer_text(std::int64_t value);

// A printed integer: the signed text followed by one blank (" 12 ").
std::string printed_integer(std::int64_t value);

// The plain form of the engine files: nothing in front of a value of 0 or
// more, a 0 before the point (0.5 "0.5", -0.25 "-0.25", 1E-05 "1E-05").
std::string plain_form(float value);

// plain_form of a single written into buf, which holds at least
// kNumberTextMax characters; the result is the text's length. For the
// per-cell loops of the array writers, which must not build a string a cell.
inline constexpr std::size_t kNumberTextMax = 40;
std::size_t write_plain_form(float value, char* buf);
// signed_text of a single right-aligned in `width` columns (wider when the
// text is longer) written at out; returns the characters written. out holds
// at least width + kNumberTextMax + 16 characters: the blanks and the digits
// are stored in whole words, past the text too.
std::size_t write_signed_right(float value, std::size_t width, char* out);

// Items placed in print zones of 14 columns: item k starts at the first zone
// start (columns 1, 15, 29, ...) at or after the end of item k-1, the gap is
// padded with blanks. No line end is added.
std::string print_zones(std::span<const std::string> items);

// Text right-aligned in a field of `width`; a longer text is kept whole.
std::string right_align(std::string_view text, std::size_t width);

// Picture formats of the status bar and labels. Numeric pictures: "#" a digit
// shown only when significant, "0" a digit always shown, "." the point (kept
// even with no digit after it), "E+"/"E-" an exponent whose sign "+" shows
// always ("###", "#####", "#.###E+##", "0.000E+00"). Halves round away from
// zero. Characters before the first and after the last placeholder are kept.
std::string format_picture(double value, std::string_view picture);
// Text pictures: each "@" is a character position filled from the right with
// the text's characters; positions left over are blanks, other picture
// characters are kept; characters that do not fit go before the first "@".
std::string format_text_picture(std::string_view text, std::string_view picture);

// ---------------------------------------------------------------- reading

// Integer read: optional blanks, an optional sign and the decimal digits up
// to the first other character ("12abc" 12, "abc" 0). Saturates at the
// int64 range so that a caller's range check reports an overflow.
std::int64_t leading_integer(std::string_view text);

// The leading-number rule: blanks, tabs and line feeds anywhere are ignored;
// then an optional sign, digits with at most one "." and an optional exponent
// ("E" or "D", optional sign, digits); reading stops at the first character
// that cannot continue the number; no number reads 0 ("1,5" 1, "12.5m" 12.5,
// "1 000" 1000). Empty only when the number lies beyond the double range.
std::optional<double> leading_number(std::string_view text);

// Whether an item spells a number that is not finite, as programs print
// them: an optional sign, then "NaN", "Inf" or "Infinity" (any case), or a
// number followed by "#INF", "#IND", "#QNAN" or "#SNAN" ("1.#INF",
// "-1.#IND"). The leading-number rule would read these as 0 or as the
// digits before the "#".
bool spells_non_finite(std::string_view item);

// Whether the whole item is one number, as the writers of the files print
// them: an optional sign, digits with at most one point, an optional
// exponent ("E" or "D", an optional sign, digits). "5", "-.5", "1.2E+07"
// are numbers; "x", "-", "5abc", "1E" are not, though the leading-number
// rule reads them as 0, 0, 5 and 1.
bool spells_number(std::string_view item);

// A number the user typed into a box of a dialog, a table or the toolbar:
// every "," is taken as "." first ("1,5" 1.5, "0,0005" 0.0005), then the
// leading-number rule ("12abc" 12). Files keep the plain rule.
std::optional<double> box_number(std::string_view text);
// True when the text begins (after blanks) with something the leading-number
// rule reads as a number of its own: a digit, or a sign or a point before one.
// "abc" and "" have none and read 0 without it.
bool box_has_number(std::string_view text);

// Text read of a stored value: blanks around it removed, cut to buffer - 1
// characters, blanks removed again.
std::string text_read(std::string_view value, std::size_t buffer);

// Number read: the text read with a buffer of 20 (or 120) characters, then
// the leading-number rule. Empty on overflow of the double range.
std::optional<double> number_read(std::string_view value, std::size_t buffer = 20);

// ---------------------------------------------------------------- storing

// Nearest integer with halves going to the even neighbour (2.5 2, 3.5 4,
// -2.5 -2).
double round_half_even(double value);

// Store a number into a setting: the integers round halves to even; every
// conversion is empty when the result does not fit the setting (an overflow
// error of the caller) or the number is not finite.
std::optional<std::int16_t> to_int16(double value);
std::optional<std::int32_t> to_int32(double value);
std::optional<float> to_single(double value);
// The same range checks for the result of an integer read.
std::optional<std::int16_t> integer_to_int16(std::int64_t value);
std::optional<std::int32_t> integer_to_int32(std::int64_t value);

}  // namespace aq
