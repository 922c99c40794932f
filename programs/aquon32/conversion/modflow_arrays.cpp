#include "aquon32/conversion/modflow_arrays.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "aquon32/core/number_forms.h"

namespace aq {

namespace fs = std::filesystem;

namespace {


std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

float scaled(double value, double multiplier) {
  return static_cast<float>(multiplier == 0 ? value : value * multiplier);
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// ------------------------------------------------------------ words

std::string Upper_Word(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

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
    if (count >= kMaxTokens) throw ImportError("A line holds more than 100 words: " + in_quotes(text.substr(0, 60)));
    ++count;
    tokens[static_cast<std::size_t>(count)] = std::string(text.substr(i, end - i));
    i = end;
  }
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
  std::error_code ec;
  if (!in_ || fs::is_directory(path, ec)) throw ImportError("The file " + path.string() + " cannot be opened.");
}

bool PackageFile::next_line(std::string& out) {
  if (!std::getline(in_, out)) return false;
  ++line_number_;
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return true;
}

std::string PackageFile::line(std::string_view what) {
  std::string out;
  if (!next_line(out)) throw ImportError(name() + " ends before " + std::string(what) + ".");
  return out;
}

void PackageFile::read_free(std::span<float> values, double multiplier, std::string_view what) {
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
      if (c == '/') {  // the list ends here; the values not given read 0
        while (n < values.size()) values[n++] = 0;
        break;
      }
      std::size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',') ++end;
      std::string_view word(text.data() + i, end - i);
      i = end;
      std::int64_t repeat = 1;
      if (const auto star = word.find('*'); star != std::string_view::npos) {
        repeat = leading_integer(word.substr(0, star));
        word = word.substr(star + 1);
        if (repeat < 1) throw ImportError(name() + ": " + in_quotes(text) + " is not a list of numbers (" + std::string(what) + ").");
      }
      const auto first = word.find_first_not_of("+-.0123456789");
      const bool number_start = !word.empty() && first != 0;
      const auto v = leading_number(word);
      if (!number_start || !v)
        throw ImportError(name() + ": " + in_quotes(word) + " is not a number (" + std::string(what) + ").");
      for (std::int64_t r = 0; r < repeat && n < values.size(); ++r) values[n++] = scaled(*v, multiplier);
    }
  }
}

// ------------------------------------------------------------ items

ItemLine::ItemLine(std::string text, bool freeFormat) : text_(std::move(text)), free_(freeFormat) {
  if (free_) Split_Tokens(text_, ", ", count_, tokens_);
}

double ItemLine::columns(int first, int last) const {
  const auto from = static_cast<std::size_t>(first - 1);
  if (from >= text_.size()) return 0;
  return leading_number(std::string_view(text_).substr(from, static_cast<std::size_t>(last - first + 1)))
      .value_or(0.0);
}

double ItemLine::number(int k) const {
  if (!free_) return columns(10 * k - 9, 10 * k);
  if (k > count_) return 0;
  return leading_number(tokens_[static_cast<std::size_t>(k)]).value_or(0.0);
}

std::int16_t ItemLine::int16(int k) const { return Whole16(number(k), "item " + std::to_string(k) + " of " + in_quotes(text_)); }
std::int32_t ItemLine::int32(int k) const { return Whole32(number(k), "item " + std::to_string(k) + " of " + in_quotes(text_)); }
float ItemLine::real(int k) const {
  if (auto v = to_single(number(k))) return *v;
  throw ImportError("Item " + std::to_string(k) + " of " + in_quotes(text_) + " is too large.");
}

// ------------------------------------------------------------ formats

std::optional<FortranFormat> Parse_Fortran_Format(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() < 3 || s.front() != '(' || s.back() != ')') return std::nullopt;
  s = s.substr(1, s.size() - 2);
  FortranFormat f;
  std::size_t i = 0;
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
  int scale = 0;
  bool data = false;
  while (i < s.size()) {
    if (s[i] == ',') {
      ++i;
      continue;
    }
    int n = 0;
    const bool counted = digits(n);
    if (i >= s.size()) return std::nullopt;
    const char c = s[i++];
    FortranFormat::Edit e;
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
    if (c != 'I' && c != 'F' && c != 'E' && c != 'D' && c != 'G') return std::nullopt;
    e.repeat = counted ? n : 1;
    e.real = c != 'I';
    e.scale = scale;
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
  if (!data) return std::nullopt;
  return f;
}

