// canvas.cpp — the drawing kit: noise, distances, compositing, PNG output, distance transform.
#include "canvas.h"

#include <limits>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace assetgen {

// ---- Random, noise --------------------------------------------------------------------------

float ValueNoise(float x, float y, uint32_t seed) {
  // Bilinearly blends the hashed values at the four lattice corners around (x, y), so each integer
  // point returns its own corner value. For example, x = 2.5 gives xi = 2 and fx = 0.5.
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  // The smoothstep weight 3f² − 2f³ has zero slope at 0 and 1, so no creases appear along lattice
  // lines. For example, fx = 0.25 gives sx = 0.15625.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = HashUnit(xi, yi, seed), b = HashUnit(xi + 1, yi, seed);
  float c = HashUnit(xi, yi + 1, seed), d = HashUnit(xi + 1, yi + 1, seed);
  // Lerps the top row and the bottom row by sx, then lerps between those two results by sy.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  // Each octave draws from seed + 101·i at 2.03 times the previous frequency and half its
  // amplitude. Dividing by norm keeps the sum in 0..1: three octaves give norm = 0.875. Octaves
  // must be at least 1, or the result is 0/0.
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + 101U * i);
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

// ---- Distances ------------------------------------------------------------------------------

float SdSegment(float x, float y, float ax, float ay, float bx, float by) {
  // Projects the point onto a-b and clamps t to 0..1; a zero-length segment measures to a. For a =
  // (0,0), b = (4,0) and point (6,3): t = 24/16 = 1.5, clamped to 1, giving hypot(2, 3) ≈ 3.61.
  float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? Clamp01((px * vx + py * vy) / len2) : 0.0f;
  return std::hypot(px - vx * t, py - vy * t);
}

float SdPolygon(float x, float y, const std::vector<float>& pts) {
  size_t n = pts.size() / 2;
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  // j trails i, so the first pass checks the closing edge from the last point to the first. An
  // empty list skips the loop and returns the float maximum, which counts as outside.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
    best = std::min(best, SdSegment(x, y, xj, yj, xi, yi));
    // Even-odd ray cast to the right: the half-open test (yi > y) != (yj > y) counts a shared
    // vertex once and never takes a horizontal edge, so the division never sees yj == yi.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside ? -best : best;
}

// ---- Canvas -----------------------------------------------------------------------------------

Canvas::Canvas(int w, int h) : w_(w), h_(h), clipW_(w), clipH_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

Canvas Canvas::Sheet(int fw, int fh, int count, int perRow) {
  // Rounds up. For example, 10 frames at 4 per row need 3 rows, so the sheet is 4·fw by 3·fh.
  int rows = (count + perRow - 1) / perRow;
  Canvas c(fw * perRow, fh * rows);
  c.fw_ = fw;
  c.fh_ = fh;
  c.perRow_ = perRow;
  return c;
}

void Canvas::BeginFrame(int i) {
  // Frame i sits in column i % perRow and row i / perRow. With perRow 4, frame 6 starts at (2·fw,
  // fh). The Scope limits are left as they are.
  ox_ = (i % perRow_) * fw_;
  oy_ = (i / perRow_) * fh_;
  clipW_ = fw_;
  clipH_ = fh_;
}

void Canvas::BeginWhole() {
  ox_ = oy_ = 0;
  clipW_ = w_;
  clipH_ = h_;
}

// x and y are local to the drawing area, and Index adds the origin. Premultiplied "over": new =
// colour·a + old·(1 − a), with alpha building up the same way.
void Canvas::Blend(int x, int y, Rgba c, float k) {
  if (x < 0 || y < 0 || x >= clipW_ || y >= clipH_) return;
  float a = Clamp01(c.a * k);
  if (a <= 0) return;
  float* p = &px_[Index(x, y)];
  float keep = 1.0f - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::Draw(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x) {
      // The source is already premultiplied, so its texels are added without multiplying by alpha.
      // The whole source picture is read, whatever frame it has selected.
      const float* s = &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4];
      if (s[3] <= 0) continue;
      int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= clipW_ || ty >= clipH_) continue;
      float* p = &px_[Index(tx, ty)];
      float keep = 1.0f - s[3];
      for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * keep;
    }
}

void Canvas::DrawScaled(const Canvas& src, float scale, float dx, float dy) {
  auto texel = [&](int x, int y, int k) {
    if (x < 0 || y < 0 || x >= src.w_ || y >= src.h_) return 0.0f;
    return src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4 + k];
  };
  // Covers the whole drawing area and ignores Scope limits. Texels outside the source read as
  // transparent, so the border fades over one pixel.
  for (int y = 0; y < clipH_; ++y)
    for (int x = 0; x < clipW_; ++x) {
      // Maps the destination pixel centre back into source texel space. For example, scale 2, dx 0
      // and x = 3 give sx = 3.5/2 − 0.5 = 1.25.
      float sx = (x + 0.5f - dx) / scale - 0.5f, sy = (y + 0.5f - dy) / scale - 0.5f;
      if (sx < -1 || sy < -1 || sx > src.w_ || sy > src.h_) continue;
      int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      float fx = sx - ix, fy = sy - iy;
      float s[4];
      for (int k = 0; k < 4; ++k)
        s[k] = (texel(ix, iy, k) * (1 - fx) + texel(ix + 1, iy, k) * fx) * (1 - fy) +
               (texel(ix, iy + 1, k) * (1 - fx) + texel(ix + 1, iy + 1, k) * fx) * fy;
      if (s[3] <= 0) continue;
      float* p = &px_[Index(x, y)];
      float keep = 1.0f - s[3];
      for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * keep;
    }
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
    const float* p = &px_[i * 4];
    float a = Clamp01(p[3]);
    uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.0f));
    for (int k = 0; k < 3; ++k) {
      // Undoes the premultiplication. Pixels whose alpha rounds to 0 are written black, and the
      // clamp caps colour that exceeds its alpha.
      float v = a8 > 0 ? Clamp01(p[k] / std::max(a, 1e-6f)) : 0.0f;
      out[i * 4 + k] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    out[i * 4 + 3] = a8;
  }
  return out;
}

