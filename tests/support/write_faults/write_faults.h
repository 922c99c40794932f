#pragma once
// Writes that fail the way a full disk or an ended program makes them fail:
// a real file-size limit on this process, and a program killed at a write
// through the platform layer's write fault.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

#include "platform/files.h"

namespace aqtest {

// Runs action with every file this process writes limited to limit bytes, so
// that a write past it fails as on a full disk; gives what action gives.
template <class Action>
auto with_file_size_limit(std::uint64_t limit, Action action) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &limited);
  auto result = action();
  setrlimit(RLIMIT_FSIZE, &old);
  return result;
}

// Runs action in a child process that ends at once when a whole-file write
// of file begins; true when the child ended there.
template <class Action>
bool killed_at_the_write_of(const std::filesystem::path& file, Action action) {
  const pid_t child = ::fork();
  if (child == 0) {
    platform::set_file_write_fault([file](const std::filesystem::path& written) {
      if (std::filesystem::weakly_canonical(written) == std::filesystem::weakly_canonical(file)) ::_exit(0);
      return 0;
    });
    action();
    ::_exit(1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace aqtest
