#pragma once
// The rows of an Appearance grid: each names a model component by its
// caption, its colour and its visibility flag. The main program and the
// pathline program keep these settings in records of their own; the row
// tables say where, and loading and storing are the same for both.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace aq {

struct DisplayItem {
  std::int16_t Visible = 0;  // -1 shown, 0 hidden
  std::int32_t Color = 0;
  std::string Name;
};

template <class Colors, class Flags>
struct DisplayItemRow {
  const char* name;
  std::int32_t Colors::*colour;
  std::int16_t Flags::*flag;
};

// Any non-zero flag counts as shown (-1).
template <class Colors, class Flags, std::size_t N>
std::array<DisplayItem, N> Load_Display_Items(const std::array<DisplayItemRow<Colors, Flags>, N>& rows,
                                              const Colors& colours, const Flags& flags) {
  std::array<DisplayItem, N> items;
  for (std::size_t i = 0; i < N; ++i) {
    items[i].Visible = flags.*rows[i].flag != 0 ? -1 : 0;
    items[i].Color = colours.*rows[i].colour;
    items[i].Name = rows[i].name;
  }
  return items;
}

// Only an item marked -1 is stored as shown; every other mark hides it.
template <class Colors, class Flags, std::size_t N>
void Store_Display_Items(const std::array<DisplayItemRow<Colors, Flags>, N>& rows,
                         const std::array<DisplayItem, N>& items, Colors& colours, Flags& flags) {
  for (std::size_t i = 0; i < N; ++i) {
    flags.*rows[i].flag = items[i].Visible == -1 ? -1 : 0;
    colours.*rows[i].colour = items[i].Color;
  }
}

}  // namespace aq
