/*
 * Reads the zone file strictly from front to back and fills the zone array as it goes.
 * ZoneFileReader hands out lines and integer fields and keeps the line count that error messages
 * quote; parse_row_format interprets each layer's control line; read_zone_file drives both.
 * Problems with the content surface as ZoneFileError, and one thrown midway leaves the array
 * partly filled.
 */
#include "water_balance/zone_file.h"

#include <fstream>

#include "water_balance/zone_accumulation.h"

namespace aqubud {

namespace {

class ZoneFileReader {
 public:
  // Binary mode leaves line ends untouched on every platform; next_line strips the carriage return
  // itself.
  ZoneFileReader(const std::filesystem::path& path) : path_(path.string()), in_(path, std::ios::binary) {
    if (!in_) throw ZoneFileError("CANNOT OPEN THE ZONE SPECIFICATION FILE " + path_);
  }

  // The argument names what was expected next, for the message when the file ends too early.
  std::string next_line(const std::string& what) {
    std::string line;
    if (!std::getline(in_, line))
      throw ZoneFileError("THE ZONE SPECIFICATION FILE " + path_ + " ENDS BEFORE " + what);
    ++line_number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // An integer field of the line, blanks ignored; a blank field reads 0.
  int32_t field(const std::string& line, size_t first, size_t width) const {
    // Blanks inside a field are dropped too, so "1 2" reads as 12, and a field beyond the end of a
    // short line reads 0.
    std::string digits;
    for (size_t i = first; i < first + width && i < line.size(); ++i)
      if (line[i] != ' ' && line[i] != '\t') digits += line[i];
    if (digits.empty()) return 0;
    size_t used = 0;
    long long value = 0;
    try {
      value = std::stoll(digits, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // Text left over after the number, as in "12A" or "1.5", makes used differ from the length.
    // The handler's 0 also fails here, since digits is not empty.
    if (used != digits.size() || value < INT32_MIN || value > INT32_MAX)
      throw ZoneFileError("LINE " + std::to_string(line_number_) + " OF THE ZONE SPECIFICATION FILE " +
                          path_ + " HOLDS \"" + digits + "\" WHERE AN INTEGER IS EXPECTED");
    return static_cast<int32_t>(value);
  }

  int line_number() const { return line_number_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ifstream in_;
  int line_number_ = 0;
};

struct RowFormat {
  int per_line = 0;
  int width = 0;
};

// Splits the format at the letter I: "(25I3)" gives 25 fields of 3 characters. Blanks are ignored
// and a small i is accepted; both numbers must be whole and above 0.
RowFormat parse_row_format(const std::string& columns, const ZoneFileReader& reader) {
  std::string f;
  for (char c : columns)
    if (c != ' ') f += c;
  RowFormat format;
  const size_t i_at = f.find_first_of("Ii");
  bool ok = f.size() >= 5 && f.front() == '(' && f.back() == ')' && i_at != std::string::npos;
  if (ok) {
    try {
      size_t used = 0;
      const std::string count = f.substr(1, i_at - 1), width = f.substr(i_at + 1, f.size() - i_at - 2);
      format.per_line = std::stoi(count, &used);
      ok = used == count.size();
      format.width = std::stoi(width, &used);
      ok = ok && used == width.size() && format.per_line > 0 && format.width > 0;
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (!ok)
    throw ZoneFileError("LINE " + std::to_string(reader.line_number()) + " OF THE ZONE SPECIFICATION FILE " +
                        reader.path() + " GIVES THE ROW FORMAT \"" + f + "\"; THE FORM (nIw) IS EXPECTED");
  return format;
}

}  // namespace

BudgetZones read_zone_file(const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                                 std::span<int32_t> IA) {
  ZoneFileReader reader(path);
  BudgetZones spec;
  const std::string first = reader.next_line("THE STRESS PERIOD AND TIME STEP");
  spec.period = reader.field(first, 0, 10);
  spec.step = reader.field(first, 10, 10);
  size_t cell = 0;
  if (NLAY < 1 || NROW < 1 || NCOL < 1)
    throw ZoneFileError("A MODEL OF " + std::to_string(NCOL) + " COLUMNS, " + std::to_string(NROW) + " ROWS AND " +
                        std::to_string(NLAY) + " LAYERS HAS NO CELLS");
  // Starting the product with a 64-bit factor keeps it from being computed in 32 bits.
  const int64_t cells = int64_t{NLAY} * NROW * NCOL;
  // The fill below stores without a bounds check and relies on this test.
  if (static_cast<int64_t>(IA.size()) < cells)
    throw ZoneFileError("THE ZONE ARRAY HOLDS " + std::to_string(IA.size()) + " CELLS; THE MODEL HAS " +
                        std::to_string(cells));
  // 64-bit counters: a count of the largest integer still ends the loop.
  for (int64_t k = 1; k <= NLAY; ++k) {
    const std::string control = reader.next_line("THE CONTROL LINE OF LAYER " + std::to_string(k));
    // A control line of 20 characters or fewer yields an empty format, which parse_row_format
    // rejects.
    const RowFormat format = parse_row_format(control.size() > 20 ? control.substr(20, 20) : "", reader);
    for (int64_t i = 1; i <= NROW; ++i) {
      int64_t j = 0;
      // Each row starts on a new line and takes as many as it needs: 25 columns at 10 a line use
      // three, and whatever follows the fifth field of the last is ignored.
      while (j < NCOL) {
        const std::string line = reader.next_line("ROW " + std::to_string(i) + " OF LAYER " + std::to_string(k));
        for (int n = 0; n < format.per_line && j < NCOL; ++n, ++j) {
          const int32_t zone = reader.field(line, static_cast<size_t>(n) * static_cast<size_t>(format.width), static_cast<size_t>(format.width));
          // The budget tables have room for MAX_ZONES zones, so a higher number would index past
          // them.
          if (zone > MAX_ZONES)
            throw ZoneFileError("ZONE " + std::to_string(zone) + " OF COLUMN " + std::to_string(j + 1) + ", ROW " +
                                std::to_string(i) + ", LAYER " + std::to_string(k) +
                                " IS ABOVE 50; THE ZONES ARE NUMBERED 0 TO 50");
          IA[cell++] = zone;
          // NZONE is the highest number, not a count: a file using only zones 1 and 7 gives 7.
          if (zone > spec.NZONE) spec.NZONE = zone;
        }
      }
    }
  }
  return spec;
}

}  // namespace aqubud
