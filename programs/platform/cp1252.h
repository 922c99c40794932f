#pragma once
// Model and engine files are 8-bit text in Windows-1252; Qt strings are used
// only at the window boundary.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString from_cp1252(std::string_view bytes);
// Characters with no Windows-1252 byte become '?'.
std::string to_cp1252(const QString& text);

}  // namespace platform
