// motifs.cpp — crawler, gem, lantern bearer, lantern and emblem at any size.
#include "motifs.h"

#include <vector>

namespace assetgen {
namespace {

const Rgba kInk = Hex(0x0b0810);

// Scales a list of local points (relative to the centre, unit = k pixels) to pixels.
std::vector<float> Place(std::initializer_list<float> pts, float cx, float cy, float k) {
  std::vector<float> out;
  bool isX = true;
  for (float v : pts) {
    out.push_back(isX ? cx + v * k : cy + v * k);
    isX = !isX;
  }
  return out;
}

}  // namespace

CrawlerLook RedCrawler() { return {Hex(0x3a2450), Hex(0xb07ad8), Hex(0xff2a1a), 11}; }

void DrawCrawler(Canvas& s, float cx, float cy, float k, const CrawlerLook& look) {
  Canvas::Scope scope(s, cx - 19 * k, cy - 22 * k, cx + 19 * k, cy + 19 * k);
  const Rgba legColour = Hex(0x1a1020);
  auto X = [&](float u) { return cx + u * k; };
  auto Y = [&](float v) { return cy + v * k; };
  // Legs: four a side, bent outwards, drawn under the body.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 4; ++i) {
      bool outer = i == 0 || i == 3;
      float by = Y(-4 + i * 3.2f), bx = X(side * 4.0f);
      float kx = X(side * (outer ? 11.0f : 12.5f)), ky = Y(-4 + i * 3.2f + (i - 1.5f) * 3.5f);
      float fx = X(side * (outer ? 13.5f : 15.0f)), fy = ky + ((i - 1.5f) * 3.0f + 2.0f) * k;
      auto leg = [&](float x, float y) {
        return std::min(SdSegment(x, y, bx, by, kx, ky), SdSegment(x, y, kx, ky, fx, fy)) - 1.1f * k;
      };
      s.FillSdf([&](float x, float y) { return leg(x, y) - 0.8f * k; }, Hex(0x000000, 0.6f));
      s.FillSdf(leg, Mix(legColour, look.rim, 0.45f));
      s.FillSdf([&](float x, float y) { return SdCircle(x, y, kx, ky, 1.0f * k); }, WithAlpha(look.rim, 0.6f));
    }
  // Abdomen and head, dark with a sheen from the upper left.
  auto abdomen = [&](float x, float y) {
    float dx = (x - cx) / (8.5f * k), dy = (y - Y(3)) / (10.0f * k);
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * 8.5f * k;
  };
  auto head = [&](float x, float y) { return SdCircle(x, y, cx, Y(-8.5f), 6.0f * k); };
  auto body = [&](float x, float y) { return std::min(abdomen(x, y), head(x, y)); };
  s.FillSdf([&](float x, float y) { return body(x, y) - 1.2f * k; }, Hex(0x050308, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = body(x, y);
    if (d > 1) return Rgba{};
    float u = (x - cx) / k, v = (y - cy) / k;
    float lx = (u + 4) / 12.0f, ly = (v + 6) / 14.0f;
    float light = Clamp01(1.0f - std::sqrt(lx * lx + ly * ly));
    float n = Fbm(u * 0.5f, v * 0.5f, look.seed, 2);
    Rgba c = Mix(look.shell, look.rim, light * 0.8f + (n - 0.5f) * 0.3f);
    float seam = Clamp01(1.0f - std::fabs(u) * 1.2f) * (v > -3 ? 1.0f : 0.0f);
    float ridge = 0.5f + 0.5f * std::sin(v * 1.3f);
    c = Scaled(c, (1.0f - 0.45f * seam) * (0.9f + 0.1f * ridge));
    return WithAlpha(c, Coverage(d));
  });
  // A bright rim round the body: in the dark the game shows an awake crawler at a quarter of
  // its brightness, and only light colours keep its outline readable there.
  if (look.lightRim)
    s.StrokeSdf([&](float x, float y) { return body(x, y) + 0.6f * k; }, 1.3f * k, Scaled(look.rim, 1.15f));
  // Glowing eyes that read in the dark: a hot core in a coloured ring.
  for (int side = -1; side <= 1; side += 2) {
    float ex = X(side * 2.8f), ey = Y(-9.5f);
    Glow(s, ex, ey, 7.0f * k, WithAlpha(look.eye, 0.8f));
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, ex, ey, 2.3f * k); }, look.eye);
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, ex, ey - 0.3f * k, 1.2f * k); }, Hex(0xffd8a8));
  }
  // Mandibles.
  for (int side = -1; side <= 1; side += 2)
    s.FillSdf([&](float x, float y) { return SdSegment(x, y, X(side * 2.0f), Y(-14), X(side * 0.8f), Y(-16.5f)) - 0.9f * k; },
              Hex(0x3a2a40));
}

