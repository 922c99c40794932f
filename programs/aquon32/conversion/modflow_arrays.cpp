/*
 * Reads numbers, item lines and whole arrays from MODFLOW text files by Fortran's reading rules.
 * PackageFile hands out lines in order and counts them; ItemLine cuts one line into items, by
 * words or by columns, and converts them on request. Read_Array_Record takes a control record,
 * decides where the values stand and in which format, and has them read row by row, either
 * list-directed or through a parsed format. Reading moves a file's position, so callers must ask
 * for records in file order. Text that the strict readers refuse ends in an ImportError that says
 * where it stands.
 */
#include "aquon32/conversion/modflow_arrays.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "aquon32/core/number_forms.h"

namespace aq {

namespace fs = std::filesystem;

namespace {


// Only blanks and tabs count as space; a text of nothing else gives an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and decimal digits, nothing else, within the 32-bit range
// (a Fortran integer); at least one digit.
std::optional<std::int64_t> signed_digits(std::string_view s) {
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  // A sign alone, or an empty text, is no integer here. Callers that read blank as 0 must handle
  // that case before the call.
  if (i >= s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v cannot overflow however long the text is. The bound is one
    // above the largest positive value because the sign is applied later: "-2147483648" passes,
    // while "2147483648" is refused by the test after the loop.
    if (v > std::int64_t{2147483648}) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v > 2147483647) return std::nullopt;
  return v;
}

// "Inf", "Infinity" or "NaN" (any case, optional sign), which Fortran reads
// into a real.
std::optional<double> non_finite_word(std::string_view s) {
  // The sign is noted before it is cut off, so "-inf" gives negative infinity. For NaN the sign
  // has no effect.
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  std::string upper(s);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "INF" || upper == "INFINITY") return negative ? -HUGE_VAL : HUGE_VAL;
  if (upper == "NAN" || (upper.rfind("NAN(", 0) == 0 && upper.back() == ')')) return std::nan("");
  return std::nullopt;
}

// The parts of a real as Fortran reads it: sign, digits with at most one
// point, then an exponent letter (E, D, Q) with an optional sign, or a bare
// sign, and at least one exponent digit. formatted: a field may have no
// digit before its exponent or none at all ("", "-", ".", "E5" read 0); a
// list item needs one.
struct RealText {
  // point and exponent tell Fortran_Real_Field which adjustments are off: a written point cancels
  // the format's decimals, a written exponent cancels its scale factor.
  double value = 0;
  bool point = false, exponent = false;
};

// Rewrites the text into the form that from_chars understands and converts that: "1.5D+3" becomes
// "1.5e+3", and "2-3", with its bare sign as exponent, becomes "2e-3". An empty result means that
// the text is no number.
std::optional<RealText> real_text(std::string_view s, bool formatted) {
  // Both flags are set so that neither decimals nor scale are applied to such a value.
  if (auto special = non_finite_word(s)) return RealText{*special, true, true};
  RealText r;
  std::string normal;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    // A plus is dropped because from_chars accepts no leading plus.
    if (s[i] == '-') normal += '-';
    ++i;
  }
  int digits = 0;
  // A second point ends the loop and is then refused as an exponent letter, so "1.2.3" is no
  // number.
  for (; i < s.size() && (is_digit(s[i]) || (s[i] == '.' && !r.point)); ++i) {
    if (s[i] == '.') r.point = true;
    else ++digits;
    normal += s[i];
  }
  if (digits == 0 && !formatted) return std::nullopt;
  // The zero stands in for the missing digits of a fixed field: "E5" becomes "0e5" and "." becomes
  // ".0", both 0.
  if (digits == 0) normal += '0';
  if (i < s.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    std::string exponent = "e";
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
    // first marks where the exponent digits begin, to tell "5E" from "5E0". magnitude is capped so
    // that it cannot overflow, while the copied text keeps all digits for from_chars.
    const std::size_t first = i;
    long magnitude = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
      exponent += s[i];
      magnitude = std::min(magnitude * 10 + (s[i] - '0'), 100000L);
    }
    // Refuses an exponent without digits and anything that follows the exponent.
    if (i == first || i != s.size()) return std::nullopt;
    // A fixed field's exponent has at most four digits' worth.
    if (formatted && magnitude > 9999) return std::nullopt;
    r.exponent = true;
    normal += exponent;
  }
  // "1." and ".5" are whole numbers for from_chars once a zero stands by the point.
  if (normal.find('.') != std::string::npos) {
    // The zero behind the point is inserted first, so that dot stays valid for the second
    // insertion. "1." becomes "1.0", "-.5" becomes "-0.5" and "1.e3" becomes "1.0e3".
    const std::size_t dot = normal.find('.');
    if (dot + 1 >= normal.size() || !is_digit(normal[dot + 1])) normal.insert(dot + 1, "0");
    if (dot == 0 || !is_digit(normal[dot - 1])) normal.insert(dot, "0");
  }
  const char* begin = normal.data();
  const char* end = normal.data() + normal.size();
  const auto [ptr, ec] = std::from_chars(begin, end, r.value);
  // from_chars leaves the value unchanged when it is out of range, so it has to be set here. The
  // sign of the exponent decides: "1e400" becomes infinite, "1e-400" becomes 0.
  if (ec == std::errc::result_out_of_range) {
    // Too large for a double: infinite; too small: zero.
    const bool large = normal.find("e-") == std::string::npos;
    r.value = large ? (normal[0] == '-' ? -HUGE_VAL : HUGE_VAL) : 0.0;
  } else if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return r;
}

