#pragma once
// The vector font in which both graphical programs write texts on their
// drawings, read from the data file "SCREEN.FON" beside the program.
//
// The file is text: decimal integers separated by commas, blanks or line
// ends; 95 glyph records of four numbers (character code 1..256, first stroke
// position 1..1048, stroke count, advance), then 1048 stroke codes. A code
// above 10000 draws to its point, any other code moves there; the point is
// packed in base 128 (see Decode_Stroke). 21 glyph units make one text height.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

constexpr int kGlyphCount = 95;
constexpr int kStrokeCodeCount = 1048;

struct StrokeFont {
  // Glyph tables 1..95, CharToGlyph 1..256, StrokeCodes 1..1048; index 0 unused.
  std::array<std::int16_t, kGlyphCount + 1> GlyphChar{};
  std::array<std::int16_t, kGlyphCount + 1> GlyphStart{};
  std::array<std::int16_t, kGlyphCount + 1> GlyphStrokeCount{};
  std::array<std::int16_t, kGlyphCount + 1> GlyphAdvance{};
  std::array<std::int16_t, 257> CharToGlyph{};
  std::array<std::int16_t, kStrokeCodeCount + 1> StrokeCodes{};
};

struct FontLoadResult {
  bool loaded = false;
  std::string problem;  // empty when loaded or when the file is simply missing
};

// Reads the font file. A missing file leaves the font empty and is not a
// problem; a damaged one (too short, not a number, a value outside 16 bits,
// a glyph naming a character outside 1..256 or strokes outside the table)
// leaves it empty as well and says why. Never throws.
FontLoadResult Load_Screen_Font(StrokeFont& font, const std::filesystem::path& path);

struct GlyphStroke {
  int h = 0;  // horizontal, growing in the direction of writing
  int v = 0;  // vertical above the base line
  bool draw = false;
};

// Unpacks one stroke code.
GlyphStroke Decode_Stroke(std::int16_t code);

struct TextTransform {
  float TextHeightFactor = 1;
  float TextAngleSin = 0, TextAngleCos = 1;
  float TextSlantSin = 0, TextSlantCos = 1;
  float TextSpacing = 1;
};

// Angle and slant in degrees; the angle is the writing direction, from the
// x axis toward the y axis.
void Set_Text_Transform(TextTransform& t, float height_factor, float angle_deg, float slant_deg, float spacing);

// The end of the last text stroke, in the coordinates drawn in; it carries
// over from one text to the next.
struct TextPen {
  float x = 0, y = 0;
};

struct StrokePoint {
  float x = 0, y = 0;  // in glyph units times height (the caller divides by 21)
  bool draw = false;
};

// The k-th stroke (from 1) of a glyph, transformed, with the pen offset
// (ax, ay) of the glyph within its text. A stroke beyond the table reads as
// code 0.
StrokePoint Get_Glyph_Stroke(const StrokeFont& font, const TextTransform& t, int k, int glyph, float ax, float ay,
                             float height);

// Walks every stroke point of an 8-bit text laid out from the origin, calling
// visit(StrokePoint) with points already divided by 21. Characters without a
// glyph (an empty font, code 0) are skipped.
template <class Visit>
void Walk_Text(const StrokeFont& font, const TextTransform& t, std::string_view text, float height, Visit&& visit) {
  float ax = 0, ay = 0;
  for (unsigned char c : text) {
    if (c == 0) continue;
    const int glyph = font.CharToGlyph[c];
    if (glyph < 1 || glyph > kGlyphCount) continue;
    const int count = font.GlyphStrokeCount[glyph];
    for (int k = 1; k <= count; ++k) {
      StrokePoint p = Get_Glyph_Stroke(font, t, k, glyph, ax, ay, height);
      p.x /= 21;
      p.y /= 21;
      visit(p);
    }
    const float advance = font.GlyphAdvance[glyph];
    ax = ax + t.TextSpacing * advance * t.TextAngleCos;
    ay = ay + t.TextAngleSin * advance * t.TextSpacing;
  }
}

// The rightmost reach of the text along x, in the units of height, counting
// the points of moves as well as of draws; 0 for an empty text.
float Text_Width(const StrokeFont& font, const TextTransform& t, std::string_view text, float height);

}  // namespace aq
