/*
 * Turns a palette index into a single colour number from a fixed table of red, green and blue
 * parts.
 */
#include "aquon32/core/standard_colours.h"

#include <array>

namespace aq {

namespace {

// (red, green, blue)
constexpr std::array<std::array<int, 3>, 16> kPalette{{{0, 0, 0},
                                                       {0, 0, 128},
                                                       {0, 128, 0},
                                                       {0, 128, 128},
                                                       {128, 0, 0},
                                                       {128, 0, 128},
                                                       {128, 128, 0},
                                                       {192, 192, 192},
                                                       {128, 128, 128},
                                                       {0, 0, 255},
                                                       {0, 255, 0},
                                                       {0, 255, 255},
                                                       {255, 0, 0},
                                                       {255, 0, 255},
                                                       {255, 255, 0},
                                                       {255, 255, 255}}};

}  // namespace

std::int32_t Standard_Colour(int k) {
  // The mask keeps the index inside the 16 entries for any k: 16 gives entry 0 and -1 gives entry
  // 15.
  const auto& c = kPalette[static_cast<std::size_t>(k & 15)];
  // Red sits in the lowest byte, the order Colour_Number_Colour takes apart again. Entry 3, (0,
  // 128, 128), gives 256 * 128 + 65536 * 128 = 8421376.
  return c[0] + 256 * c[1] + 65536 * c[2];
}

}  // namespace aq
