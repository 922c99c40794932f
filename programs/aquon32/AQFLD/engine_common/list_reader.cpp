/*
 * Reads console input line by line and turns it into text, integers and reals, throwing InputError
 * for what it cannot use. Numeric reads run in two stages: collect_items cuts lines into raw
 * items, each kept with its line number, then the parsers convert them into the caller's span. All
 * lines come in through next_line, which keeps the count that error messages quote. The item
 * buffer is shared and is cleared at the start of each free-format read, so an item is valid only
 * until the next one.
 */
#include "aquon32/AQFLD/engine_common/list_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// '\n' is missing because getline has already removed it; '\r' counts as blank so that lines
// ending in CR LF read the same as those ending in LF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Quotes an item for a message, cut to 40 characters plus "..." so that a huge item cannot swamp
// the report.
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string s(text.substr(0, kShown));
  if (text.size() > kShown) s += "...";
  return "\"" + s + "\"";
}

// Splits a real into the mantissa and the exponent text that from_chars
// understands; returns false when the text is not a real.
bool normalise_real(std::string_view text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // from_chars takes a leading minus but refuses a plus, so only the minus is copied.
    if (text[i] == '-') out += '-';
    ++i;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      out += c;
    } else if (c == '.' && !point) {
      point = true;
      out += c;
    } else {
      break;
    }
  }
  // Digits on either side of the point count, so ".5" and "5." pass while "." and "+" fail. Words
  // such as "inf" and "nan", which from_chars would accept, stop here too.
  if (digits == 0) return false;
  if (i == text.size()) return true;
  char c = text[i];
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
    ++i;
  } else if (c != '+' && c != '-') {
    return false;
  }
  // A bare sign has not been consumed yet, so the sign step below serves both spellings: "1.5+3"
  // becomes "1.5e3" and "1D-05" becomes "1e-05".
  out += 'e';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  std::size_t exp_digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out += text[i];
    ++exp_digits;
  }
  // An exponent letter or sign with no digits after it, as in "1e", is refused.
  return exp_digits > 0;
}

// Shared by float and double; value is written only when the result is ok.
template <class T>
ParseStatus parse_real(std::string_view text, T& value) {
  std::string s;
  if (!normalise_real(text, s)) return ParseStatus::not_a_number;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (end != s.data() + s.size()) return ParseStatus::not_a_number;
  if (ec == std::errc::result_out_of_range) {
    // Tell underflow (reads as zero) from overflow.
    long double wide = 0;
    // The same error code covers both ends of the range, so the text is read again in a wider
    // type. As a float, "1e-50" fails but is below 1 here and becomes zero, while "1e50" is
    // reported. If even the wider type fails, a negative exponent marks the number as tiny.
    auto r = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
    bool tiny = (r.ec == std::errc{} && std::fabs(wide) < 1) ||
                (r.ec == std::errc::result_out_of_range && s.find("e-") != std::string::npos);
    if (!tiny) return ParseStatus::out_of_range;
    value = s[0] == '-' ? -T(0) : T(0);
    return ParseStatus::ok;
  }
  if (ec != std::errc{}) return ParseStatus::not_a_number;
  value = v;
  return ParseStatus::ok;
}

}  // namespace

// Leaves value untouched unless the result is ok.
ParseStatus parse_fortran_int(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return ParseStatus::not_a_number;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return ParseStatus::not_a_number;
    v = v * 10 + (c - '0');
    // The bound is one above the largest 32-bit value, 2147483648, so that "-2147483648" gets
    // through; the sign is applied afterwards and the final check refuses the positive form.
    // Testing after each digit also keeps the 64-bit sum from overflowing, however long the text
    // is.
    if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      // keep scanning so that "12x" is still reported as not a number
      for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return ParseStatus::not_a_number;
      return ParseStatus::out_of_range;
    }
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return ParseStatus::out_of_range;
  value = static_cast<std::int32_t>(v);
  return ParseStatus::ok;
}

ParseStatus parse_fortran_float(std::string_view text, float& value) { return parse_real(text, value); }
ParseStatus parse_fortran_double(std::string_view text, double& value) { return parse_real(text, value); }

// Only a reference to the stream is held, so the stream must outlive the reader.
ListReader::ListReader(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}

// The count moves only when a line was really read, which is why end_of_input names line_number_ +
// 1 as the missing one.
bool ListReader::next_line(std::string& line) {
  if (!std::getline(in_, line)) return false;
  ++line_number_;
  return true;
}

void ListReader::fail_at(int line, const std::string& text) const {
  throw InputError(source_ + ", line " + std::to_string(line) + ": " + text);
}

void ListReader::end_of_input(std::string_view what) const {
  throw InputError(source_ + ": the input ends before the " + std::string(what) + " (line " +
                   std::to_string(line_number_ + 1) + " is missing)");
}

std::string ListReader::read_text_line(std::string_view what, std::size_t max_length) {
  std::string line;
  if (!next_line(line))
    end_of_input(what);
  std::size_t end = line.size();
  while (end > 0 && is_blank(line[end - 1])) --end;
  line.resize(end);
  // Measured after the trailing blanks are gone, so padding does not count towards the limit.
  if (line.size() > max_length)
    fail_at(line_number_, "the " + std::string(what) + " is " + std::to_string(line.size()) +
                              " characters long; at most " + std::to_string(max_length) +
                              " are taken");
  return line;
}