// A fixed field with its blanks taken out: Fortran reads blanks in a field
// as nothing (BLANK='NULL').
std::string without_blanks(std::string_view field) {
  // "1 2" therefore reads as 12. Tabs are kept and make the number unreadable.
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  return s;
}

}  // namespace

// ------------------------------------------------------------ numbers

std::optional<std::int64_t> Fortran_Integer_Field(std::string_view field) {
  // A field of blanks reads 0, which also covers fields beyond the end of a short line.
  const std::string s = without_blanks(field);
  if (s.empty()) return 0;
  return signed_digits(s);
}

// Without a written point the last digits count as decimals: "1234" with 2 decimals is 12.34, and
// with scale 1 it becomes 1.234. A written point cancels only the first step, so "12.5" with scale
// 1 gives 1.25. A written exponent cancels only the second: "125E1" with 2 decimals is 12.5 at any
// scale.
std::optional<double> Fortran_Real_Field(std::string_view field, int decimals, int scale) {
  const auto r = real_text(without_blanks(field), true);
  if (!r) return std::nullopt;
  double v = r->value;
  if (!r->point && decimals > 0) v /= std::pow(10.0, decimals);
  if (!r->exponent && scale != 0) v /= std::pow(10.0, scale);
  return v;
}

// Unlike a fixed field, a list item may be neither empty nor contain blanks.
std::optional<std::int64_t> List_Integer(std::string_view item) { return signed_digits(item); }

// The decimals and scale of a format have no part in list-directed reading, so the flags of the
// parsed text are ignored.
std::optional<double> List_Real(std::string_view item) {
  const auto r = real_text(item, false);
  if (!r) return std::nullopt;
  return r->value;
}

// Only builds the text, so that each reader can throw it with its own place and item name.
std::string Number_Refusal(std::string_view where, std::string_view what, std::string_view field, NumberKind kind) {
  return std::string(where) + ": " + std::string(what) + " holds " + in_quotes(field) + " where " +
         (kind == NumberKind::Integer ? "an integer" : "a number") + " is expected.";
}

float Single_Or_Refuse(double value, std::string_view where, std::string_view what, std::string_view field) {
  if (auto v = to_single(value)) return *v;
  throw ImportError(std::string(where) + ": " + std::string(what) + " holds " + in_quotes(field) +
                    " where a number of single precision (below 3.4E+38 in magnitude) is expected.");
}

namespace {

// A value read for an array, times the multiplier (unless that is 0), as a
// single-precision value; a value or product beyond it is refused.
float scaled(double value, double multiplier, std::string_view where, std::string_view what,
             std::string_view field) {
  // The value is checked before the multiplier is applied, so one that does not fit single
  // precision is refused even if a small multiplier would bring it back into range.
  const float read = Single_Or_Refuse(value, where, what, field);
  if (multiplier == 0) return read;
  // The product is formed in double precision and narrowed once. The quotes inside the text pair
  // with those that Single_Or_Refuse puts around it, giving "5" times the multiplier "2".
  return Single_Or_Refuse(read * multiplier, where, what,
                          std::string(field) + "\" times the multiplier \"" + number_text(multiplier));
}

// One number of a list-directed read into kind.
std::optional<double> list_item(std::string_view word, NumberKind kind) {
  // An integer within 32 bits is exact as a double, so both kinds can share one return type.
  if (kind == NumberKind::Integer) {
    if (auto v = List_Integer(word)) return static_cast<double>(*v);
    return std::nullopt;
  }
  return List_Real(word);
}

}  // namespace

// ------------------------------------------------------------ words

