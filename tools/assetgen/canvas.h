// ============================================================================================
// canvas.h — the drawing kit of the asset generator.
//
// A Canvas is an RGBA picture of floats, premultiplied by alpha while it is painted and turned
// into straight 8-bit RGBA only when it is written as PNG. Shapes are painted from signed
// distance functions (negative inside, in pixels), which gives every edge one pixel of
// anti-aliasing without supersampling. A sprite sheet is one Canvas with a current frame:
// BeginFrame (i) moves the origin and the clip to frame i, so a painter draws every frame in
// its own local coordinates (0,0 the frame's top-left corner).
//
// Everything here is deterministic: noise and random numbers come from integer hashes of a
// seed, never from the clock.
//
// SECTIONS
//   Colour          Rgba, Mix, Hex
//   Random, noise   Hash, Rng, ValueNoise, Fbm
//   Distances       SdCircle, SdBox, SdRoundBox, SdSegment, SdPolygon, Coverage
//   Canvas          Canvas (Blend, Paint, FillSdf, StrokeSdf, Scope, sheets), WritePng
//   Common strokes  Glow, RegularPolygon, StarPolygon
//   Masks           Mask, DistanceToMask (Euclidean distance transform)
// ============================================================================================
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr float kPi = 3.14159265358979f;

// ---- Colour ---------------------------------------------------------------------------------

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
// Colour from 0xRRGGBB and an alpha.
inline Rgba Hex(uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}
inline Rgba Scaled(Rgba c, float k) {  // brightness, alpha kept
  return {c.r * k, c.g * k, c.b * k, c.a};
}
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- Random, noise --------------------------------------------------------------------------

inline uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
inline uint32_t Hash2(int x, int y, uint32_t seed) {
  return Hash(static_cast<uint32_t>(x) * 0x9E3779B1U ^ Hash(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
}
// Uniform 0..1 from a lattice point.
inline float HashUnit(int x, int y, uint32_t seed) { return (Hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

// A small seeded generator for placing things (stars, cracks, notes).
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761U + 12345U) {}
  uint32_t Next() {
    state_ = state_ * 1664525U + 1013904223U;
    return Hash(state_);
  }
  float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

 private:
  uint32_t state_;
};

// Smooth value noise 0..1 with unit lattice spacing.
float ValueNoise(float x, float y, uint32_t seed);
// Fractal sum of octaves of value noise, 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves);

// ---- Distances (pixels; negative inside) -----------------------------------------------------

inline float SdCircle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}
// Axis-aligned box given by its centre and half sizes.
inline float SdBox(float x, float y, float cx, float cy, float hw, float hh) {
  float dx = std::fabs(x - cx) - hw, dy = std::fabs(y - cy) - hh;
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0f);
}
inline float SdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  return SdBox(x, y, cx, cy, hw - r, hh - r) - r;
}
// Distance to the segment a-b (a capsule when a radius is subtracted).
float SdSegment(float x, float y, float ax, float ay, float bx, float by);
// Closed polygon given as x0,y0,x1,y1,... (any winding; even-odd inside test).
float SdPolygon(float x, float y, const std::vector<float>& pts);
// One pixel wide anti-aliased coverage of a distance.
inline float Coverage(float d) { return Clamp01(0.5f - d); }

// ---- Canvas -----------------------------------------------------------------------------------

class Canvas {
 public:
  Canvas(int w, int h);
  // A sprite sheet: frames of fw x fh, `perRow` to a row, rows enough for `count` frames.
  static Canvas Sheet(int fw, int fh, int count, int perRow);

  // Frame i of a sheet becomes the drawing area (origin and clip).
  void BeginFrame(int i);
  // Whole picture as the drawing area.
  void BeginWhole();

  // Composite colour c, scaled by coverage k, over the pixel (x, y) of the drawing area.
  void Blend(int x, int y, Rgba c, float k = 1.0f);

