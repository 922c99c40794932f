#pragma once
// Start-up of the main program: the process-wide tables, the splash window,
// the main window and the model named on the command line.
#include <filesystem>
#include <memory>
#include <string>

namespace aq {

class aquon;

struct StartupOptions {
  std::filesystem::path programFolder;  // where the help file and SCREEN.FON are
  int splashMilliseconds = 3000;
};

// Runs the start-up steps and returns the shown main window; the program
// then lives in its event loop. commandLine is the whole command-line text.
std::unique_ptr<aquon> Main(const std::string& commandLine, const StartupOptions& options);

// Waits the given time without processing window messages, measured on a
// steady clock (so a wait across midnight ends on time).
void Wait_Without_Messages(int milliseconds);

}  // namespace aq
