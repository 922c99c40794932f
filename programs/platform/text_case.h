#pragma once
// Names that the system compares without regard to case (INI sections and
// keys) are Windows-1252 bytes: letters fold to lower case, including the
// accented ones.
#include <string>
#include <string_view>

namespace platform {

char fold_case(char c);
std::string fold_case(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform
