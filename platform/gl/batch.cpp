// ============================================================================================
// batch.cpp — transforming drawing operations into quads and runs (see batch.h).
//
// [SECTION] Fill and runs     Begin, Flush, NextQuad
// [SECTION] State             SetColor, SetAlpha, SetBlend, SetMatrix, Transform
// [SECTION] Shapes            Rect, Oval, Poly, Line
// [SECTION] Sprites           Sprite
// [SECTION] Shown frame       ShownFrame
// ============================================================================================
#include "platform/gl/batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gl {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kTwoPi = 6.28318530717958647692f;

inline void Put(Vertex& v, float x, float y, uint16_t u, uint16_t t, uint32_t rgba) {
  v.x = x;
  v.y = y;
  v.u = u;
  v.v = t;
  v.rgba = rgba;
}

inline uint32_t Byte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  return static_cast<uint32_t>(std::min(value, 255.0f) + 0.5f);
}
}  // namespace

// ============================================================================================
// [SECTION] Fill and runs
// ============================================================================================

void Batch::Begin(BatchSink* sink, const TexelRef& white, int width, int height) {
  sink_ = sink;
  width_ = width;
  height_ = height;
  clearRgba_ = 0xff000000u;  // opaque black unless the frame begins with its own clear
  clearSent_ = false;
  fallback_ = white_ = white;
  quads_ = runCount_ = drawCalls_ = quadsTotal_ = 0;
  matrix_ = Matrix{1, 0, 0, 1, 0, 0};
  red_ = green_ = blue_ = 255.0f;
  alpha_ = 1.0f;
  blend_ = 0;
  UpdateColour();
}

// Sends the clear (once a frame, before its first fill) and what the buffer holds.
void Batch::Flush() {
  if (sink_ != nullptr) {
    if (!clearSent_) sink_->Clear(clearRgba_);
    if (quads_ > 0) sink_->DrawFill(vertices_, quads_, runs_, runCount_);
  }
  clearSent_ = true;
  drawCalls_ += runCount_;
  quadsTotal_ += quads_;
  quads_ = runCount_ = 0;
}

// Room for one quad of `texture` under `blend`: joins the open run when both match, else opens
// a run; a full array or run table is drawn first.
inline Vertex* Batch::NextQuad(unsigned texture, int blend) {
  if (quads_ == kBatchQuads) Flush();
  Run* run = runCount_ > 0 ? &runs_[runCount_ - 1] : nullptr;
  if (run == nullptr || run->texture != texture || run->blend != blend) {
    if (runCount_ == kBatchRuns) Flush();
    run = &runs_[runCount_++];
    *run = Run{texture, blend, quads_, 0};
  }
  run->quadCount++;
  return &vertices_[4 * quads_++];
}

// True when the quad with these corners lies wholly beyond one edge of the frame.
inline bool Batch::OutsideFrame(const float* xs, const float* ys) const {
  const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [top, bottom] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  return right <= 0.0f || bottom <= 0.0f || left >= static_cast<float>(width_) ||
         top >= static_cast<float>(height_);
}

// ============================================================================================
// [SECTION] State
// ============================================================================================

void Batch::UpdateColour() {
  const float a = alpha_;
  rgba_ = Byte(red_ * a) | (Byte(green_ * a) << 8) | (Byte(blue_ * a) << 16) |
          (Byte(a * 255.0f) << 24);
}

void Batch::SetColor(float red, float green, float blue) {
  red_ = red;  // clamped (NaN as 0) when packed
  green_ = green;
  blue_ = blue;
  UpdateColour();
}

void Batch::SetAlpha(float alpha) {
  alpha_ = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;  // NaN as 0
  UpdateColour();
}

void Batch::SetBlend(int blend) { blend_ = blend == 1 ? 1 : 0; }

void Batch::SetMatrix(const Matrix& m) { matrix_ = m; }

void Batch::Transform(const Matrix& t) {
  const Matrix c = matrix_;
  matrix_.ix = c.ix * t.ix + c.jx * t.iy;
  matrix_.iy = c.iy * t.ix + c.jy * t.iy;
  matrix_.jx = c.ix * t.jx + c.jx * t.jy;
  matrix_.jy = c.iy * t.jx + c.jy * t.jy;
  matrix_.tx = c.ix * t.tx + c.jx * t.ty + c.tx;
  matrix_.ty = c.iy * t.tx + c.jy * t.ty + c.ty;
}

// ============================================================================================
// [SECTION] Shapes
// ============================================================================================

