#pragma once
// Starts the batch runner on a batch file without waiting for it: in its own
// window when there is a desktop, so the user sees what the engines print;
// otherwise in the background with its console output kept in a log beside
// the batch file. Finished runs are reaped.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace platform {

struct BatchLaunch {
  bool started = false;
  int pid = 0;          // the runner's process
  std::string message;  // why it could not start
};

// runner: the aqrun program; folder: the folder the batch file runs in;
// check: what the runner judges the finished run by.
BatchLaunch Launch_Batch_Runner(const std::filesystem::path& runner,
                                const std::filesystem::path& batchFile,
                                const std::filesystem::path& folder, const RunCheck& check = {});

// Registers aqrun of programFolder as the runner of platform::open_batch_file.
void Install_Batch_Runner(const std::filesystem::path& programFolder);

// The folders of the engine programs named in the user settings, searched
// for programs that a batch file names without a folder.
std::vector<std::filesystem::path> Settings_Program_Folders();

// The log kept beside a batch file run in the background: "X.BAT" -> "X.BAT.log".
std::filesystem::path Batch_Log_Path(const std::filesystem::path& batchFile);

}  // namespace platform