void DrawGem(Canvas& s, float cx, float cy, float r, Rgba colour) {
  Canvas::Scope scope(s, cx - r * 2.2f, cy - r * 2.2f, cx + r * 2.2f, cy + r * 2.2f);
  Glow(s, cx, cy, r * 2.1f, WithAlpha(colour, 0.6f));
  std::vector<float> outline = RegularPolygon(cx, cy, r, 8, kPi / 8);
  std::vector<float> table = RegularPolygon(cx, cy - r * 0.1f, r * 0.5f, 8, kPi / 8);
  float rim = std::max(1.0f, r * 0.12f);
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, outline) - rim; }, Hex(0x081018, 0.85f));
  s.PaintAll([&](float x, float y) {
    float d = SdPolygon(x, y, outline);
    if (d > 1) return Rgba{};
    // Facets: the angle around the centre picks a shade; the table in the middle is bright.
    float a = std::atan2(x - cx, cy - y);
    int facet = static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 8.0f)) & 7;
    const float shade[8] = {0.75f, 0.95f, 1.1f, 0.9f, 0.6f, 0.45f, 0.55f, 0.65f};
    Rgba c = Scaled(colour, shade[facet]);
    if (SdPolygon(x, y, table) < 0) c = Mix(colour, Hex(0xffffff), 0.45f);
    return WithAlpha(c, Coverage(d));
  });
  // A light edge, so that the gem's shape shows on black while it pulses faintly in the dark.
  s.StrokeSdf([&](float x, float y) { return SdPolygon(x, y, outline) + 0.5f; }, 1.2f, Mix(colour, Hex(0xffffff), 0.45f));
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, cx - r * 0.3f, cy - r * 0.35f, r * 0.18f); },
            Hex(0xffffff, 0.9f));
  std::vector<float> sparkle = StarPolygon(cx + r * 0.55f, cy - r * 0.6f, r * 0.55f, r * 0.1f, 4);
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, sparkle); }, Hex(0xffffff, 0.9f));
}

void DrawBearer(Canvas& s, float cx, float cy, float k, Rgba cloak) {
  Canvas::Scope scope(s, cx - 17 * k, cy - 26 * k, cx + 17 * k, cy + 17 * k);
  auto X = [&](float u) { return cx + u * k; };
  auto Y = [&](float v) { return cy + v * k; };
  const Rgba warm = Hex(0xd8a060);
  // Warm lantern light spilling forward (up).
  Glow(s, X(4), Y(-12), 14.0f * k, Hex(0xffb040, 0.6f));
  // Shoulders across, the cloak draping behind them.
  auto cloakSd = [&](float x, float y) {
    float dx = (x - cx) / (12.0f * k), dy = (y - Y(1.0f)) / (6.5f * k);
    float shoulders = (std::sqrt(dx * dx + dy * dy) - 1.0f) * 6.5f * k;
    float ex = (x - cx) / (9.5f * k), ey = (y - Y(5.5f)) / (8.0f * k);
    float drape = (std::sqrt(ex * ex + ey * ey) - 1.0f) * 8.0f * k;
    return std::min(shoulders, drape);
  };
  s.FillSdf([&](float x, float y) { return cloakSd(x, y) - 1.2f * k; }, Hex(0x05060c, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = cloakSd(x, y);
    if (d > 1) return Rgba{};
    float u = (x - cx) / k, v = (y - cy) / k;
    float front = Clamp01((2.0f - v) / 9.0f);  // lit by the lantern in front
    float fold = 0.82f + 0.18f * std::sin(u * 1.1f) * Clamp01(v / 4.0f);
    Rgba c = Mix(cloak, warm, front * 0.5f);
    return WithAlpha(Scaled(c, fold), Coverage(d));
  });
  // Arms: the right one reaches forward with the lantern, the left one holds the cloak.
  auto arm = [&](float x, float y) { return SdSegment(x, y, X(8), Y(0), X(4.5f), Y(-9)) - 2.0f * k; };
  s.FillSdf([&](float x, float y) { return arm(x, y) - 0.8f * k; }, Hex(0x05060c, 0.9f));
  s.FillSdf(arm, Mix(cloak, warm, 0.5f));
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, X(4.5f), Y(-9), 1.6f * k); }, Hex(0xe0a878));
  s.FillSdf([&](float x, float y) { return SdSegment(x, y, X(-8), Y(0), X(-8.5f), Y(-4)) - 2.0f * k; }, Mix(cloak, warm, 0.3f));
  // Hood seen from above, lit at the front, with the face's shadow at its leading edge.
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, cx, Y(-0.5f), 6.0f * k); }, Hex(0x05060c, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = SdCircle(x, y, cx, Y(-0.5f), 5.2f * k);
    if (d > 1) return Rgba{};
    float l = Clamp01((Y(-0.5f) - y) / (5.2f * k));
    float ridge = 1.0f - 0.25f * Clamp01(1.0f - std::fabs(x - cx) / (1.2f * k)) * Clamp01((y - Y(-1)) / (4.0f * k));
    return WithAlpha(Scaled(Mix(Scaled(cloak, 0.95f), warm, l * 0.6f), ridge), Coverage(d));
  });
  s.FillSdf([&](float x, float y) {
    return std::max(SdCircle(x, y, cx, Y(-4.2f), 3.0f * k), -SdCircle(x, y, cx, Y(-1.8f), 3.2f * k));
  }, Hex(0x1a1018, 0.85f));
  // The lantern in front: frame, hot glass and a bright core.
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, X(4.5f), Y(-13), 3.4f * k, 3.4f * k, 1.0f * k); }, Hex(0x2a1a10));
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, X(4.5f), Y(-13), 2.3f * k, 2.3f * k, 0.8f * k); }, Hex(0xffc040));
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, X(4.5f), Y(-13), 1.3f * k); }, Hex(0xfff4d0));
}