std::string Upper_Word(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// Words are stored from index 1, and entries above count are not cleared, so a reader must compare
// its index with count. A run of delimiters separates only once: "1,,3" gives two words, not three
// with an empty one between.
void Split_Tokens(std::string_view text, std::string_view delimiters, std::int16_t& count, TokenList& tokens) {
  count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (delimiters.find(text[i]) != std::string_view::npos) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && delimiters.find(text[end]) == std::string_view::npos) ++end;
    // Tested before the word is stored, so the fixed-size list is not overrun. The message quotes
    // the first 60 characters.
    if (count >= kMaxTokens) throw ImportError("A line holds more than 100 words: " + in_quotes(text.substr(0, 60)));
    ++count;
    tokens[static_cast<std::size_t>(count)] = std::string(text.substr(i, end - i));
    i = end;
  }
}

// Splits at blanks and commas but not at tabs. A word that begins with an apostrophe runs to the
// next one and may hold both separators: "'a b',c" gives "a b" and "c".
std::vector<std::string> Modflow_Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == ',') {
      ++i;
      continue;
    }
    std::size_t end = 0;
    if (line[i] == '\'') {
      // Without a closing apostrophe the word takes the rest of the line. i then lies one beyond
      // the end, which the loop condition handles.
      end = std::min(line.find('\'', i + 1), line.size());
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    end = std::min(line.find_first_of(" ,", i), line.size());
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

std::int16_t Whole16(double value, std::string_view what) {
  if (auto v = to_int16(value)) return *v;
  throw ImportError("The value " + number_text(value) + " of " + std::string(what) + " is too large.");
}

std::int32_t Whole32(double value, std::string_view what) {
  if (auto v = to_int32(value)) return *v;
  throw ImportError("The value " + number_text(value) + " of " + std::string(what) + " is too large.");
}

// ------------------------------------------------------------ files

PackageFile::PackageFile(const fs::path& path) : path_(path), in_(path, std::ios::binary) {
  // A directory is tested for separately because some platforms let a stream open one and fail
  // only when it is read.
  std::error_code ec;
  if (!in_ || fs::is_directory(path, ec)) throw ImportError("The file " + path.string() + " cannot be opened.");
}

// Returns false at the end of the file, without counting a line. The file is opened in binary
// mode, so the carriage return of a CR LF line end arrives here and is taken off.
bool PackageFile::next_line(std::string& out) {
  if (!std::getline(in_, out)) return false;
  ++line_number_;
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return true;
}

// For callers that need another line: the end of the file becomes an error that names what was
// still expected.
std::string PackageFile::line(std::string_view what) {
  std::string out;
  if (!next_line(out)) throw ImportError(name() + " ends before " + std::string(what) + ".");
  return out;
}

// Fills the span by list-directed reading and takes as many lines as that needs. Whatever follows
// the last needed value on its line is dropped, and the next read starts on a new line. With three
// values to fill, "2*1.5 4 9" gives 1.5, 1.5 and 4, and the 9 is ignored.
void PackageFile::read_free(std::span<float> values, double multiplier, std::string_view what, NumberKind kind) {
  std::size_t n = 0;
  std::string text;
  while (n < values.size()) {
    text = line(what);
    std::size_t i = 0;
    while (i < text.size() && n < values.size()) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == ',') {
        ++i;
        continue;
      }
      // Recognised only where an item would begin; "5/" is taken as one item and refused as a
      // number.
      if (c == '/') {  // the list ends here; the values not given read 0
        while (n < values.size()) values[n++] = 0;
        break;
      }
      std::size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',') ++end;
      // item keeps the full text for messages, while word is cut down to the part behind the
      // repeat count.
      const std::string_view item(text.data() + i, end - i);
      std::string_view word = item;
      i = end;
      std::int64_t repeat = 1;
      if (const auto star = word.find('*'); star != std::string_view::npos) {
        // "3*0.5" gives 0.5 three times. A missing count or one below 1 is refused here, and "3*"
        // fails below because no value follows the star.
        const auto count = List_Integer(word.substr(0, star));
        if (!count || *count < 1) throw ImportError(Number_Refusal(where(), what, item, kind));
        repeat = *count;
        word = word.substr(star + 1);
      }
      const auto v = list_item(word, kind);
      if (!v) throw ImportError(Number_Refusal(where(), what, item, kind));
      const float value = scaled(*v, multiplier, where(), what, item);
      // The second condition cuts a repeat count that reaches beyond the span; the surplus does
      // not pass to the next call.
      for (std::int64_t r = 0; r < repeat && n < values.size(); ++r) values[n++] = value;
    }
  }
}

// ------------------------------------------------------------ items

