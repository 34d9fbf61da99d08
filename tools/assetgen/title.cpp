// title.cpp — the big pictures:
//   530/menu.png       4 frames of 1024 x 1024, the title artwork in three layers that slide
//                      in from different sides and meet at the screen's centre (drawn at
//                      0.85): frame 0 the back wall with its dark doorway (fully opaque),
//                      frame 2 the pillars and the floor, frame 1 the lantern bearer with the
//                      light, the crawlers closing in and the gems; frame 3 a spare mist
//   530/logo.png       1024 x 512, the title "Crumbleguard" in gold with a dark rim and an
//                      amber glow
//   common/QELOLogo.png  1024 x 1024, the round emblem of the loading picture (also cut into
//                      32 x 32 tiles that fall into place over a sand-coloured background)
#include <string>

#include "assetgen.h"
#include "canvas.h"
#include "motifs.h"
#include "typeface.h"

namespace assetgen {
namespace {

constexpr int kSide = 1024;
const Rgba kInk = Hex(0x0b0810);

// ---- Lettering --------------------------------------------------------------------------------

// Gold lettering from a coverage mask: an amber glow, a dark rim, a gold body lit from above
// with a bevel, fine cracks.
void PaintGoldText(Canvas& s, const Mask& m, float rim, float glow, float top, float bottom) {
  std::vector<float> sd = DistanceToMask(m);
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, m.w - 1);
    y = std::clamp(y, 0, m.h - 1);
    return sd[static_cast<size_t>(y) * m.w + x];
  };
  s.PaintAll([&](float fx, float fy) {
    int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float d = at(x, y);
    if (d > glow + rim) return Rgba{};
    float g = Clamp01(1.0f - (d - rim) / glow);
    Rgba out = WithAlpha(Hex(0xff9a30), 0.55f * g * g);
    float rimA = Clamp01(rim + 0.5f - d);
    out = Mix(out, WithAlpha(Hex(0x1a0c06), 1.0f), rimA);
    out.a = std::max(out.a, rimA);
    float inside = Clamp01(0.5f - d);
    if (inside <= 0) return out;
    float t = Clamp01((fy - top) / (bottom - top));
    Rgba body = t < 0.5f ? Mix(Hex(0xfff0b0), Hex(0xffb845), t * 2) : Mix(Hex(0xffb845), Hex(0xb8521a), (t - 0.5f) * 2);
    // Bevel: the slope of the distance tells which way an edge faces.
    float gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
    float facing = -(gx * -0.5f + gy * -0.85f) * 0.5f;  // light from the upper left
    float edge = Clamp01(1.0f + d / (rim * 0.9f));
    body = Scaled(body, 1.0f + 0.35f * facing * edge);
    float n = Fbm(fx * 0.02f, fy * 0.02f, 77, 4);
    float crack = Clamp01(1.0f - std::fabs(n - 0.5f) * 90.0f);
    body = Scaled(body, (0.92f + 0.16f * Fbm(fx * 0.08f, fy * 0.08f, 78, 2)) * (1.0f - 0.55f * crack));
    return Mix(out, WithAlpha(body, 1.0f), inside);
  });
}

// A line of text centred on (cx, baseline) fitted to `width`; returns its mask.
Mask TextMask(const Typeface& face, const std::string& text, int w, int h, float cx, float baseline, float width,
              float maxEm, float* capTop) {
  float scale = face.ScaleForEm(maxEm);
  float tw = face.TextWidth(text, scale);
  if (tw > width) scale *= width / tw;
  tw = face.TextWidth(text, scale);
  Mask m(w, h);
  face.AddText(m, text, scale, cx - tw * 0.5f, baseline);
  if (capTop) *capTop = baseline - face.CapHeight() * scale;
  return m;
}

// ---- Stone ------------------------------------------------------------------------------------

