/*
 * Builds the main window's caption and defines the shared program-folder settings.
 */
#include "aquon32/core/program_identity.h"

#include <algorithm>
#include <cctype>

namespace aq {

ProgramFileSettings ProgramFiles;

std::string Main_Window_Caption(const std::string& modelFileTitle) {
  if (modelFileTitle.empty()) return kProgramTitle;
  std::string upper = modelFileTitle;
  // std::toupper is undefined for negative values other than EOF, so each byte goes through
  // unsigned char.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return std::string(kProgramTitle) + " - [" + upper + "]";
}

}  // namespace aq
