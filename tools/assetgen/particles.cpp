// particles.cpp — the particle sheets, 16 frames of 32 x 32 each, all white or light grey so
// that the particle's colour number tints them:
//   part-shapefull  filled shapes (sparks of kinds 2 and 3)
//   parts_shape     the same shapes as outlines (the splinters of an enemy hit, kind 4)
//   parts_smoke     soft puffs (kinds 1 and 11)
//   parts_cluster   clusters of chips and dust
//   parts_stars     stars; frame 0 is the marker of the score board's graph
#include <string>

#include "assetgen.h"
#include "canvas.h"

namespace assetgen {
namespace {

constexpr int kSize = 32;
constexpr float kC = 16.0f;

// The outline of shape i (0..15) as a distance function around the frame's centre.
float ShapeDistance(int i, float x, float y) {
  switch (i) {
    case 0: return SdCircle(x, y, kC, kC, 11);
    case 1: return SdRoundBox(x, y, kC, kC, 10, 10, 1.5f);
    case 2: return SdPolygon(x, y, RegularPolygon(kC, kC + 2, 13, 3));
    case 3: return SdPolygon(x, y, RegularPolygon(kC, kC, 13, 4));
    case 4: return SdPolygon(x, y, RegularPolygon(kC, kC + 1, 12, 5));
    case 5: return SdPolygon(x, y, RegularPolygon(kC, kC, 12, 6, kPi / 6));
    case 6: return SdPolygon(x, y, StarPolygon(kC, kC + 1, 14, 6, 5));
    case 7: return SdPolygon(x, y, StarPolygon(kC, kC, 14, 5, 4));
    case 8: return std::min(SdBox(x, y, kC, kC, 4, 12), SdBox(x, y, kC, kC, 12, 4));
    case 9: return std::max(SdCircle(x, y, kC, kC, 12), -SdCircle(x, y, kC + 6, kC - 4, 10));  // crescent
    case 10: return std::fabs(SdCircle(x, y, kC, kC, 9)) - 3.5f;                               // thick ring
    case 11: return SdPolygon(x, y, RegularPolygon(kC, kC, 12, 8, kPi / 8));
    case 12: {  // tear drop
      float d = SdCircle(x, y, kC, kC + 4, 8);
      return std::min(d, SdPolygon(x, y, {kC - 7.2f, kC + 0.5f, kC, kC - 13, kC + 7.2f, kC + 0.5f}));
    }
    case 13: return SdBox(x, y, kC, kC, 13, 3.5f);                                              // shard
    case 14: return SdPolygon(x, y, {kC - 12, kC + 8, kC - 3, kC - 12, kC + 12, kC - 4, kC + 5, kC + 11});  // chip
    default: return SdPolygon(x, y, StarPolygon(kC, kC, 14, 7, 6));
  }
}

void WriteShapes(const std::string& path, bool filled) {
  Canvas s = Canvas::Sheet(kSize, kSize, 16, 4);
  for (int i = 0; i < 16; ++i) {
    s.BeginFrame(i);
    s.PaintAll([&](float x, float y) {
      float d = ShapeDistance(i, x, y);
      float a = filled ? Coverage(d) : Coverage(std::fabs(d + 1.5f) - 1.5f);
      // A faint grey shading towards the lower right gives the tint some depth.
      float shade = 1.0f - 0.18f * Clamp01((x + y - 20.0f) / 24.0f);
      return WithAlpha(Scaled(Hex(0xffffff), shade), a);
    });
  }
  s.BeginWhole();
  s.WritePng(path);
}

void WriteSmoke(const std::string& path) {
  Canvas s = Canvas::Sheet(kSize, kSize, 16, 4);
  for (int i = 0; i < 16; ++i) {
    s.BeginFrame(i);
    uint32_t seed = 700 + i;
    s.PaintAll([&](float x, float y) {
      float r = std::hypot(x - kC, y - kC) / 15.0f;
      float n = Fbm(x * 0.18f + i * 7.0f, y * 0.18f, seed, 3);
      float a = Clamp01(1.0f - r * (0.75f + 0.6f * n));
      a = a * a * (0.55f + 0.45f * n);
      float shade = 0.8f + 0.2f * n;
      return WithAlpha(Scaled(Hex(0xffffff), shade), a);
    });
  }
  s.BeginWhole();
  s.WritePng(path);
}

void WriteClusters(const std::string& path) {
  Canvas s = Canvas::Sheet(kSize, kSize, 16, 4);
  for (int i = 0; i < 16; ++i) {
    s.BeginFrame(i);
    Rng rng(900 + i);
    int n = 3 + i % 5;
    for (int k = 0; k < n; ++k) {
      float a = rng.Range(0, 2 * kPi), d = rng.Range(0, 10), r = rng.Range(1.8f, 4.5f);
      float px = kC + d * std::sin(a), py = kC - d * std::cos(a);
      float shade = rng.Range(0.75f, 1.0f);
      std::vector<float> chip = RegularPolygon(px, py, r, rng.Int(3, 6), rng.Range(0, kPi));
      s.FillSdf([&](float x, float y) { return SdPolygon(x, y, chip); }, Scaled(Hex(0xffffff), shade));
    }
  }
  s.BeginWhole();
  s.WritePng(path);
}

void WriteStars(const std::string& path) {
  Canvas s = Canvas::Sheet(kSize, kSize, 16, 4);
  for (int i = 0; i < 16; ++i) {
    s.BeginFrame(i);
    int points = 4 + (i % 4);
    float inner = (i / 4) % 2 ? 4.0f : 6.0f;
    float outer = 14.0f - (i / 8) * 2.0f;
    std::vector<float> star = StarPolygon(kC, kC + (points == 5 ? 1.0f : 0.0f), outer, inner, points);
    if (i == 0) star = StarPolygon(kC, kC + 1, 14, 6, 5);
    Glow(s, kC, kC, 15, Hex(0xffffff, 0.35f));
    s.FillSdf([&](float x, float y) { return SdPolygon(x, y, star); }, Hex(0xffffff));
    s.FillSdf([&](float x, float y) { return SdCircle(x, y, kC, kC, 2.5f); }, Hex(0xffffff));
  }
  s.BeginWhole();
  s.WritePng(path);
}

}  // namespace

void MakeParticles(const std::string& data) {
  WriteShapes(data + "/common/part-shapefull.png", true);
  WriteShapes(data + "/common/parts_shape.png", false);
  WriteSmoke(data + "/common/parts_smoke.png");
  WriteClusters(data + "/common/parts_cluster.png");
  WriteStars(data + "/common/parts_stars.png");
}

}  // namespace assetgen
