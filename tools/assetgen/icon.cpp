// icon.cpp — the game's icon: the lantern shield of the title screen, for the desktop's menu,
// launcher and task bar, and the window's own icon.
//   icons/NxN.png   N = 32, 48, 64, 128 and 256: the shield with its gold rim, the dark field
//                   and the lit lantern, on a transparent square
//
// Each size is drawn on its own pixel grid rather than scaled down from the largest: every
// straight edge (the shield's top and sides, the rim's inner edge, the lantern's frame, glass,
// cap and base) is placed on a whole pixel, and the widths are whole pixels of at least one, so
// the 32 and 48 pixel icons stay sharp: a one-pixel dark outline, a gold rim, an iron frame
// round a glowing glass with a white flame. Only the slanted edges of the shield's point and
// the lantern's ring are smoothed. The sizes share the proportions of the title's emblem
// (motifs.cpp, DrawEmblem), with the sides upright so that they fall on pixel columns.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen.h"
#include "canvas.h"

namespace assetgen {
namespace {

const Rgba kInk = Hex(0x0b0810);
const Rgba kIron = Hex(0x3a2418);
const Rgba kGoldTop = Hex(0xffd070), kGoldBottom = Hex(0xb06820);
const Rgba kFieldTop = Hex(0x34305a), kFieldBottom = Hex(0x141226);
const Rgba kGlassCore = Hex(0xfff4c0), kGlassEdge = Hex(0xff9020);

// A pixel-aligned rectangle [x0, x1) x [y0, y1).
float SdRect(float x, float y, float x0, float y0, float x1, float y1) {
  return SdBox(x, y, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f);
}

// A length of `share` of the icon's side, in whole pixels, at least `least`.
float Px(int n, float share, float least = 1.0f) {
  return std::max(least, std::round(n * share));
}

// ---- The shield ---------------------------------------------------------------------------------

struct Shield {
  float left, right, top, bottom;  // the outline's box; the point is at the bottom's middle
  float ink, rim;                  // outline outside the box, gold band inside it
  std::vector<float> outline;
};

// The emblem's outline with upright sides: straight down for a little over half the height,
// then three facets each side to the point.
Shield ShieldFor(int n) {
  Shield s;
  s.ink = Px(n, 1.0f / 48);
  s.top = Px(n, 1.0f / 32);
  s.bottom = n - s.top;
  s.left = Px(n, 0.09f);
  s.right = n - s.left;
  s.rim = Px(n, 0.06f, 2.0f);
  const float cx = n * 0.5f, hw = cx - s.left, h = s.bottom - s.top;
  const float facets[][2] = {{1.0f, 0.0f}, {1.0f, 0.53f}, {0.875f, 0.72f}, {0.525f, 0.887f}};
  for (const auto& p : facets) s.outline.insert(s.outline.end(), {cx + p[0] * hw, s.top + p[1] * h});
  s.outline.insert(s.outline.end(), {cx, s.bottom});
  for (int i = 3; i >= 0; --i) s.outline.insert(s.outline.end(), {cx - facets[i][0] * hw, s.top + facets[i][1] * h});
  return s;
}

void PaintShield(Canvas& c, int n, const Shield& s, float glowX, float glowY, float glowReach) {
  auto sd = [&](float x, float y) { return SdPolygon(x, y, s.outline); };
  c.FillSdf([&](float x, float y) { return sd(x, y) - s.ink; }, kInk);
  c.PaintAll([&](float x, float y) {
    const float d = sd(x, y);
    if (d > 1) return Rgba{};
    const float t = Clamp01((y - s.top) / (s.bottom - s.top));
    Rgba colour;
    if (d > -s.rim) {
      colour = Mix(kGoldTop, kGoldBottom, t);
    } else {
      // The field, warmed by the lantern's light around it.
      const float light = Clamp01(1.0f - std::hypot(x - glowX, y - glowY) / glowReach);
      colour = Mix(Mix(kFieldTop, kFieldBottom, t), Hex(0xffb040), 0.55f * light * light);
    }
    return WithAlpha(colour, Coverage(d));
  });
  // A dark line between the rim and the field, where there are pixels enough for it.
  if (s.rim >= 4) {
    const float line = Px(n, 1.0f / 128);
    c.FillSdf([&](float x, float y) { return std::max(sd(x, y) + s.rim - line, -(sd(x, y) + s.rim)); },
              WithAlpha(kInk, 0.8f));
  }
}

// ---- The lantern ----------------------------------------------------------------------------

// The hanging lantern of the title in whole pixels, from `unit`, half the height of its body
// (DrawLantern's). Widths are halves, so that everything centres on the icon's middle column.
struct Lantern {
  float glassHalf, glassH, frame, capH, capOver, baseH, ringStroke, ringR, flameHalf;
  bool fine;  // pixels enough for the flame's shape and the glass's middle bar
  // From the top of the ring to the top of the glass, and the whole height.
  float AboveGlass() const { return frame + capH + 2 * ringR; }
  float Height() const { return AboveGlass() + glassH + frame + baseH; }
};

Lantern LanternFor(float unit) {
  Lantern l{};
  l.glassHalf = std::max(1.0f, std::round(0.37f * unit));
  l.glassH = std::round(1.14f * unit);
  l.frame = std::max(1.0f, std::round(0.13f * unit));
  l.capH = std::max(1.0f, std::round(0.38f * unit));
  l.capOver = std::max(1.0f, std::round(0.1f * unit));  // the cap's and base's brim
  l.baseH = std::max(1.0f, std::round(0.2f * unit));
  // The ring's stroke ends on whole pixels: its outer radius is whole.
  l.ringStroke = std::max(1.0f, std::round(0.12f * unit));
  l.ringR = std::max(1.0f, std::round(0.25f * unit)) + l.ringStroke * 0.5f;
  l.flameHalf = std::max(1.0f, std::round(0.15f * unit));
  l.fine = unit >= 16;
  return l;
}

// Ring, cap, iron frame, glass glowing hotter in the middle, white flame, base; the ring's top
// at row `top`.
void PaintLantern(Canvas& c, int n, const Lantern& l, float top) {
  const float cx = n * 0.5f;
  const float glassTop = top + l.AboveGlass(), glassBottom = glassTop + l.glassH;
  const float frameHalf = l.glassHalf + l.frame;
  const float y0 = glassTop - l.frame, y1 = glassBottom + l.frame;  // the frame's rows
  const float ringY = top + l.ringR;
  c.StrokeSdf([&](float x, float y) { return SdCircle(x, y, cx, ringY, l.ringR - l.ringStroke * 0.5f); },
              l.ringStroke, kIron);
  // Cap: a trapezoid from the brim up to the ring's width.
  const float capTopHalf = std::max(l.ringR, frameHalf * 0.6f);
  const std::vector<float> cap = {cx - frameHalf - l.capOver, y0, cx + frameHalf + l.capOver, y0,
                                  cx + capTopHalf, y0 - l.capH, cx - capTopHalf, y0 - l.capH};
  c.FillSdf([&](float x, float y) { return SdPolygon(x, y, cap); }, kIron);
  c.FillSdf([&](float x, float y) { return SdRect(x, y, cx - frameHalf, y0, cx + frameHalf, y1); }, kIron);
  const float glassMid = glassTop + l.glassH * 0.55f;
  c.PaintAll([&](float x, float y) {
    const float d = SdRect(x, y, cx - l.glassHalf, glassTop, cx + l.glassHalf, glassBottom);
    if (d > 1) return Rgba{};
    const float r = std::hypot((x - cx) / (l.glassHalf + 0.5f), (y - glassMid) / (l.glassH * 0.5f + 0.5f));
    return WithAlpha(Mix(kGlassCore, kGlassEdge, Clamp01(r * r)), Coverage(d));
  });
  // Flame: a white diamond over the glass's middle bar when there are pixels for its shape,
  // else a white block.
  const float flameTop = glassTop + std::round(l.glassH * 0.2f), flameBottom = glassTop + std::round(l.glassH * 0.8f);
  if (l.fine) {
    c.FillSdf([&](float x, float y) { return SdRect(x, y, cx - 1, glassTop, cx + 1, glassBottom); }, WithAlpha(kIron, 0.7f));
    const float mid = flameTop + (flameBottom - flameTop) * 0.65f;
    const std::vector<float> flame = {cx, flameTop, cx + l.flameHalf, mid, cx, flameBottom, cx - l.flameHalf, mid};
    c.FillSdf([&](float x, float y) { return SdPolygon(x, y, flame); }, Hex(0xffffff));
  } else {
    c.FillSdf([&](float x, float y) { return SdRect(x, y, cx - l.flameHalf, flameTop, cx + l.flameHalf, flameBottom); },
              Hex(0xffffff));
  }
  c.FillSdf([&](float x, float y) {
    return SdRect(x, y, cx - frameHalf - l.capOver, y1, cx + frameHalf + l.capOver, y1 + l.baseH);
  }, kIron);
}

void MakeIcon(const std::string& folder, int n) {
  Canvas c(n, n);
  const Shield shield = ShieldFor(n);
  const Lantern lantern = LanternFor(n * 0.24f);
  // The lantern hangs a little below the rim, in the field's upper part where the shield is
  // widest; its light is centred on the glass.
  const float top = shield.top + shield.rim + Px(n, 0.05f);
  const float glassMid = top + lantern.AboveGlass() + lantern.glassH * 0.5f;
  PaintShield(c, n, shield, n * 0.5f, glassMid, n * 0.42f);
  PaintLantern(c, n, lantern, top);
  c.WritePng(folder + "/" + std::to_string(n) + "x" + std::to_string(n) + ".png");
}

}  // namespace

void MakeDesktopIcons(const std::string& data) {
  const std::string folder = data + "/icons";
  std::filesystem::create_directories(folder);
  for (int n : kIconSizes) MakeIcon(folder, n);
}

}  // namespace assetgen
