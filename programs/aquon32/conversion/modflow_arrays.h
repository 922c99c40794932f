#pragma once
// Reading the package files of a MODFLOW-96 model: the word splitter, the
// lines and items of a package file, and the two-dimensional arrays that an
// array control record introduces (a constant, values in the same file, in a
// unit of the name file or in a file named by OPEN/CLOSE; free or Fortran
// fixed format). Every failure is an ImportError that the package reader
// catches; nothing here shows a message.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace aq {

// Why a package file could not be read, in the program's words.
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ------------------------------------------------------------ words

// A word in upper case (ASCII letters only).
std::string Upper_Word(std::string word);

inline constexpr int kMaxTokens = 100;
// Words of a line, stored from entry 1; entry 0 is never used. Entries above
// the count keep what an earlier split left there.
using TokenList = std::array<std::string, kMaxTokens + 1>;

// Cuts text into maximal runs of characters that are not in delimiters and
// stores them from tokens[1]; count is their number. A tab is a delimiter
// only where the set holds one. More than 100 words is an ImportError.
void Split_Tokens(std::string_view text, std::string_view delimiters, std::int16_t& count, TokenList& tokens);

// The words of a line as MODFLOW's word reader cuts them: blanks and commas
// part them (a tab does not), and a word that starts with a single quote
// runs to the next one and may hold both.
std::vector<std::string> Modflow_Words(std::string_view line);

// ------------------------------------------------------------ numbers
// MODFLOW-96 reads its numbers with Fortran's own reads, and refuses (stops
// with a read error) what those refuse: the import reads each number the way
// MODFLOW reads it, so that it never makes a model of a file MODFLOW cannot
// run. Each of these gives nothing where the Fortran read fails.

// Whether a number is read into an integer or a real variable.
enum class NumberKind { Integer, Real };

// A fixed field read by an I edit: blanks anywhere are ignored and a blank
// field is 0; then an optional sign and at least one digit, within the
// 32-bit range.
std::optional<std::int64_t> Fortran_Integer_Field(std::string_view field);
// A fixed field read by an F, E, D or G edit (w.d and the scale factor kP):
// blanks anywhere are ignored and a blank field is 0; an optional sign,
// digits with at most one point, an optional exponent (E, D or Q with an
// optional sign, or a bare sign, then digits). A field without a point has
// its last `decimals` digits after the point; a scale factor divides a field
// without an exponent. "Inf" and "NaN" read as such: no model holds them.
std::optional<double> Fortran_Real_Field(std::string_view field, int decimals = 0, int scale = 0);
// One item of a list-directed read (free format): an optional sign and
// digits (integers), or a number with at least one digit (reals).
std::optional<std::int64_t> List_Integer(std::string_view item);
std::optional<double> List_Real(std::string_view item);

// The text of a refused number: where (file and line) it stands, what it
// was to be, what it holds and what was expected there.
std::string Number_Refusal(std::string_view where, std::string_view what, std::string_view field, NumberKind kind);
// A real that a single-precision variable cannot hold (or that is no finite
// number) is refused too: MODFLOW would compute with infinity.
float Single_Or_Refuse(double value, std::string_view where, std::string_view what, std::string_view field);

// ------------------------------------------------------------ files

// A package (or data) file read line by line.
class PackageFile {
 public:
  // Opens the file for reading; an ImportError says when it cannot.
  explicit PackageFile(const std::filesystem::path& path);

  // The next line without its line end; an ImportError at the end of the file
  // says what was expected (what: "the heading", "the data of stress period 2").
  std::string line(std::string_view what);
  // The next line, or false at the end of the file.
  bool next_line(std::string& out);

  // count numbers in list-directed form, starting on a new line: numbers
  // separated by blanks, tabs, commas or line ends, "r*v" standing for r
  // copies of v and "/" ending the list (the rest reads 0). The rest of the
  // last line read is skipped. Each is multiplied by multiplier unless that
  // is 0.
  // Each item is read as kind says, as Fortran reads a list into integer or
  // real variables.
  void read_free(std::span<float> values, double multiplier, std::string_view what,
                 NumberKind kind = NumberKind::Real);

  const std::filesystem::path& path() const { return path_; }
  std::string name() const { return path_.filename().string(); }
  // The number of the line read last (1 for the first line).
  int line_number() const { return line_number_; }
  // "NAME, line N" of the line read last.
  std::string where() const { return name() + ", line " + std::to_string(line_number_); }

 private:
  std::filesystem::path path_;
  std::ifstream in_;
  int line_number_ = 0;
};

// ------------------------------------------------------------ items

// The numeric items of one line of a package file: in free format the words
// of the line split at commas, blanks and tabs, otherwise fields of ten
// columns (item k in columns 10k-9 to 10k, unless a comma ends a field
// early, as it does in Fortran's edits). Missing items read 0.
//
// The items MODFLOW reads are read as it reads them (int16, int32, real,
// int_columns, real_columns): in fixed format by an I10 or F10.0 edit, in
// free format as list items; what MODFLOW refuses is an ImportError naming
// the file, the line and what was expected. number and columns read items
// MODFLOW does not read by the leading-number rule, which refuses nothing.
// How MODFLOW reads the items of a free-format line: as a list (words
// parted by commas, blanks or tabs), or word by word (parted by commas and
// blanks only, each word read as a fixed field of 20 columns).
enum class FreeItems { List, Words };