namespace {

// One field of a fixed-format line: blanks are ignored (an empty field is 0),
// a real field without a point has its last `decimals` digits after the
// point, and a scale factor divides a field without an exponent.
double fixed_field(std::string_view field, const FortranFormat::Edit& e) {
  double v = leading_number(field).value_or(0.0);
  if (!e.real) return v;
  const bool point = field.find('.') != std::string_view::npos;
  const bool exponent = field.find_first_of("EeDd") != std::string_view::npos;
  if (!point && e.decimals > 0) v /= std::pow(10.0, e.decimals);
  if (!exponent && e.scale != 0) v /= std::pow(10.0, e.scale);
  return v;
}

}  // namespace

void Read_Fixed_Values(PackageFile& file, const FortranFormat& format, std::span<float> values, double multiplier,
                       std::string_view what) {
  std::size_t n = 0;
  while (n < values.size()) {
    const std::string text = file.line(what);
    std::size_t pos = 0;
    for (const FortranFormat::Edit& e : format.edits) {
      if (n >= values.size()) break;
      pos += static_cast<std::size_t>(e.skip);
      for (int r = 0; r < e.repeat && n < values.size(); ++r) {
        std::string_view field;
        if (pos < text.size()) field = std::string_view(text).substr(pos, static_cast<std::size_t>(e.width));
        pos += static_cast<std::size_t>(e.width);
        values[n++] = scaled(fixed_field(field, e), multiplier);
      }
    }
  }
}

// ------------------------------------------------------------ arrays

fs::path Find_Input_File(const fs::path& folder, std::string_view name) {
  std::string written(name);
  std::replace(written.begin(), written.end(), '\\', '/');
  fs::path relative(written);
  fs::path full = relative.is_absolute() ? relative : folder / relative;
  std::error_code ec;
  if (fs::exists(full, ec)) return full;
  // Component by component, without regard to case.
  fs::path found = relative.is_absolute() ? relative.root_path() : folder;
  for (const fs::path& part : relative.relative_path()) {
    fs::path next = found / part;
    if (!fs::exists(next, ec)) {
      const std::string want = Upper_Word(part.string());
      bool matched = false;
      for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec)) {
        if (Upper_Word(it->path().filename().string()) == want) {
          next = it->path();
          matched = true;
          break;
        }
      }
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
      end = text.find(c, i + 1);
      if (end == std::string_view::npos) end = text.size();
      words.emplace_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '(') {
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

double word_number(const std::vector<std::string>& words, std::size_t k) {
  return k < words.size() ? leading_number(words[k]).value_or(0.0) : 0.0;
}

std::string word_text(const std::vector<std::string>& words, std::size_t k) {
  return k < words.size() ? words[k] : std::string();
}

// Reads the values with the format text from source. The source names
// itself in its messages: what says which values of the array it was to
// hold, and for which package file when the values stand in another file.
void read_values(PackageFile& source, const PackageFile& file, const std::string& formatText, std::span<float> values,
                 int rows, int columns, double multiplier, std::string_view what) {
  const std::string fmt = Upper_Word(trimmed(formatText));
  const auto row = [&](int i) {
    return values.subspan(static_cast<std::size_t>(i) * static_cast<std::size_t>(columns),
                          static_cast<std::size_t>(columns));
  };
  const std::string of_file = &source == &file ? std::string() : " for " + file.name();
  const auto row_what = [&](int i) {
    return "row " + std::to_string(i + 1) + " of " + std::string(what) + of_file + ", " + std::to_string(rows) +
           (rows == 1 ? " row of " : " rows of ") + std::to_string(columns) + " values";
  };
  if (fmt == "(FREE)" || fmt == "FREE") {
    for (int i = 0; i < rows; ++i) source.read_free(row(i), multiplier, row_what(i));
    return;
  }
  const auto format = Parse_Fortran_Format(fmt);
  if (!format)
    throw ImportError(file.name() + ", " + std::string(what) + ": the format " + in_quotes(formatText) +
                      " cannot be read; use (FREE) or an edit list such as (20I4) or (10E12.4).");
  for (int i = 0; i < rows; ++i) Read_Fixed_Values(source, *format, row(i), multiplier, row_what(i));
}

}  // namespace

