#include "aquon32/core/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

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

void UndoableWrites::rollback() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
    file_.write_at(it->offset, it->bytes.get(), it->size);
  kept_.clear();
  if (original_size_ >= 0 && file_.size() > original_size_) file_.truncate(original_size_);
}

std::string Copy_Whole_File(const std::filesystem::path& from, const std::filesystem::path& to) {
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
