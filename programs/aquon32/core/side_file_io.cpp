/*
 * Reads and replaces whole files, and packs numbers and fixed-width texts into little-endian bytes
 * and back. Names are first matched to an existing file in any case, so reads and writes meet on
 * the same file. Replacement goes through a temporary file next to the target. The reader keeps a
 * position and a failure flag, so a caller can read a whole record and check once at the end.
 */
#include "aquon32/core/side_file_io.h"

#include <bit>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "aquon32/core/binary_file.h"
#include "platform/files.h"

namespace aq {

std::optional<std::string> Read_Whole_Text(const std::filesystem::path& name) {
  const std::filesystem::path path = platform::find_ignoring_case(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return s;
}

// An empty result has two meanings, told apart by problem: empty text for a missing file, a
// message for one that could not be read. Callers must check it before falling back to defaults.
std::optional<std::string> Read_Side_File(const std::filesystem::path& name, std::string& problem) {
  problem.clear();
  const std::filesystem::path path = platform::find_ignoring_case(name);
  BinaryFile file;
  std::string bytes;
  // Stays -1 when the file cannot be opened, which skips the read and leads to the error branches.
  std::int64_t size = -1;
  if (file.open_read(path)) size = file.size();
  if (size >= 0) {
    bytes.resize(std::size_t(size));
    const std::int64_t got = file.read_at(0, bytes.data(), bytes.size());
    if (got == size) return bytes;
  }
  if (file.error_number() == ENOENT) return std::nullopt;
  // A short read without a system error means the size no longer matched the content.
  const std::string reason = file.error().empty() ? "it changed while it was read" : file.error();
  problem = "The file " + path.string() + " could not be read (" + reason + ").";
  return std::nullopt;
}

std::string Write_Failed_Message(const std::filesystem::path& path) {
  return "The file " + path.string() + " could not be written.";
}

std::string Write_Failed_Message(const std::filesystem::path& path, const std::string& reason) {
  if (reason.empty()) return Write_Failed_Message(path);
  return "The file " + path.string() + " could not be written (" + reason + ").";
}

std::string Replace_File(const std::filesystem::path& name, std::string_view bytes) {
  const std::filesystem::path path = platform::find_ignoring_case(name);
  Remove_Leftover_Temporaries(path.parent_path());
  // In the target's own folder, so the rename stays within one file system.
  std::filesystem::path temp = path;
  temp += ".tmp~";
  {
    // Through BinaryFile, so that the tests' write faults reach it too.
    BinaryFile out;
    // The chain stops at the first step that fails, so the steps after it do not run on a bad
    // file. The truncation drops content left in a temporary file of that name.
    const bool written = out.open_update(temp, true) && out.truncate(0) &&
                         out.write_at(0, bytes.data(), bytes.size());
    const std::string reason = out.error();
    // Closed before the remove or rename, since Windows can refuse both for an open file.
    out.close();
    if (!written) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return Write_Failed_Message(path, reason);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    const std::string reason = ec.message();
    std::filesystem::remove(temp, ec);
    return Write_Failed_Message(path, reason);
  }
  return {};
}

void ByteWriter::i16(std::int16_t v) {
  // Made unsigned before the shift, so negative values give plain bytes: -2 is 0xFFFE and is
  // stored as FE FF.
  const auto u = static_cast<std::uint16_t>(v);
  bytes_.push_back(static_cast<char>(u & 0xFF));
  bytes_.push_back(static_cast<char>(u >> 8));
}

void ByteWriter::u32(std::uint32_t u) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((u >> shift) & 0xFF));
}

void ByteWriter::i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
void ByteWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void ByteWriter::text(std::string_view s, std::size_t width) { bytes_ += Fixed_Text(s, width); }

// A failed read still moves the position on, beyond the end, so later reads fail too instead of
// picking up stray bytes. With 5 bytes and the position at 4, a 4-byte read gives 0 and moves to
// 8.
std::uint32_t ByteReader::raw(std::size_t width) {
  if (!has(width)) {
    ok_ = false;
    pos_ += width;
    return 0;
  }
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < width; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
  pos_ += width;
  return u;
}

// Goes through the unsigned type to get the sign back: FE FF is read as 65534 and becomes -2.
std::int16_t ByteReader::i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw(2))); }
std::int32_t ByteReader::i32() { return static_cast<std::int32_t>(raw(4)); }
std::uint32_t ByteReader::u32() { return raw(4); }
float ByteReader::f32() { return std::bit_cast<float>(raw(4)); }

// The padding blanks are kept; a caller that wants the bare text can use Trim_Blanks.
std::string ByteReader::text(std::size_t width) {
  if (!has(width)) {
    ok_ = false;
    pos_ += width;
    return std::string(width, ' ');
  }
  std::string s(bytes_.substr(pos_, width));
  pos_ += width;
  return s;
}

std::string Fixed_Text(std::string_view s, std::size_t width) {
  std::string t(s.substr(0, std::min(s.size(), width)));
  t.resize(width, ' ');
  return t;
}

// Only the blank character is cut, not tabs or line ends. The result points into the caller's
// text, which must outlive it.
std::string_view Trim_Blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace aq
