#pragma once
// A model in a temporary folder for the file tests, with helpers to look at
// and damage the bytes of a file.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_file.h"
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

// Runs action in a child process that ends at once when it begins write
// number at (from 1) into a binary file; true when the child ended there.
template <class Action>
bool ended_at_binary_write(int at, Action action) {
  const pid_t child = ::fork();
  if (child == 0) {
    int n = 0;
    BinaryFile::set_write_fault([&](std::int64_t, std::size_t) {
      if (++n == at) ::_exit(0);
      return 0;
    });
    action();
    ::_exit(1);
  }
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace aq::test
