/*
 * Bridges case-blind file names and a Linux file system, and replaces regular files so that
 * readers see the old or the new content, not a mixture. Lookups scan the folder's entries and
 * compare names without case; an unreadable folder ends the scan through the error code instead of
 * an exception. Writes go through a temporary file named after the target and the process, and
 * that naming is what lets a later write of the same target recognise and clear leftovers.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text_case.h"

namespace platform {
namespace fs = std::filesystem;

fs::path find_ignoring_case(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as
  // found.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string best;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Folder order is unspecified; taking the smallest keeps the answer stable: with "Mt3d.bat"
    // and "MT3D.BAT" present, "mt3d.bat" finds "MT3D.BAT" when it has no exact match.
    if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = std::move(entry);
  }
  return best.empty() ? exact : folder / best;
}

fs::path standard_input_file() {
  struct stat st {};
  if (fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return "/proc/self/fd/0";
}

fs::path find_ignoring_case(const fs::path& path) {
  return find_ignoring_case(path.parent_path(), path.filename().string());
}

std::vector<fs::path> other_spellings(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::error_code own;
    if (entry == name || !equal_ignoring_case(entry, name) || !it->is_regular_file(own)) continue;
    const fs::path other = folder / entry;
    // If path does not exist the comparison fails and gives false, so the other spelling is still
    // reported.
    if (!fs::equivalent(other, path, own)) found.push_back(other);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void remove_ignoring_case(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<std::string> folded;
  for (const std::string& name : names) folded.push_back(fold_case(name));
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = fold_case(it->path().filename().string());
    if (std::find(folded.begin(), folded.end(), entry) != folded.end()) found.push_back(it->path());
  }
  // Removal waits until the scan is over, because changing a folder while iterating leaves it open
  // which entries are seen. A folder with contents is not removed.
  for (const fs::path& p : found) fs::remove(p, ec);
}

bool file_exists(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // Opening a folder for reading can succeed on Linux, so it is ruled out first.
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
  // Empty PATH entries are skipped, not taken as the current folder as a shell would.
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

namespace {

std::string temporary_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp"; }

// The temporary files of target that a process ended during its write left
// behind (".NAME.tmpPID_N" with PID no longer running) are removed; those of
// a process still running, this one included, stay: it may be writing.
void remove_leftover_temporaries(const fs::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code ec;
  const fs::path folder = target.parent_path();
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view tail = std::string_view(name).substr(prefix.size());
    const std::size_t underscore = tail.find('_');
    if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == tail.size()) continue;
    const auto digits = [](std::string_view t) {
      return t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // For "MODELOUT.DAT" the name ".MODELOUT.DAT.tmp4321_2" leaves the tail "4321_2". At most nine
    // digits before the underscore keep the number within pid_t; names of another shape stay.
    if (!digits(tail.substr(0, underscore)) || !digits(tail.substr(underscore + 1)) || underscore > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(tail.substr(0, underscore))));
    // Signal 0 sends nothing and only tests the process. EPERM means it runs under another user,
    // so only ESRCH proves it gone.
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) leftovers.push_back(it->path());
  }
  for (const fs::path& p : leftovers) fs::remove(p, ec);
}

// Writes all of bytes to fd; 0 or the errno of the failure.
int write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes; the loop goes on from done.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

int write_whole_file(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(file, ec)) {
    // The link is resolved first, since rename would replace the link itself.
    target = fs::weakly_canonical(file, ec);
    if (ec) return ec.value();
  }
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  // rename needs write permission on the folder, not on the file, so without this test a read-only
  // file would be replaced.
  if (existed && (old.st_mode & S_IWUSR) == 0) return EACCES;  // read-only stays unwritten
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or a pipe: a file put in its place would replace it.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = file_write_fault(target);
    if (err == 0) err = write_all(fd, bytes);
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
  }

  remove_leftover_temporaries(target);
  static std::atomic<unsigned> serial{0};
  fs::path temp = target;
  // The temporary stands in the target's folder because rename works only within one file system;
  // the serial keeps writes of one process apart.
  temp.replace_filename(temporary_prefix(target) + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // The mode given to open is cut by the umask, so the old file's permissions are set explicitly.
  int err = existed && ::fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
  if (err == 0) err = file_write_fault(target);
  if (err == 0) err = write_all(fd, bytes);
  // close can report a write error that came late; an earlier error takes precedence.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

}  // namespace platform
