/*
 * Loads a stroke font from a text file of numbers and turns its stroke codes into placed pen
 * moves. Get_Glyph_Stroke fetches one code of a glyph, Decode_Stroke splits it into an offset and
 * a pen state, and the values stored by Set_Text_Transform scale, slant and turn the offset.
 * Text_Width measures a text from the same points.
 */
#include "aquon32/worksheet/stroke_font.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace aq {

// The font is emptied first and assigned only after all checks, so a failed load never leaves it
// half filled. A path that is no regular file returns without a problem text.
FontLoadResult Load_Screen_Font(StrokeFont& font, const std::filesystem::path& path) {
  font = StrokeFont{};
  FontLoadResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return result;

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.problem = "The font file " + path.string() + " cannot be read.";
    return result;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  // Four numbers for each glyph come first, then the stroke codes; anything after them is not
  // read.
  const std::size_t needed = 4 * kGlyphCount + kStrokeCodeCount;
  std::vector<std::int16_t> numbers;
  numbers.reserve(needed);
  std::size_t i = 0;
  auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (numbers.size() < needed) {
    while (i < text.size() && separator(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    const char* first = text.data() + i;
    const char* last = text.data() + end;
    // from_chars does not accept a leading plus sign.
    if (*first == '+') ++first;
    int value = 0;
    auto [ptr, err] = std::from_chars(first, last, value);
    if (err != std::errc() || ptr != last || value < -32768 || value > 32767) {
      result.problem = "The font file " + path.string() + " holds \"" + text.substr(i, end - i) +
                       "\" where a 16-bit number belongs.";
      return result;
    }
    numbers.push_back(static_cast<std::int16_t>(value));
    i = end;
  }
  if (numbers.size() < needed) {
    result.problem = "The font file " + path.string() + " ends early.";
    return result;
  }

  StrokeFont loaded;
  for (int g = 1; g <= kGlyphCount; ++g) {
    const std::int16_t* record = &numbers[4 * (g - 1)];
    const int code = record[0], start = record[1], count = record[2];
    // Start 10 with count 3 uses codes 10 to 12, which must lie in the table. With count 0 the
    // start is not checked. The code range also keeps the index into CharToGlyph valid below.
    if (code < 1 || code > 256 || count < 0 || (count > 0 && (start < 1 || start + count - 1 > kStrokeCodeCount))) {
      result.problem = "The font file " + path.string() + " has a damaged record for glyph " + std::to_string(g) + ".";
      return result;
    }
    loaded.GlyphChar[g] = record[0];
    loaded.GlyphStart[g] = record[1];
    loaded.GlyphStrokeCount[g] = record[2];
    loaded.GlyphAdvance[g] = record[3];
  }
  for (int k = 1; k <= kStrokeCodeCount; ++k) loaded.StrokeCodes[k] = numbers[4 * kGlyphCount + k - 1];
  // Characters without a glyph of their own fall back to glyph 32. If two glyphs name the same
  // character, the later one wins.
  loaded.CharToGlyph.fill(32);
  loaded.CharToGlyph[0] = 0;
  for (int g = 1; g <= kGlyphCount; ++g) loaded.CharToGlyph[loaded.GlyphChar[g]] = static_cast<std::int16_t>(g);

  font = loaded;
  result.loaded = true;
  return result;
}

// Code 1290 is a move: n = 1306, hi = 10, lo = 26, so h = 10 and v = 10. Code 16394 draws: n = 26,
// so h = 0 and v = 10. A hi of 70 folds to -6.
GlyphStroke Decode_Stroke(std::int16_t code) {
  GlyphStroke s;
  int hi, lo;
  if (code > 10000) {
    s.draw = true;
    const int n = code - 10000 + 32 - 50 * 128;
    // Plain division cuts toward zero; rounding down keeps lo within 0 to 127, as n = -1 gives hi
    // = -1 and lo = 127.
    hi = n >= 0 ? n / 128 : -((-n + 127) / 128);  // rounded down
    lo = n - 128 * hi;
  } else {
    const int n = code + 16;
    hi = n / 128;  // cut toward zero
    lo = n - 128 * hi;
  }
  if (hi > 64) hi = 64 - hi;
  if (lo > 64) lo = 96 - lo;
  s.h = hi;
  s.v = lo - 16;
  return s;
}

void Set_Text_Transform(TextTransform& t, float height_factor, float angle_deg, float slant_deg, float spacing) {
  const float deg_to_rad = static_cast<float>(3.14159265358979323846 / 180.0);
  const float angle = angle_deg * deg_to_rad, slant = slant_deg * deg_to_rad;
  t.TextHeightFactor = height_factor;
  t.TextAngleSin = std::sin(angle);
  t.TextAngleCos = std::cos(angle);
  t.TextSlantSin = std::sin(slant);
  t.TextSlantCos = std::cos(slant);
  t.TextSpacing = spacing;
}

// k counts from 1 within the glyph. An unknown glyph or an index outside the table uses code 0,
// which decodes to offset 0, 0.
StrokePoint Get_Glyph_Stroke(const StrokeFont& font, const TextTransform& t, int k, int glyph, float ax, float ay,
                             float height) {
  std::int16_t code = 0;
  if (glyph >= 1 && glyph <= kGlyphCount) {
    const int index = font.GlyphStart[glyph] + k - 1;
    if (index >= 1 && index <= kStrokeCodeCount) code = font.StrokeCodes[index];
  }
  const GlyphStroke s = Decode_Stroke(code);
  const float tv = static_cast<float>(s.v) * t.TextHeightFactor * t.TextSlantCos;
  const float u = static_cast<float>(s.h) + tv * t.TextSlantSin;
  StrokePoint p;
  // The anchor is added before the scaling, so ax and ay are in font units.
  p.x = (u * t.TextAngleCos - tv * t.TextAngleSin + ax) * height;
  p.y = (tv * t.TextAngleCos + u * t.TextAngleSin + ay) * height;
  p.draw = s.draw;
  return p;
}

// The width is the largest x reached, pen-up moves included, and never below 0.
float Text_Width(const StrokeFont& font, const TextTransform& t, std::string_view text, float height) {
  float width = 0;
  Walk_Text(font, t, text, height, [&](const StrokePoint& p) {
    if (p.x > width) width = p.x;
  });
  return width;
}

}  // namespace aq