// Brick wall colour (unlit) at a point: courses of `bh` pixels, bricks `bw` wide.
Rgba Bricks(float x, float y, float bw, float bh, uint32_t seed, Rgba base) {
  int row = static_cast<int>(std::floor(y / bh));
  float bx = x + ((row & 1) ? bw * 0.5f : 0.0f);
  int col = static_cast<int>(std::floor(bx / bw));
  float fx = bx - col * bw, fy = y - row * bh;
  float mortar = std::min(std::min(fx, bw - fx), std::min(fy, bh - fy));
  float tone = 0.7f + 0.5f * HashUnit(col, row, seed);
  float n = Fbm(x * 0.03f, y * 0.03f, seed + 1, 4);
  Rgba c = Scaled(base, tone * (0.75f + 0.5f * n));
  if (fy < 4) c = Scaled(c, 1.15f);  // worn top edge catches the light
  float m = Smooth(1.0f, 4.0f, mortar);
  return Mix(Scaled(base, 0.25f), c, m);
}

// The lantern's light at a point: warm near the lantern, a cold blue ambient elsewhere.
Rgba Lit(Rgba c, float x, float y, float lx, float ly, float reach) {
  float d = std::hypot(x - lx, y - ly) / reach;
  float light = 1.0f / (1.0f + d * d * 2.5f);
  return {c.r * (0.22f + 1.7f * light * 1.0f), c.g * (0.22f + 1.7f * light * 0.68f), c.b * (0.4f + 1.7f * light * 0.38f), c.a};
}

constexpr float kLanternX = 742, kLanternY = 560;  // where the bearer holds the light
constexpr float kFloorY = 745;                     // where the wall meets the floor

// ---- menu -------------------------------------------------------------------------------------

// The doorway: an arch centred on x 512 whose straight sides run down to the floor.
float ArchDistance(float x, float y, float halfWidth, float springY) {
  if (y < springY) return SdCircle(x, y, 512, springY, halfWidth);
  return std::max(std::fabs(x - 512) - halfWidth, y - 1100.0f);
}

void BackWall(Canvas& s) {
  s.PaintAll([&](float x, float y) {
    Rgba c = Bricks(x, y, 96, 48, 5100, Hex(0x5a5670));
    float arch = ArchDistance(x, y, 124, 420);
    float frame = ArchDistance(x, y, 158, 420);
    if (frame < 0 && arch >= 0) {
      // The arch's voussoirs: wedge stones around the opening.
      float a = std::atan2(x - 512, 420 - y);
      int stone = static_cast<int>(std::floor((a + kPi) / (kPi / 9)));
      float tone = 0.8f + 0.3f * HashUnit(stone, 0, 5101);
      c = Scaled(Hex(0x7a7488), tone * (0.8f + 0.4f * Fbm(x * 0.05f, y * 0.05f, 5102, 3)));
      float joint = std::fabs(std::fmod(a + kPi, kPi / 9) - kPi / 18) * 150.0f;
      if (y < 420 && joint > 150.0f * kPi / 18 - 2.5f) c = Scaled(c, 0.4f);
      if (frame > -3 || arch < 3) c = Scaled(c, 0.5f);
    }
    c = Lit(c, x, y, kLanternX, kLanternY, 420);
    if (arch < 0) {
      // Deep darkness through the doorway, a faint cold glow far inside.
      float depth = Clamp01((y - 300) / 700.0f);
      c = Mix(Hex(0x07060e), Hex(0x141028), depth * 0.6f);
      c = Mix(c, Hex(0x000000), Clamp01((-arch) / 60.0f) * 0.5f);
    }
    // Vignette into the dungeon's dark.
    float v = std::hypot((x - 512) / 620.0f, (y - 520) / 560.0f);
    c = Scaled(c, 1.0f - 0.75f * Smooth(0.55f, 1.05f, v));
    c.a = 1.0f;
    return c;
  });
  // Eyes in the dark beyond the doorway.
  const float eyes[][3] = {{455, 560, 1.0f}, {548, 615, 0.8f}, {486, 680, 0.9f}, {590, 520, 0.6f}, {420, 640, 0.7f}};
  for (const auto& e : eyes) {
    for (int side = -1; side <= 1; side += 2) {
      float ex = e[0] + side * 7 * e[2], ey = e[1];
      Canvas::Scope scope(s, ex - 16, ey - 16, ex + 16, ey + 16);
      Glow(s, ex, ey, 14 * e[2], Hex(0xff2010, 0.5f));
      s.FillSdf([&](float x, float y) { return SdCircle(x, y, ex, ey, 3.2f * e[2]); }, Hex(0xff5030));
    }
  }
}

