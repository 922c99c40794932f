#include "platform/files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text_case.h"

namespace platform {
namespace fs = std::filesystem;

fs::path find_ignoring_case(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string best;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = std::move(entry);
  }
  return best.empty() ? exact : folder / best;
}

fs::path find_ignoring_case(const fs::path& path) {
  return find_ignoring_case(path.parent_path(), path.filename().string());
}

bool file_exists(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

ProgramFile program_file_state(const fs::path& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return ProgramFile::Missing;
  if (!fs::is_regular_file(path, ec)) return ProgramFile::NotExecutable;
  const std::string name = path.filename().string();
  const bool batch = name.size() > 4 && (equal_ignoring_case(name.substr(name.size() - 4), ".bat") ||
                                         equal_ignoring_case(name.substr(name.size() - 4), ".cmd"));
  return ::access(path.c_str(), batch ? R_OK : X_OK) == 0 ? ProgramFile::Runnable : ProgramFile::NotExecutable;
}

fs::path find_program(const std::string& name, const std::vector<fs::path>& firstFolders) {
  if (name.empty()) return {};
  auto runnable = [](const fs::path& p) { return program_file_state(p) == ProgramFile::Runnable; };
  for (const fs::path& folder : firstFolders)
    if (!folder.empty() && runnable(folder / name)) return folder / name;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && runnable(fs::path(folder) / name)) return fs::path(folder) / name;
  return {};
}

namespace {
FileWriteFault& write_fault() {
  static FileWriteFault fault;
  return fault;
}
}  // namespace

void set_file_write_fault(FileWriteFault fault) { write_fault() = std::move(fault); }

int file_write_fault(const fs::path& file) { return write_fault() ? write_fault()(file) : 0; }

}  // namespace platform
