#pragma once
#include <string>

namespace aq {

// The title of the main program's message boxes.
inline constexpr const char* kProgramTitle = "Aquiverse";

// The main window's caption: the product name alone, or with the open model's
// file name in upper case.
std::string Main_Window_Caption(const std::string& modelFileTitle);

}  // namespace aq

#include <filesystem>

namespace aq {

// Files of the program folder that every part of the program uses.
struct ProgramFileSettings {
  std::filesystem::path HelpFilePath;  // the help file of every context-help call
};
extern ProgramFileSettings ProgramFiles;

}  // namespace aq
