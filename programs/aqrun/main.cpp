// aqrun: runs a model folder's batch file (MODFLOW.BAT, AQUBL.BAT, ...).
//   aqrun [--folder DIR] [--log FILE] BATCHFILE [ARGUMENTS...]
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "aqrun/batch_launch.h"
#include "aqrun/batch_runner.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void open_in_viewer(const fs::path& file) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  platform::BatchRunOptions search;
  auto opener = platform::Resolve_Batch_Program("xdg-open", search);
  if (((x && *x) || (w && *w)) && opener) {
    std::string prog = opener->string(), arg = file.string();
    char* argv[] = {prog.data(), arg.data(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid;
    posix_spawn(&pid, prog.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return;
  }
  std::cout << "See " << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  platform::BatchRunOptions options;
  options.folder = fs::current_path();
  fs::path log;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) options.folder = argv[++i];
    else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) log = argv[++i];
    else break;
  }
  if (i >= argc) {
    std::cerr << "usage: aqrun [--folder DIR] [--log FILE] BATCHFILE [ARGUMENTS...]\n";
    return 2;
  }
  fs::path batch = argv[i++];
  if (batch.is_relative()) batch = platform::Find_File_No_Case(options.folder / batch);
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);

  if (!log.empty()) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      std::cerr << "aqrun: cannot write " << log.string() << "\n";
      return 2;
    }
    options.out_fd = fd;
  }
  options.interactive = log.empty() && ::isatty(0);
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) options.program_folders.push_back(self.parent_path());
  for (const auto& folder : platform::Settings_Program_Folders()) options.program_folders.push_back(folder);
  options.open_text_viewer = open_in_viewer;
  return platform::Run_Batch_File(batch, options);
}