ItemLine::ItemLine(std::string text, bool freeFormat, FreeItems items)
    : text_(std::move(text)), free_(freeFormat), items_(items) {
  // In free form the line is split at once: Words keeps a tab as part of a word, List separates at
  // tabs too. In fixed form the line stays whole, and fixed_field cuts it on request.
  if (free_) Split_Tokens(text_, items_ == FreeItems::Words ? ", " : ", \t", count_, tokens_);
}

ItemLine::ItemLine(std::string text, bool freeFormat, std::string where, std::string_view what, FreeItems items)
    : ItemLine(std::move(text), freeFormat, items) {
  where_ = std::move(where);
  what_ = what;
}

// A file that ends here throws from line(), naming what was to be read.
ItemLine::ItemLine(PackageFile& file, std::string_view what, bool freeFormat, FreeItems items)
    : ItemLine(file.line(what), freeFormat, items) {
  where_ = file.where();  // after the line is read
  what_ = what;
}

// Columns count from 1 and both ends are included: 11 to 20 takes ten characters from offset 10.
// This is the lenient reader, which gives 0 for missing or unreadable text; int_columns and
// real_columns refuse unreadable text instead.
double ItemLine::columns(int first, int last) const {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= text_.size()) return 0;
  return leading_number(std::string_view(text_).substr(from, static_cast<std::size_t>(last - first + 1)))
      .value_or(0.0);
}

// Lenient like columns(): an item that is missing or has no number at its start gives 0. k counts
// from 1.
double ItemLine::number(int k) const {
  if (!free_) return leading_number(fixed_field(k)).value_or(0.0);
  if (k > count_) return 0;
  return leading_number(tokens_[static_cast<std::size_t>(k)]).value_or(0.0);
}

// A field is ten columns wide unless a comma ends it sooner, and then the next one begins right
// behind the comma. In "5,7" field 1 is "5" and field 2 starts at offset 2 with "7". Since a comma
// shifts all later fields, the walk has to start at the first one.
std::string ItemLine::fixed_field(int k) const {
  std::size_t from = 0;
  for (int i = 1;; ++i) {
    if (from >= text_.size()) return {};
    const std::string_view field = std::string_view(text_).substr(from, 10);
    const std::size_t comma = field.find(',');
    if (i == k) return std::string(field.substr(0, comma));
    from += comma == std::string_view::npos ? 10 : comma + 1;
  }
}

// An item beyond the end of the line is empty rather than an error; the numeric readers turn it
// into 0.
std::string ItemLine::item_text(int k) const {
  if (free_) return k <= count_ ? tokens_[static_cast<std::size_t>(k)] : std::string();
  return fixed_field(k);
}

std::string ItemLine::item_name(int k) const {
  return "item " + std::to_string(k) + (what_.empty() ? std::string() : " of " + what_);
}

// Under List rules an item must be a plain integer, and a missing one is 0. Otherwise the word or
// fixed field is read like a Fortran field, where blanks count as nothing. The limit of 20
// characters affects only words, since a fixed field has at most ten.
std::int64_t ItemLine::integer(int k) const {
  const std::string item = item_text(k);
  const bool listed = free_ && items_ == FreeItems::List;
  const auto v = !listed && item.size() > 20 ? std::nullopt
                 : listed         ? (item.empty() ? std::optional<std::int64_t>(0) : List_Integer(item))
                                  : Fortran_Integer_Field(item);
  if (!v) throw ImportError(Number_Refusal(place(), item_name(k), item, NumberKind::Integer));
  return *v;
}

// integer() has already limited the value to 32 bits, so the way through double is exact; Whole16
// then refuses what 16 bits cannot hold.
std::int16_t ItemLine::int16(int k) const {
  return Whole16(static_cast<double>(integer(k)), "item " + std::to_string(k) + " of " + in_quotes(text_));
}
std::int32_t ItemLine::int32(int k) const {
  return Whole32(static_cast<double>(integer(k)), "item " + std::to_string(k) + " of " + in_quotes(text_));
}

// Chooses between list and field rules as integer() does. The difference shows with a lone "-":
// read as a field it is 0, as a list item it is refused.
float ItemLine::real(int k) const {
  const std::string item = item_text(k);
  const bool listed = free_ && items_ == FreeItems::List;
  const auto v = !listed && item.size() > 20 ? std::nullopt
                 : listed         ? (item.empty() ? std::optional<double>(0.0) : List_Real(item))
                                  : Fortran_Real_Field(item);
  if (!v) throw ImportError(Number_Refusal(place(), item_name(k), item, NumberKind::Real));
  return Single_Or_Refuse(*v, place(), item_name(k), item);
}

