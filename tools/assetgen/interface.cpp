// interface.cpp — the menu pictures:
//   common/icons.png       128 x 128 x 16: 0 pause, 1 quit, 3 resume, 6 the highlight ring,
//                          9 the tool's icon and 10 the author's emblem (credits, title),
//                          11 the back arrow (list menu, name entry), 12..14 the three turning
//                          layers of the options gear (13 outer, 12 middle, 14 hub); the rest
//                          spare icons in the same style
//   common/options.png     68 x 68 x 49: the options rows' icons (0 back, 1 effects, 2 music,
//                          3 screen, 4 and 5 the sticks, 47 frame rate) and frame 48, the tile
//                          that drifts behind the options, name entry and credits (drawn white
//                          at alpha 0.2, 64 units apart)
//   common/circle.png      256 x 256 x 4: white rings that the pause and credits screens tint
//                          and turn (frame 3 a soft halo)
//   common/scoreboard.png  256 x 256: the score board; only its left half shows on the menu
//                          (the right half is off screen), and it is mirrored for the online
//                          board, so it carries no lettering
//   common/Buttons.png     64 x 64 x 16: round push buttons in eight colours, up and down
#include <string>

#include "assetgen.h"
#include "canvas.h"
#include "motifs.h"
#include "typeface.h"

namespace assetgen {
namespace {

// ---- Shared drawing -------------------------------------------------------------------------

const Rgba kInk = Hex(0x0b0810);
const Rgba kAmber = Hex(0xffb040);
const Rgba kStone = Hex(0x2a2838);

// A round stone button: dark face with a coloured rim and a soft inner light from above.
void Disc(Canvas& s, float cx, float cy, float r, Rgba rim) {
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, cx, cy + 2, r + 2); }, Hex(0x000000, 0.5f));
  s.PaintAll([&](float x, float y) {
    float d = SdCircle(x, y, cx, cy, r);
    if (d > 1) return Rgba{};
    float t = Clamp01((y - (cy - r)) / (2 * r));
    Rgba face = Mix(Hex(0x3c3a52), Hex(0x16141f), t);
    float n = Fbm(x * 0.08f, y * 0.08f, 55, 3);
    face = Scaled(face, 0.85f + 0.3f * n);
    float ring = Clamp01(1.0f - std::fabs(d + r * 0.08f) / (r * 0.08f));
    Rgba c = Mix(face, rim, ring);
    return WithAlpha(c, Coverage(d));
  });
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, cx, cy, r * 0.84f); }, 1.5f, WithAlpha(rim, 0.35f));
}

// Fills a symbol with a light top-to-bottom gradient and a dark rim.
template <class D>
void Symbol(Canvas& s, D sd, Rgba top, Rgba bottom, float y0, float y1, float rim = 2.0f) {
  s.FillSdf([&](float x, float y) { return sd(x, y) - rim; }, WithAlpha(kInk, 0.85f));
  s.PaintAll([&](float x, float y) {
    float d = sd(x, y);
    if (d > 1) return Rgba{};
    return WithAlpha(Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))), Coverage(d));
  });
}

float Arrow(float x, float y, float cx, float cy, float size) {
  // Left-pointing arrow: a head and a shaft.
  float head = SdPolygon(x, y, {cx - size, cy, cx - size * 0.1f, cy - size * 0.8f, cx - size * 0.1f, cy + size * 0.8f});
  float shaft = SdBox(x, y, cx + size * 0.35f, cy, size * 0.55f, size * 0.28f);
  return std::min(head, shaft);
}

float Gear(float x, float y, float cx, float cy, float r, float toothDepth, int teeth, float hole) {
  float a = std::atan2(x - cx, cy - y);
  float wave = std::cos(a * teeth);
  float rr = r - toothDepth * (wave > 0.2f ? 0.0f : (wave < -0.2f ? 1.0f : (0.2f - wave) / 0.4f));
  float d = std::hypot(x - cx, y - cy) - rr;
  return std::max(d, hole - std::hypot(x - cx, y - cy));
}

// ---- icons ----------------------------------------------------------------------------------

