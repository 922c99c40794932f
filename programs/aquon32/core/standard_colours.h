#pragma once
#include <cstdint>

#include <QColor>

namespace aq {

// Entry k (0..15) of the standard 16-colour palette as a colour number
// red + 256 * green + 65536 * blue: 0 black, 1 dark blue, 2 dark green,
// 3 dark cyan, 4 dark red, 5 dark magenta, 6 dark yellow, 7 light grey,
// 8 dark grey, 9 to 14 the bright colours, 15 white.
std::int32_t Standard_Colour(int k);

// A colour number as a Qt colour.
inline QColor Colour_Number_Colour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace aq
