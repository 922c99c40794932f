#include "aquon32/core/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <fstream>
#include <system_error>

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

UndoableWrites::UndoableWrites(BinaryFile& file) : file_(file), original_size_(file.size()) {}

bool UndoableWrites::keep(std::int64_t offset, std::size_t n) {
  const std::int64_t end = std::min(offset + std::int64_t(n), original_size_);
  if (end <= offset) return true;
  // Not zeroed first: every byte kept is read from the file.
  const std::size_t n_old = std::size_t(end - offset);
  auto old = std::make_unique_for_overwrite<std::uint8_t[]>(n_old);
  const std::int64_t got = file_.read_at(offset, old.get(), n_old);
  if (got < 0) return false;
  kept_.push_back({offset, std::move(old), std::size_t(got)});
  return true;
}

bool UndoableWrites::write(std::int64_t offset, const void* data, std::size_t n, bool keep_old) {
  if (keep_old && !keep(offset, n)) return false;
  return file_.write_at(offset, data, n);
}

bool UndoableWrites::write_floats(std::int64_t offset, std::span<const float> values, bool keep_old) {
  if (keep_old && !keep(offset, values.size_bytes())) return false;
  return file_.write_floats_at(offset, values);
}

bool UndoableWrites::rollback() {
  bool undone = true;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
    undone = file_.write_at(it->offset, it->bytes.get(), it->size) && undone;
  if (undone) kept_.clear();
  const std::int64_t size = file_.size();
  if (original_size_ >= 0 && (size < 0 || size > original_size_)) undone = file_.truncate(original_size_) && undone;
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
    std::copy(k.bytes.get(), k.bytes.get() + k.size, image.begin() + k.offset);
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
  std::error_code ec;
  std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(temp, to, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return ec.message();
  }
  return {};
}

}  // namespace aq
