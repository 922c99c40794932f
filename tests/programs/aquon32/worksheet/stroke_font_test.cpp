/*
 * Exercises the stroke font from the packed codes up to drawn text. Small fonts are composed as
 * text, written to a temporary file and loaded through Load_Screen_Font, so the tests know each
 * stroke and can work out the lines by hand. Font provides the file, and TextDrawing adds a loaded
 * font and a canvas that records the lines. The shipped font is loaded once as well, to check its
 * character table and the height of its capitals.
 */
#include <gtest/gtest.h>

#include "drawing_rig.h"

namespace aq::test {
namespace {

// Packs a glyph point; a move left of the origin keeps its column above 64.
std::int16_t move(int h, int v) { return static_cast<std::int16_t>(128 * (h < 0 ? 64 - h : h) + v); }
// A negative h needs no folding here as it does in move: codes above 10000 are draws and are
// measured from 16384, so draw(-4, 0) = 15872 unpacks to -4 again.
std::int16_t draw(int h, int v) { return static_cast<std::int16_t>(16384 + 128 * h + v); }

struct TestGlyph {
  int index;  // glyph number 1..95
  int code;   // character
  int advance;
  std::vector<std::int16_t> strokes;
};

// Writes a font file: the given glyphs, every other glyph empty and naming
// character 1.
std::string font_text(const std::vector<TestGlyph>& glyphs) {
  // A record holds the character, the first stroke counted from 1, the number of strokes and the
  // advance. The strokes of all glyphs follow one another in a single table.
  std::vector<std::string> records(kGlyphCount, "1,1,0,0");
  std::vector<std::int16_t> codes;
  for (const TestGlyph& g : glyphs) {
    records[g.index - 1] = std::to_string(g.code) + "," + std::to_string(codes.size() + 1) + "," +
                          std::to_string(g.strokes.size()) + "," + std::to_string(g.advance);
    codes.insert(codes.end(), g.strokes.begin(), g.strokes.end());
  }
  // The table is filled up with zeros to its full length, because a file that ends early is
  // refused.
  codes.resize(kStrokeCodeCount, 0);
  std::string text;
  for (const auto& r : records) text += r + "\r\n";
  for (std::size_t i = 0; i < codes.size(); ++i) text += std::to_string(codes[i]) + (i % 10 == 9 ? "\r\n" : ", ");
  return text;
}

class Font : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::filesystem::path write(const std::string& text) {
    const auto p = std::filesystem::path(dir.path().toStdString()) / "SCREEN.FON";
    // Binary mode keeps the line ends exactly as composed. Each call replaces the file before it,
    // so one test can load several fonts in turn.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

// 10000 is the last move and 10001 the first draw. As a move, 10000 = 128 x 78 + 16, and 78 is
// above 64, so h = 64 - 78 = -14. As a draw, 10001 - 16384 = 128 x -50 + 17.
TEST(StrokeCode, UnpacksMovesAndDraws) {
  struct Case {
    std::int16_t code;
    int h, v;
    bool draw;
  } const cases[] = {
      {0, 0, 0, false},      {16, 0, 16, false},     {10000, -14, 16, false},
      {10001, -50, 17, true}, {16368, 0, -16, true}, {16384, 0, 0, true},
      {16405, 0, 21, true},  {move(20, -7), 20, -7, false}, {move(-10, 5), -10, 5, false}, {draw(64, 48), 64, 48, true},
  };
  for (const auto& c : cases) {
    const GlyphStroke s = Decode_Stroke(c.code);
    EXPECT_EQ(s.h, c.h) << c.code;
    EXPECT_EQ(s.v, c.v) << c.code;
    EXPECT_EQ(s.draw, c.draw) << c.code;
  }
}

TEST_F(Font, ShippedFontHasEveryPrintableCharacterWithCapitalsTwentyOneUnitsHigh) {
  StrokeFont font;
  const FontLoadResult r = Load_Screen_Font(font, std::filesystem::path(AQ_BIN_DIR) / "SCREEN.FON");
  ASSERT_TRUE(r.loaded) << r.problem;
  for (int c = 32; c <= 126; ++c) EXPECT_EQ(font.CharToGlyph[c], c - 31) << c;
  EXPECT_EQ(font.CharToGlyph[200], 32);  // unknown characters are drawn as glyph 32
  int low = 100, high = -100;
  const int e = font.CharToGlyph['E'];
  for (int k = 1; k <= font.GlyphStrokeCount[e]; ++k) {
    // GlyphStart counts from 1 and so does k, hence the - 1: the first stroke sits at GlyphStart
    // itself.
    const GlyphStroke s = Decode_Stroke(font.StrokeCodes[font.GlyphStart[e] + k - 1]);
    low = std::min(low, s.v);
    high = std::max(high, s.v);
  }
  EXPECT_EQ(low, 0);    // on the base line
  EXPECT_EQ(high, 21);  // one text height above it
  TextTransform t;
  EXPECT_GT(Text_Width(font, t, "Hello", 21), Text_Width(font, t, "Hell", 21));
}

TEST_F(Font, DamagedOrMissingFileLeavesTheFontEmptyAndSaysWhyWhenDamaged) {
  const std::string good = font_text({{34, 'A', 10, {move(0, 0), draw(0, 21)}}});
  // The undamaged text has to load first; otherwise the cases below could be refused for a reason
  // other than their damage.
  ASSERT_TRUE([&] { StrokeFont f; return Load_Screen_Font(f, write(good)).loaded; }());
  // 16405 is the code of draw(0, 21), and its replacement 40000 exceeds the 16-bit limit of 32767.
  // The last case swaps the first record for one with 20 strokes from 1040 on, which would run to
  // 1059.
  struct Case {
    const char* name;
    std::string text;
  } const cases[] = {
      {"ends early", good.substr(0, good.size() / 2)},
      {"not a number", "x" + good},
      {"beyond 16 bits", std::string(good).replace(good.find("16405"), 5, "40000")},
      {"character 0", font_text({{34, 0, 10, {move(0, 0)}}})},
      {"character 300", font_text({{34, 300, 10, {move(0, 0)}}})},
      {"strokes past the table", "65,1040,20,10\r\n" + good.substr(good.find('\n') + 1)},
  };
  for (const auto& c : cases) {
    StrokeFont font;
    const FontLoadResult r = Load_Screen_Font(font, write(c.text));
    EXPECT_FALSE(r.loaded) << c.name;
    EXPECT_FALSE(r.problem.empty()) << c.name;
    EXPECT_EQ(font.CharToGlyph['A'], 0) << c.name;
    EXPECT_EQ(Text_Width(font, TextTransform{}, "A", 21), 0.0f) << c.name;
  }
  StrokeFont font;
  const FontLoadResult missing = Load_Screen_Font(font, std::filesystem::path(dir.path().toStdString()) / "none.fon");
  EXPECT_FALSE(missing.loaded);
  // A missing file is told apart from a damaged one by the empty problem text; loaded is false for
  // both.
  EXPECT_TRUE(missing.problem.empty());
  Rig rig({0, 100}, {0, 100});
  RecordingCanvas canvas;
  WorksheetDrawing d = rig.on(canvas);
  Draw_Text(d, "AB", 10, 10, 21, false, 0, false, true);
  EXPECT_TRUE(canvas.lines.empty());
}

class TextDrawing : public Font {
 protected:
  void SetUp() override {
    // 'A' a vertical bar; 'B' a bar along the base line; glyph 32 ('?') a
    // short tick; 'C' starts with a draw; 'M' moves far right but draws
    // only near its origin; 'L' lies left of its origin.
    const auto text = font_text({
        {34, 'A', 10, {move(0, 0), draw(0, 21)}},
        {35, 'B', 10, {move(0, 0), draw(5, 0)}},
        {32, '?', 4, {move(1, 0), draw(1, 2)}},
        {36, 'C', 10, {draw(3, 3)}},
        {46, 'M', 10, {move(12, 0), move(0, 0), draw(4, 0)}},
        {45, 'L', 0, {move(-10, 0), draw(-4, 0)}},
    });
    ASSERT_TRUE(Load_Screen_Font(rig.font, write(text)).loaded);
  }
  Rig rig{{0, 1000}, {0, 1000}};
  RecordingCanvas canvas;
};

void expect_line(const RecordingCanvas::Line& l, float x1, float y1, float x2, float y2) {
  EXPECT_NEAR(l.x1, x1, 1e-4);
  EXPECT_NEAR(l.y1, y1, 1e-4);
  EXPECT_NEAR(l.x2, x2, 1e-4);
  EXPECT_NEAR(l.y2, y2, 1e-4);
}

// Height 42 doubles the glyph units: 'A' rises 21 x 2 = 42, 'B' starts at 100 + 10 x 2 = 120, and
// the third glyph at 140 with its tick one unit, so 2, further right.
TEST_F(TextDrawing, GlyphPointsLandAtOriginPlusAdvanceTimesHeightOverTwentyOne) {
  WorksheetDrawing d = rig.on(canvas);
  Draw_Text(d, "AB\xC8", 100, 200, 42, false, 255, false, true);
  ASSERT_EQ(canvas.lines.size(), 3u);
  expect_line(canvas.lines[0], 100, 200, 100, 242);
  expect_line(canvas.lines[1], 120, 200, 130, 200);
  expect_line(canvas.lines[2], 142, 200, 142, 204);  // character 200 drawn as glyph 32
  EXPECT_EQ(canvas.lines[0].colour, 255);

  // Turned by 90 degrees the text runs along y.
  canvas.lines.clear();
  Set_Text_Transform(rig.text, 1, 90, 0, 1);
  Draw_Text(d, "AB", 100, 200, 21, false, 0, false, true);
  ASSERT_EQ(canvas.lines.size(), 2u);
  expect_line(canvas.lines[0], 100, 200, 79, 200);
  expect_line(canvas.lines[1], 100, 210, 100, 215);
}

// The pen position outlives a call: 'A' ends at (100,221), and 'C' has no move of its own, so its
// line starts there and not at its origin (500,500).
TEST_F(TextDrawing, AGlyphStartingWithADrawContinuesFromWhereTheLastTextEnded) {
  WorksheetDrawing d = rig.on(canvas);
  Draw_Text(d, "A", 100, 200, 21, false, 0, false, true);
  Draw_Text(d, "C", 500, 500, 21, false, 0, false, true);
  ASSERT_EQ(canvas.lines.size(), 2u);
  expect_line(canvas.lines[1], 100, 221, 503, 503);
}

TEST_F(TextDrawing, StrokesAreClippedButTheNextStrokeStartsFromTheTrueEnd) {
  rig.view.DrawWindow = {0, 0, 1000, 210};
  WorksheetDrawing d = rig.on(canvas);
  Draw_Text(d, "AC", 100, 200, 21, false, 0, false, true);
  ASSERT_EQ(canvas.lines.size(), 2u);
  expect_line(canvas.lines[0], 100, 200, 100, 210);  // cut at the window's edge
  // 'C' draws from (100, 221), outside, to (113, 203): cut where it enters.
  EXPECT_NEAR(canvas.lines[1].x2, 113, 1e-4);
  EXPECT_NEAR(canvas.lines[1].y1, 210, 1e-4);
  // The stroke falls 18 in y, from 221 to 203, and crosses 210 after 11 of them, so it has covered
  // 11/18 of its 13 units in x.
  EXPECT_NEAR(canvas.lines[1].x1, 100 + 13.0f * 11 / 18, 1e-3);
}

// World (1100,1900) is 100 right of the left edge and 100 below the top, so local (100,100). Local
// y grows downward, so the bar must end at 100 - 21 = 79.
TEST_F(TextDrawing, RealWorldTextIsTurnedIntoLocalCoordinates) {
  rig.set_angle_degrees(0, 1000, 2000);
  WorksheetDrawing d = rig.on(canvas);
  Draw_Text(d, "A", 1100, 1900, 21, true, 0, false, true);
  ASSERT_EQ(canvas.lines.size(), 1u);
  expect_line(canvas.lines[0], 100, 100, 100, 79);  // upward in the world is upward on the sheet
}

// The advance of the last glyph does not count: "AB" at height 42 is (10 + 5) x 2 = 30, not 40.
// With spacing 2 at height 21 it is 10 x 2 + 5 = 25. The width never falls below 0, even when a
// glyph lies left of its origin.
TEST_F(TextDrawing, WidthIsTheRightmostPointOfMovesAndDraws) {
  const TextTransform t;
  EXPECT_EQ(Text_Width(rig.font, t, "", 21), 0.0f);
  EXPECT_EQ(Text_Width(rig.font, t, "L", 21), 0.0f);        // everything left of the origin
  EXPECT_FLOAT_EQ(Text_Width(rig.font, t, "M", 21), 12.0f);  // the move reaches further than the draw
  EXPECT_FLOAT_EQ(Text_Width(rig.font, t, "AB", 42), 30.0f);
  TextTransform wide;
  Set_Text_Transform(wide, 1, 0, 0, 2);
  EXPECT_FLOAT_EQ(Text_Width(rig.font, wide, "AB", 21), 25.0f);  // spacing widens the advance only
}

}  // namespace
}  // namespace aq::test
