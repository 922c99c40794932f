#pragma once
// Random access to the model's binary files (data type files, zone files):
// 64-bit offsets, little-endian fields, and writes that can be undone so a
// failed write leaves a file as it was.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace aq {

// Little-endian fields, packed, with explicit widths.
inline std::int16_t get_i16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline void put_i16(std::uint8_t* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}
inline float get_f32(const std::uint8_t* p) {
  const std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                          (std::uint32_t(p[3]) << 24);
  return std::bit_cast<float>(u);
}
inline void put_f32(std::uint8_t* p, float v) {
  const auto u = std::bit_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}

// One open file. Every call reports failure through its result; the text of
// the last failure is in error().
class BinaryFile {
 public:
  // Tests make chosen writes fail: the hook sees each write (offset and
  // size) and returns the errno to fail it with, or 0. None in the programs.
  using WriteFault = std::function<int(std::int64_t offset, std::size_t n)>;
  static void set_write_fault(WriteFault fault);

  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool open_read(const std::filesystem::path& path);
  // Read and write; the file is created empty when missing and create is set.
  bool open_update(const std::filesystem::path& path, bool create);
  bool is_open() const { return fd_ >= 0; }
  void close();

  // Size in bytes, -1 on failure.
  std::int64_t size();
  // Reads up to n bytes at offset; returns the count read (short at the end
  // of the file), -1 on failure.
  std::int64_t read_at(std::int64_t offset, void* data, std::size_t n);
  bool write_at(std::int64_t offset, const void* data, std::size_t n);
  bool truncate(std::int64_t size);
  // Puts what was written on disk.
  bool sync();
  // An advisory lock of the whole file against other programs (and other
  // opens of it); without wait false at once when another holds it.
  bool lock(bool wait);
  void unlock();

  // Floats stored little-endian. read_floats_at returns the count of whole
  // floats read, -1 on failure.
  std::int64_t read_floats_at(std::int64_t offset, std::span<float> values);
  bool write_floats_at(std::int64_t offset, std::span<const float> values);

  const std::string& error() const { return error_; }
  // The errno of the last failure (ENOENT: no such file).
  int error_number() const { return errno_; }

 private:
  bool fail();
  int fd_ = -1;
  int errno_ = 0;
  std::string error_;
};

// Writes into an open file that can be taken back: the bytes a write covers
// below the file's original size are kept first, and rollback() puts them
// back and cuts the file to its original size.
//
// With a journal (Journal_Path of the file) the kept bytes that a write
// changes also go to that file before the write, so that a program ended in
// the middle of the writes leaves what Restore_Interrupted_Write needs to
// put the file back as it was. While the journal exists the file is locked.
// commit() ends the writes that completed and removes the journal; without
// commit() or a successful rollback() the journal stays, as after a crash.
class UndoableWrites {
 public:
  explicit UndoableWrites(BinaryFile& file, std::filesystem::path journal = {});
  ~UndoableWrites();
  UndoableWrites(const UndoableWrites&) = delete;
  UndoableWrites& operator=(const UndoableWrites&) = delete;
  bool ok() const { return original_size_ >= 0; }
  // Why the last write failed: the journal's failure, or the file's.
  std::string error() const { return journal_error_.empty() ? file_.error() : journal_error_; }
  // The writes are complete: the journal is removed. False when that
  // failed; rollback() or undo() can still take the writes back.
  bool commit();
  // keep_old = false for regions that nothing in the file refers to yet.
  bool write(std::int64_t offset, const void* data, std::size_t n, bool keep_old = true);
  bool write_floats(std::int64_t offset, std::span<const float> values, bool keep_old = true);
  // Takes every write back; false when a write of the undo itself failed,
  // so the file may be part old, part new. Read the file's error() before:
  // this may replace it.
  bool rollback();
  // rollback(), and when it fails keeps the file's content from before the
  // writes beside it in Undo_Copy_Path(path). Empty when the undo worked;
  // otherwise the sentences for the user: the file may be damaged, and where
  // its earlier content is.
  std::string undo(const std::filesystem::path& path);

 private:
  // new_bytes: what the write puts there, when known.
  bool keep(std::int64_t offset, std::size_t n, const std::uint8_t* new_bytes);
  bool journal_changes(std::int64_t offset, const std::uint8_t* old, std::size_t n, const std::uint8_t* new_bytes);
  // Writes the blocks keep() found changed and the bytes beyond the old ones.
  bool write_changes(std::int64_t offset, const std::uint8_t* bytes, std::size_t n);
  bool journal(std::int64_t offset, const std::uint8_t* bytes, std::size_t n);
  void end_journal(bool remove);
  BinaryFile& file_;
  std::int64_t original_size_;
  std::filesystem::path journal_path_;
  int journal_fd_ = -1;
  std::string journal_error_;
  // The bytes a write covered, as they were before it.
  struct Kept {
    std::int64_t offset;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Kept> kept_;
  // Of the last keep(): where its kept runs start in kept_ (with the new
  // bytes known, one run per stretch of changed blocks), and how many of its
  // bytes it compared with the old ones.
  std::size_t first_changed_ = 0;
  std::size_t compared_ = 0;
  std::vector<std::uint8_t> chunk_;
};

// Where undo() keeps a file's earlier content when its undo failed:
// "NAME.xy" -> "NAME.xy.undo".
std::filesystem::path Undo_Copy_Path(const std::filesystem::path& path);

// The journal of writes in place into a file: "NAME.xy" -> "NAME.xy.jnl".
std::filesystem::path Journal_Path(const std::filesystem::path& path);

// After a program ended during writes in place into path: puts back the
// bytes its journal kept, cuts the file to its size from before, and removes
// the journal. Nothing happens while the file is locked: the writing program
// still runs.
// Empty when there was nothing to put back; otherwise the sentence for the
// user (put back, or could not be and why).
std::string Restore_Interrupted_Write(const std::filesystem::path& path);

// The temporary files of our own writes ("*.tmp~", "*.new~") that a write
// killed at the wrong moment left in folder, older than a minute (so a
// write going on now keeps its own), are removed. Every write that goes
// through a temporary file calls it first.
void Remove_Leftover_Temporaries(const std::filesystem::path& folder);

// Copies a file through a temporary file and a rename, so a failure leaves
// the old target (or none) in place. Empty on success, otherwise the reason.
std::string Copy_Whole_File(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace aq
