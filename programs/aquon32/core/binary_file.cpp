#include "aquon32/core/binary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace aq {
namespace {

std::string errno_text(int err) { return std::generic_category().message(err); }

void swap_floats_if_big_endian(std::span<float> values) {
  if constexpr (std::endian::native == std::endian::big) {
    for (float& v : values) v = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(v)));
  } else {
    (void)values;
  }
}

BinaryFile::WriteFault& write_fault() {
  static BinaryFile::WriteFault fault;
  return fault;
}

}  // namespace

void BinaryFile::set_write_fault(WriteFault fault) { write_fault() = std::move(fault); }

BinaryFile::~BinaryFile() { close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(other.fd_), errno_(other.errno_), error_(std::move(other.error_)) {
  other.fd_ = -1;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    errno_ = other.errno_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
  }
  return *this;
}

bool BinaryFile::fail() {
  errno_ = errno;
  error_ = errno_text(errno_);
  return false;
}

bool BinaryFile::open_read(const std::filesystem::path& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0 || fail();
}

bool BinaryFile::open_update(const std::filesystem::path& path, bool create) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  return fd_ >= 0 || fail();
}

void BinaryFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t BinaryFile::size() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    fail();
    return -1;
  }
  return st.st_size;
}

std::int64_t BinaryFile::read_at(std::int64_t offset, void* data, std::size_t n) {
  auto* p = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + std::int64_t(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail();
      return -1;
    }
    if (r == 0) break;
    done += std::size_t(r);
  }
  return std::int64_t(done);
}

bool BinaryFile::write_at(std::int64_t offset, const void* data, std::size_t n) {
  if (write_fault()) {
    if (const int err = write_fault()(offset, n); err != 0) {
      errno = err;
      return fail();
    }
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + std::int64_t(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    done += std::size_t(r);
  }
  return true;
}

bool BinaryFile::truncate(std::int64_t size) {
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || fail();
}

bool BinaryFile::sync() { return ::fdatasync(fd_) == 0 || fail(); }

bool BinaryFile::lock(bool wait) { return ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0 || fail(); }

void BinaryFile::unlock() { ::flock(fd_, LOCK_UN); }

std::int64_t BinaryFile::read_floats_at(std::int64_t offset, std::span<float> values) {
  const std::int64_t got = read_at(offset, values.data(), values.size_bytes());
  if (got < 0) return -1;
  const std::int64_t whole = got / 4;
  swap_floats_if_big_endian(values.first(std::size_t(whole)));
  return whole;
}

bool BinaryFile::write_floats_at(std::int64_t offset, std::span<const float> values) {
  if constexpr (std::endian::native == std::endian::little) {
    return write_at(offset, values.data(), values.size_bytes());
  } else {
    std::vector<std::uint8_t> bytes(values.size_bytes());
    for (std::size_t i = 0; i < values.size(); ++i) put_f32(&bytes[4 * i], values[i]);
    return write_at(offset, bytes.data(), bytes.size());
  }
}

UndoableWrites::UndoableWrites(BinaryFile& file, std::filesystem::path journal)
    : file_(file), original_size_(file.size()), journal_path_(std::move(journal)) {}

UndoableWrites::~UndoableWrites() { end_journal(false); }

namespace {
// Old and new bytes are compared by blocks of this size; the old bytes are
// read by chunks of whole blocks, large ones: each read is a system call,
// and calls cost more than copying here.
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kChunk = 64 * kBlock;
}  // namespace

bool UndoableWrites::keep(std::int64_t offset, std::size_t n, const std::uint8_t* new_bytes) {
  first_changed_ = kept_.size();
  compared_ = 0;
  const std::int64_t end = std::min(offset + std::int64_t(n), original_size_);
  if (end <= offset) return true;
  const std::size_t n_old = std::size_t(end - offset);
  if (new_bytes == nullptr) {
    std::vector<std::uint8_t> old(n_old);
    const std::int64_t got = file_.read_at(offset, old.data(), n_old);
    if (got < 0 || !journal_changes(offset, old.data(), std::size_t(got), nullptr)) return false;
    old.resize(std::size_t(got));
    kept_.push_back({offset, std::move(old)});
    return true;
  }
  // Only the blocks the write changes are kept and written: storing a layer
  // with a few cells edited keeps and writes a few blocks, and the old bytes
  // pass through one chunk-sized buffer instead of a copy of the whole region.
  if (chunk_.empty()) chunk_.resize(kChunk);
  for (std::size_t at = 0; at < n_old;) {
    const std::size_t want = std::min(kChunk, n_old - at);
    const std::int64_t got = file_.read_at(offset + std::int64_t(at), chunk_.data(), want);
    if (got < 0) return false;
    for (std::size_t block = 0; block < std::size_t(got); block += kBlock) {
      const std::size_t len = std::min(std::size_t(got) - block, kBlock);
      const std::int64_t from = offset + std::int64_t(at + block);
      const std::uint8_t* old = chunk_.data() + block;
      if (std::memcmp(old, new_bytes + (from - offset), len) == 0) continue;
      // Changed blocks next to each other make one kept run.
      if (kept_.size() > first_changed_ && kept_.back().offset + std::int64_t(kept_.back().bytes.size()) == from)
        kept_.back().bytes.insert(kept_.back().bytes.end(), old, old + len);
      else
        kept_.push_back({from, std::vector<std::uint8_t>(old, old + len)});
    }
    at += std::size_t(got);
    compared_ = at;
    if (std::size_t(got) < want) break;  // the file ends here
  }
  for (std::size_t k = first_changed_; k < kept_.size(); ++k) {
    const Kept& run = kept_[k];
    if (!journal_changes(run.offset, run.bytes.data(), run.bytes.size(), new_bytes + (run.offset - offset)))
      return false;
  }
  return true;
}

bool UndoableWrites::journal_changes(std::int64_t offset, const std::uint8_t* old, std::size_t n,
                                     const std::uint8_t* new_bytes) {
  if (journal_path_.empty()) return true;
  if (new_bytes == nullptr) return journal(offset, old, n);
  // Only the runs of bytes the write changes: a byte it writes again as it
  // was cannot be left half written.
  constexpr std::size_t kJoin = 64;  // runs closer than this go as one
  std::size_t run_start = 0, run_end = 0;
  bool in_run = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (old[i] == new_bytes[i]) continue;
    if (in_run && i - run_end <= kJoin) {
      run_end = i + 1;
      continue;
    }
    if (in_run && !journal(offset + std::int64_t(run_start), old + run_start, run_end - run_start)) return false;
    run_start = i;
    run_end = i + 1;
    in_run = true;
  }
  return !in_run || journal(offset + std::int64_t(run_start), old + run_start, run_end - run_start);
}

