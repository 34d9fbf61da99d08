// The generated data folder: every picture, the font, every effect and the tune exist, decode,
// have the sizes the loading steps cut them into, and carry the content the game relies on;
// and assetgen writes the same bytes on every run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <stb/stb_image.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

namespace fs = std::filesystem;

std::string Data() {
  const char* d = std::getenv("CRUMBLEGUARD_DATA");
  return d ? d : CG_DATA_DIR;
}

// ---- Pictures ---------------------------------------------------------------------------------

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Picture Load(const std::string& rel) {
  Picture p;
  int n = 0;
  stbi_uc* px = stbi_load((Data() + "/" + rel).c_str(), &p.w, &p.h, &n, 4);
  if (px) {
    p.rgba.assign(px, px + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(px);
  }
  return p;
}

// Statistics of one frame, frames cut left to right and wrapping rows as the game cuts them.
struct FrameStats {
  int inked = 0;           // pixels with alpha above 1/4
  double luminance = 0;    // mean over inked pixels, 0..255
  double saturation = 0;   // mean of max - min channel over inked pixels
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // ink bounds, frame coordinates
};

FrameStats Frame(const Picture& p, int fw, int fh, int frame) {
  FrameStats s;
  int perRow = p.w / fw;
  int ox = (frame % perRow) * fw, oy = (frame / perRow) * fh;
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      const uint8_t* c = p.At(ox + x, oy + y);
      if (c[3] < 64) continue;
      ++s.inked;
      s.luminance += 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
      s.saturation += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
      s.x0 = std::min(s.x0, x);
      s.y0 = std::min(s.y0, y);
      s.x1 = std::max(s.x1, x);
      s.y1 = std::max(s.y1, y);
    }
  if (s.inked) {
    s.luminance /= s.inked;
    s.saturation /= s.inked;
  }
  return s;
}

struct Sheet {
  const char* file;
  int fw, fh, count;
  std::vector<int> drawn;  // frames the game draws: each must show something
  bool tinted;             // drawn in a colour of the game's choosing: must be white or grey
};

