/*
 * Converts the digitized points between their arrays and the text of a file. The text starts with
 * a count, and each point follows as Layer, X, Y, Z, the order the parser reads back. Writing
 * builds the full text before the file is replaced; reading fills the caller's struct.
 */
#include "aquon32/core/digitized_points.h"

#include <algorithm>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "platform/message_words.h"

namespace aq {

DigitizedPoints Digitized;

std::string Digitized_Points_Text(const DigitizedPoints& p) {
  const int count = std::clamp<int>(p.count, 0, DigitizedPoints::kMaxPoints);
  std::string s = signed_integer_text(count) + " " + kLineEnd;
  for (int i = 1; i <= count; ++i) {
    const std::string fields[] = {signed_integer_text(p.Layer[i]), signed_text(p.X[i]),
                                  signed_text(p.Y[i]), signed_text(p.Z[i])};
    s += print_zones(fields) + kLineEnd;
  }
  return s;
}

std::string Parse_Digitized_Points(std::string_view text, const std::filesystem::path& path,
                                   DigitizedPoints& p) {
  ListInput in(text);
  bool bad = false;
  std::int32_t announced = 0;
  p.count = 0;
  if (!in.next_into(announced, bad) || bad)
    return "The digitized points file " + path.string() + " does not begin with a number of points.";
  // A count outside 0..10000 is clamped, so i stays inside the arrays of 10001 elements: 12000
  // becomes 10000.
  const int count = std::clamp<std::int32_t>(announced, 0, DigitizedPoints::kMaxPoints);
  for (int i = 1; i <= count; ++i) {
    std::int16_t layer = 0;
    float x = 0, y = 0, z = 0;
    if (!(in.next_into(layer, bad) && in.next_into(x, bad) && in.next_into(y, bad) &&
          in.next_into(z, bad)) ||
        bad)
      return "The digitized points file " + path.string() + " holds only " +
             std::to_string(i - 1) + " of its " + platform::count_text(count, "point") +
             " in full; the points after them were not read.";
    // A point is stored only once its four values are read, and count grows last: if point 2 of 3
    // lacks its Z, count stays 1.
    p.Layer[i] = layer;
    p.X[i] = x;
    p.Y[i] = y;
    p.Z[i] = z;
    p.count = static_cast<std::int16_t>(i);
  }
  return {};
}

std::string Read_Digitized_Points(DigitizedPoints& p, const std::filesystem::path& path) {
  // Only count is reset; old array values stay, beyond the reach of loops over 1..count.
  return Read_Or_Reset(path, [&] { p.count = 0; },
                       [&](std::string_view text) { return Parse_Digitized_Points(text, path, p); });
}

std::string Write_Digitized_Points(const DigitizedPoints& p, const std::filesystem::path& path) {
  return Replace_File(path, Digitized_Points_Text(p));
}

}  // namespace aq