bool UndoableWrites::write_changes(std::int64_t offset, const std::uint8_t* bytes, std::size_t n) {
  // The blocks that already hold what the write puts there are not written
  // again: storing a layer with a few cells edited writes a few blocks.
  for (std::size_t k = first_changed_; k < kept_.size(); ++k) {
    const Kept& run = kept_[k];
    if (!file_.write_at(run.offset, bytes + (run.offset - offset), run.bytes.size())) return false;
  }
  return compared_ >= n || file_.write_at(offset + std::int64_t(compared_), bytes + compared_, n - compared_);
}

namespace {

// The journal: a header (magic, the file's size before the writes), then one
// record per kept region (offset, size, the bytes). A record the end of the
// program cut short is shorter than its size says: the write it precedes
// had not begun.
constexpr char kJournalMagic[8] = {'A', 'Q', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kJournalHeaderBytes = 16;
constexpr std::size_t kRecordHeadBytes = 12;

void put_u64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get_u64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get_u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes += w;
    n -= std::size_t(w);
  }
  return true;
}

// A record head and its bytes, in one call where the system allows.
bool write_record(int fd, const std::uint8_t* head, const std::uint8_t* bytes, std::size_t n) {
  iovec parts[2] = {{const_cast<std::uint8_t*>(head), kRecordHeadBytes}, {const_cast<std::uint8_t*>(bytes), n}};
  const ssize_t w = ::writev(fd, parts, 2);
  if (w == ssize_t(kRecordHeadBytes + n)) return true;
  if (w < 0 && errno != EINTR) return false;
  const std::size_t done = w < 0 ? 0 : std::size_t(w);
  if (done < kRecordHeadBytes)
    return write_all(fd, head + done, kRecordHeadBytes - done) && write_all(fd, bytes, n);
  return write_all(fd, bytes + (done - kRecordHeadBytes), n - (done - kRecordHeadBytes));
}

}  // namespace

