#pragma once
#include <string>

namespace aq {

// The title of the main program's message boxes.
inline constexpr const char* kProgramTitle = "Aquiverse";

// The main window's caption: the product name alone, or with the open model's
// file name in upper case.
std::string Main_Window_Caption(const std::string& modelFileTitle);

}  // namespace aq