// Without a known place the quoted line itself tells the user where to look.
std::string ItemLine::place() const { return where_.empty() ? in_quotes(text_) : where_; }

// A line that ends inside the columns gives what is there, and one that ends before them gives an
// empty text, which reads 0.
std::string ItemLine::column_text(int first, int last) const {
  const auto from = static_cast<std::size_t>(first - 1);
  return from < text_.size() ? text_.substr(from, static_cast<std::size_t>(last - first + 1)) : std::string();
}

std::string ItemLine::column_name(int first, int last) const {
  return "columns " + std::to_string(first) + " to " + std::to_string(last) +
         (what_.empty() ? std::string() : " of " + what_);
}

std::int64_t ItemLine::int_columns(int first, int last) const {
  const std::string field = column_text(first, last);
  const auto v = Fortran_Integer_Field(field);
  if (!v) throw ImportError(Number_Refusal(place(), column_name(first, last), field, NumberKind::Integer));
  return *v;
}

// The field's own point and exponent are honoured, and a value beyond single precision is refused.
float ItemLine::real_columns(int first, int last) const {
  const std::string field = column_text(first, last);
  const auto v = Fortran_Real_Field(field);
  if (!v) throw ImportError(Number_Refusal(place(), column_name(first, last), field, NumberKind::Real));
  return Single_Or_Refuse(*v, place(), column_name(first, last), field);
}

// Text that is no number passes as 0, but a number too large for single precision is still
// refused.
float ItemLine::loose_real(int k) const { return Single_Or_Refuse(number(k), place(), item_name(k), item_text(k)); }

// ------------------------------------------------------------ formats

std::optional<FortranFormat> Parse_Fortran_Format(std::string_view text) {
  std::string s;
  // With blanks gone and letters in upper case, "( 10 f 8.2 )" parses like "(10F8.2)".
  for (char c : text)
    if (c != ' ' && c != '\t') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() < 3 || s.front() != '(' || s.back() != ')') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  FortranFormat f;
  std::size_t i = 0;
  // Returns false when no digit stands at i or the number exceeds 100000. In the second case i
  // stops at a digit, so an oversized repeat count is refused below, where an edit letter is
  // expected.
  auto digits = [&](int& out) {
    const std::size_t start = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      if (v > 100000) return false;
      ++i;
    }
    out = static_cast<int>(v);
    return i > start;
  };
  // scale holds from its P onward until another P replaces it. data records whether some edit
  // takes a value from the line.
  int scale = 0;
  bool data = false;
  while (i < s.size()) {
    // Commas are skipped wherever they stand and are not required, so "1P10E12.4" gives a scale of
    // 1 and then ten fields.
    if (s[i] == ',') {
      ++i;
      continue;
    }
    int n = 0;
    const bool counted = digits(n);
    if (i >= s.size()) return std::nullopt;
    const char c = s[i++];
    FortranFormat::Edit e;
    // The count before X is the number of columns to skip: "5X" skips five and a bare "X" one.
    if (c == 'X') {
      e.skip = counted ? n : 1;
      f.edits.push_back(e);
      continue;
    }
    if (c == 'P') {  // kP scales the real fields after it
      if (!counted) return std::nullopt;
      scale = n;
      continue;
    }
    // An opening parenthesis also ends up here, so nested groups such as "(2(5F8.0))" are not
    // supported.
    if (c != 'I' && c != 'F' && c != 'E' && c != 'D' && c != 'G') return std::nullopt;
    e.repeat = counted ? n : 1;
    e.real = c != 'I';
    e.general = c == 'G';
    e.scale = scale;
    // A width of 0 would never advance along the line, and a repeat of 0 would read nothing; both
    // are refused.
    if (!digits(e.width) || e.width == 0 || e.repeat == 0) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits(e.decimals)) return std::nullopt;
      if (i < s.size() && s[i] == 'E' && e.real) {  // exponent width: no effect on reading
        ++i;
        int ignored = 0;
        if (!digits(ignored)) return std::nullopt;
      }
    } else if (e.real && c != 'G') {
      return std::nullopt;  // F, E and D need their decimals
    }
    f.edits.push_back(e);
    data = true;
  }
  // A format of skips alone would use up line after line without filling a value.
  if (!data) return std::nullopt;
  return f;
}

namespace {

// Fortran refuses an I edit for a real and an F, E or D edit for an
// integer; G serves both. What the format would wrongly read, else empty.
std::string kind_mismatch(const FortranFormat& format, NumberKind kind) {
  for (const FortranFormat::Edit& e : format.edits)
    if (e.repeat != 0 && !e.general && e.real != (kind == NumberKind::Real))
      return std::string(e.real ? "reals" : "integers") + " where MODFLOW reads " +
             (kind == NumberKind::Integer ? "integers" : "reals");
  return {};
}

}  // namespace

