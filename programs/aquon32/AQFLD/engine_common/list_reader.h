// Reading of console-engine input the way the engines have always read it:
// answers on standard input and the free-format data files.
//
// Two kinds of read, each starting at the beginning of a new line:
//   * a text read takes its whole line (trailing blanks and a CR dropped);
//   * a free-format ("list-directed") read takes a number of items, separated
//     by blanks, tabs, commas or line ends, passing over lines that hold no
//     item; the rest of the line where its last item ends is ignored.
// Items may carry a repeat count ("3*0" is three zeros); a "/" ends a read.
// Anything the engines cannot use (end of input, text where a number is
// expected, a real where an integer is expected, an empty item between two
// commas, a path longer than a path can be) throws InputError with a message
// that names the source, the line and what was being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An input the engine cannot go on with; what() is the full report, in the
// engines' words, without the program name.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Longest path a text answer may give (PATH_MAX less the terminating NUL).
inline constexpr std::size_t kMaxPathLength = 4095;

enum class ParseStatus { ok, not_a_number, out_of_range };

class ListReader {
 public:
  // source names the input in messages: "the answers (standard input)",
  // "the data file \"aqfld_in.{1}\"", ...
  ListReader(std::istream& in, std::string source);

  // Whole next line without its trailing blanks (and CR). Leading blanks are
  // kept. A line longer than max_length is refused, never cut.
  std::string read_text_line(std::string_view what,
                             std::size_t max_length = kMaxPathLength);

  // One free-format item each; the rest of its line is ignored.
  std::int32_t read_int(std::string_view what);
  float read_float(std::string_view what);
  double read_double(std::string_view what);
  // A free-format text item: quoted ('..' or "..", doubled quote inside) or
  // up to the next blank, comma, slash or line end.
  std::string read_item_text(std::string_view what);

  // One read of out.size() items, continuing on following lines as needed.
  void read_ints(std::span<std::int32_t> out, std::string_view what);
  void read_floats(std::span<float> out, std::string_view what);
  void read_doubles(std::span<double> out, std::string_view what);

  // Number of the last line taken from the input (1 = first line).
  int line_number() const { return line_number_; }
  const std::string& source() const { return source_; }

 private:
  struct Item {
    std::string text;
    int line = 0;
  };
  // Collects count items of one read into items_; returns false if a "/"
  // ended the read early. Throws at end of input.
  void collect_items(std::size_t count, std::string_view what, bool text_items);
  bool next_line(std::string& line);
  [[noreturn]] void end_of_input(std::string_view what) const;
  [[noreturn]] void fail_at(int line, const std::string& text) const;
  void check_real(const Item& item, ParseStatus status, std::string_view what) const;

  std::istream& in_;
  std::string source_;
  int line_number_ = 0;
  std::vector<Item> items_;
};

// Item parsers used by the reader, exposed so other readers share the rules.
// Integers: optional sign and digits. Reals: optional sign, digits with an
// optional point (".5" and "5." included), optional exponent written with
// E, D or Q, or as a bare sign ("1.5+3"). Values too small for the type read
// as zero of the same sign; values too large are out_of_range.
ParseStatus parse_fortran_int(std::string_view text, std::int32_t& value);
ParseStatus parse_fortran_float(std::string_view text, float& value);
ParseStatus parse_fortran_double(std::string_view text, double& value);

}  // namespace engine