const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> sheets = {
      {"530/gfx.png", 36, 36, 49, {0, 1, 2}, false},
      {"530/tile.png", 12, 12, 25, {0, 1, 5, 6, 10, 11, 15, 16, 20, 21}, false},
      {"530/menu.png", 1024, 1024, 4, {0, 1, 2}, false},
      {"530/logo.png", 1024, 512, 1, {0}, false},
      {"common/part-shapefull.png", 32, 32, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {"common/parts_shape.png", 32, 32, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {"common/parts_smoke.png", 32, 32, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {"common/parts_cluster.png", 32, 32, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {"common/parts_stars.png", 32, 32, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {"common/Buttons.png", 64, 64, 16, {}, false},
      {"common/options.png", 68, 68, 49, {0, 1, 2, 3, 4, 5, 47, 48}, false},
      {"common/scoreboard.png", 256, 256, 1, {0}, false},
      {"common/icons.png", 128, 128, 16, {0, 1, 3, 6, 9, 10, 11, 12, 13, 14}, false},
      {"common/circle.png", 256, 256, 4, {0, 1, 2, 3}, true},
      {"common/QELOLogo.png", 32, 32, 1024, {}, false},
      {"common/bandwidth.png", 64, 64, 128, {}, false},  // letters checked by the font tests
  };
  return sheets;
}

TEST(DataFiles, EveryPictureDecodesAndHoldsItsFrames) {
  for (const Sheet& s : Sheets()) {
    SCOPED_TRACE(s.file);
    Picture p = Load(s.file);
    ASSERT_FALSE(p.rgba.empty()) << "missing or undecodable";
    // The platform cuts frames by wrapping at the picture's width.
    EXPECT_EQ(p.w % s.fw, 0);
    EXPECT_GE((p.w / s.fw) * (p.h / s.fh), s.count);
    EXPECT_LT((p.w / s.fw) * (p.h / s.fh), s.count + p.w / s.fw) << "a whole spare row of frames";
    for (int f : s.drawn) {
      FrameStats st = Frame(p, s.fw, s.fh, f);
      EXPECT_GT(st.inked, s.fw * s.fh / 50) << "frame " << f << " is (nearly) empty";
      if (s.tinted && st.inked) {
        EXPECT_LT(st.saturation, 16.0) << "frame " << f << " is coloured";
      }
    }
  }
}

TEST(DataFiles, LoadingEmblemIsOneSquarePictureOfThirtyTwoPixelTiles) {
  Picture p = Load("common/QELOLogo.png");
  ASSERT_EQ(p.w, 1024);
  ASSERT_EQ(p.h, 1024);
  // The emblem fills the middle of the square and leaves its corners clear, so the falling
  // tiles assemble a round picture over the loading colour.
  EXPECT_GT(Frame(p, 32, 32, 16 + 32 * 16).inked, 1000);
  EXPECT_EQ(Frame(p, 32, 32, 0).inked, 0);
  EXPECT_EQ(Frame(p, 32, 32, 1023).inked, 0);
}

TEST(DataFiles, MenuBackLayerIsOpaqueAndFrontLayersLetItShowThrough) {
  Picture p = Load("530/menu.png");
  ASSERT_FALSE(p.rgba.empty());
  EXPECT_EQ(Frame(p, 1024, 1024, 0).inked, 1024 * 1024);
  EXPECT_LT(Frame(p, 1024, 1024, 1).inked, 1024 * 1024 / 2);
  EXPECT_LT(Frame(p, 1024, 1024, 2).inked, 1024 * 1024 / 2);
}

// Mean grey along the inner edge of a crawler's abdomen, on its side away from the light (from
// its right, round below it): a crawler drawn with centre (cx, cy) at scale k in a picture.
double CrawlerEdgeGrey(const Picture& p, double cx, double cy, double k) {
  double sum = 0;
  int n = 0;
  for (int deg = -60; deg <= 90; deg += 15, ++n) {
    const double a = deg * 3.14159265358979 / 180;
    const double x = cx + 7.9 * k * std::cos(a), y = cy + 3 * k + 9.4 * k * std::sin(a);
    const uint8_t* c = p.At(static_cast<int>(x), static_cast<int>(y));
    sum += 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  }
  return sum / n;
}

TEST(DataFiles, CrawlersHaveTheirLightRimInPlayOnly) {
  // Awake crawlers in the dark are drawn dimmed, and a light rim keeps their outline there.
  // The title artwork is drawn at full brightness: a rim there rings the difficulty list's
  // cursor, which stands on the large crawler at the front left.
  Picture gfx = Load("530/gfx.png"), menu = Load("530/menu.png");
  ASSERT_FALSE(gfx.rgba.empty());
  ASSERT_FALSE(menu.rgba.empty());
  EXPECT_GT(CrawlerEdgeGrey(gfx, 18, 19, 1.0), 110) << "the play sprite, frame 0";
  EXPECT_LT(CrawlerEdgeGrey(menu, 1024 + 160, 800, 4.2), 70) << "the artwork's front layer";
}

TEST(DataFiles, ShotFlashTilesFadeInTheOrderTheyAreShown) {
  // After a shot the tiles show the frames at offsets 20, 15, 5 and 10 in turn.
  Picture p = Load("530/tile.png");
  ASSERT_FALSE(p.rgba.empty());
  for (int type = 0; type < 2; ++type) {
    SCOPED_TRACE(type == 0 ? "floor" : "wall");
    double l20 = Frame(p, 12, 12, 20 + type).luminance, l15 = Frame(p, 12, 12, 15 + type).luminance;
    double l5 = Frame(p, 12, 12, 5 + type).luminance, l10 = Frame(p, 12, 12, 10 + type).luminance;
    double l0 = Frame(p, 12, 12, type).luminance;
    EXPECT_GT(l20, l15);
    EXPECT_GT(l15, l5);
    EXPECT_GT(l5, l10);
    EXPECT_GT(l10, l0);
  }
  for (int f = 0; f < 25; f += 5)
    EXPECT_GT(Frame(p, 12, 12, f + 1).luminance, Frame(p, 12, 12, f).luminance + 30)
        << "walls stand out from the floor, also in the flash at offset " << f;
}

// The light a tile gives its cell: its pixels' premultiplied grey summed over the 8 x 8 units
// it is drawn for (the 12 x 12 tile is laid over 12 x 12 units), as a mean grey at full light.
double CellGrey(const Picture& p, int frame) {
  double sum = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint8_t* c = p.At(frame % 5 * 12 + x, frame / 5 * 12 + y);
      sum += (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) * c[3] / 255.0;
    }
  return sum / 64;
}

TEST(DataFiles, LitFloorShowsAtTheLightMostOfItGets) {
  // The game draws a floor tile at the alpha of its cell's light, and half the lit floor in
  // play stands below a third of full light. There the floor must still show: a grey of 30 to
  // 40 vanishes on a bright monitor.
  Picture p = Load("530/tile.png");
  ASSERT_FALSE(p.rgba.empty());
  EXPECT_GE(CellGrey(p, 0) / 3, 50) << "the floor at a third of the light";
  EXPECT_LT(CellGrey(p, 0), 230) << "the floor leaves room for the walls above it";
}

// ---- Font -------------------------------------------------------------------------------------

int Advance(char c) {
  const std::string nine = "!',.:;`l|";
  if (nine.find(c) != std::string::npos) return 9;
  if (c == '"') return 17;
  if (std::string("()[]").find(c) != std::string::npos) return 15;
  if (c == '*') return 23;
  if (c == 'i') return 11;
  if (std::string("j{}").find(c) != std::string::npos) return 18;
  return 22;
}

TEST(DataFiles, FontGlyphsFitTheAdvanceTable) {
  // The text routine puts a glyph's frame centre on the pen and then advances by the table;
  // each glyph lies in an advance cell that starts 20 pixels left of the frame's centre, so
  // letters are spaced evenly whatever their widths.
  Picture p = Load("common/bandwidth.png");
  ASSERT_FALSE(p.rgba.empty());
  EXPECT_EQ(Frame(p, 64, 64, 0).inked, 0) << "the blank";
  for (int code = 33; code <= 126; ++code) {
    SCOPED_TRACE(std::string("character ") + static_cast<char>(code));
    FrameStats st = Frame(p, 64, 64, code - 32);
    ASSERT_GT(st.inked, 0);
    double cellMiddle = 12 + Advance(static_cast<char>(code)) / 2.0;
    EXPECT_NEAR((st.x0 + st.x1 + 1) / 2.0, cellMiddle, 2.0);
    EXPECT_LE(st.x1 - st.x0 + 1, Advance(static_cast<char>(code)) + 4) << "wider than its advance";
    EXPECT_GE(st.y0, 10);
    EXPECT_LE(st.y1, 62);
    EXPECT_LT(st.saturation, 16.0) << "letters are white, for the draw colour to tint";
  }
  // The name entry draws a letter's frame centre 8 units right of and above the nominal
  // centre of its 30 x 30 box, which starts 16 units left of and above it: the box's middle
  // is frame (23, 39), where a capital must sit.
  for (char c : {'H', 'M', 'W', 'O', '8'}) {
    SCOPED_TRACE(std::string("letter ") + c);
    FrameStats st = Frame(p, 64, 64, c - 32);
    EXPECT_NEAR((st.x0 + st.x1 + 1) / 2.0, 23.0, 1.0);
    EXPECT_NEAR((st.y0 + st.y1 + 1) / 2.0, 39.0, 1.5);
  }
}

TEST(DataFiles, FontArrowsStandOverTheNameBoxAndBesideTheMenuLabels) {
  // The name entry draws ">" and "<" turned by 90 degrees as its up and down arrows, each
  // frame's centre on a line 1 unit right of its box's middle: the glyph's height below the
  // frame's middle becomes its distance right of that line. In a line of text the ">" marks
  // the chosen menu row and must stay beside the capitals of its label.
  Picture p = Load("common/bandwidth.png");
  ASSERT_FALSE(p.rgba.empty());
  FrameStats caps = Frame(p, 64, 64, 'H' - 32);
  const double capsMiddle = (caps.y0 + caps.y1 + 1) / 2.0;
  for (char c : {'>', '<'}) {
    SCOPED_TRACE(std::string("glyph ") + c);
    FrameStats st = Frame(p, 64, 64, c - 32);
    const double middle = (st.y0 + st.y1 + 1) / 2.0;
    // Within 4 units (a shadow falls half a pixel below the rim), not a third of the box.
    EXPECT_NEAR(middle - 32 + 1, 0.0, 4.0) << "right of the box's middle, turned";
    EXPECT_NEAR(middle, capsMiddle, 6.0) << "above or below the capitals' middle";
  }
}

TEST(DataFiles, FontHasEveryControlGlyph) {
  Picture p = Load("common/bandwidth.png");
  ASSERT_FALSE(p.rgba.empty());
  // Joypad prompts 96..108 with their blink frames 109 and 110; keyboard keys 112..124.
  for (int f = 96; f <= 124; ++f) {
    if (f == 111) continue;
    EXPECT_GT(Frame(p, 64, 64, f).inked, 150) << "glyph frame " << f;
  }
  // Each prompt differs from its blink frame, or the blink would not show.
  for (int f : {96, 97, 98, 99}) EXPECT_NE(Frame(p, 64, 64, f).luminance, Frame(p, 64, 64, 109).luminance);
  for (int f : {100, 101}) EXPECT_NE(Frame(p, 64, 64, f).luminance, Frame(p, 64, 64, 110).luminance);
  for (int f : {105, 106, 107, 108}) EXPECT_NE(Frame(p, 64, 64, f).luminance, Frame(p, 64, 64, 104).luminance);
}

TEST(DataFiles, FontStrokesHaveSmoothEdges) {
  // Where the weight added to the letters switches on and off along a stroke, its edge steps
  // in and out, and each step shows as a dark nick in the white face: a pixel outside the face
  // with face on three or four of its sides. A smooth outline has a few such pixels where a
  // curve or a slant crosses the pixel grid, about 4 in 1000 face pixels; nicked strokes had 16.
  Picture p = Load("common/bandwidth.png");
  ASSERT_FALSE(p.rgba.empty());
  const int perRow = p.w / 64;
  int face = 0, nicks = 0;
  for (int frame = 0; frame < 96; ++frame) {  // the characters 32..127
    const int ox = frame % perRow * 64, oy = frame / perRow * 64;
    // The face: brightness over black (the channels' mean, weighted by alpha) of 200 and up.
    auto inFace = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= 64 || y >= 64) return false;
      const uint8_t* c = p.At(ox + x, oy + y);
      return (c[0] + c[1] + c[2]) / 3.0 * c[3] / 255.0 >= 200.0;
    };
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        if (inFace(x, y)) {
          ++face;
          continue;
        }
        const int sides = inFace(x - 1, y) + inFace(x + 1, y) + inFace(x, y - 1) + inFace(x, y + 1);
        if (sides >= 3) ++nicks;
      }
  }
  ASSERT_GT(face, 0);
  EXPECT_LE(nicks * 1000, 5 * face) << nicks << " nicks in " << face << " face pixels";
}