void DrawLantern(Canvas& s, float cx, float cy, float size, float glow) {
  float ls = size * 0.5f;
  float reach = std::max(size * (glow > 0 ? 1.7f : 0.8f), ls * 1.6f);
  Canvas::Scope scope(s, cx - reach, cy - reach, cx + reach, cy + reach);
  if (glow > 0) Glow(s, cx, cy, size * 1.6f, Hex(0xffb040, glow));
  const Rgba iron = Hex(0x3a2418);
  // Ring and cap.
  s.StrokeSdf([&](float x, float y) { return SdCircle(x, y, cx, cy - ls * 1.25f, ls * 0.22f); }, ls * 0.1f, iron);
  std::vector<float> cap = Place({-0.6f, -0.62f, 0.6f, -0.62f, 0.32f, -1.0f, -0.32f, -1.0f}, cx, cy, ls);
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, cap); }, iron);
  // Frame and glass, glowing hotter in the middle.
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, cx, cy + ls * 0.05f, ls * 0.5f, ls * 0.68f, ls * 0.12f); }, iron);
  s.PaintAll([&](float x, float y) {
    float d = SdRoundBox(x, y, cx, cy + ls * 0.05f, ls * 0.37f, ls * 0.57f, ls * 0.1f);
    if (d > 1) return Rgba{};
    float r = std::hypot((x - cx) / ls, (y - cy - ls * 0.1f) / ls);
    return WithAlpha(Mix(Hex(0xfff4c0), Hex(0xff9020), Clamp01(r * 1.8f)), Coverage(d));
  });
  s.FillSdf([&](float x, float y) { return SdBox(x, y, cx, cy + ls * 0.05f, ls * 0.04f, ls * 0.6f); }, WithAlpha(iron, 0.7f));
  std::vector<float> flame = Place({0, -0.32f, 0.15f, 0.12f, 0, 0.3f, -0.15f, 0.12f}, cx, cy, ls);
  s.FillSdf([&](float x, float y) { return SdPolygon(x, y, flame); }, Hex(0xffffff));
  s.FillSdf([&](float x, float y) { return SdBox(x, y, cx, cy + ls * 0.76f, ls * 0.54f, ls * 0.1f); }, iron);
}

void DrawEmblem(Canvas& s, float cx, float cy, float size) {
  Canvas::Scope scope(s, cx - size * 1.1f, cy - size * 1.1f, cx + size * 1.1f, cy + size * 1.1f);
  std::vector<float> outline = Place({-0.78f, -0.86f, 0.78f, -0.86f, 0.8f, 0.1f, 0.7f, 0.45f, 0.42f, 0.75f, 0.0f,
                                      0.95f, -0.42f, 0.75f, -0.7f, 0.45f, -0.8f, 0.1f},
                                     cx, cy, size);
  auto shield = [&](float x, float y) { return SdPolygon(x, y, outline); };
  s.FillSdf([&](float x, float y) { return shield(x, y) - size * 0.08f; }, WithAlpha(kInk, 0.9f));
  s.PaintAll([&](float x, float y) {
    float d = shield(x, y);
    if (d > 1) return Rgba{};
    float t = Clamp01((y - cy + size) / (2 * size));
    Rgba c = Mix(Hex(0x34305a), Hex(0x141226), t);
    if (d > -size * 0.09f) c = Mix(Hex(0xffd070), Hex(0xb06820), t);
    return WithAlpha(c, Coverage(d));
  });
  DrawLantern(s, cx, cy + size * 0.02f, size * 0.85f, 0.6f);
}

}  // namespace assetgen