bool UndoableWrites::journal(std::int64_t offset, const std::uint8_t* bytes, std::size_t n) {
  if (journal_path_.empty()) return true;
  const auto failed = [this](const std::string& what) {
    journal_error_ = what + " (" + errno_text(errno) + ")";
    return false;
  };
  if (journal_fd_ < 0) {
    // The file stays locked while its journal exists: no other program takes
    // the journal of a write going on for one that a crash left.
    if (!file_.lock(true)) return failed("it could not be locked");
    journal_fd_ = ::open(journal_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (journal_fd_ < 0) {
      const int err = errno;
      file_.unlock();
      errno = err;
      if (err == EEXIST)
        return failed("the journal " + journal_path_.string() +
                      " of an earlier write that did not end is there; its content could not be put back");
      return failed("its journal " + journal_path_.string() + " could not be made");
    }
    std::uint8_t header[kJournalHeaderBytes];
    std::memcpy(header, kJournalMagic, 8);
    put_u64(header + 8, std::uint64_t(original_size_));
    if (!write_all(journal_fd_, header, sizeof header)) {
      const int err = errno;
      end_journal(true);
      errno = err;
      return failed("its journal " + journal_path_.string() + " could not be written");
    }
  }
  std::uint8_t head[kRecordHeadBytes];
  put_u64(head, std::uint64_t(offset));
  put_u32(head + 8, std::uint32_t(n));
  // Complete before the write it precedes begins. Not forced onto the disk:
  // that guards against the program's end, not the machine's, and a forced
  // write per layer would make large imports many times slower.
  if (!write_record(journal_fd_, head, bytes, n))
    return failed("its journal " + journal_path_.string() + " could not be written");
  return true;
}

void UndoableWrites::end_journal(bool remove) {
  if (journal_fd_ < 0) return;
  // Removed while the file is still locked: no other program finds the
  // journal of a completed write with the file unlocked.
  if (remove) ::unlink(journal_path_.c_str());
  ::close(journal_fd_);
  journal_fd_ = -1;
  file_.unlock();
}

bool UndoableWrites::commit() {
  if (journal_fd_ < 0) return true;
  // A journal that cannot be removed is emptied: an empty one puts nothing back.
  if (::unlink(journal_path_.c_str()) != 0 && ::ftruncate(journal_fd_, 0) != 0) {
    journal_error_ = "its journal " + journal_path_.string() + " could not be removed (" + errno_text(errno) + ")";
    return false;
  }
  end_journal(false);
  kept_.clear();
  return true;
}

bool UndoableWrites::write(std::int64_t offset, const void* data, std::size_t n, bool keep_old) {
  if (!keep_old) return file_.write_at(offset, data, n);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return keep(offset, n, bytes) && write_changes(offset, bytes, n);
}

bool UndoableWrites::write_floats(std::int64_t offset, std::span<const float> values, bool keep_old) {
  // The bytes in memory are those written where the system is little-endian.
  const auto* bytes = std::endian::native == std::endian::little
                          ? reinterpret_cast<const std::uint8_t*>(values.data())
                          : nullptr;
  if (!keep_old || bytes == nullptr) {
    if (keep_old && !keep(offset, values.size_bytes(), nullptr)) return false;
    return file_.write_floats_at(offset, values);
  }
  return keep(offset, values.size_bytes(), bytes) && write_changes(offset, bytes, values.size_bytes());
}

bool UndoableWrites::rollback() {
  bool undone = true;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
    undone = file_.write_at(it->offset, it->bytes.data(), it->bytes.size()) && undone;
  if (undone) kept_.clear();
  const std::int64_t size = file_.size();
  if (original_size_ >= 0 && (size < 0 || size > original_size_)) undone = file_.truncate(original_size_) && undone;
  // The journal stays when the undo failed: it still holds the old bytes.
  if (undone) end_journal(true);
  return undone;
}

std::string UndoableWrites::undo(const std::filesystem::path& path) {
  if (rollback()) return {};
  // The content from before the writes: what the file holds now up to its
  // old size, with the kept bytes put back where the writes covered them.
  const std::filesystem::path copy = Undo_Copy_Path(path);
  std::vector<std::uint8_t> image(std::size_t(std::max<std::int64_t>(original_size_, 0)), 0);
  bool kept = file_.read_at(0, image.data(), image.size()) >= 0;
  for (const Kept& k : kept_)
    std::copy(k.bytes.begin(), k.bytes.end(), image.begin() + k.offset);
  if (kept) {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    out.close();
    kept = static_cast<bool>(out);
  }
  std::string text = "Undoing the write failed too: the file may be damaged.";
  if (kept) return text + " Its content from before the write is kept in " + copy.string() + ".";
  return text + " Its content from before the write could not be kept either.";
}

std::filesystem::path Undo_Copy_Path(const std::filesystem::path& path) {
  std::filesystem::path copy = path;
  copy += ".undo";
  return copy;
}

std::filesystem::path Journal_Path(const std::filesystem::path& path) {
  std::filesystem::path journal = path;
  journal += ".jnl";
  return journal;
}

std::string Restore_Interrupted_Write(const std::filesystem::path& path) {
  const std::filesystem::path journal_path = Journal_Path(path);
  struct stat st {};
  if (::stat(journal_path.c_str(), &st) != 0) return {};
  const std::string file_text = "The file " + path.string() + " was being written when the program ended";
  BinaryFile file;
  if (!file.open_update(path, false)) {
    if (file.error_number() != ENOENT)
      return file_text + ", and its earlier content could not be put back (" + file.error() + ").";
    ::unlink(journal_path.c_str());
    return {};
  }
  // Locked: the writing program runs and may still complete its writes.
  if (!file.lock(false)) return {};
  const int fd = ::open(journal_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};  // the write completed meanwhile
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + r);
  }
  ::close(fd);
  if (bytes.empty()) {
    ::unlink(journal_path.c_str());
    return {};
  }
  if (bytes.size() < kJournalHeaderBytes || std::memcmp(bytes.data(), kJournalMagic, 8) != 0) {
    ::unlink(journal_path.c_str());
    return file_text + ", and the record of its earlier content is damaged: it may hold part of that write.";
  }
  const std::int64_t original_size = std::int64_t(get_u64(bytes.data() + 8));
  struct Region {
    std::int64_t offset;
    const std::uint8_t* bytes;
    std::size_t size;
  };
  std::vector<Region> regions;
  for (std::size_t at = kJournalHeaderBytes; bytes.size() - at >= kRecordHeadBytes;) {
    const std::uint64_t n = get_u32(bytes.data() + at + 8);
    if (n > bytes.size() - at - kRecordHeadBytes) break;
    const std::uint64_t offset = get_u64(bytes.data() + at);
    if (offset > std::uint64_t(original_size)) break;
    regions.push_back({std::int64_t(offset), bytes.data() + at + kRecordHeadBytes, std::size_t(n)});
    at += kRecordHeadBytes + std::size_t(n);
  }
  // Backwards: where writes covered a region twice, the first kept bytes
  // are the earlier content.
  bool restored = true;
  for (auto it = regions.rbegin(); it != regions.rend(); ++it)
    restored = file.write_at(it->offset, it->bytes, it->size) && restored;
  const std::int64_t size = file.size();
  if (restored && original_size >= 0 && size > original_size) restored = file.truncate(original_size);
  if (!restored || !file.sync())
    return file_text + ", and its earlier content could not be put back (" + file.error() + ").";
  ::unlink(journal_path.c_str());
  return file_text + "; its content from before that write has been put back.";
}