// ---- Effects ----------------------------------------------------------------------------------

struct Wav {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

// Reads a RIFF WAV file: its format chunk and, for 16-bit PCM, its samples.
Wav ReadWav(const std::string& path) {
  Wav w;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t i) { return static_cast<uint32_t>(b[i] | b[i + 1] << 8); };
  auto u32 = [&](size_t i) { return u16(i) | u16(i + 2) << 16; };
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    size_t len = u32(at + 4), body = at + 8;
    if (body + len > b.size()) break;
    if (id == "fmt " && len >= 16) {
      w.format = static_cast<int>(u16(body));
      w.channels = static_cast<int>(u16(body + 2));
      w.rate = static_cast<int>(u32(body + 4));
      w.bits = static_cast<int>(u16(body + 14));
    } else if (id == "data" && w.bits == 16) {
      for (size_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<int16_t>(u16(body + i)));
    }
    at = body + len + (len & 1);
  }
  return w;
}

const char* const kEffects[] = {"530/sfx/001.wav", "530/sfx/002.wav", "530/sfx/003.wav", "530/sfx/004.wav",
                                "530/sfx/005.wav", "530/sfx/010.wav", "530/sfx/011.wav", "530/sfx/012.wav",
                                "530/sfx/013.wav", "530/sfx/014.wav", "common/095.wav",  "common/096.wav",
                                "common/098.wav",  "common/099.wav"};