void Read_Fixed_Values(PackageFile& file, const FortranFormat& format, std::span<float> values, double multiplier,
                       std::string_view what, NumberKind kind) {
  // Checked before a line is taken, so the message names the format instead of blaming the first
  // number.
  if (const std::string mismatch = kind_mismatch(format, kind); !mismatch.empty())
    throw ImportError(file.name() + ", " + std::string(what) + ": the format reads " + mismatch + ".");
  std::size_t n = 0;
  // The format starts again at column 1 of every line. With "(10F8.2)" and 25 values, three lines
  // are read, giving 10, 10 and 5 values; the rest of the third is ignored.
  while (n < values.size()) {
    const std::string text = file.line(what);
    std::size_t pos = 0;
    for (const FortranFormat::Edit& e : format.edits) {
      if (n >= values.size()) break;
      pos += static_cast<std::size_t>(e.skip);
      for (int r = 0; r < e.repeat && n < values.size(); ++r) {
        std::string_view field;
        // Beyond the end of a short line the field stays empty and reads 0, and a field cut off by
        // the line end is read from what is left of it.
        if (pos < text.size()) field = std::string_view(text).substr(pos, static_cast<std::size_t>(e.width));
        pos += static_cast<std::size_t>(e.width);
        std::optional<double> v;
        if (kind == NumberKind::Integer) {
          if (const auto i = Fortran_Integer_Field(field)) v = static_cast<double>(*i);
        } else {
          v = Fortran_Real_Field(field, e.decimals, e.scale);
        }
        if (!v) throw ImportError(Number_Refusal(file.where(), what, field, kind));
        values[n++] = scaled(*v, multiplier, file.where(), what, field);
      }
    }
  }
}

// ------------------------------------------------------------ arrays

fs::path Find_Input_File(const fs::path& folder, std::string_view name) {
  std::string written(name);
  // Names written with backslashes are made to work where the separator is a slash.
  std::replace(written.begin(), written.end(), '\\', '/');
  fs::path relative(written);
  fs::path full = relative.is_absolute() ? relative : folder / relative;
  std::error_code ec;
  // The exact spelling wins; the search without regard to case runs only when it names nothing.
  if (fs::exists(full, ec)) return full;
  // Component by component, without regard to case.
  fs::path found = relative.is_absolute() ? relative.root_path() : folder;
  // Each component is tried as written first, and only a missing one is looked up in its folder,
  // where the first entry that matches is taken.
  for (const fs::path& part : relative.relative_path()) {
    fs::path next = found / part;
    if (!fs::exists(next, ec)) {
      const std::string want = Upper_Word(part.string());
      bool matched = false;
      // A folder that cannot be listed sets ec, which ends the loop as if nothing matched.
      for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec)) {
        if (Upper_Word(it->path().filename().string()) == want) {
          next = it->path();
          matched = true;
          break;
        }
      }
      // Returns the path as asked for, so that the error on opening it shows the name from the
      // input.
      if (!matched) return full;
    }
    found = next;
  }
  return found;
}

