#pragma once
// The DXF colour numbers 1..255 and their RGB colours, built once at start-up
// and shared by the plot-file writers and the DXF map overlays.
#include <array>
#include <cstdint>
#include <optional>

namespace aq {

struct DxfPaletteEntry {
  float R = 0, G = 0, B = 0;  // fractions 0..1 (1 is full intensity)
};

struct DxfPalette {
  // entry(n) for n = 1..255; index 0 is unused.
  std::array<DxfPaletteEntry, 256> entries{};
  const DxfPaletteEntry& entry(int n) const { return entries[n]; }
};

// Fills every entry: 1..9 the basic colours (8 and 9 white), 10..249 the
// colour wheel of 24 hues by 5 intensities, full and half-way to white,
// 250..255 six greys.
void Init_DXF_Palette(DxfPalette& palette);

// The colour number nearest to an RGB colour (red + 256 green + 65536 blue)
// by the sum of the channel differences; ties go to the higher number, so the
// answer is always 10..255.
std::int16_t Nearest_DXF_Color(const DxfPalette& palette, std::int32_t colour);

// The screen colour of entry n (none outside 1..255), each channel fraction x 255 rounded to the
// nearest integer with halves to even. The product is taken in double
// precision from the stored single (0.3 gives 77); the pathline program
// stores the product as a single first (0.3 gives 76), hence the switch.
std::optional<std::int32_t> DXF_Screen_Color(const DxfPalette& palette, int n, bool single_product = false);

}  // namespace aq