// One untextured quad from four corners already in window pixels.
void Batch::SolidQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                      float y3) {
  const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
  if (OutsideFrame(xs, ys)) return;
  Vertex* v = NextQuad(white_.texture, blend_);
  const uint16_t u = white_.u, t = white_.v;
  Put(v[0], x0, y0, u, t, rgba_);
  Put(v[1], x1, y1, u, t, rgba_);
  Put(v[2], x2, y2, u, t, rgba_);
  Put(v[3], x3, y3, u, t, rgba_);
}

void Batch::Rect(float x, float y, float width, float height) {
  const Matrix& m = matrix_;
  const float ox = m.ix * x + m.jx * y + m.tx, oy = m.iy * x + m.jy * y + m.ty;
  const float ax = m.ix * width, ay = m.iy * width;    // along the width
  const float bx = m.jx * height, by = m.jy * height;  // along the height
  if (!clearSent_ && quads_ == 0 && blend_ == 0 && alpha_ >= 1.0f && ay == 0 &&
      bx == 0 && std::min(ox, ox + ax) <= 0 && std::max(ox, ox + ax) >= width_ &&
      std::min(oy, oy + by) <= 0 && std::max(oy, oy + by) >= height_) {
    clearRgba_ = rgba_;  // an opaque rectangle over everything, before anything else: a clear
    return;
  }
  SolidQuad(ox, oy, ox + ax, oy + ay, ox + ax + bx, oy + ay + by, ox + bx, oy + by);
}

void Batch::Oval(float x, float y, float width, float height) {
  const Matrix& m = matrix_;
  const float rx = width * 0.5f, ry = height * 0.5f;
  const float cx = x + rx, cy = y + ry;
  // Enough segments that no edge is much longer than a few pixels on the screen.
  const float screenRadius = std::max(std::hypot(m.ix, m.iy) * std::fabs(rx),
                                      std::hypot(m.jx, m.jy) * std::fabs(ry));
  int n = static_cast<int>(screenRadius * 0.5f) * 2;
  n = std::clamp(n, kOvalMinSegments, kOvalMaxSegments);
  const float step = kTwoPi / static_cast<float>(n);
  const float cs = std::cos(step), sn = std::sin(step);

  const float scx = m.ix * cx + m.jx * cy + m.tx, scy = m.iy * cx + m.jy * cy + m.ty;
  // The unit circle point (c, s) advances by a rotation; the ellipse point is (rx c, ry s).
  float c = 1.0f, s = 0.0f;
  auto point = [&](float& px, float& py) {
    const float ex = rx * c, ey = ry * s;
    px = scx + m.ix * ex + m.jx * ey;
    py = scy + m.iy * ex + m.jy * ey;
    const float nc = c * cs - s * sn;
    s = s * cs + c * sn;
    c = nc;
  };
  float x0, y0, x1, y1, x2, y2;
  point(x0, y0);
  for (int k = 0; k < n; k += 2) {
    point(x1, y1);
    if (k + 2 == n) {  // close exactly on the first point
      x2 = scx + m.ix * rx;
      y2 = scy + m.iy * rx;
    } else {
      point(x2, y2);
    }
    SolidQuad(scx, scy, x0, y0, x1, y1, x2, y2);
    x0 = x2;
    y0 = y2;
  }
}

void Batch::Poly(const float* xy, int count) {
  const int points = std::min(count / 2, kPolyMaxPoints);
  if (xy == nullptr || points < 3) return;
  const Matrix& m = matrix_;
  auto sx = [&](int i) { return m.ix * xy[2 * i] + m.jx * xy[2 * i + 1] + m.tx; };
  auto sy = [&](int i) { return m.iy * xy[2 * i] + m.jy * xy[2 * i + 1] + m.ty; };
  const float x0 = sx(0), y0 = sy(0);
  // A fan from the first corner, two triangles to a quad; an odd last one repeats its corner.
  for (int i = 1; i + 1 < points; i += 2) {
    const int last = std::min(i + 2, points - 1);
    SolidQuad(x0, y0, sx(i), sy(i), sx(i + 1), sy(i + 1), sx(last), sy(last));
  }
}