// Either leaves exactly count items in items_ or throws. A count of 0 takes no line at all.
void ListReader::collect_items(std::size_t count, std::string_view what, bool text_items) {
  items_.clear();
  // Lives outside the line loop, so the comma rule spans line ends: "1" followed by a line ",2" is
  // accepted, but "1," followed by ",2" is an empty value.
  bool after_comma = true;  // a comma before any item gives an empty item
  std::string line;
  while (items_.size() < count) {
    if (!next_line(line))
      end_of_input(what);
    std::size_t i = 0;
    while (i < line.size() && items_.size() < count) {
      char c = line[i];
      if (is_blank(c)) {
        ++i;
        continue;
      }
      // Reached by a comma that opens a line, follows a repeat group or comes second in a row; the
      // one after an ordinary item is consumed together with that item.
      if (c == ',') {
        if (after_comma) fail_at(line_number_, "an empty value between commas (" + std::string(what) + ")");
        after_comma = true;
        ++i;
        continue;
      }
      if (c == '/')
        fail_at(line_number_, "a \"/\" ends the values before the " + std::string(what));
      std::string text;
      if (text_items && (c == '\'' || c == '"')) {
        char q = c;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          if (line[i] == q) {
            // A doubled quote stands for one quote character: 'it''s' gives it's. The text must
            // close on the same line.
            if (i + 1 < line.size() && line[i + 1] == q) {
              text += q;
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          text += line[i++];
        }
        if (!closed) fail_at(line_number_, "an unclosed quote in the " + std::string(what));
      } else {
        // The first character is no blank, comma or slash, so at least one character is taken and
        // the loop always advances.
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]) && line[i] != ',' && line[i] != '/') ++i;
        text = line.substr(start, i - start);
        if (!text_items) {
          // repeat count r*c
          std::size_t star = text.find('*');
          if (star != std::string::npos) {
            std::int32_t r = 0;
            // parse_fortran_int accepts a sign, so signed counts need their own test; "*5", "0*5"
            // and "+3*0" are all refused.
            if (parse_fortran_int(std::string_view(text).substr(0, star), r) != ParseStatus::ok || r < 1 ||
                text[0] == '+' || text[0] == '-')
              fail_at(line_number_, quoted(text) + " is not a number (" + std::string(what) + ")");
            std::string value = text.substr(star + 1);
            if (value.empty())
              fail_at(line_number_, "an empty value " + quoted(text) + " (" + std::string(what) + ")");
            // Copies beyond what the read wants are dropped: "5*0" for three items gives three
            // zeros, and a huge count costs no more than that. The value itself is checked later,
            // when it is parsed.
            for (std::int32_t k = 0; k < r && items_.size() < count; ++k)
              items_.push_back({value, line_number_});
            after_comma = false;
            continue;
          }
        }
      }
      items_.push_back({std::move(text), line_number_});
      after_comma = false;
      // one comma (with blanks around it) after an item is its separator
      while (i < line.size() && is_blank(line[i])) ++i;
      if (i < line.size() && line[i] == ',') {
        after_comma = true;
        ++i;
      }
    }
  }
}

// Values are stored as they are parsed, so when a later item fails the earlier elements of out
// have already been overwritten.
void ListReader::read_ints(std::span<std::int32_t> out, std::string_view what) {
  collect_items(out.size(), what, false);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const Item& item = items_[k];
    switch (parse_fortran_int(item.text, out[k])) {
      case ParseStatus::ok:
        break;
      case ParseStatus::out_of_range:
        fail_at(item.line, quoted(item.text) + " is too large (" + std::string(what) + ")");
      case ParseStatus::not_a_number: {
        // Parsed again as a real only to choose the message: "2.5" is not a whole number, "abc" is
        // not a number. Even "3.0" is refused as an integer.
        double d = 0;
        if (parse_fortran_double(item.text, d) == ParseStatus::ok)
          fail_at(item.line, quoted(item.text) + " is not a whole number (" + std::string(what) + ")");
        fail_at(item.line, quoted(item.text) + " is not a number (" + std::string(what) + ")");
      }
    }
  }
}

void ListReader::read_floats(std::span<float> out, std::string_view what) {
  collect_items(out.size(), what, false);
  for (std::size_t k = 0; k < out.size(); ++k) check_real(items_[k], parse_fortran_float(items_[k].text, out[k]), what);
}

void ListReader::read_doubles(std::span<double> out, std::string_view what) {
  collect_items(out.size(), what, false);
  for (std::size_t k = 0; k < out.size(); ++k) check_real(items_[k], parse_fortran_double(items_[k].text, out[k]), what);
}

// Reports the item's own line, since line_number_ already stands at the last line of a read that
// may span several.
void ListReader::check_real(const Item& item, ParseStatus status, std::string_view what) const {
  if (status == ParseStatus::out_of_range)
    fail_at(item.line, quoted(item.text) + " is too large (" + std::string(what) + ")");
  if (status == ParseStatus::not_a_number)
    fail_at(item.line, quoted(item.text) + " is not a number (" + std::string(what) + ")");
}

// The single-item reads go through the span versions with a span of one, so both follow the same
// rules and messages.
std::int32_t ListReader::read_int(std::string_view what) {
  std::int32_t v = 0;
  read_ints(std::span(&v, 1), what);
  return v;
}

float ListReader::read_float(std::string_view what) {
  float v = 0;
  read_floats(std::span(&v, 1), what);
  return v;
}

double ListReader::read_double(std::string_view what) {
  double v = 0;
  read_doubles(std::span(&v, 1), what);
  return v;
}

std::string ListReader::read_item_text(std::string_view what) {
  // With text_items set, quotes are honoured and a star is ordinary text, so "3*a" comes back
  // whole.
  collect_items(1, what, true);
  return items_[0].text;
}

}  // namespace engine