std::vector<float> Read_Array_Record(PackageFile& file, int rows, int columns, const ArraySources& sources,
                                     std::string_view what) {
  const std::string where = file.name() + ", " + std::string(what);
  std::vector<float> values(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(columns, 0)),
                            0.0f);
  const std::string record = file.line(std::string(what));
  const std::vector<std::string> words = control_words(record);
  const std::string word = Upper_Word(word_text(words, 0));
  // A unit number is a whole number of the integer range; one beyond it is
  // refused, never wrapped into another unit.
  auto unit_number = [&](double value) {
    if (auto unit = to_int32(value)) return *unit;
    throw ImportError(file.name() + ", line " + std::to_string(file.line_number()) + ": the unit number " +
                      number_text(value) + " of " + in_quotes(record) + " is beyond the range of unit numbers.");
  };

  auto from_unit = [&](int unit, double multiplier, const std::string& fmt) {
    if (unit < 0)
      throw ImportError(where + ": binary arrays (unit " + std::to_string(-std::int64_t{unit}) +
                        ") cannot be imported.");
    PackageFile* source = &file;
    if (unit != sources.own_unit && sources.unit_file) {
      if (PackageFile* other = sources.unit_file(unit)) source = other;
    }
    read_values(*source, file, fmt, values, rows, columns, multiplier, what);
  };

  if (word == "CONSTANT") {
    std::fill(values.begin(), values.end(), static_cast<float>(word_number(words, 1)));
  } else if (word == "INTERNAL") {
    read_values(file, file, word_text(words, 2), values, rows, columns, word_number(words, 1), what);
  } else if (word == "EXTERNAL") {
    const int unit = unit_number(word_number(words, 1));
    PackageFile* source = sources.unit_file ? sources.unit_file(unit) : nullptr;
    if (!source)
      throw ImportError(where + ": the array is read from unit " + std::to_string(unit) +
                        ", which the name file does not list as a DATA file.");
    read_values(*source, file, word_text(words, 3), values, rows, columns, word_number(words, 2), what);
  } else if (word == "OPEN/CLOSE") {
    const std::string name = word_text(words, 1);
    if (name.empty()) throw ImportError(where + ": OPEN/CLOSE names no file.");
    PackageFile other(Find_Input_File(sources.folder, name));
    read_values(other, file, word_text(words, 3), values, rows, columns, word_number(words, 2), what);
  } else {
    // The fixed form: LOCAT in columns 1-10, CNSTNT 11-20, FMTIN 21-40. A
    // record whose format does not stand in its columns is taken word by word.
    std::string fmt = record.size() > 20 ? trimmed(std::string_view(record).substr(20, 20)) : std::string();
    double locat = 0, multiplier = 0;
    std::string first;
    if (!fmt.empty() && fmt.front() == '(' && fmt.back() == ')') {
      first = trimmed(std::string_view(record).substr(0, 10));
      locat = leading_number(first).value_or(0.0);
      multiplier = leading_number(std::string_view(record).substr(10, 10)).value_or(0.0);
    } else {
      first = word_text(words, 0);
      locat = word_number(words, 0);
      multiplier = word_number(words, 1);
      fmt = word_text(words, 2);
      if (!fmt.empty() && fmt.front() != '(') fmt = "(" + fmt + ")";
    }
    if (first.empty() || first.find_first_not_of("+-0123456789") != std::string::npos)
      throw ImportError(where + ": " + in_quotes(record) + " is not an array control record.");
    const int unit = unit_number(locat);
    if (unit == 0)
      std::fill(values.begin(), values.end(), static_cast<float>(multiplier));
    else
      from_unit(unit, multiplier, fmt);
  }
  return values;
}

}  // namespace aq
