/*
 * Shapes names and commands for batch file lines, and words the refusal when a name holds a
 * character that such a line cannot carry.
 */
#include "platform/batch_names.h"

namespace platform {

std::string batch_name(const std::string& name) {
  if (name.find(' ') == std::string::npos) return name;
  return "\"" + name + "\"";
}

std::string batch_run_command(const std::string& batchFile) { return std::string(kBatchRunner) + " " + batchFile; }

std::string batch_name_problem(const std::string& name, BatchPlace place, const std::string& batchFile) {
  std::string what;
  for (const char c : name) {
    // Bytes from 0x80 up, such as accented letters, pass: in a signed char they would be negative
    // and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') what = "a line break";
    else if (c == '\t') what = "a tab";
    else if (u < 0x20 || u == 0x7F) what = "a control character";
    else if (c == '%' || (place == BatchPlace::Command && (c == '"' || c == '<' || c == '>')))
      what = std::string("the character ") + c;
    // The first bad character decides the message: "50%" followed by a tab is refused for '%'.
    if (!what.empty()) break;
  }
  if (what.empty()) return {};
  // Names are shown on one line: their control characters as '?'.
  auto shown = [](std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
  };
  return "The batch file " + shown(batchFile) + " cannot be written: the name \"" + shown(name) + "\" contains " + what +
         ", which would break its line. Rename the folder or file (or choose another program), then try "
         "again. Nothing was started.";
}

}  // namespace platform
