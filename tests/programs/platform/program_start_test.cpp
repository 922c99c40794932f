// Every program of the system meets a file-size limit as a write error, not
// as a signal that ends it without a word.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Started {
  pid_t pid = -1;
  int input = -1;  // the write end of the program's standard input
};

// Starts a program of the build with the signals at their defaults (this
// test process may ignore some), in folder, with a pipe on its standard
// input that stays open, so an engine waits for its answers.
Started start(const std::vector<std::string>& command, const fs::path& folder,
              const fs::path& outputFile) {
  Started started;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return started;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "HOME=" + folder.string(),
                                          "XDG_CONFIG_HOME=" + folder.string(),
                                          "XDG_RUNTIME_DIR=" + folder.string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string program = std::string(AQ_BIN_DIR) + "/" + command[0];
  if (posix_spawn(&started.pid, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0) started.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipeEnds[0]);
  started.input = pipeEnds[1];
  return started;
}

// The set of signals a running process ignores, from its status in /proc;
// empty when it has ended.
std::string ignored_signals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return line.substr(7);
  return {};
}

bool ignores(const std::string& mask, int signal) {
  const unsigned long long bits = std::stoull(mask, nullptr, 16);
  return (bits >> (signal - 1)) & 1ULL;
}

TEST(ProgramStart, EveryProgramIgnoresTheSignalOfAFileSizeLimit) {
  TempFolder dir;
  std::ofstream(dir / "WAIT.BAT") << "@cat\r\n";
  const std::vector<std::vector<std::string>> programs = {
      {"aq5"},    {"aqtrak"},  {"AQFLD"},   {"AQFGN"},    {"aqrun", "WAIT.BAT"},
      {"aqbore"}, {"aqubud"}, {"aquonmc"}, {"idwint"},  {"kriging"},  {"surfint"},
      {"tinterp"}};
  for (const auto& command : programs) {
    const Started p = start(command, dir.path(), dir / "output.txt");
    ASSERT_GT(p.pid, 0) << command[0];
    // The program sets it first thing; a window may take a moment to come up.
    bool ignored = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::string mask; !ignored && std::chrono::steady_clock::now() < until;) {
      mask = ignored_signals(p.pid);
      ignored = !mask.empty() && ignores(mask, SIGXFSZ);
      if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ignored) << command[0];
    ::kill(p.pid, SIGKILL);
    ::close(p.input);
    int status = 0;
    ::waitpid(p.pid, &status, 0);
  }
}

// The files of a folder and their bytes.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// Runs make_demo_model into folder with every file it writes limited to
// limit bytes; its wait status, its output in *output.
int make_demo_model_limited(const fs::path& folder, rlim_t limit, std::string* output) {
  const fs::path out = folder.parent_path() / "output.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limited{};
    ::getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const std::string program = std::string(AQ_BIN_DIR) + "/make_demo_model";
    ::execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  *output = text.str();
  return status;
}

// A save that meets a file-size limit fails with its message, keeps the old
// file and leaves no temporary file behind: the demo model written again
// over itself (it removes its own model files first, the engine files stay)
// under limits that stop it at different files. Every file there afterwards
// is whole, as the first run wrote it.
TEST(ProgramStart, SavesUnderAFileSizeLimitFailWithAMessageAndKeepTheOldFiles) {
  TempFolder dir;
  const fs::path model = dir / "model";
  fs::create_directories(model);
  std::string output;
  const int written = make_demo_model_limited(model, RLIM_INFINITY, &output);
  ASSERT_TRUE(WIFEXITED(written) && WEXITSTATUS(written) == 0) << output;
  const auto whole = folder_files(model);
  for (const rlim_t limit : {200, 3000, 5000, 20000}) {
    const int status = make_demo_model_limited(model, limit, &output);
    EXPECT_FALSE(WIFSIGNALED(status)) << limit << " bytes: signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << limit << " bytes";
    EXPECT_NE(output.find("writ"), std::string::npos) << limit << " bytes: " << output;
    const auto now = folder_files(model);
    for (const auto& [name, bytes] : now) {
      const auto before = whole.find(name);
      EXPECT_TRUE(before != whole.end() && before->second == bytes) << name << " after a limit of " << limit << " bytes";
    }
  }
}

}  // namespace
