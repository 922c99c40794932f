#pragma once
// Whole-file reads and replacements, and packed little-endian records, for
// the model's side files. Binary records are (de)serialised field by field
// with explicit widths, never as a C++ struct block.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace aq {

// Side files are named without regard to case (".TRN" and ".trn" are one
// file): both routines use the existing file of that name in any case.

// The whole content of a file; empty when it does not exist or cannot be read.
std::optional<std::string> Read_Whole_Text(const std::filesystem::path& path);

// The whole content of a side file; empty when it does not exist. A file
// that exists but cannot be read is empty too, and problem then says so in
// the program's words: such a file must not be taken for a missing one and
// replaced by defaults.
std::optional<std::string> Read_Side_File(const std::filesystem::path& path, std::string& problem);

// What follows a side file that could not be read, for the message.
inline constexpr std::string_view kUsingDefaults =
    " It was left as it is, and the program uses default values in its place.";

// A side file read by parse (which returns a message or empty), or the
// defaults set by reset when the file does not exist or cannot be read (the
// message then says so).
template <typename Reset, typename Parse>
std::string Read_Or_Reset(const std::filesystem::path& path, Reset reset, Parse parse) {
  std::string problem;
  const auto bytes = Read_Side_File(path, problem);
  if (!bytes) {
    reset();
    return problem.empty() ? problem : problem + std::string(kUsingDefaults);
  }
  return parse(std::string_view(*bytes));
}

// Replaces a file's content through a temporary file and a rename, so a
// failed write leaves the old file in place. Empty on success, otherwise the
// message that tells the user which file could not be written, and why.
std::string Replace_File(const std::filesystem::path& path, std::string_view bytes);

// The message of a side file that could not be written, with the reason in
// the words of the system call that failed when it is known.
std::string Write_Failed_Message(const std::filesystem::path& path);
std::string Write_Failed_Message(const std::filesystem::path& path, const std::string& reason);

// Appends packed little-endian fields to a byte string.
class ByteWriter {
 public:
  void i16(std::int16_t v);
  void i32(std::int32_t v);
  void u32(std::uint32_t v);
  void f32(float v);
  // An 8-bit text field: cut to width, blank-padded.
  void text(std::string_view s, std::size_t width);
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Reads packed little-endian fields from a byte string. Past the end every
// read gives 0 (texts: blanks) and ok() turns false.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes, std::size_t offset = 0)
      : bytes_(bytes), pos_(offset) {}
  std::int16_t i16();
  std::int32_t i32();
  std::uint32_t u32();
  float f32();
  std::string text(std::size_t width);
  void skip(std::size_t n) { pos_ += n; }
  std::size_t position() const { return pos_; }
  // True while every field read so far lay inside the bytes.
  bool ok() const { return ok_; }
  // True when n more bytes are there.
  bool has(std::size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }

 private:
  std::uint32_t raw(std::size_t width);
  std::string_view bytes_;
  std::size_t pos_;
  bool ok_ = true;
};

// Adapters that let one description of a record's fields serve both ways:
// `template <class IO, class R> void fields(IO& io, R& record)` calls io(x)
// for each number and io.text(s, width) for each text, in file order.
struct FieldWriter {
  ByteWriter out;
  void operator()(std::int16_t v) { out.i16(v); }
  void operator()(std::int32_t v) { out.i32(v); }
  void operator()(float v) { out.f32(v); }
  void text(const std::string& s, std::size_t width) { out.text(s, width); }
};

struct FieldReader {
  ByteReader in;
  void operator()(std::int16_t& v) { v = in.i16(); }
  void operator()(std::int32_t& v) { v = in.i32(); }
  void operator()(float& v) { v = in.f32(); }
  void text(std::string& s, std::size_t width) { s = in.text(width); }
};

// A fixed-length text field as the files hold it: cut to width, blank-padded.
std::string Fixed_Text(std::string_view s, std::size_t width);

// A text without the blanks at both ends.
std::string_view Trim_Blanks(std::string_view s);

}  // namespace aq