void PillarsAndFloor(Canvas& s) {
  const float floorY = kFloorY;
  // Floor: slabs in perspective towards the doorway.
  s.Paint(0, static_cast<int>(floorY) - 4, kSide, kSide, [&](float x, float y) {
    float depth = (y - floorY + 24) / 260.0f;  // 0 far .. 1 near
    float u = (x - 512) / (0.25f + depth) / 90.0f;
    float v = std::log(1.0f + (y - floorY + 6) / 14.0f) * 3.0f;
    int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    float fu = u - iu, fv = v - iv;
    float joint = std::min(std::min(fu, 1 - fu) * (60.0f * (0.25f + depth)), std::min(fv, 1 - fv) * 30.0f);
    Rgba c = Scaled(Hex(0x6a6070), (0.7f + 0.45f * HashUnit(iu, iv, 6100)) * (0.8f + 0.4f * Fbm(x * 0.02f, y * 0.04f, 6101, 3)));
    c = Mix(Scaled(c, 0.3f), c, Smooth(0.5f, 2.5f, joint));
    c = Lit(c, x, y, kLanternX, kLanternY + 80, 380);
    float edge = Smooth(floorY - 4, floorY + 6, y);
    float v2 = std::hypot((x - 512) / 620.0f, (y - 520) / 560.0f);
    c = Scaled(c, 1.0f - 0.75f * Smooth(0.55f, 1.1f, v2));
    return WithAlpha(c, edge);
  });
  // Pillars, round and lit from the middle of the hall.
  for (int side = -1; side <= 1; side += 2) {
    float px = 512 + side * 330;
    s.Paint(static_cast<int>(px - 120), 0, static_cast<int>(px + 121), static_cast<int>(floorY + 40), [&](float x, float y) {
      float half = 62;
      float capital = (y > 150 && y < 200) ? 22.0f : 0.0f;
      float base = (y > floorY - 60) ? 26.0f : 0.0f;
      float w = half + std::max(capital, base);
      float d = std::fabs(x - px) - w;
      if (y > floorY + 10) d = std::max(d, y - (floorY + 10));
      if (d > 1) return Rgba{};
      float across = (x - px) / w;                      // -1 .. 1
      float facing = -side * across;                    // towards the hall's middle
      float round = std::sqrt(std::max(0.0f, 1.0f - across * across));
      float shade = 0.35f + 0.65f * round * (0.55f + 0.45f * facing);
      Rgba c = Scaled(Hex(0x8a8296), shade * (0.8f + 0.35f * Fbm(x * 0.04f, y * 0.015f, 6200 + side, 4)));
      float course = std::fmod(y, 90.0f);
      if (course < 3 || (capital > 0 && (y < 154 || y > 196)) || (base > 0 && y < floorY - 56)) c = Scaled(c, 0.5f);
      c = Lit(c, x, y, kLanternX, kLanternY, 520);
      float v = std::hypot((x - 512) / 620.0f, (y - 520) / 560.0f);
      c = Scaled(c, 1.0f - 0.7f * Smooth(0.6f, 1.1f, v));
      return WithAlpha(c, Coverage(d));
    });
  }
}

