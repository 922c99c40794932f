/*
 * Builds the DXF colour table and converts between its numbers and packed screen colours.
 * Init_DXF_Palette must run before the two lookups, because a fresh table holds only black. Packed
 * colours carry red in the lowest byte, then green, then blue.
 */
#include "aquon32/worksheet/dxf_palette.h"

#include <cmath>

namespace aq {

void Init_DXF_Palette(DxfPalette& palette) {
  palette = DxfPalette{};
  static const double basic[10][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  auto set = [&](int n, double r, double g, double b) {
    palette.entries[n] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
  };
  for (int n = 1; n <= 9; ++n) set(n, basic[n][0], basic[n][1], basic[n][2]);

  static const double intensity[5] = {1, 0.65, 0.5, 0.3, 0.15};
  for (int h = 0; h < 24; ++h) {
    // Four hues make up a sector: h = 5 gives sector 1 and f = 0.25, hence the colour (0.75, 1,
    // 0).
    const int sector = h / 4;
    const double f = (h % 4) / 4.0;
    double c[3] = {0, 0, 0};
    switch (sector) {
      case 0: c[0] = 1; c[1] = f; c[2] = 0; break;
      case 1: c[0] = 1 - f; c[1] = 1; c[2] = 0; break;
      case 2: c[0] = 0; c[1] = 1; c[2] = f; break;
      case 3: c[0] = 0; c[1] = 1 - f; c[2] = 1; break;
      case 4: c[0] = f; c[1] = 0; c[2] = 1; break;
      default: c[0] = 1; c[1] = 0; c[2] = 1 - f; break;
    }
    for (int s = 0; s < 10; ++s) {
      double v[3];
      for (int k = 0; k < 3; ++k) {
        // Odd shades are mixed with white before dimming. Number 13 (h = 0, s = 3) starts as red,
        // becomes (1, 0.5, 0.5) and ends as (0.65, 0.325, 0.325).
        v[k] = (s % 2 == 1) ? (c[k] + 1) / 2 : c[k];
        v[k] *= intensity[s / 2];
      }
      set(10 + 10 * h + s, v[0], v[1], v[2]);
    }
  }
  static const double grey[6] = {0.33, 0.464, 0.598, 0.732, 0.866, 1};
  for (int i = 0; i < 6; ++i) set(250 + i, grey[i], grey[i], grey[i]);
}

std::int16_t Nearest_DXF_Color(const DxfPalette& palette, std::int32_t colour) {
  // For 65535 this gives blue 0, green 255 and red 255.
  const std::int32_t blue = colour / 65536;
  const std::int32_t green = (colour - 65536 * blue) / 256;
  const std::int32_t red = colour - 65536 * blue - 256 * green;
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  std::int16_t best_index = 0;
  float best = 1e30f;
  for (int i = 1; i <= 255; ++i) {
    const DxfPaletteEntry& e = palette.entries[i];
    const float distance = static_cast<float>(std::fabs(e.R - r) + std::fabs(e.G - g) + std::fabs(e.B - b));
    // Accepting equal distances lets the later entry win: pure red fits 1 and 10 exactly, and 10
    // is returned.
    if (!(distance > best)) {
      best = distance;
      best_index = static_cast<std::int16_t>(i);
    }
  }
  return best_index;
}

std::optional<std::int32_t> DXF_Screen_Color(const DxfPalette& palette, int n, bool single_product) {
  if (n < 1 || n > 255) return std::nullopt;
  const DxfPaletteEntry& e = palette.entries[n];
  auto channel = [single_product](float fraction) {
    // The stored 0.3 lies slightly above 0.3, so in double the product stays above 76.5 and rounds
    // to 77; as a single it becomes exactly 76.5, which goes to the even 76.
    double product = single_product ? static_cast<double>(static_cast<float>(fraction * 255.0f))
                                    : static_cast<double>(fraction) * 255.0;
    return static_cast<std::int32_t>(std::nearbyint(product));  // default rounding: halves to even
  };
  return channel(e.R) + 256 * channel(e.G) + 65536 * channel(e.B);
}

}  // namespace aq