void Canvas::WritePng(const std::string& path) const {
  std::vector<uint8_t> rgba = Rgba8();
  if (!stbi_write_png(path.c_str(), w_, h_, 4, rgba.data(), w_ * 4))
    throw std::runtime_error("cannot write " + path);
}

// ---- Common strokes ---------------------------------------------------------------------------

std::vector<float> RegularPolygon(float cx, float cy, float r, int n, float start) {
  std::vector<float> p;
  for (int i = 0; i < n; ++i) {
    // Angles run clockwise from straight up in y-down pixels, so start 0 puts the first corner at
    // (cx, cy − r).
    float a = start + 2 * kPi * i / n;
    p.push_back(cx + r * std::sin(a));
    p.push_back(cy - r * std::cos(a));
  }
  return p;
}

std::vector<float> StarPolygon(float cx, float cy, float r1, float r2, int n, float start) {
  std::vector<float> p;
  for (int i = 0; i < 2 * n; ++i) {
    float a = start + kPi * i / n;
    // 2n corners spaced π/n apart: even ones on r1, odd ones on r2.
    float r = (i % 2) ? r2 : r1;
    p.push_back(cx + r * std::sin(a));
    p.push_back(cy - r * std::cos(a));
  }
  return p;
}

// ---- Masks ------------------------------------------------------------------------------------

float Mask::Sample(float x, float y) const {
  // The half-pixel shift makes Sample(0.5, 0.5) return At(0, 0) exactly. Neighbours outside the
  // mask read as 0.
  x -= 0.5f;
  y -= 0.5f;
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  float a = At(xi, yi), b = At(xi + 1, yi), c = At(xi, yi + 1), d = At(xi + 1, yi + 1);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

namespace {

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher): f holds 0 at
// feature cells and a large value elsewhere; the result is the squared distance to the
// nearest feature.
void Edt1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  // Builds the lower envelope of the parabolas (q − p)² + f[p]: v holds their vertices and z the
  // boundaries between them. A new parabola pops each predecessor whose region it hides. z needs n
  // + 1 entries because z[k + 1] reaches index n.
  for (int q = 1; q < n; ++q) {
    float s;
    for (;;) {
      int p = v[k];
      s = ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) / (2.0f * q - 2.0f * p);
      if (s <= z[k] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = std::numeric_limits<float>::infinity();
  }
  k = 0;
  // Walks the boundaries left to right to find the parabola lowest at q.
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    float dq = static_cast<float>(q - v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

// Squared distance of every cell to the nearest cell where `feature` holds.
std::vector<float> Edt2d(const std::vector<uint8_t>& feature, int w, int h) {
  // Cells without a feature start at 1e12, so any real distance beats them. Columns are processed
  // first, then rows, which yields the squared 2-D distance. The buffers are sized max(w, h) so
  // they serve both passes.
  const float big = 1e12f;
  int n = std::max(w, h);
  std::vector<float> grid(static_cast<size_t>(w) * h), f(n), d(n);
  std::vector<int> v(n);
  std::vector<float> z(n + 1);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = feature[i] ? 0.0f : big;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
    Edt1d(f.data(), d.data(), h, v, z);
    for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    Edt1d(&grid[static_cast<size_t>(y) * w], d.data(), w, v, z);
    std::copy(d.begin(), d.begin() + w, grid.begin() + static_cast<size_t>(y) * w);
  }
  return grid;
}

}  // namespace

std::vector<float> DistanceToMask(const Mask& m) {
  size_t n = m.v.size();
  std::vector<uint8_t> in(n), out(n);
  for (size_t i = 0; i < n; ++i) {
    // Pixels with coverage of at least 0.5 count as inside.
    in[i] = m.v[i] >= 0.5f;
    out[i] = !in[i];
  }
  std::vector<float> toIn = Edt2d(in, m.w, m.h), toOut = Edt2d(out, m.w, m.h);
  std::vector<float> sd(n);
  // Centre-to-centre distances lose 0.5 to reach the boundary halfway between pixels. For example,
  // an outside pixel 3 from the nearest inside pixel gets 2.5, and a partly covered pixel with
  // coverage 0.3 gets 0.2.
  for (size_t i = 0; i < n; ++i) {
    float c = m.v[i];
    if (c > 0.02f && c < 0.98f)
      sd[i] = 0.5f - c;  // on the edge: the coverage places it within the pixel
    else if (in[i])
      sd[i] = -(std::sqrt(toOut[i]) - 0.5f);
    else
      sd[i] = std::sqrt(toIn[i]) - 0.5f;
  }
  return sd;
}

}  // namespace assetgen