void MakeIcons(const std::string& data) {
  Canvas s = Canvas::Sheet(128, 128, 16, 4);
  const float c = 64.0f;
  const Rgba light = Hex(0xfff6e0), lightLow = Hex(0xd8c8a8);
  for (int f = 0; f < 16; ++f) {
    s.BeginFrame(f);
    switch (f) {
      case 0:  // pause
        Disc(s, c, c, 54, kAmber);
        Symbol(s, [&](float x, float y) { return std::min(SdRoundBox(x, y, c - 14, c, 8, 24, 3), SdRoundBox(x, y, c + 14, c, 8, 24, 3)); },
               light, lightLow, c - 24, c + 24);
        break;
      case 1:  // quit: a red cross
        Disc(s, c, c, 54, Hex(0xff5040));
        Symbol(s, [&](float x, float y) {
          float u = (x - c) * 0.7071f - (y - c) * 0.7071f, v = (x - c) * 0.7071f + (y - c) * 0.7071f;
          return std::min(SdRoundBox(u, v, 0, 0, 30, 8, 3), SdRoundBox(u, v, 0, 0, 8, 30, 3));
        }, Hex(0xffb0a0), Hex(0xe04030), c - 30, c + 30);
        break;
      case 2:  // spare: home
        Disc(s, c, c, 54, kAmber);
        Symbol(s, [&](float x, float y) {
          return std::min(SdPolygon(x, y, {c - 30, c - 2, c, c - 30, c + 30, c - 2}), SdBox(x, y, c, c + 12, 20, 16));
        }, light, lightLow, c - 30, c + 28);
        break;
      case 3:  // resume: play
        Disc(s, c, c, 54, Hex(0x60e070));
        Symbol(s, [&](float x, float y) { return SdPolygon(x, y, RegularPolygon(c + 6, c, 30, 3, kPi / 2)) + 0; },
               Hex(0xd8ffd8), Hex(0x50c060), c - 30, c + 30);
        break;
      case 6:  // highlight ring drawn over a button
        s.PaintAll([&](float x, float y) {
          float d = std::fabs(SdCircle(x, y, c, c, 57));
          float core = Coverage(d - 3.0f);
          float glow = Clamp01(1.0f - d / 9.0f);
          return WithAlpha(Mix(kAmber, Hex(0xfff0c0), core), std::max(core, glow * glow * 0.8f));
        });
        break;
      case 9: {  // tool: hammer and wrench crossed over a disc; kept within 40 pixels of the
                 // centre, since the credits write 48 units above and below it
        Disc(s, c, c, 40, Hex(0x70b0ff));
        auto rot = [&](float x, float y, float a, float& u, float& v) {
          u = ((x - c) * std::cos(a) + (y - c) * std::sin(a)) / 0.72f;
          v = (-(x - c) * std::sin(a) + (y - c) * std::cos(a)) / 0.72f;
        };
        Symbol(s, [&](float x, float y) {
          float u, v;
          rot(x, y, kPi / 4, u, v);
          float handle = SdRoundBox(u, v, 0, 6, 5, 30, 3);
          float head = SdRoundBox(u, v, 0, -26, 18, 8, 3);
          rot(x, y, -kPi / 4, u, v);
          float shaft = SdRoundBox(u, v, 0, 4, 5, 30, 3);
          float jaw = std::max(SdCircle(u, v, 0, -26, 12), -SdBox(u, v, 0, -32, 5, 9));
          return std::min(std::min(handle, head), std::min(shaft, jaw));
        }, Hex(0xeef4ff), Hex(0x90a8c8), c - 30, c + 30);
        break;
      }
      case 10:  // the author's emblem, kept within 40 pixels of the centre like the tool's
        DrawEmblem(s, c, c - 2, 40);
        break;
      case 11:  // back arrow; the name entry writes its prompt 28 units below it at 0.75, so
                // it keeps within 40 pixels of the centre
        Disc(s, c, c, 40, kAmber);
        Symbol(s, [&](float x, float y) { return Arrow(x, y, c - 2, c, 23); }, light, lightLow, c - 20, c + 20);
        break;
      case 12:  // options gear, middle layer (turns backwards at twice the speed)
        Symbol(s, [&](float x, float y) { return Gear(x, y, c, c, 34, 7, 8, 15); }, Hex(0xffd080), Hex(0xc07020), c - 34, c + 34, 2.0f);
        break;
      case 13:  // options gear, outer layer
        Symbol(s, [&](float x, float y) { return Gear(x, y, c, c, 58, 9, 12, 40); }, Hex(0xd8d4e8), Hex(0x7a7690), c - 58, c + 58, 2.0f);
        break;
      case 14:  // options gear, hub
        Symbol(s, [&](float x, float y) {
          float hub = SdCircle(x, y, c, c, 13);
          return std::max(hub, -std::min(SdBox(x, y, c, c, 9, 2.5f), SdBox(x, y, c, c, 2.5f, 9)));
        }, Hex(0xfff6e0), Hex(0xb0a890), c - 13, c + 13, 2.0f);
        break;
      case 4:  // spare: speaker
      case 5:  // spare: speaker muted
        Disc(s, c, c, 54, kAmber);
        Symbol(s, [&](float x, float y) {
          float body = std::min(SdBox(x, y, c - 20, c, 8, 10), SdPolygon(x, y, {c - 14, c - 10, c + 4, c - 26, c + 4, c + 26, c - 14, c + 10}));
          float wave = std::max(std::fabs(SdCircle(x, y, c + 4, c, 22)) - 3.5f, c + 10 - x);
          return f == 4 ? std::min(body, wave) : body;
        }, light, lightLow, c - 26, c + 26);
        break;
      case 7:  // spare: star
        Disc(s, c, c, 54, kAmber);
        Symbol(s, [&](float x, float y) { return SdPolygon(x, y, StarPolygon(c, c + 3, 34, 15, 5)); }, Hex(0xfff0a0), Hex(0xe0a020), c - 30, c + 30);
        break;
      case 8:  // spare: gem
        Disc(s, c, c, 54, Hex(0x40e8ff));
        Symbol(s, [&](float x, float y) { return SdPolygon(x, y, {c - 26, c - 10, c - 12, c - 24, c + 12, c - 24, c + 26, c - 10, c, c + 28}); },
               Hex(0xd0ffff), Hex(0x30a0d0), c - 24, c + 28);
        break;
      default:  // spare: information
        Disc(s, c, c, 54, kAmber);
        Symbol(s, [&](float x, float y) { return std::min(SdCircle(x, y, c, c - 24, 7), SdRoundBox(x, y, c, c + 10, 7, 20, 3)); },
               light, lightLow, c - 30, c + 30);
        break;
    }
  }
  s.BeginWhole();
  s.WritePng(data + "/common/icons.png");
}

