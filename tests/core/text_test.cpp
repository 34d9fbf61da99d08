// Bitmap text: measure, anchor, control glyphs, line breaks, the visibility band, the wave, and
// the string helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/headless/headless.h"

namespace {

// One recorded glyph: where its draw record puts it and which font frame it shows.
struct Glyph {
  float x, y;
  int frame;
};

// Resets the engine, the headless platform and the draw list, then sets font slot 99, so every
// glyph record the tests read back names slot 99.
void FreshWithFont() {
  bbInit();
  platform::headless::Reset();
  ResetDraw();
  QELO_Font = 99;
  QELO_ImgD[99] = 128;
}

// Reads the Sprtup records, each kDrawStride floats long, and checks that every one is an image
// record on the font's slot before keeping its position and frame.
std::vector<Glyph> Glyphs() {
  std::vector<Glyph> out;
  for (int n = 0; n < Sprtup; ++n) {
    const float* rec = &QELO_Draw[n * kDrawStride];
    EXPECT_EQ(rec[kDrawType], kRecImage);
    EXPECT_EQ(rec[kDrawSlot], 99);
    out.push_back({rec[kDrawX], rec[kDrawY], static_cast<int>(rec[kDrawFrame])});
  }
  return out;
}

// Code 172 followed by a letter forms a control pair that is drawn as a single control glyph.
const char16_t kEsc = 172;

}  // namespace

// Each case draws at its own scale, so glyph x is the pen plus 24, y is the line's y plus 22, and
// the frame is the character code less 32. In "left", "A" is at 124 and "b" at 146, 22 further,
// and the result 168 lies 22 past the last glyph.
TEST(Text, PlacesGlyphsByTheAdvanceTable) {
  struct Case {
    const char* name;
    String text;
    float x, y, alignX, alignY, scale;
    std::vector<Glyph> glyphs;
    int result;
  };
  const Case cases[] = {
      {"left", u"Ab", 100, 50, 0, 0, 1, {{124, 72, 'A' - 32}, {146, 72, 'b' - 32}}, 168},
      {"centred", u"Ab", 100, 50, 1, 1, 1, {{101, 50, 'A' - 32}, {123, 50, 'b' - 32}}, 145},
      {"right", u"Ab", 100, 50, 2, 2, 1, {{78, 28, 'A' - 32}, {100, 28, 'b' - 32}}, 122},
      {"scaled", u"Ab", 100, 50, 0, 0, 2, {{148, 94, 'A' - 32}, {192, 94, 'b' - 32}}, 236},
      // Measured at the scale: the last glyph ends on the point, or the blank's pen and the last
      // glyph's pen lie evenly about it (the measure truncates after each character).
      {"right at 0.5", u"Ab", 100, 50, 2, 2, 0.5f, {{89, 39, 'A' - 32}, {100, 39, 'b' - 32}}, 111},
      {"right at 0.75", u"Ab", 100, 50, 2, 2, 0.75f,
       {{84, 33.5f, 'A' - 32}, {100.5f, 33.5f, 'b' - 32}}, 117},
      {"right at 1.25", u"Ab", 100, 50, 2, 2, 1.25f,
       {{73, 22.5f, 'A' - 32}, {100.5f, 22.5f, 'b' - 32}}, 128},
      {"centred at 0.5", u"Ab", 100, 50, 1, 1, 0.5f,
       {{100.5f, 50, 'A' - 32}, {111.5f, 50, 'b' - 32}}, 122},
      {"centred at 0.75", u"Ab", 100, 50, 1, 1, 0.75f,
       {{101, 50, 'A' - 32}, {117.5f, 50, 'b' - 32}}, 134},
      {"centred at 1.25", u"Ab", 100, 50, 1, 1, 1.25f,
       {{101.5f, 50, 'A' - 32}, {129, 50, 'b' - 32}}, 156},
      {"narrow letters", u"li.", 0, 0, 0, 0, 1,
       {{24, 22, 'l' - 32}, {33, 22, 'i' - 32}, {44, 22, '.' - 32}}, 53},
      {"empty", u"", 100.7f, 0, 0, 0, 1, {}, 124},
      {"code 0 does not move the pen", String(u"A\0B", 3), 100, 0, 0, 0, 1,
       {{124, 22, 'A' - 32}, {146, 22, 'B' - 32}}, 168},
      {"code outside the table advances 28", u"\u00e9A", 0, 0, 0, 0, 1, {{52, 22, 'A' - 32}}, 74},
      {"line break", u"A\\nB", 100, 0, 0, 0, 1, {{124, 22, 'A' - 32}, {138, 60, 'B' - 32}}, 160},
  };
  // Starting fresh for each case keeps Sprtup at that case's records only.
  for (const Case& c : cases) {
    FreshWithFont();
    SetSize(c.scale, c.scale);
    // The last two arguments are the wave's phase and amplitude; zero leaves y unchanged.
    const int result = Text(c.x, c.y, c.text, c.alignX, c.alignY, 0, 0);
    EXPECT_EQ(result, c.result) << c.name;
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), c.glyphs.size()) << c.name;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_EQ(glyphs[i].x, c.glyphs[i].x) << c.name << " glyph " << i;
      EXPECT_EQ(glyphs[i].y, c.glyphs[i].y) << c.name << " glyph " << i;
      EXPECT_EQ(glyphs[i].frame, c.glyphs[i].frame) << c.name << " glyph " << i;
    }
  }
}

