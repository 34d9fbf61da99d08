// Small text as a player sees it: glyphs of the generated font drawn at the small sizes the
// game uses in a 640 x 480 window, through the texture levels the platform builds for the font
// sheet and the level the renderer's sampler picks (SampledLevel), over a black screen.
// Look-alike characters must stay apart there ("0:0" must not read "8:8", "Ammo" must not
// close into a block).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "platform/gl/image.h"
#include "support/sampled_level.h"

namespace {

std::string Data() {
  const char* d = std::getenv("CRUMBLEGUARD_DATA");
  return d ? d : CG_DATA_DIR;
}

constexpr int kGlyph = 64;          // the font's frames
constexpr float kWindow640 = 0.8f;  // screen pixels per virtual unit in a 640 x 480 window

// The font sheet as the platform turns it into a texture: premultiplied, cut into frames, with
// its smaller levels.
const Image& FontSheet() {
  static Image image;
  static bool built = false;
  if (!built) {
    int w = 0, h = 0, n = 0;
    stbi_uc* rgba = stbi_load((Data() + "/common/bandwidth.png").c_str(), &w, &h, &n, 4);
    if (rgba != nullptr) {
      built = platform::gl::BuildImage(image, rgba, w, h, kGlyph, kGlyph, 128, 1);
      stbi_image_free(rgba);
    }
  }
  return image;
}

// Premultiplied texel of level n, clamped to the level's edge like the texture.
const unsigned char* Texel(const Image& image, int n, int x, int y) {
  size_t offset = 0;
  for (int k = 0; k < n; ++k) offset += static_cast<size_t>(image.texWidth >> k) * (image.texHeight >> k) * 4;
  const int w = image.texWidth >> n, h = image.texHeight >> n;
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  return &image.pixels[offset + (static_cast<size_t>(y) * w + x) * 4];
}

// Brightness (0..255, over black) of one glyph drawn `pixels` screen pixels per texel, its
// frame's left and top edges `phase` of a pixel into the first pixel, as a grid of screen
// pixels covering the frame.
struct Shot {
  int w = 0, h = 0;
  float pixels = 1;
  std::vector<float> light;
  float At(int x, int y) const { return light[static_cast<size_t>(y) * w + x]; }
  // The screen row that shows row `frameY` of the frame.
  int Row(float frameY, float phase) const { return static_cast<int>(std::floor(phase + frameY * pixels)); }
};

Shot Draw(int frame, float pixels, float phaseX, float phaseY) {
  const Image& image = FontSheet();
  Shot s;
  s.pixels = pixels;
  s.w = s.h = static_cast<int>(std::ceil(kGlyph * pixels + 1));
  s.light.assign(static_cast<size_t>(s.w) * s.h, 0.0f);
  const int level = testsupport::SampledLevel(1.0f / pixels, image.levels);
  const int perRow = image.width / kGlyph;
  const float fx = static_cast<float>(frame % perRow * kGlyph), fy = static_cast<float>(frame / perRow * kGlyph);
  // A frame's texels span its rectangle less half a texel on each side (see BuildImage).
  const float stretch = (kGlyph - 1.0f) / kGlyph;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const float u = (x + 0.5f - phaseX) / pixels, v = (y + 0.5f - phaseY) / pixels;
      if (u < 0 || v < 0 || u >= kGlyph || v >= kGlyph) continue;
      const float lx = (fx + 0.5f + u * stretch) / (1 << level) - 0.5f;
      const float ly = (fy + 0.5f + v * stretch) / (1 << level) - 0.5f;
      const int x0 = static_cast<int>(std::floor(lx)), y0 = static_cast<int>(std::floor(ly));
      const float ax = lx - x0, ay = ly - y0;
      float grey = 0;
      for (int k = 0; k < 3; ++k) {
        const float top = Texel(image, level, x0, y0)[k] * (1 - ax) + Texel(image, level, x0 + 1, y0)[k] * ax;
        const float low = Texel(image, level, x0, y0 + 1)[k] * (1 - ax) + Texel(image, level, x0 + 1, y0 + 1)[k] * ax;
        grey += (top * (1 - ay) + low * ay) / 3;
      }
      s.light[static_cast<size_t>(y) * s.w + x] = grey;
    }
  return s;
}

int FrameOf(char c) { return c - 32; }

// The sizes: the credits' side list (0.25, the smallest text of the game), the scores to beat
// (0.35), "Ammo" while the gun cools (0.4) and the score panel's and the pause counter's small
// text (0.5), all in a 640 x 480 window.
const float kTextScales[] = {0.25f, 0.35f, 0.4f, 0.5f};
const float kPhases[] = {0.0f, 0.25f, 0.5f, 0.75f};

