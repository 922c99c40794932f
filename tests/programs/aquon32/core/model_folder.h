#pragma once
// A model in a temporary folder for the file tests, with helpers to look at
// and damage the bytes of a file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_file.h"
#include "platform/files.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"
#include "support/write_faults/write_faults.h"

namespace aq::test {

class ModelFolder {
 public:
  const std::filesystem::path& dir() const { return dir_.path(); }
  // The model base of a model "Model1.aq5" in the folder.
  std::filesystem::path base() const { return dir_ / "Model1"; }
  // The file routines' view of that model with a grid of the given size.
  FileContext context(int ncol, int nrow, int nlay) const {
    FileContext ctx;
    ctx.model_base = base();
    ctx.NCOL = ncol;
    ctx.NROW = nrow;
    ctx.NLAY = nlay;
    return ctx;
  }

 private:
  aq_test::TempDir dir_;
};

// A scripted Ui installed for the test's lifetime; texts() are the messages
// shown.
class ShownMessages {
 public:
  ShownMessages() { platform::set_ui(&ui_); }
  ~ShownMessages() { platform::set_ui(nullptr); }
  ShownMessages(const ShownMessages&) = delete;
  ShownMessages& operator=(const ShownMessages&) = delete;
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.logged(platform::UiRecord::Kind::Message)) out.push_back(r.title);
    return out;
  }
  void clear() { ui_.clear_log(); }

 private:
  platform::ScriptedUi ui_;
};

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every file under a folder by its path inside it: the bytes of a file, the
// target of a link.
inline std::map<std::string, std::vector<std::uint8_t>> folder_files(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      const std::string target = "-> " + std::filesystem::read_symlink(entry.path()).string();
      files[name] = std::vector<std::uint8_t>(target.begin(), target.end());
    } else if (entry.is_regular_file()) {
      files[name] = read_bytes(entry.path());
    }
  }
  return files;
}

inline std::int16_t i16_at(const std::vector<std::uint8_t>& b, std::size_t offset) {
  return static_cast<std::int16_t>(b.at(offset) | (b.at(offset + 1) << 8));
}

inline void set_i16(std::vector<std::uint8_t>& b, std::size_t offset, std::int16_t v) {
  b.at(offset) = static_cast<std::uint8_t>(v & 0xFF);
  b.at(offset + 1) = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}

inline float f32_at(const std::vector<std::uint8_t>& b, std::size_t offset) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | b.at(offset + std::size_t(i));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline void set_f32(std::vector<std::uint8_t>& b, std::size_t offset, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) b.at(offset + std::size_t(i)) = static_cast<std::uint8_t>(u >> (8 * i));
}

using aqtest::with_file_size_limit;

// Every write through the tests' two seams, the binary files' writes and
// the whole-file writes, goes to on_write, which gives the errno to fail it
// with (0: none).
inline void on_every_write(const std::function<int()>& on_write) {
  BinaryFile::set_write_fault([on_write](std::int64_t, std::size_t) { return on_write(); });
  platform::set_file_write_fault([on_write](const std::filesystem::path&) { return on_write(); });
}

inline void clear_write_faults() {
  BinaryFile::set_write_fault({});
  platform::set_file_write_fault({});
}

// The writes a child process counts: binary file writes only, or the writes
// through both seams.
enum class Seams { Binary, Every };

// Runs action in a child process that ends at once when it begins write
// number at (from 1); true when the child ended there.
template <class Action>
bool ended_at_write(int at, Seams seams, Action action) {
  const pid_t child = ::fork();
  if (child == 0) {
    int n = 0;
    const auto end_at = [&n, at] {
      if (++n == at) ::_exit(0);
      return 0;
    };
    if (seams == Seams::Every) on_every_write(end_at);
    else BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return end_at(); });
    action();
    ::_exit(1);
  }
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class Action>
bool ended_at_binary_write(int at, Action action) {
  return ended_at_write(at, Seams::Binary, action);
}

// Runs what in a child process without the rights of root (as the user
// nobody), so that a folder without write permission cannot be written as
// for any user, also when the tests run as root; gives what's text. Without
// root it runs here.
inline std::string run_unprivileged(const std::function<std::string()>& what) {
  if (::geteuid() != 0) return what();
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string text = "could not drop the rights of root";
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) text = what();
    const ssize_t written = ::write(ends[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

// Makes a folder and every file in it read-only, or writable again.
inline void set_folder_writable(const std::filesystem::path& folder, bool writable) {
  namespace fs = std::filesystem;
  const auto read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto into = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const auto& entry : fs::directory_iterator(folder))
    if (!entry.is_symlink()) fs::permissions(entry.path(), writable ? fs::perms::owner_all | read : read);
  fs::permissions(folder, writable ? fs::perms::owner_all | read | into : read | into);
}

}  // namespace aq::test
