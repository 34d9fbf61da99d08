// ============================================================================================
// graphics.cpp — images and 2D drawing, the game's side of the renderer.
//
// Real window: LoadImage decodes the PNG (stb_image) into a premultiplied picture cut into frames
// (gl/image.h) and queues its texture for the next render; drawing calls feed the batch of the
// render under way (gl/batch.h) and are ignored outside a render.
// Headless: pictures are decoded and cut the same way but get no texture, and every drawing call
// is recorded for the tests.
// ============================================================================================
#include <cstdlib>
#include <memory>

#include "platform/gl/image.h"
#include "platform/gl/renderer.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"

#include <stb_image.h>  // the decoder itself comes compiled in libstb

namespace {
using platform::gl::Rendering;
using platform::gl::RenderBatch;

void Rec(const char* op, std::vector<float> args, const void* ref = nullptr) {
  platform::headless::Record({op, std::move(args), ref, {}});
}

int g_liveImages = 0;  // loaded and not yet freed
}  // namespace

Image* LoadImage(const std::u16string& path, int frameWidth, int frameHeight, int frameCount,
                 int flags) {
  const std::string file = platform::FixDataPath(path);
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (rgba == nullptr) return nullptr;  // missing or not a PNG we can read
  auto image = std::make_unique<Image>();
  const bool fits = platform::gl::BuildImage(*image, rgba, width, height, frameWidth, frameHeight,
                                             frameCount, flags);
  stbi_image_free(rgba);
  if (!fits) Error(u"Image frame outside surface");
  if (platform::Headless()) {
    std::vector<unsigned char>().swap(image->pixels);  // no texture: keep only the frames
  } else {
    platform::gl::QueueTexture(image.get());
  }
  ++g_liveImages;
  return image.release();  // owned by the platform until FreeImage
}

void FreeImage(Image* image) {
  if (image == nullptr) return;
  if (!platform::Headless()) platform::gl::ForgetImage(image);
  delete image;
  --g_liveImages;
}

int ImageFrameCount(const Image* image) { return image ? image->frames : 0; }

void SetColor(float r, float g, float b) {
  if (platform::Headless()) return Rec("SetColor", {r, g, b});
  if (Rendering()) RenderBatch().SetColor(r, g, b);
}

void SetAlpha(float a) {
  if (platform::Headless()) return Rec("SetAlpha", {a});
  if (Rendering()) RenderBatch().SetAlpha(a);
}

void SetBlend(int blend) {
  if (platform::Headless()) return Rec("SetBlend", {static_cast<float>(blend)});
  if (Rendering()) RenderBatch().SetBlend(blend);
}

void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
  if (platform::Headless()) return Rec("SetMatrix", {ix, iy, jx, jy, tx, ty});
  if (Rendering()) RenderBatch().SetMatrix({ix, iy, jx, jy, tx, ty});
}

void Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
  if (platform::Headless()) return Rec("Transform", {ix, iy, jx, jy, tx, ty});
  if (Rendering()) RenderBatch().Transform({ix, iy, jx, jy, tx, ty});
}

void DrawRect(float x, float y, float w, float h) {
  if (platform::Headless()) return Rec("DrawRect", {x, y, w, h});
  if (Rendering()) RenderBatch().Rect(x, y, w, h);
}

void DrawOval(float x, float y, float w, float h) {
  if (platform::Headless()) return Rec("DrawOval", {x, y, w, h});
  if (Rendering()) RenderBatch().Oval(x, y, w, h);
}

void DrawPoly(const float* xy, int count) {
  if (platform::Headless()) {
    if (xy != nullptr && count > 0) Rec("DrawPoly", std::vector<float>(xy, xy + count));
    return;
  }
  if (Rendering()) RenderBatch().Poly(xy, count);
}

void DrawLine(float x1, float y1, float x2, float y2) {
  if (platform::Headless()) return Rec("DrawLine", {x1, y1, x2, y2});
  if (Rendering()) RenderBatch().Line(x1, y1, x2, y2);
}

void DrawImage(Image* image, float x, float y, float rot, float sx, float sy, int frame) {
  if (image == nullptr || frame < 0 || frame >= image->frames) return;
  if (platform::Headless()) {
    return Rec("DrawImage", {x, y, rot, sx, sy, static_cast<float>(frame)}, image);
  }
  if (Rendering()) RenderBatch().Sprite(*image, x, y, rot, sx, sy, frame);
}

namespace platform::headless {
int LiveImages() { return g_liveImages; }
}  // namespace platform::headless