// The bearer seen from the side, hooded, facing right, the lantern raised in the right hand
// and a staff in the left.
void SideBearer(Canvas& s) {
  const Rgba cloak = Hex(0x262a46), skin = Hex(0xc08058);
  const float cx = 640;  // the figure's middle
  Canvas::Scope scope(s, 500, 440, 800, kFloorY + 40);
  // Shadow on the floor.
  s.Paint(520, static_cast<int>(kFloorY) - 20, 790, static_cast<int>(kFloorY) + 30, [&](float x, float y) {
    float d = std::hypot((x - cx - 10) / 110.0f, (y - kFloorY - 6) / 14.0f);
    return WithAlpha(Hex(0x000000), 0.6f * Clamp01(1.0f - d));
  });
  // The staff behind the body.
  s.FillSdf([&](float x, float y) { return SdSegment(x, y, 578, 560, 560, kFloorY + 4) - 5.5f; }, WithAlpha(kInk, 0.9f));
  s.FillSdf([&](float x, float y) { return SdSegment(x, y, 578, 560, 560, kFloorY + 4) - 3.5f; }, Hex(0x5a3a22));
  // Cloak: a bell from the shoulders to the hem, with the hood and its peak falling back.
  std::vector<float> body = {610, 600, 668, 600, 690, 650, 708, kFloorY - 20, 716, kFloorY + 2, 690, kFloorY - 4, 662, kFloorY + 4,
                             632, kFloorY - 2, 604, kFloorY + 4, 574, kFloorY, 590, 660};
  std::vector<float> peak = {600, 560, 585, 590, 618, 575};
  auto cloakSd = [&](float x, float y) {
    float hood = SdCircle(x, y, 640, 566, 38);
    return std::min(std::min(SdPolygon(x, y, body) - 4, hood), SdPolygon(x, y, peak) - 6);
  };
  s.FillSdf([&](float x, float y) { return cloakSd(x, y) - 3; }, WithAlpha(kInk, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = cloakSd(x, y);
    if (d > 1) return Rgba{};
    float towards = Clamp01((x - 600) / 110.0f);  // the side facing the lantern
    float dl = std::hypot(x - kLanternX, y - kLanternY);
    float light = 1.0f / (1.0f + (dl / 150.0f) * (dl / 150.0f));
    float fold = 0.75f + 0.25f * std::sin(x * 0.16f + std::sin(y * 0.02f) * 2.0f) * Clamp01((y - 600) / 60.0f);
    Rgba c = Scaled(cloak, fold * (0.9f + 0.2f * Fbm(x * 0.05f, y * 0.05f, 7100, 2)));
    float rim = Clamp01(1.0f + d / 9.0f) * towards;
    c = Mix(c, Hex(0xd89048), Clamp01(towards * light * 0.85f + rim * 0.75f));
    return WithAlpha(c, Coverage(d));
  });
  // The face in the hood's opening, turned to the light.
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, 660, 570, 22); }, Hex(0x0e0a12));
  s.PaintAll([&](float x, float y) {
    std::vector<float> face = {656, 552, 668, 556, 676, 570, 684, 576, 676, 580, 674, 590, 662, 594, 654, 578};
    float d = SdPolygon(x, y, face);
    if (d > 1) return Rgba{};
    float lit = Clamp01((x - 650) / 30.0f);
    return WithAlpha(Mix(Scaled(skin, 0.45f), Mix(skin, Hex(0xffd0a0), 0.3f), lit), Coverage(d));
  });
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, 666, 568, 2.2f); }, Hex(0x1a0e0a));
  // The left hand on the staff.
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, 577, 640, 9); }, Scaled(skin, 0.6f));
  // The right arm raised, sleeve widening to the shoulder, the hand holding the lantern's ring.
  auto sleeve = [&](float x, float y) {
    float t = Clamp01(((x - 660) * (738 - 660) + (y - 620) * (512 - 620)) / ((738 - 660) * (738 - 660) + (512 - 620) * (512 - 620)));
    return SdSegment(x, y, 660, 620, 732, 520) - (17 - 8 * t);
  };
  s.FillSdf([&](float x, float y) { return sleeve(x, y) - 3; }, WithAlpha(kInk, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = sleeve(x, y);
    if (d > 1) return Rgba{};
    float lit = Clamp01((x - 660) / 80.0f);
    return WithAlpha(Mix(Scaled(cloak, 1.2f), Hex(0xd89048), lit * 0.7f), Coverage(d));
  });
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, 738, 512, 10); }, Mix(skin, Hex(0xffd0a0), 0.3f));
  DrawLantern(s, kLanternX, kLanternY, 64, 0.0f);
}

