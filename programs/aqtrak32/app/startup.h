#pragma once
// Start-up of the pathline program: the tables every part needs, the
// splash window, the main window and the model named on the command line.
#include <filesystem>
#include <memory>
#include <string>

namespace aqtrak::forms {
class aqtrak;
}

namespace aqtrak {

struct PathlineStartup {
  std::filesystem::path programFolder;  // where SCREEN.FON and the help file are
  int splashMilliseconds = 3000;
};

// Runs the start-up and returns the shown main window; the program then
// lives in its event loop. commandLine is the whole command-line text: the
// path of a model file, or empty.
std::unique_ptr<forms::aqtrak> Run_Pathline_Program(const std::string& commandLine, const PathlineStartup& options);

}  // namespace aqtrak
