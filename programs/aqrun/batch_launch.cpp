#include "aqrun/batch_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "aqrun/batch_runner.h"
#include "aqrun/run_verdict.h"
#include "platform/batch_names.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

extern char** environ;

namespace fs = std::filesystem;

namespace platform {
namespace {

// A desktop the runner's window can be seen on: not the offscreen
// platform of the tests, whose window nobody could close.
bool has_display() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string_view(platform) == "offscreen" || std::string_view(platform) == "minimal"))
    return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Starts args detached in folder (its console output into log when one is
// given) and reaps it when it ends, so a finished run leaves no defunct
// process behind. The process id, or 0 when it could not start.
pid_t spawn_detached(const std::vector<std::string>& args, const fs::path& folder, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, copy[0].c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return 0;
  Reap_When_Done(pid);
  return pid;
}

}  // namespace

fs::path Batch_Log_Path(const fs::path& batchFile) {
  fs::path log = batchFile;
  log += ".log";
  return log;
}

BatchLaunch Launch_Batch_Runner(const fs::path& runner, const fs::path& batchFile, const fs::path& folder,
                                const RunCheck& check) {
  BatchLaunch result;
  if (!fs::exists(runner)) {
    result.message = "The batch runner " + runner.string() + " is missing.";
    return result;
  }
  fs::path batch = batchFile.is_absolute() ? batchFile : folder / batchFile;
  // With a desktop the run shows in the runner's own window; without one
  // its console output is kept in a log beside the batch file.
  const bool window = has_display();
  std::vector<std::string> args{runner.string()};
  if (window) args.push_back("--window");
  args.insert(args.end(), {"--folder", folder.string()});
  for (std::string& a : Run_Check_Arguments(check)) args.push_back(std::move(a));
  args.push_back(batch.string());
  result.pid = spawn_detached(args, folder, window ? fs::path() : Batch_Log_Path(batch));
  result.started = result.pid != 0;
  if (!result.started) result.message = "The batch file " + batch.string() + " cannot be started.";
  return result;
}

void Install_Batch_Runner(const fs::path& programFolder) {
  fs::path runner = programFolder / kBatchRunner;
  set_checked_batch_runner([runner](const fs::path& batchFile, const fs::path& folder, const RunCheck& check,
                                    std::string* error) {
    BatchLaunch launch = Launch_Batch_Runner(runner, batchFile, folder, check);
    if (!launch.started && error) *error = launch.message;
    return launch.started;
  });
}

std::vector<fs::path> Settings_Program_Folders() {
  static const char* const kKeys[] = {"PEST",           "AQTRAK",         "MT3D",        "MT3DMS",
                                      "MOC3D",          "InverseCode",    "AQUON_MODFLOW1",
                                      "AQUON_MODFLOW2", "MODF_MT3DMS",    "KIWA",        "MODFLOW96",
                                      "AQUON4X",        "USER_MODFLOW"};
  SettingsStore store("AQ5.1");
  std::vector<fs::path> folders;
  for (const char* key : kKeys) {
    std::string path = store.get("PATH", key, "");
    if (path.empty()) continue;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