void FrontLayer(Canvas& s) {
  // The light itself: a broad warm haze around the lantern.
  Glow(s, kLanternX, kLanternY, 480, Hex(0xffa040, 0.2f));
  Glow(s, kLanternX, kLanternY, 170, Hex(0xffc060, 0.35f));
  // Rubble along the foot of the walls and in the front corners.
  Rng rng(7300);
  for (int i = 0; i < 30; ++i) {
    float side = (i % 2) ? 1.0f : -1.0f;
    bool front = i >= 14;
    float cx = front ? 512 + side * rng.Range(300, 520) : 512 + side * rng.Range(270, 480);
    float cy = front ? rng.Range(830, 1010) : kFloorY + rng.Range(-4, 26);
    float r = front ? rng.Range(16, 40) : rng.Range(7, 16);
    std::vector<float> rock = RegularPolygon(cx, cy, r, rng.Int(5, 7), rng.Range(0, kPi));
    float tone = rng.Range(0.6f, 1.0f);
    Canvas::Scope scope(s, cx - r - 6, cy - r - 6, cx + r + 6, cy + r + 6);
    s.FillSdf([&](float x, float y) { return SdPolygon(x, y, rock) - 3; }, WithAlpha(kInk, 0.8f));
    s.PaintAll([&](float x, float y) {
      float d = SdPolygon(x, y, rock);
      if (d > 1) return Rgba{};
      float top = Clamp01((cy - y) / r * 0.5f + 0.5f);
      Rgba c = Scaled(Hex(0x7a7080), tone * (0.6f + 0.6f * top));
      return WithAlpha(Lit(c, x, y, kLanternX, kLanternY, 420), Coverage(d));
    });
  }
  // Crawlers coming out of the dark towards the light, gems glinting on the floor.
  DrawCrawler(s, 498, 712, 1.7f, RedCrawler());
  DrawCrawler(s, 300, 748, 3.2f, RedCrawler());
  DrawCrawler(s, 160, 800, 4.2f, RedCrawler());
  SideBearer(s);
  DrawGem(s, 812, 752, 15, Hex(0x40e8ff));
  DrawGem(s, 420, 770, 12, Hex(0xffb030));
  DrawGem(s, 560, 790, 10, Hex(0xff4070));
}

void Mist(Canvas& s) {
  s.PaintAll([&](float x, float y) {
    float n = Fbm(x * 0.006f, y * 0.012f, 7400, 4);
    float a = Smooth(500, 1024, y) * (0.25f + 0.5f * n);
    return WithAlpha(Hex(0x8890b0), a * 0.6f);
  });
}

void MakeMenu(const std::string& data) {
  Canvas s = Canvas::Sheet(kSide, kSide, 4, 2);
  s.BeginFrame(0);
  BackWall(s);
  s.BeginFrame(1);
  FrontLayer(s);
  s.BeginFrame(2);
  PillarsAndFloor(s);
  s.BeginFrame(3);
  Mist(s);
  s.BeginWhole();
  s.WritePng(data + "/530/menu.png");
}

// ---- logo -------------------------------------------------------------------------------------

void MakeLogo(const std::string& data) {
  Typeface serif(kFontSerifBold);
  Canvas s(1024, 512);
  float capTop = 0;
  const float baseline = 318;
  Mask m = TextMask(serif, "Crumbleguard", 1024, 512, 512, baseline, 900, 220, &capTop);
  // The letters crumble at their feet: noise eats into their lower edge.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float& v = m.Ref(x, y);
      if (v <= 0) continue;
      float depth = Smooth(baseline - 34, baseline + 4, static_cast<float>(y));
      float n = Fbm(x * 0.045f, y * 0.045f, 8801, 3);
      v *= Smooth(depth * 0.62f - 0.04f, depth * 0.62f + 0.04f, n);
    }
  PaintGoldText(s, m, 7.0f, 34.0f, capTop, baseline + 10);
  s.WritePng(data + "/530/logo.png");
}

// ---- QELOLogo ---------------------------------------------------------------------------------