// ---- options --------------------------------------------------------------------------------

void MakeOptions(const std::string& data) {
  Typeface sans(kFontSansBold);
  Canvas s = Canvas::Sheet(68, 68, 49, 7);
  const float c = 34.0f;
  const Rgba light = Hex(0xfff6e0), lightLow = Hex(0xc8c0b0);
  for (int f = 0; f < 49; ++f) {
    s.BeginFrame(f);
    switch (f) {
      case 0:
        Symbol(s, [&](float x, float y) { return Arrow(x, y, c - 1, c, 20); }, light, lightLow, c - 16, c + 16);
        break;
      case 1:  // effects: speaker with waves
        Symbol(s, [&](float x, float y) {
          float body = std::min(SdBox(x, y, c - 14, c, 5, 7), SdPolygon(x, y, {c - 10, c - 7, c + 2, c - 17, c + 2, c + 17, c - 10, c + 7}));
          float w1 = std::max(std::fabs(SdCircle(x, y, c - 2, c, 11)) - 2.0f, std::max(c + 5 - x, std::fabs(y - c) - 8));
          float w2 = std::max(std::fabs(SdCircle(x, y, c - 2, c, 19)) - 2.0f, std::max(c + 5 - x, std::fabs(y - c) - 14));
          return std::min(body, std::min(w1, w2));
        }, light, lightLow, c - 17, c + 17);
        break;
      case 2:  // music: two beamed notes
        Symbol(s, [&](float x, float y) {
          float heads = std::min(SdCircle(x, y, c - 10, c + 12, 6), SdCircle(x, y, c + 12, c + 8, 6));
          float stems = std::min(SdBox(x, y, c - 5, c - 2, 2, 14), SdBox(x, y, c + 17, c - 6, 2, 14));
          float beam = SdPolygon(x, y, {c - 7, c - 18, c + 19, c - 22, c + 19, c - 14, c - 7, c - 10});
          return std::min(heads, std::min(stems, beam));
        }, light, lightLow, c - 22, c + 18);
        break;
      case 3:  // screen
        Symbol(s, [&](float x, float y) {
          float frame = std::max(SdRoundBox(x, y, c, c - 4, 22, 15, 3), -SdBox(x, y, c, c - 4, 17, 10));
          return std::min(frame, std::min(SdBox(x, y, c, c + 15, 3, 4), SdBox(x, y, c, c + 19, 12, 2)));
        }, light, lightLow, c - 19, c + 21);
        break;
      case 4:  // left stick, vertical flip
      case 5: {  // right stick
        Symbol(s, [&](float x, float y) {
          float base = std::fabs(SdCircle(x, y, c - 6, c + 4, 13)) - 2.0f;
          float knob = SdCircle(x, y, c - 6, c + 4, 7);
          float up = SdPolygon(x, y, {c + 14, c - 22, c + 22, c - 12, c + 6, c - 12});
          float down = SdPolygon(x, y, {c + 14, c + 22, c + 22, c + 12, c + 6, c + 12});
          float bar = SdBox(x, y, c + 14, c, 2.5f, 12);
          return std::min(std::min(base, knob), std::min(std::min(up, down), bar));
        }, light, lightLow, c - 22, c + 22);
        // The stick's letter in the upper left corner.
        Mask m(68, 68);
        const char* letter = f == 4 ? "L" : "R";
        sans.AddText(m, letter, sans.ScaleForEm(24), 6, 24);
        Rgba tag = f == 4 ? Hex(0x60e0ff) : Hex(0xffa040);
        s.PaintAll([&](float x, float y) { return WithAlpha(tag, m.Sample(x, y)); });
        break;
      }
      case 47:  // frame rate: a stopwatch
        Symbol(s, [&](float x, float y) {
          float ring = std::fabs(SdCircle(x, y, c, c + 3, 17)) - 2.5f;
          float crown = SdBox(x, y, c, c - 19, 4, 3);
          float hand = SdSegment(x, y, c, c + 3, c + 8, c - 6) - 2.0f;
          return std::min(std::min(ring, crown), hand);
        }, light, lightLow, c - 22, c + 20);
        break;
      case 48: {  // the drifting background tile: a stone course, pale and sparse
        s.PaintAll([&](float x, float y) {
          float bx = std::fmod(x + (y < 34 ? 0.0f : 34.0f), 68.0f);
          float joint = std::min(std::min(std::fabs(y - 1.0f), std::fabs(y - 34.0f)), std::min(std::fabs(bx - 1.0f), std::fabs(bx - 67.0f)));
          float a = Clamp01(1.6f - joint) * 0.9f;
          float n = Fbm(x * 0.1f, y * 0.1f, 480, 3);
          a = std::max(a, (n - 0.55f) * 0.6f);
          return WithAlpha(Hex(0xe8e0d8), Clamp01(a));
        });
        break;
      }
      default:  // spare rows: a small diamond
        Symbol(s, [&](float x, float y) { return SdPolygon(x, y, RegularPolygon(c, c, 14, 4)); }, light, lightLow, c - 14, c + 14);
        break;
    }
  }
  s.BeginWhole();
  s.WritePng(data + "/common/options.png");
}