// Font slot 0 makes Text return 0 and record nothing.
TEST(Text, NoFontRecordsNothing) {
  FreshWithFont();
  QELO_Font = 0;
  EXPECT_EQ(Text(100, 100, u"Hello", 0, 0, 0, 0), 0);
  EXPECT_EQ(Sprtup, 0);
}

// Glyphs outside the band are not recorded, but they still move the pen, so "b" keeps its place at
// -108.
TEST(Text, OffScreenGlyphsAreSkippedButAdvance) {
  FreshWithFont();
  // The blank puts "A" at -130 (outside the band of 128), "b" at -108.
  EXPECT_EQ(Text(-154, 100, u"Ab", 0, 0, 0, 0), -86);
  auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].x, -108);

  FreshWithFont();
  // The lower edge of the band is jscrh plus 128, which is 578 here.
  jscrh = 450;
  Text(0, 560, u"A", 0, 0, 0, 0);  // y 582 lies beyond 450 + 128
  EXPECT_EQ(Sprtup, 0);
  Text(0, 550, u"A", 0, 0, 0, 0);  // 572 is inside
  EXPECT_EQ(Sprtup, 1);
}

// The frame comes from KeyPadMouse, and for method 1 also from the time: with "J", time 100 gives
// 109, while 300 and 700 give 96.
TEST(Text, ControlGlyphsFollowTheControlMethod) {
  struct Case {
    int keyPadMouse, time;
    char16_t letter;
    int frame;
  };
  const Case cases[] = {
      {0, 0, u'J', 112},   {1, 300, u'J', 96},  {1, 100, u'J', 109}, {1, 700, u'J', 96},
      {1, 650, u'U', 110}, {1, 100, u'Q', 102}, {2, 100, u'J', 96},  {0, 0, u'D', 124},
      {1, 100, u'A', 104}, {0, 0, u'Z', 106},   {1, 0, u'Z', 90},
  };
  for (const Case& c : cases) {
    FreshWithFont();
    KeyPadMouse = c.keyPadMouse;
    platform::headless::SetTime(c.time);
    // The control pair comes first, and "A" follows it to show how far the pair moves the pen.
    const String text{kEsc, c.letter, u'A'};
    const int end = Text(0, 0, text, 0, 0, 0, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].frame, c.frame) << c.keyPadMouse << " " << c.time << " " << char(c.letter);
    EXPECT_EQ(glyphs[0].x, 24);
    EXPECT_EQ(glyphs[1].x, 80);  // the pair advances 56
    EXPECT_EQ(end, 102);
  }
  // The measure counts the pair as 30: ending at 200 starts the pen at 200 - 54.
  FreshWithFont();
  // With right alignment the measure puts the pen at 146, so the control glyph lands 24 further at
  // 170.
  Text(200, 0, String{kEsc, u'J', u'A'}, 2, 0, 0, 0);
  EXPECT_EQ(Glyphs()[0].x, 146 + 24);
}

// At 90 degrees both glyphs keep x at 122 and the pen runs upward, from y 83 to 68.
TEST(Text, RotationAndWave) {
  FreshWithFont();
  SetRot(90.7f);  // truncated to 90 for the layout
  Text(100, 100, u"Ab", 0, 0, 0, 0);
  auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].x, 122);
  EXPECT_EQ(glyphs[0].y, 83);
  EXPECT_EQ(glyphs[1].x, 122);
  EXPECT_EQ(glyphs[1].y, 68);
  EXPECT_EQ(QELO_Draw[kDrawRot], 90.7f);  // glyphs turn by the untruncated rotation

  FreshWithFont();
  Text(100, 0, u"A", 0, 0, 30, 10);
  glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 1u);
  // Phase 30 is added to half the glyph's x, in degrees: 124 times 0.5 plus 30 gives 92, the sine
  // is scaled by amplitude 10, and the result is added to 22.
  EXPECT_NEAR(glyphs[0].y, 22 + 10 * std::sin((124 * 0.5 + 30) * M_PI / 180), 1e-4);
}

// rstr pads on the left with the fill and keeps the last characters when the text is too long;
// asking for 30 yields 26 characters. A negative count to Left drops that many from the end, and
// Right with 0 gives the whole string.
TEST(Text, StringHelpers) {
  struct Case {
    String got, want;
  };
  const Case cases[] = {
      {rstr(u"7", 3, u"0"), u"007"},
      {rstr(u"", 1, u"."), u"."},
      {rstr(u"12345", 3, u" "), u"345"},
      {rstr(u"ab", 30, u"x"), String(24, u'x') + u"ab"},
      {Left(u"abcdef", -2), u"abcd"},
      {Left(u"abcdef", 2), u"ab"},
      {Left(u"abcdef", 10), u"abcdef"},
      {Left(u"abcdef", -6), u""},
      {Left(u"abcdef", 0), u""},
      {Right(u"abcdef", 10), u"abcdef"},
      {Right(u"abcdef", 2), u"ef"},
      {Right(u"abcdef", 0), u"abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}