// The emblem is drawn at full size and then set into the square at 0.86, leaving a margin:
// the loading picture shows the square 512 units high on a screen that may be only 450 high,
// with "Loading" written 64 units above the bottom.
void MakeEmblem(const std::string& data) {
  Canvas s(kSide, kSide);
  const float c = 512;
  const float outer = 500, inner = 462;
  // Shadow and the wall inside the ring, lit by the lantern in the middle.
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, c, c + 8, outer); }, Hex(0x000000, 0.4f));
  s.PaintAll([&](float x, float y) {
    float d = SdCircle(x, y, c, c, inner);
    if (d > 1) return Rgba{};
    Rgba b = Bricks(x, y, 80, 40, 9100, Hex(0x5a5670));
    b = Lit(b, x, y, c, 440, 330);
    float v = std::hypot(x - c, y - c) / inner;
    b = Scaled(b, 1.0f - 0.5f * Smooth(0.6f, 1.0f, v));
    return WithAlpha(b, Coverage(d));
  });
  // The gold ring with rivets.
  s.PaintAll([&](float x, float y) {
    float r = std::hypot(x - c, y - c);
    float d = std::max(r - outer, inner - r);
    if (d > 1) return Rgba{};
    float t = (r - inner) / (outer - inner);
    float shade = 0.75f + 0.45f * std::sin(t * kPi) - 0.25f * Clamp01((y - c) / outer);
    Rgba g = Scaled(Mix(Hex(0xffd070), Hex(0xb06820), Clamp01((y + 200) / 1400.0f)), shade);
    return WithAlpha(g, Coverage(d));
  });
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, c, c, inner); }, 4, kInk);
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, c, c, outer - 1); }, 3, kInk);
  for (int i = 0; i < 16; ++i) {
    float a = i * 2 * kPi / 16, rx = c + 481 * std::sin(a), ry = c - 481 * std::cos(a);
    Canvas::Scope scope(s, rx - 12, ry - 12, rx + 12, ry + 12);
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, rx, ry, 8); }, Hex(0x5a3414));
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, rx - 2, ry - 2, 4); }, Hex(0xfff0c0));
  }
  // The lantern, its light, the crawlers at the edge of it and the gems.
  Glow(s, c, 430, 330, Hex(0xffb040, 0.45f));
  DrawLantern(s, c, 420, 330, 0.0f);
  DrawCrawler(s, 230, 560, 4.0f, RedCrawler());
  DrawCrawler(s, 794, 560, 4.0f, RedCrawler());
  DrawGem(s, 330, 300, 18, Hex(0x40e8ff));
  DrawGem(s, 694, 300, 18, Hex(0xffb030));
  // The banner with the game's name.
  std::vector<float> ribbon = {120, 690, 904, 690, 940, 745, 904, 800, 120, 800, 84, 745};
  Canvas::Scope ribbonScope(s, 70, 675, 955, 815);
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, ribbon) - 6; }, WithAlpha(kInk, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = SdPolygon(x, y, ribbon);
    if (d > 1) return Rgba{};
    float t = Clamp01((y - 690) / 110.0f);
    Rgba r = Mix(Hex(0x9a2a20), Hex(0x4a1010), t);
    if (d > -8) r = Mix(Hex(0xffd070), Hex(0xb06820), t);
    return WithAlpha(r, Coverage(d));
  });
  Typeface serif(kFontSerifBold);
  float capTop = 0;
  Mask m = TextMask(serif, "CRUMBLEGUARD", kSide, kSide, c, 772, 700, 90, &capTop);
  PaintGoldText(s, m, 4.0f, 10.0f, capTop, 772);
  Canvas out(kSide, kSide);
  const float scale = 0.86f;
  out.DrawScaled(s, scale, kSide * (1 - scale) / 2, kSide * (1 - scale) / 2);
  out.WritePng(data + "/common/QELOLogo.png");
}

}  // namespace

void MakeTitle(const std::string& data) {
  MakeMenu(data);
  MakeLogo(data);
  MakeEmblem(data);
}

}  // namespace assetgen