class ItemLine {
 public:
  ItemLine(std::string text, bool freeFormat, FreeItems items = FreeItems::List);
  // The next line of file; what names the line in messages.
  ItemLine(PackageFile& file, std::string_view what, bool freeFormat, FreeItems items = FreeItems::List);
  // A line read earlier, where ("NAME, line N") it stood.
  ItemLine(std::string text, bool freeFormat, std::string where, std::string_view what,
           FreeItems items = FreeItems::List);

  // Number of words (free format) of the line.
  int count() const { return count_; }
  double number(int k) const;
  // Columns first..last (from 1) as a number, whatever the format.
  double columns(int first, int last) const;
  // Item k; an ImportError when MODFLOW would not read it or when it does
  // not fit.
  std::int16_t int16(int k) const;
  std::int32_t int32(int k) const;
  float real(int k) const;
  // Columns first..last read by an I or F edit, whatever the format.
  std::int64_t int_columns(int first, int last) const;
  float real_columns(int first, int last) const;
  // Item k by the leading-number rule, for an item MODFLOW does not read;
  // refused only when a single-precision value cannot hold it.
  float loose_real(int k) const;
  const std::string& text() const { return text_; }
  // "NAME, line N" where the line stood (the line in quotes when that is not
  // known).
  std::string place() const;

 private:
  std::int64_t integer(int k) const;
  std::string item_text(int k) const;
  // Item k of a fixed-format line: the fields of ten columns that I10 and
  // F10.0 edits read one after the other, where a comma ends a field early
  // and the next one starts after it.
  std::string fixed_field(int k) const;
  std::string item_name(int k) const;
  std::string column_text(int first, int last) const;
  std::string column_name(int first, int last) const;
  std::string text_;
  bool free_;
  FreeItems items_;
  std::string where_, what_;
  std::int16_t count_ = 0;
  TokenList tokens_;
};

// value rounded (halves to even) into 16 or 32 bits; an ImportError naming
// what when it does not fit.
std::int16_t Whole16(double value, std::string_view what);
std::int32_t Whole32(double value, std::string_view what);

// ------------------------------------------------------------ formats

// A Fortran edit list of an array control record, as far as arrays are read
// with one: "(20I4)", "(10E12.4)", "(1X,10F8.2)", "(1P5G14.6)".
struct FortranFormat {
  struct Edit {
    int skip = 0;      // nX: columns passed over
    int repeat = 0;    // fields of this edit (0 for a skip)
    int width = 0;
    int decimals = 0;  // d of Fw.d, Ew.d, ...; applies when a field has no point
    int scale = 0;     // kP before the edit
    bool real = false;     // F, E, D or G: a real field
    bool general = false;  // G: reads an integer variable as I does
  };
  std::vector<Edit> edits;
};

// The edit list of text (blanks and case do not matter); empty when the text
// is not an edit list of this form (groups in parentheses, "/", T, A, H and
// quoted text are not read).
std::optional<FortranFormat> Parse_Fortran_Format(std::string_view text);

// Reads values in the fixed format: a new line for the first value, the
// edits in order over the line, and a new line whenever the edits are used
// up before the values (Fortran's format reversion). Fields beyond the end
// of a line read as blanks, i.e. 0. Integers take I or G edits, reals F, E,
// D or G edits, as Fortran allows.
void Read_Fixed_Values(PackageFile& file, const FortranFormat& format, std::span<float> values, double multiplier,
                       std::string_view what, NumberKind kind = NumberKind::Real);

// ------------------------------------------------------------ arrays

// Where the values of an array may come from besides the package file.
struct ArraySources {
  std::filesystem::path folder;  // OPEN/CLOSE names are relative to it (the name file's folder)
  int own_unit = 0;              // the package file's unit in the name file
  // The open data file of a unit of the name file (keyword DATA), read on
  // from where the previous array left it; nullptr for any other unit.
  std::function<PackageFile*(int unit)> unit_file;
};

// Reads an array control record from file and the rows x columns values it
// introduces; values row by row, (row, column) at (row-1)*columns+column-1.
// Rows are read one after the other, each starting on a new line, as MODFLOW
// reads them. what names the array in messages. An integer array (IBOUND,
// the layer indicators, the reservoir numbers) takes an integer multiplier
// and integer values.
std::vector<float> Read_Array_Record(PackageFile& file, int rows, int columns, const ArraySources& sources,
                                     std::string_view what, NumberKind kind = NumberKind::Real);

// The file that name stands for: relative names are taken from folder, "\"
// separates folders as "/" does, and a name that does not exist as written is
// looked up without regard to case, component by component (files made on
// Windows name their files in any case). The path as written when nothing
// matches.
std::filesystem::path Find_Input_File(const std::filesystem::path& folder, std::string_view name);

}  // namespace aq