// ---- circle ---------------------------------------------------------------------------------

void MakeCircle(const std::string& data) {
  Canvas s = Canvas::Sheet(256, 256, 4, 2);
  const float c = 128.0f;
  const Rgba white = Hex(0xffffff);
  // 0: a ring with rune marks on one half only, so its flip shows.
  s.BeginFrame(0);
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, c, c, 108); }, 5.0f, white);
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 12.0f + 0.1f;
    float px = c + 118 * std::sin(a), py = c - 118 * std::cos(a);
    float len = (i % 3 == 0) ? 9.0f : 5.0f;
    s.FillSdf([&](float x, float y) {
      return SdSegment(x, y, px - std::sin(a) * len * 0.5f, py + std::cos(a) * len * 0.5f,
                       px + std::sin(a) * len * 0.5f, py - std::cos(a) * len * 0.5f) - 2.0f;
    }, white);
  }
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, RegularPolygon(c - 98, c, 8, 4)); }, white);
  // 1: a dashed ring.
  s.BeginFrame(1);
  s.PaintAll([&](float x, float y) {
    float d = std::fabs(SdCircle(x, y, c, c, 116)) - 4.0f;
    float a = std::atan2(x - c, c - y);
    float dash = std::sin(a * 24.0f);
    return WithAlpha(white, Coverage(d) * Smooth(-0.3f, 0.3f, dash));
  });
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, c, c, 104); }, 2.0f, WithAlpha(white, 0.7f));
  // 2: a ring of inward teeth.
  s.BeginFrame(2);
  s.PaintAll([&](float x, float y) {
    float r = std::hypot(x - c, y - c);
    float a = std::atan2(x - c, c - y);
    float tooth = 0.5f + 0.5f * std::cos(a * 16.0f);
    float inner = 100.0f - 12.0f * tooth * tooth;
    float d = std::max(r - 106.0f, inner - r);
    return WithAlpha(white, Coverage(d));
  });
  // 3: a soft halo with a faint edge.
  s.BeginFrame(3);
  s.PaintAll([&](float x, float y) {
    float r = std::hypot(x - c, y - c) / 124.0f;
    float halo = Clamp01(1.0f - r);
    float edge = Clamp01(1.0f - std::fabs(r - 0.93f) / 0.05f);
    return WithAlpha(white, std::max(halo * halo * 0.8f, edge * 0.6f));
  });
  s.BeginWhole();
  s.WritePng(data + "/common/circle.png");
}