// Rows of the frame a pair is compared in: the capitals span frame rows 27..51.
struct Band {
  float top, bottom;
};
constexpr Band kMiddleRows = {33, 45};  // the waist of an 8, the hollow of a 0
constexpr Band kWholeGlyph = {24, 54};

// The largest brightness difference between two glyphs over the screen rows of a band.
float Difference(const Shot& a, const Shot& b, Band band, float phaseY) {
  float most = 0;
  for (int y = std::max(a.Row(band.top, phaseY), 0); y <= std::min(a.Row(band.bottom, phaseY), a.h - 1); ++y)
    for (int x = 0; x < a.w; ++x) most = std::max(most, std::fabs(a.At(x, y) - b.At(x, y)));
  return most;
}

TEST(FontSmallText, LookAlikeCharactersStayApart) {
  ASSERT_GT(FontSheet().levels, 1) << "the font sheet was not found or has no smaller levels";
  struct Pair {
    char a, b;
    Band band;
  };
  const Pair pairs[] = {
      {'0', '8', kMiddleRows}, {'0', 'O', kWholeGlyph}, {'O', 'D', kWholeGlyph},
      {'1', 'l', kWholeGlyph}, {'1', 'I', kWholeGlyph}, {'l', 'I', kWholeGlyph},
  };
  // A quarter of full white between two pixels is a difference the eye picks out at once.
  constexpr float kApart = 64;
  for (float scale : kTextScales)
    for (const Pair& p : pairs)
      for (float phaseX : kPhases)
        for (float phaseY : kPhases) {
          const float pixels = scale * kWindow640;
          const float d = Difference(Draw(FrameOf(p.a), pixels, phaseX, phaseY),
                                     Draw(FrameOf(p.b), pixels, phaseX, phaseY), p.band, phaseY);
          EXPECT_GE(d, kApart) << p.a << " and " << p.b << " at text scale " << scale << ", placed "
                               << phaseX << ", " << phaseY << " into a pixel";
        }
}

// The counters a player sees across a band of rows: the brightness, averaged over the band,
// falls by at least `depth` after a stroke and rises by as much again at the next one.
int Counters(const Shot& s, Band rows, float phaseY, float depth) {
  const int top = s.Row(rows.top, phaseY), bottom = s.Row(rows.bottom, phaseY);
  int count = 0;
  bool inCounter = false;
  float high = 0, low = 0;
  for (int x = 0; x < s.w; ++x) {
    float v = 0;
    for (int y = top; y <= bottom; ++y) v += s.At(x, y) / static_cast<float>(bottom - top + 1);
    if (!inCounter) {
      high = std::max(high, v);
      if (high - v >= depth) inCounter = true, low = v;
    } else {
      low = std::min(low, v);
      if (v - low >= depth) ++count, inCounter = false, high = v;
    }
  }
  return count;
}

// The hollow of the zero ("0:0" must not read "8:8") and the counters of m and n ("Ammo" must
// not close into a block), from the size each is drawn at in the game up to the score panel's
// large numbers. Smaller still (the scores to beat, the credits' side list), a counter of m is
// under a pixel wide and drawn from the level of a quarter of the size: no bold m shows it
// there, which the pairs above cover for the zero.
TEST(FontSmallText, CountersStayOpen) {
  ASSERT_GT(FontSheet().levels, 1) << "the font sheet was not found or has no smaller levels";
  struct Letter {
    char c;
    Band rows;  // the middle of the digit's or of the small letter's height
    int counters;
    float smallest;  // text scale
  };
  const Letter letters[] = {{'0', {36, 42}, 1, 0.4f}, {'m', {40, 46}, 2, 0.5f}, {'n', {40, 46}, 1, 0.5f}};
  constexpr float kDip = 64;  // a quarter of full white, against the strokes on both sides
  for (float scale : {0.4f, 0.5f, 0.75f, 1.0f, 2.0f})
    for (const Letter& l : letters)
      for (float phaseX : kPhases)
        for (float phaseY : kPhases) {
          if (scale < l.smallest) continue;
          const Shot s = Draw(FrameOf(l.c), scale * kWindow640, phaseX, phaseY);
          EXPECT_EQ(Counters(s, l.rows, phaseY, kDip), l.counters)
              << l.c << " at text scale " << scale << ", placed " << phaseX << ", " << phaseY << " into a pixel";
        }
}

}  // namespace