namespace {

// The words of a free-form control record: separated by blanks and commas; a
// word in quotes may hold both, and a word that starts with "(" runs to its
// closing ")" (a format with commas in it).
std::vector<std::string> control_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == ',' || c == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    if (c == '\'' || c == '"') {
      // Only the same kind of quote closes the word, so an apostrophe may stand between double
      // quotes. An unclosed quote takes the rest of the text.
      end = text.find(c, i + 1);
      if (end == std::string_view::npos) end = text.size();
      words.emplace_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '(') {
      // The word runs to the first closing parenthesis, so the commas in "(5X,10F8.2)" do not
      // split it.
      end = text.find(')', i);
      end = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t') ++end;
    }
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// A missing word is empty and reads 0 as a number, so an omitted multiplier leaves the values
// unscaled.
std::string word_text(const std::vector<std::string>& words, std::size_t k) {
  return k < words.size() ? words[k] : std::string();
}

// Reads the values with the format text from source. The source names
// itself in its messages: what says which values of the array it was to
// hold, and for which package file when the values stand in another file.
void read_values(PackageFile& source, const PackageFile& file, const std::string& formatText, std::span<float> values,
                 int rows, int columns, double multiplier, std::string_view what, NumberKind kind) {
  const std::string fmt = Upper_Word(trimmed(formatText));
  // Every row is read by a call of its own and so begins on a new line; values left over on a
  // row's last line do not run into the next row.
  const auto row = [&](int i) {
    return values.subspan(static_cast<std::size_t>(i) * static_cast<std::size_t>(columns),
                          static_cast<std::size_t>(columns));
  };
  // Comparing addresses tells whether the values stand in the package file itself; if not, its
  // name is added to the messages.
  const std::string of_file = &source == &file ? std::string() : " for " + file.name();
  const auto row_what = [&](int i) {
    return "row " + std::to_string(i + 1) + " of " + std::string(what) + of_file + ", " + std::to_string(rows) +
           (rows == 1 ? " row of " : " rows of ") + std::to_string(columns) + " values";
  };
  if (fmt == "(FREE)" || fmt == "FREE") {
    for (int i = 0; i < rows; ++i) source.read_free(row(i), multiplier, row_what(i), kind);
    return;
  }
  const auto format = Parse_Fortran_Format(fmt);
  if (!format)
    throw ImportError(file.name() + ", " + std::string(what) + ": the format " + in_quotes(formatText) +
                      " cannot be read; use (FREE) or an edit list such as (20I4) or (10E12.4).");
  // Read_Fixed_Values makes the same test, but here the message can quote the format as it was
  // written.
  if (const std::string mismatch = kind_mismatch(*format, kind); !mismatch.empty())
    throw ImportError(file.name() + ", " + std::string(what) + ": the format " + in_quotes(formatText) + " reads " +
                      mismatch + ".");
  for (int i = 0; i < rows; ++i) Read_Fixed_Values(source, *format, row(i), multiplier, row_what(i), kind);
}

}  // namespace