// ---- scoreboard -------------------------------------------------------------------------------

void MakeScoreboard(const std::string& data) {
  Canvas s(256, 256);
  const float c = 128.0f;
  auto panel = [&](float x, float y) { return SdRoundBox(x, y, c, c, 124, 124, 18); };
  s.FillSdf([&](float x, float y) { return panel(x, y) - 1; }, Hex(0x000000, 0.6f));
  s.PaintAll([&](float x, float y) {
    float d = panel(x, y);
    if (d > 1) return Rgba{};
    float n = Fbm(x * 0.04f, y * 0.04f, 820, 4);
    Rgba face = Mix(Hex(0x1c1a30), Hex(0x343050), n);
    face = Scaled(face, 1.0f - 0.25f * Clamp01((y - 40) / 216.0f));
    Rgba c1 = face;
    float rim = Clamp01(1.0f - std::fabs(d + 5.0f) / 3.0f);
    float rim2 = Clamp01(1.0f - std::fabs(d + 12.0f) / 1.2f);
    c1 = Mix(c1, Mix(Hex(0xffd070), Hex(0xa05a18), y / 256.0f), std::max(rim, rim2 * 0.7f));
    return WithAlpha(c1, Coverage(d) * 0.92f);
  });
  // Title plate behind "Top 5" and lines under the five rows, over the left half.
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, c - 64, c - 96, 50, 13, 6); }, Hex(0xffb040, 0.25f));
  for (int k = 0; k < 5; ++k) {
    float y0 = c - 96 + 40 + 28 * k + 12;
    s.FillSdf([&](float x, float y) { return SdBox(x, y, c - 56, y0, 50, 0.6f); }, Hex(0xffd8a0, 0.25f));
  }
  // Graph floor line (the latest scores stand on it) and a lantern mark on the right half.
  s.FillSdf([&](float x, float y) { return SdBox(x, y, c - 56, c + 112, 54, 1.0f); }, Hex(0xffd8a0, 0.5f));
  Glow(s, c + 64, c, 40, Hex(0xffb040, 0.25f));
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, StarPolygon(c + 64, c, 18, 6, 4)); }, Hex(0xffe0a0, 0.5f));
  s.WritePng(data + "/common/scoreboard.png");
}

// ---- Buttons --------------------------------------------------------------------------------

void MakeButtons(const std::string& data) {
  Canvas s = Canvas::Sheet(64, 64, 16, 4);
  const Rgba colours[8] = {Hex(0xffb040), Hex(0x60e070), Hex(0xff5040), Hex(0x4aa8ff),
                           Hex(0xffd84a), Hex(0xc070ff), Hex(0x40e8e0), Hex(0xd8d4e8)};
  for (int f = 0; f < 16; ++f) {
    s.BeginFrame(f);
    bool down = f >= 8;
    Rgba col = colours[f % 8];
    float cy = down ? 34.0f : 31.0f;
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, 32, 35, 27); }, Hex(0x000000, 0.55f));
    s.PaintAll([&](float x, float y) {
      float d = SdCircle(x, y, 32, cy, 26);
      if (d > 1) return Rgba{};
      float l = Clamp01(1.0f - std::hypot(x - 26, y - (cy - 8)) / 30.0f);
      Rgba c = Mix(Scaled(col, down ? 0.55f : 0.7f), Mix(col, Hex(0xffffff), 0.4f), l);
      float rim = Clamp01(1.0f - std::fabs(d + 2.0f) / 2.0f);
      return WithAlpha(Mix(c, kInk, rim * 0.6f), Coverage(d));
    });
    if (!down) s.FillSdf([&](float x, float y) { return SdCircle(x, y, 24, cy - 10, 5); }, Hex(0xffffff, 0.5f));
  }
  s.BeginWhole();
  s.WritePng(data + "/common/Buttons.png");
}

}  // namespace

void MakeInterface(const std::string& data) {
  MakeIcons(data);
  MakeOptions(data);
  MakeCircle(data);
  MakeScoreboard(data);
  MakeButtons(data);
}

}  // namespace assetgen