TEST(DataFiles, EffectsAreShortCleanSixteenBitSounds) {
  for (const char* file : kEffects) {
    SCOPED_TRACE(file);
    Wav w = ReadWav(Data() + "/" + file);
    ASSERT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100);
    ASSERT_FALSE(w.samples.empty());
    double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 3.0);
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 4) << "too quiet to hear";
    EXPECT_LT(peak, 32767) << "clipped";
    // Faded in and out: no click when it starts or ends.
    EXPECT_LT(std::abs(w.samples.front()), 64);
    EXPECT_LT(std::abs(w.samples.back()), 64);
  }
}

TEST(DataFiles, EveryEffectSoundsDifferent) {
  // Two effects that are the same sound, or one a louder copy of the other, correlate fully.
  std::vector<std::vector<int16_t>> sounds;
  for (const char* file : kEffects) sounds.push_back(ReadWav(Data() + "/" + file).samples);
  for (size_t a = 0; a < sounds.size(); ++a)
    for (size_t b = a + 1; b < sounds.size(); ++b) {
      size_t n = std::min(sounds[a].size(), sounds[b].size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(sounds[a][i]) * sounds[b][i];
        aa += static_cast<double>(sounds[a][i]) * sounds[a][i];
        bb += static_cast<double>(sounds[b][i]) * sounds[b][i];
      }
      double c = (aa > 0 && bb > 0) ? std::fabs(ab) / std::sqrt(aa * bb) : 1.0;
      EXPECT_LT(c, 0.5) << kEffects[a] << " sounds like " << kEffects[b];
    }
}