void Remove_Leftover_Temporaries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool ours = name.ends_with(".tmp~") || name.ends_with(".new~");
    if (!ours || !it->is_regular_file(ec)) continue;
    const auto written = it->last_write_time(ec);
    if (!ec && now - written > std::chrono::minutes(1)) leftovers.push_back(it->path());
  }
  for (const fs::path& p : leftovers) fs::remove(p, ec);
}

std::string Copy_Whole_File(const std::filesystem::path& from, const std::filesystem::path& to) {
  Remove_Leftover_Temporaries(to.parent_path());
  std::filesystem::path temp = to;
  temp += ".new~";
  // Copied by reads and writes of its own, so that a failure gives the
  // reason of the call that failed ("File too large" under a size limit).
  int err = 0;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0) err = errno;
  const int out = err != 0 ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  if (err == 0 && out < 0) err = errno;
  std::vector<char> buffer(err == 0 ? std::size_t(1) << 20 : 0);
  while (err == 0) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; err == 0 && done < got;) {
      const ssize_t n = ::write(out, buffer.data() + done, std::size_t(got - done));
      if (n < 0 && errno != EINTR) err = errno;
      if (n == 0) err = EIO;  // a write that takes nothing would never end
      if (n > 0) done += n;
    }
  }
  if (in >= 0) ::close(in);
  if (out >= 0 && ::close(out) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return errno_text(err);
  }
  return {};
}

}  // namespace aq
