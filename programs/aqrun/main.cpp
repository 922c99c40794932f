// aqrun: runs a model folder's batch file (MODFLOW.BAT, AQUBL.BAT, ...).
//   aqrun [--window] [--folder DIR] [--log FILE] [--run NAME] [--listing FILE]
//         [--normal-end TEXT] [--output FILE]... [--stop-text TEXT]...
//         [--last-budget PERIOD:STEP] [--listed-output FILE=TEXT]...
//         BATCHFILE [ARGUMENTS...]
// --window shows the run in the runner's own window; --log keeps the console
// output in FILE; otherwise it goes to this console. --run and the options
// after it say what the finished run must show (platform::RunCheck); the
// runner says when the run failed, and then its exit status is not 0.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "aqrun/batch_launch.h"
#include "aqrun/batch_runner.h"
#include "aqrun/run_verdict.h"
#include "aqrun/run_window.h"
#include "platform/program_start.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  platform::Init_Program();
  platform::BatchRunOptions options;
  options.folder = fs::current_path();
  fs::path log;
  bool window = false;
  platform::RunCheck check;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) options.folder = argv[++i];
    else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) log = argv[++i];
    else if (std::strcmp(argv[i], "--window") == 0) window = true;
    else if (!platform::Read_Run_Check_Argument(argc, argv, i, check)) break;
  }
  if (i >= argc) {
    std::cerr << "usage: aqrun [--window] [--folder DIR] [--log FILE] [--run NAME] [--listing FILE] "
                 "[--normal-end TEXT] [--output FILE]... [--stop-text TEXT]... [--last-budget PERIOD:STEP] "
                 "[--listed-output FILE=TEXT]... BATCHFILE [ARGUMENTS...]\n";
    return 2;
  }
  fs::path batch = argv[i++];
  if (batch.is_relative()) batch = platform::Find_File_No_Case(options.folder / batch);
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);

  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    options.program_folders.push_back(self.parent_path());
    // The model batch files of PEST and UCODE call the borehole utility as
    // MODBORE.EXE in the estimation program's folder; without one there,
    // ours beside the runner answers.
    options.stand_ins.emplace_back("MODBORE", self.parent_path() / "aqbore");
    // Programs started from a batch file (PEST) start the runner by name.
    ::setenv("PATH", platform::Search_Path_With(self.parent_path(), std::getenv("PATH")).c_str(), 1);
  }
  for (const auto& folder : platform::Settings_Program_Folders()) options.program_folders.push_back(folder);

  if (window) {
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    platform::BatchRunWindow run(batch, options, check);
    run.show();
    app.exec();
    return run.exit_status().value_or(1);
  }
  if (!log.empty()) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::cerr << "aqrun: cannot write " << log.string() << "\n";
      return 2;
    }
    options.out_fd = fd;
  }
  // Without a window a NOTEPAD step copies its file into the console output.
  options.interactive = log.empty() && ::isatty(0);
  return platform::Run_And_Judge(batch, options, check).status;
}
