// ============================================================================================
// batch.h — the CPU side of the sprite renderer: every drawing operation becomes quads of
// transformed vertices in one vertex array, grouped into runs of equal texture and blend.
//
// PURPOSE
//   The GL side (renderer.cpp) only uploads the array once per fill and issues one draw call per
//   run. Everything here is plain arithmetic, so it runs (and is tested) without a GL context.
//
// HOW IT DRAWS
//   - Positions are transformed on the CPU by the current 2D matrix; the GPU gets window pixels.
//   - Everything is a quad (4 vertices, indices 0 1 2  2 3 0): sprites and rectangles directly,
//     triangles as a quad whose last two corners coincide, ovals and polygons as fans folded two
//     triangles to a quad, lines as a one-pixel-wide quad.
//   - Untextured shapes sample the current texture's white texel (every texture carries one, see
//     image.h), so a rectangle between two sprites of one sheet does not break the run.
//   - Colours are premultiplied by alpha. Blend 0 = premultiplied alpha, 1 = additive.
//   - The frame starts cleared to black, unless its first drawing is an opaque rectangle over
//     the whole frame (the game's clear): that becomes the clear colour instead of a full-screen
//     blend, the largest single cost of a frame on a software rasteriser.
//   - For the same reason an opaque frame of a picture (image.h) drawn at full alpha with blend
//     0 goes into a run without blending (kBlendReplace): it replaces the pixels under it, which
//     is what the blend would have computed, without reading them.
//   - A quad that lies wholly outside the frame is left out; it would not touch a pixel.
//   - When the vertex array or the run table is full, the sink draws what is there and the fill
//     starts again: nothing is dropped, nothing is allocated while drawing.
//
// CONFIGURATION
//   kBatchQuads   quads per fill (16-bit indices reach 65536 vertices = 16384 quads)
//   kBatchRuns    runs per fill
// ============================================================================================
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/image.h"

namespace platform::gl {

constexpr int kBatchQuads = 16384;
constexpr int kBatchVertices = kBatchQuads * 4;
constexpr int kBatchRuns = 4096;
constexpr int kOvalMinSegments = 12;   // an oval is a fan of this many to kOvalMaxSegments
constexpr int kOvalMaxSegments = 96;   // triangles, more the larger it is on screen (even count)
constexpr int kPolyMaxPoints = 64;     // DrawPoly reads at most this many corners

// 16 bytes: window-pixel position, texture coordinates (0..65535 over the texture), colour as
// premultiplied R, G, B, A bytes in memory order.
struct Vertex {
  float x, y;
  uint16_t u, v;
  uint32_t rgba;
};

// The blend of a run: 0 premultiplied alpha, 1 additive (as SetBlend), or none at all.
constexpr int kBlendReplace = 2;

// Quads [firstQuad, firstQuad + quadCount) drawn with one texture and one blend.
struct Run {
  unsigned texture;
  int blend;  // 0, 1 or kBlendReplace
  int firstQuad;
  int quadCount;
};

// Receives the clear and then each fill: upload `quads` quads of vertices and draw the runs in
// order.
class BatchSink {
 public:
  virtual ~BatchSink() = default;
  // Fills the whole framebuffer with a premultiplied colour; once per frame, before any fill.
  virtual void Clear(uint32_t rgba) = 0;
  virtual void DrawFill(const Vertex* vertices, int quads, const Run* runs, int runCount) = 0;
};

// A 2D affine matrix: screen x = ix*x + jx*y + tx, screen y = iy*x + jy*y + ty.
struct Matrix {
  float ix, iy, jx, jy, tx, ty;
};

class Batch {
 public:
  // Starts a frame of width x height pixels. `white` is the texture used for shapes drawn before
  // any image, with its white texel.
  void Begin(BatchSink* sink, const TexelRef& white, int width, int height);
  // Draws whatever is left. Called at present and before anything that reads the picture.
  void Flush();

  void SetColor(float red, float green, float blue);  // 0..255, clamped
  void SetAlpha(float alpha);                         // 0..1, clamped
  void SetBlend(int blend);                           // 1 additive, anything else alpha
  void SetMatrix(const Matrix& m);
  void Transform(const Matrix& m);  // m applies to coordinates first
  const Matrix& CurrentMatrix() const { return matrix_; }

  void Rect(float x, float y, float width, float height);
  void Oval(float x, float y, float width, float height);
  void Poly(const float* xy, int count);
  void Line(float x1, float y1, float x2, float y2);
  // One frame of `image` with its handle on (x, y), rotated (degrees, anticlockwise on the
  // screen) and scaled about the handle. Frames outside the image draw nothing.
  void Sprite(const Image& image, float x, float y, float rotation, float scaleX,
              float scaleY, int frame);

  // Statistics of the current frame (reset by Begin): draw calls and quads sent to the sink.
  int DrawCalls() const { return drawCalls_; }
  int Quads() const { return quadsTotal_; }

  // True while nothing of the frame has gone to the sink yet (it fits in one fill).
  bool Unsent() const { return !clearSent_; }

 private:
  friend class ShownFrame;

  Vertex* NextQuad(unsigned texture, int blend);  // room for one quad in a run of both
  bool OutsideFrame(const float* xs, const float* ys) const;  // four corners, window pixels
  void SolidQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
  void UpdateColour();

  BatchSink* sink_ = nullptr;
  Vertex vertices_[kBatchVertices];
  Run runs_[kBatchRuns];
  int quads_ = 0;
  int runCount_ = 0;
  int drawCalls_ = 0;
  int quadsTotal_ = 0;
  int width_ = 0, height_ = 0;
  uint32_t clearRgba_ = 0;  // the colour the frame starts from, sent with the first fill
  bool clearSent_ = false;

  Matrix matrix_{1, 0, 0, 1, 0, 0};
  float red_ = 255, green_ = 255, blue_ = 255, alpha_ = 1;
  uint32_t rgba_ = 0xffffffffu;
  int blend_ = 0;
  TexelRef white_{};    // white texel of the texture of the current run
  TexelRef fallback_{};  // white texture for shapes before any image
};

// The last picture presented, kept as the one fill it was drawn from, so that a frame that
// would repeat it exactly (the title at rest, every render between two updates) need not be
// drawn again: the window still shows it. Only frames that fit in one fill are kept.
class ShownFrame {
 public:
  // True when `batch`, about to be flushed, holds exactly the kept frame at the same size.
  bool Repeats(const Batch& batch) const;
  // Keeps the frame `batch` is about to flush, or forgets the last one when it does not fit.
  void Keep(const Batch& batch);
  // The window's picture can no longer be trusted (textures changed, window exposed).
  void Forget() { kept_ = false; }

 private:
  bool kept_ = false;
  int width_ = 0, height_ = 0;
  uint32_t clear_ = 0;
  std::vector<Vertex> vertices_;  // grown to the largest frame kept, then reused
  std::vector<Run> runs_;
  int quads_ = 0, runCount_ = 0;
};

}  // namespace platform::gl