void Batch::Line(float x1, float y1, float x2, float y2) {
  const Matrix& m = matrix_;
  const float ax = m.ix * x1 + m.jx * y1 + m.tx, ay = m.iy * x1 + m.jy * y1 + m.ty;
  const float bx = m.ix * x2 + m.jx * y2 + m.tx, by = m.iy * x2 + m.jy * y2 + m.ty;
  const float dx = bx - ax, dy = by - ay;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length < 1e-4f) {  // a dot: one pixel
    SolidQuad(ax - 0.5f, ay - 0.5f, ax + 0.5f, ay - 0.5f, ax + 0.5f, ay + 0.5f, ax - 0.5f,
              ay + 0.5f);
    return;
  }
  // One pixel wide, across the line.
  const float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
  SolidQuad(ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny);
}

// ============================================================================================
// [SECTION] Sprites
// ============================================================================================

void Batch::Sprite(const Image& image, float x, float y, float rotation, float scaleX,
                   float scaleY, int frame) {
  if (frame < 0 || frame >= image.frames || image.white.texture == 0) return;
  const Matrix& m = matrix_;
  // Columns of (matrix x rotation x scale); the rotation turns anticlockwise on the screen.
  float c = 1.0f, s = 0.0f;
  if (rotation != 0.0f) {
    const float r = rotation * kDegToRad;
    c = std::cos(r);
    s = std::sin(r);
  }
  const float a00 = scaleX * (m.ix * c - m.jx * s), a10 = scaleX * (m.iy * c - m.jy * s);
  const float a01 = scaleY * (m.ix * s + m.jx * c), a11 = scaleY * (m.iy * s + m.jy * c);
  const float tx = m.ix * x + m.jx * y + m.tx, ty = m.iy * x + m.jy * y + m.ty;

  const platform::gl::FrameRect& f = image.frameRects[frame];
  if (f.right <= f.left) return;  // nothing visible in this frame
  const float l = f.left - image.handleX, r = f.right - image.handleX;
  const float t = f.top - image.handleY, b = f.bottom - image.handleY;
  const float lx = a00 * l, ly = a10 * l, rx = a00 * r, ry = a10 * r;  // along the width
  const float tx2 = a01 * t, ty2 = a11 * t, bx = a01 * b, by = a11 * b;  // along the height

  white_ = image.white;
  const float xs[4] = {tx + lx + tx2, tx + rx + tx2, tx + rx + bx, tx + lx + bx};
  const float ys[4] = {ty + ly + ty2, ty + ry + ty2, ty + ry + by, ty + ly + by};
  if (OutsideFrame(xs, ys)) return;
  const bool replaces = f.opaque && blend_ == 0 && (rgba_ >> 24) == 255;
  Vertex* v = NextQuad(image.white.texture, replaces ? kBlendReplace : blend_);
  Put(v[0], xs[0], ys[0], f.u0, f.v0, rgba_);
  Put(v[1], xs[1], ys[1], f.u1, f.v0, rgba_);
  Put(v[2], xs[2], ys[2], f.u1, f.v1, rgba_);
  Put(v[3], xs[3], ys[3], f.u0, f.v1, rgba_);
}

// ============================================================================================
// [SECTION] Shown frame
// ============================================================================================

// A frame of nothing but its clear has no quad and no run, and the kept arrays may never have
// been grown: memcmp and memcpy are then not called at all, since their pointers must never be
// null, not even for no bytes.
bool ShownFrame::Repeats(const Batch& batch) const {
  return kept_ && batch.Unsent() && batch.width_ == width_ && batch.height_ == height_ &&
         batch.clearRgba_ == clear_ && batch.quads_ == quads_ && batch.runCount_ == runCount_ &&
         (quads_ == 0 ||
          std::memcmp(batch.vertices_, vertices_.data(), sizeof(Vertex) * 4 * quads_) == 0) &&
         (runCount_ == 0 || std::memcmp(batch.runs_, runs_.data(), sizeof(Run) * runCount_) == 0);
}

void ShownFrame::Keep(const Batch& batch) {
  kept_ = batch.Unsent();
  if (!kept_) return;
  width_ = batch.width_;
  height_ = batch.height_;
  clear_ = batch.clearRgba_;
  quads_ = batch.quads_;
  runCount_ = batch.runCount_;
  const size_t corners = static_cast<size_t>(quads_) * 4;
  if (vertices_.size() < corners) vertices_.resize(corners);
  if (runs_.size() < static_cast<size_t>(runCount_)) runs_.resize(runCount_);
  if (quads_ > 0) std::memcpy(vertices_.data(), batch.vertices_, sizeof(Vertex) * 4 * quads_);
  if (runCount_ > 0) std::memcpy(runs_.data(), batch.runs_, sizeof(Run) * runCount_);
}

}  // namespace platform::gl