  // Calls f(x + 0.5, y + 0.5) -> Rgba (straight, alpha as coverage) for every pixel of the
  // box [x0, x1) x [y0, y1) inside the drawing area and composites the result over it.
  // Restricts painting to a box of the drawing area until the returned guard ends; motifs
  // use it so that their many small shapes do not each scan the whole picture.
  class Scope {
   public:
    Scope(Canvas& c, float x0, float y0, float x1, float y1) : c_(c), saved_{c.lim_[0], c.lim_[1], c.lim_[2], c.lim_[3]} {
      c.lim_[0] = std::max(c.lim_[0], static_cast<int>(std::floor(x0)));
      c.lim_[1] = std::max(c.lim_[1], static_cast<int>(std::floor(y0)));
      c.lim_[2] = std::min(c.lim_[2], static_cast<int>(std::ceil(x1)));
      c.lim_[3] = std::min(c.lim_[3], static_cast<int>(std::ceil(y1)));
    }
    ~Scope() { std::copy(saved_, saved_ + 4, c_.lim_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Canvas& c_;
    int saved_[4];
  };

  template <class F>
  void Paint(int x0, int y0, int x1, int y1, F f) {
    x0 = std::max({x0, 0, lim_[0]});
    y0 = std::max({y0, 0, lim_[1]});
    x1 = std::min({x1, clipW_, lim_[2]});
    y1 = std::min({y1, clipH_, lim_[3]});
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgba c = f(x + 0.5f, y + 0.5f);
        if (c.a > 0) Blend(x, y, c);
      }
  }
  template <class F>
  void PaintAll(F f) { Paint(0, 0, clipW_, clipH_, f); }

  // Fills the shape sd(x, y) < 0 with a flat colour, inside the box given (whole area when
  // the box is empty).
  template <class D>
  void FillSdf(D sd, Rgba c, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) {
    Paint(x0, y0, x1, y1, [&](float x, float y) { return WithAlpha(c, c.a * Coverage(sd(x, y))); });
  }
  // Draws the outline |sd| < width / 2.
  template <class D>
  void StrokeSdf(D sd, float width, Rgba c, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) {
    Paint(x0, y0, x1, y1, [&](float x, float y) {
      return WithAlpha(c, c.a * Coverage(std::fabs(sd(x, y)) - width * 0.5f));
    });
  }

  // Copies (composites) a picture into the drawing area at (dx, dy).
  void Draw(const Canvas& src, int dx, int dy);
  // Composites a picture scaled by `scale` (bilinear), its top-left corner at (dx, dy).
  void DrawScaled(const Canvas& src, float scale, float dx, float dy);
  // Straight 8-bit RGBA of the whole picture.
  std::vector<uint8_t> Rgba8() const;
  // Writes the whole picture as PNG; throws std::runtime_error on failure.
  void WritePng(const std::string& path) const;

 private:
  size_t Index(int x, int y) const {
    return (static_cast<size_t>(y + oy_) * w_ + static_cast<size_t>(x + ox_)) * 4;
  }
  int w_, h_;
  int fw_ = 0, fh_ = 0, perRow_ = 1;
  int ox_ = 0, oy_ = 0, clipW_, clipH_;
  int lim_[4] = {0, 0, 1 << 20, 1 << 20};  // painting box set by Scope
  std::vector<float> px_;  // premultiplied RGBA
};

// ---- Common strokes ---------------------------------------------------------------------------

// A soft round glow: alpha falls from c.a at the centre to 0 at radius r.
inline void Glow(Canvas& cv, float cx, float cy, float r, Rgba c) {
  cv.Paint(static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2,
           static_cast<int>(cy + r) + 2, [&](float x, float y) {
             float t = Clamp01(1.0f - std::hypot(x - cx, y - cy) / r);
             return WithAlpha(c, c.a * t * t);
           });
}
// A polygon of n corners on a circle (start angle in radians, 0 pointing up).
std::vector<float> RegularPolygon(float cx, float cy, float r, int n, float start = 0.0f);
// A star of n points between radii r1 (points) and r2 (inner corners).
std::vector<float> StarPolygon(float cx, float cy, float r1, float r2, int n, float start = 0.0f);

// ---- Masks ------------------------------------------------------------------------------------

// A coverage mask 0..1 (text, silhouettes) used to build outlines and glows.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  Mask() = default;
  Mask(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, 0.0f) {}
  float At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return v[static_cast<size_t>(y) * w + x];
  }
  float& Ref(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
  // Bilinear sample at a pixel-centre coordinate.
  float Sample(float x, float y) const;
};

// Signed distance in pixels to the mask's edge (coverage 0.5): negative inside.
std::vector<float> DistanceToMask(const Mask& m);

}  // namespace assetgen
