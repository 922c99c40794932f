#pragma once
// Starting programs and batch files without waiting for them.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Starts program with these arguments (never through a shell), detached, in
// folder (the current folder when empty). False, with the reason in *error,
// when it could not be started.
bool start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, std::string* error = nullptr);

// What an engine run must have left behind to count as a success. When the
// batch file has ended, the batch runner judges a named run by the programs
// it ran (each found, started and ended with exit status 0) and by what the
// check names, and says when the run failed. Names are relative to the
// run's folder and found without regard to letter case.
struct RunCheck {
  // The run as the user knows it ("MT3DMS"); without it the run is not
  // judged (a plain batch file).
  std::string run;
  // The run's listing: it must be there and not empty, and it is where
  // the user is sent to look when the run failed.
  std::string listing;
  // A text the listing holds only when the program came to its normal end.
  std::string normal_end;
  // Files the run must have written (not empty).
  std::vector<std::string> outputs;
  // MODFLOW ends with exit status 0 also after its own error messages; its
  // listing tells. Texts it holds when the program stopped on a fault of
  // its own ("FAILED TO CONVERGE", after which the budget is still printed).
  std::vector<std::string> stop_texts{};
  // The time step whose volumetric budget the listing must show: the last
  // of the last stress period, which MODFLOW always prints (0: none).
  struct TimeStep {
    int period = 0, step = 0;
  } last_budget{};
  // Files the run must have written when its listing says they were
  // written: the file, and the listing's text that says so.
  std::vector<std::pair<std::string, std::string>> listed_outputs{};
};

// Runs a batch file that the system wrote, with folder as the current
// folder, without waiting. The runner returns false (and says why) when it
// cannot run the file.
using BatchRunner = std::function<bool(const std::filesystem::path& batchFile,
                                       const std::filesystem::path& folder, std::string* error)>;
// A runner that also judges the run by check when it has ended.
using CheckedBatchRunner = std::function<bool(const std::filesystem::path& batchFile,
                                              const std::filesystem::path& folder, const RunCheck& check,
                                              std::string* error)>;
// Replaces the runner (one of either kind; a plain runner is not told the
// check); an empty function removes it.
void set_batch_runner(BatchRunner runner);
void set_checked_batch_runner(CheckedBatchRunner runner);
// False, with the reason in *error, when no runner is registered, the file is
// missing or the runner fails.
bool open_batch_file(const std::filesystem::path& batchFile, const std::filesystem::path& folder,
                     std::string* error = nullptr, const RunCheck& check = {});

// A batch file that is being run carries a mark (an advisory lock) for as
// long as its runner lives, so that a program can refuse to rewrite the
// files of a run that is still going.
class BatchRunMark {
 public:
  explicit BatchRunMark(const std::filesystem::path& batchFile);
  ~BatchRunMark();
  BatchRunMark(const BatchRunMark&) = delete;
  BatchRunMark& operator=(const BatchRunMark&) = delete;

 private:
  int fd_ = -1;
};
// True while some process holds the mark of batchFile; false for a missing file.
bool batch_file_running(const std::filesystem::path& batchFile);

// The name of path to write into batch and answer files. Paths are used as
// they are here, so it is the path itself; empty when nothing exists at path.
// With createIfMissing an empty file is created first; when that fails the
// result is empty and error is set.
std::filesystem::path short_path_name(const std::filesystem::path& path, bool createIfMissing,
                                      std::error_code& error);

}  // namespace platform