// ---- Tune -------------------------------------------------------------------------------------

TEST(DataFiles, TuneIsAMinuteLongAndLoopsWithoutAClick) {
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  int frames = stb_vorbis_decode_filename((Data() + "/530/sfx/agenda.ogg").c_str(), &channels, &rate, &pcm);
  ASSERT_GT(frames, 0) << "missing or undecodable";
  std::vector<short> s(pcm, pcm + static_cast<size_t>(frames) * channels);
  std::free(pcm);
  ASSERT_GE(channels, 1);
  EXPECT_GE(static_cast<double>(frames) / rate, 60.0);
  // The step from the last sample to the first must look like any other step around it: a
  // loop that was cut instead of wrapped jumps far beyond the music's own movement there.
  for (int ch = 0; ch < channels; ++ch) {
    SCOPED_TRACE(ch);
    auto at = [&](int i) { return static_cast<double>(s[static_cast<size_t>(i) * channels + ch]); };
    double local = 0;
    const int window = 256;
    for (int i = 1; i < window; ++i) local = std::max({local, std::fabs(at(i) - at(i - 1)), std::fabs(at(frames - i) - at(frames - i - 1))});
    double seam = std::fabs(at(0) - at(frames - 1));
    EXPECT_LE(seam, local * 1.5 + 16) << "loop seam jumps by " << seam;
  }
}

// ---- The icon ---------------------------------------------------------------------------------

// The lantern shield at each size the desktop asks for, each drawn on its own pixel grid: it
// stands centred and fills the square's height on transparent corners, and its upright sides
// and top fall on whole pixels, so the upper half has no half-transparent pixel but the outline's
// two rounded corners. (A picture scaled down from a larger one blurs its edges: scaled from
// the 256-pixel icon, the 32-pixel one has 88 such pixels there.)
TEST(DataFiles, IconIsDrawnSharpAtEverySize) {
  for (int n : {32, 48, 64, 128, 256}) {
    SCOPED_TRACE(n);
    const Picture p = Load("icons/" + std::to_string(n) + "x" + std::to_string(n) + ".png");
    ASSERT_EQ(p.w, n) << "missing, undecodable or of another size";
    ASSERT_EQ(p.h, n);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{n - 1, 0}, std::pair{0, n - 1}, std::pair{n - 1, n - 1}})
      EXPECT_EQ(p.At(x, y)[3], 0) << "corner " << x << "," << y;
    const FrameStats ink = Frame(p, n, n, 0);
    EXPECT_LE(ink.y0, n / 16);
    EXPECT_GE(ink.y1, n - 1 - n / 16);
    EXPECT_EQ(ink.x0, n - 1 - ink.x1) << "not centred";
    EXPECT_GT(ink.x1 - ink.x0, n * 3 / 4);
    int blurred = 0;
    for (int y = 0; y < n / 2; ++y)
      for (int x = 0; x < n; ++x) blurred += p.At(x, y)[3] > 2 && p.At(x, y)[3] < 253;
    EXPECT_LE(blurred, n / 8) << "half-transparent pixels in the upper half";
  }
}

// ---- Generation ---------------------------------------------------------------------------------

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().filename() == ".stamp") continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

int RunAssetgen(const std::string& folder) {
  std::string cmd = std::string(CG_BINARY_DIR) + "/assetgen '" + folder + "' 2>/dev/null";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFiles, GenerationIsDeterministic) {
  char dir[] = "/tmp/cg-assetgen-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(RunAssetgen(dir), 0);
  std::map<std::string, std::string> fresh = ReadTree(dir), built = ReadTree(Data());
  fs::remove_all(dir);
  ASSERT_EQ(fresh.size(), 36u) << "16 pictures, 14 effects, the tune and 5 sizes of the icon";
  ASSERT_EQ(fresh.size(), built.size());
  for (const auto& [name, bytes] : fresh) {
    auto it = built.find(name);
    ASSERT_NE(it, built.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
  }
}

TEST(DataFiles, GenerationReportsAFolderItCannotWrite) {
  EXPECT_NE(RunAssetgen("/proc/cg-no-such-folder"), 0);
}

}  // namespace