std::vector<float> Read_Array_Record(PackageFile& file, int rows, int columns, const ArraySources& sources,
                                     std::string_view what, NumberKind kind) {
  const std::string where = file.name() + ", " + std::string(what);
  // Negative counts are taken as 0 and give an empty array.
  std::vector<float> values(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(columns, 0)),
                            0.0f);
  const std::string record = file.line(std::string(what));
  // Keeps the place of the control record for messages about its own numbers.
  const std::string at = file.where();
  const std::vector<std::string> words = control_words(record);
  const std::string word = Upper_Word(word_text(words, 0));
  const std::string of_record = " of the control record of " + std::string(what);
  // A number of the record as MODFLOW reads it: a word right-justified in 20
  // columns (free form), or a fixed field, by an I or F edit.
  auto record_number = [&](const std::string& text, NumberKind k, const std::string& name) -> double {
    std::optional<double> v;
    if (k == NumberKind::Integer) {
      if (const auto i = Fortran_Integer_Field(text)) v = static_cast<double>(*i);
    } else {
      v = Fortran_Real_Field(text);
    }
    // A blank text passes as 0; more than 20 characters are refused even when they form a number.
    if (!v || trimmed(text).size() > 20) throw ImportError(Number_Refusal(at, name + of_record, text, k));
    return k == NumberKind::Real ? Single_Or_Refuse(*v, at, name + of_record, text) : *v;
  };
  auto word_number = [&](std::size_t k, NumberKind kk, const std::string& name) {
    return record_number(word_text(words, k), kk, name);
  };
  // A unit number is a whole number of the integer range; one beyond it is
  // refused, never wrapped into another unit.
  auto unit_number = [&](const std::string& text) {
    // Text made of digits and signs is tested for its range first, to get a message about unit
    // numbers: 4294967301 is named as out of range, where record_number would only say that an
    // integer is expected. Other text goes on to record_number and is refused there.
    const std::string digits = without_blanks(text);
    if (!digits.empty() && digits.find_first_not_of("+-0123456789") == std::string::npos) {
      const double value = leading_number(digits).value_or(0.0);
      if (!to_int32(value))
        throw ImportError(at + ": the unit number " + number_text(value) + " of " + in_quotes(record) +
                          " is beyond the range of unit numbers.");
    }
    return static_cast<int>(record_number(text, NumberKind::Integer, "the unit number"));
  };

  auto from_unit = [&](int unit, double multiplier, const std::string& fmt) {
    // The unit is widened before its sign is turned, because the negative of the smallest 32-bit
    // integer does not fit in an int.
    if (unit < 0)
      throw ImportError(where + ": binary arrays (unit " + std::to_string(-std::int64_t{unit}) +
                        ") cannot be imported.");
    // The package file itself is the source for its own unit and also when unit_file yields
    // nothing for the number. The EXTERNAL form differs: there an unlisted unit is an error.
    PackageFile* source = &file;
    if (unit != sources.own_unit && sources.unit_file) {
      if (PackageFile* other = sources.unit_file(unit)) source = other;
    }
    read_values(*source, file, fmt, values, rows, columns, multiplier, what, kind);
  };

  if (word == "CONSTANT") {
    // The constant is read by the array's kind, so an integer array refuses "1.5".
    std::fill(values.begin(), values.end(), static_cast<float>(word_number(1, kind, "the constant")));
  } else if (word == "INTERNAL") {
    const double multiplier = word_number(1, kind, "the multiplier");
    // The print code is not used, but reading it refuses a record whose print code is no integer.
    word_number(3, NumberKind::Integer, "the print code");
    read_values(file, file, word_text(words, 2), values, rows, columns, multiplier, what, kind);
  } else if (word == "EXTERNAL") {
    // The unit number takes the first place after the keyword, so multiplier, format and print
    // code stand one word later than for INTERNAL.
    const int unit = unit_number(word_text(words, 1));
    const double multiplier = word_number(2, kind, "the multiplier");
    word_number(4, NumberKind::Integer, "the print code");
    PackageFile* source = sources.unit_file ? sources.unit_file(unit) : nullptr;
    if (!source)
      throw ImportError(where + ": the array is read from unit " + std::to_string(unit) +
                        ", which the name file does not list as a DATA file.");
    read_values(*source, file, word_text(words, 3), values, rows, columns, multiplier, what, kind);
  } else if (word == "OPEN/CLOSE") {
    const std::string name = word_text(words, 1);
    if (name.empty()) throw ImportError(where + ": OPEN/CLOSE names no file.");
    const double multiplier = word_number(2, kind, "the multiplier");
    word_number(4, NumberKind::Integer, "the print code");
    // Opened for this array alone, so reading begins at the file's first line, and the file is
    // closed again at the end of the branch.
    PackageFile other(Find_Input_File(sources.folder, name));
    read_values(other, file, word_text(words, 3), values, rows, columns, multiplier, what, kind);
  } else {
    // The fixed form: LOCAT in columns 1-10, CNSTNT 11-20, FMTIN 21-40, IPRN
    // 41-50. A record whose format does not stand in its columns is taken
    // word by word.
    const auto field = [&](std::size_t from, std::size_t count) {
      return from < record.size() ? record.substr(from, count) : std::string();
    };
    // Fortran reads a format up to its closing parenthesis; what follows it
    // in the columns is not read.
    std::string fmt = trimmed(field(20, 20));
    if (!fmt.empty() && fmt.front() == '(' && fmt.find(')') != std::string::npos) fmt.erase(fmt.find(')') + 1);
    std::string first, locat, multiplier;
    // MODFLOW reads the columns; a record whose columns it reads is taken by
    // them, a constant (LOCAT 0) whatever its columns 21-40 hold.
    const auto column_locat = Fortran_Integer_Field(field(0, 10));
    // An empty field also reads 0, so the field must hold something before the record counts as a
    // constant.
    const bool constant = column_locat && *column_locat == 0 && !trimmed(field(0, 10)).empty();
    // "12 1.0 (10F8.2)" has no format in columns 21 to 40, and its first ten columns are no
    // integer, so it goes to the other branch: unit 12, multiplier 1.0, format "(10F8.2)".
    if (constant || (!fmt.empty() && fmt.front() == '(' && fmt.back() == ')')) {
      locat = field(0, 10);
      first = without_blanks(locat);
      multiplier = field(10, 10);
      record_number(field(40, 10), NumberKind::Integer, "the print code");
    } else {
      first = locat = word_text(words, 0);
      multiplier = word_text(words, 1);
      fmt = word_text(words, 2);
      // A format written without parentheses gets them: FREE becomes (FREE) and 10F8.2 becomes
      // (10F8.2).
      if (!fmt.empty() && fmt.front() != '(') fmt = "(" + fmt + ")";
    }
    // Catches a line that is no control record at all, such as a title, before its text is
    // reported as a bad unit number.
    if (first.empty() || first.find_first_not_of("+-0123456789") != std::string::npos)
      throw ImportError(where + ": " + in_quotes(record) + " is not an array control record.");
    const int unit = unit_number(locat);
    // The same number has two roles: with unit 0 it fills the array and 0 is a real value, while
    // with another unit it scales what is read and 0 means no scaling.
    const double scale = record_number(multiplier, kind, unit == 0 ? "the constant" : "the multiplier");
    if (unit == 0)
      std::fill(values.begin(), values.end(), static_cast<float>(scale));
    else
      from_unit(unit, scale, fmt);
  }
  return values;
}

}  // namespace aq
