/*
 * Starts programs detached from this process and passes batch files to a runner kept in one
 * process-wide slot. Plain and checked runners share that slot, so installing either replaces the
 * other, and open_batch_file fails until one is there. BatchRunMark and batch_file_running work
 * together through a file lock on the batch file itself, so a run is also seen from another
 * process.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <fstream>

#include "platform/files.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

CheckedBatchRunner& batch_runner() {
  static CheckedBatchRunner runner;
  return runner;
}

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

QString native(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }

}  // namespace

bool start_program(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& folder, std::string* error) {
  QProcess process;
  process.setProgram(native(program));
  QStringList args;
  for (const std::string& a : arguments) args << QFile::decodeName(QByteArray::fromStdString(a));
  process.setArguments(args);
  if (!folder.empty()) {
    // With the error_code overload, a folder that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      set_error(error, "The folder " + folder.string() + " does not exist.");
      return false;
    }
    process.setWorkingDirectory(native(folder));
  }
  process.setStandardInputFile(QProcess::nullDevice());
  // Success means only that the program was started; its exit status is not seen here.
  if (!process.startDetached()) {
    set_error(error, "Could not start " + program.string() + ": " +
                         process.errorString().toStdString());
    return false;
  }
  return true;
}

void set_batch_runner(BatchRunner runner) {
  // An empty runner must not be wrapped: the lambda would fill the slot, and open_batch_file would
  // call it instead of reporting that none is installed.
  if (!runner) {
    batch_runner() = nullptr;
    return;
  }
  batch_runner() = [runner = std::move(runner)](const fs::path& batchFile, const fs::path& folder, const RunCheck&,
                                                std::string* error) { return runner(batchFile, folder, error); };
}

void set_checked_batch_runner(CheckedBatchRunner runner) { batch_runner() = std::move(runner); }

bool open_batch_file(const fs::path& batchFile, const fs::path& folder, std::string* error, const RunCheck& check) {
  if (!file_exists(batchFile)) {
    set_error(error, "The file " + batchFile.string() + " does not exist.");
    return false;
  }
  if (!batch_runner()) {
    set_error(error, "No batch runner is installed to run " + batchFile.string() + ".");
    return false;
  }
  return batch_runner()(batchFile, folder, check, error);
}

BatchRunMark::BatchRunMark(const fs::path& batchFile) {
  // Close-on-exec: the programs the batch file starts must not keep the mark.
  fd_ = ::open(batchFile.c_str(), O_RDONLY | O_CLOEXEC);
  // Shared, so several marks can lie on one file at once.
  if (fd_ >= 0) ::flock(fd_, LOCK_SH);
}

BatchRunMark::~BatchRunMark() {
  if (fd_ >= 0) ::close(fd_);
}

bool batch_file_running(const fs::path& batchFile) {
  const int fd = ::open(batchFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One shared mark is enough to make the exclusive request fail at once. A lock gained here goes
  // again with the close.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

fs::path short_path_name(const fs::path& path, bool createIfMissing, std::error_code& error) {
  error.clear();
  if (path.empty()) return {};
  std::error_code ec;
  if (createIfMissing && !fs::exists(path, ec)) {
    // Append mode keeps the content of a file that appeared since the test above.
    std::ofstream create(path, std::ios::binary | std::ios::app);
    if (!create) {
      error = std::make_error_code(std::errc::io_error);
      return {};
    }
  }
  return fs::exists(path, ec) ? path : fs::path();
}

}  // namespace platform
