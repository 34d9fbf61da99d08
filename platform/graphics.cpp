// ============================================================================================
// graphics.cpp — images and 2D drawing, the game's side of the renderer.
//
// LoadImage decodes the PNG (stb_image) into a premultiplied picture cut into frames
// (gl/image.h), or takes it ready from a loader thread when PrefetchImages asked for it
// (prefetch.h), and hands it to the backend, which gives it a texture at its next render.
// Drawing calls go to the trace and then into the batch of the render under way (gl/batch.h);
// outside a render the batch ignores them. The real window and the headless twin share this
// path: only the batch's sink differs (GL draw calls, or a record of the fills).
// ============================================================================================
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/gl/batch.h"
#include "platform/gl/image.h"
#include "platform/headless/headless.h"  // LiveImages, counted here for the tests
#include "platform/internal.h"
#include "platform/prefetch.h"

namespace {
using platform::Trace;

platform::gl::Batch* g_drawing = nullptr;  // the batch of the render under way
platform::gl::Batch* Target() { return g_drawing; }

int g_liveImages = 0;  // loaded and not yet freed
}  // namespace

namespace platform {
void SetDrawingBatch(gl::Batch* batch) { g_drawing = batch; }
}  // namespace platform

Image* LoadImage(const std::u16string& path, int frameWidth, int frameHeight, int frameCount,
                 int flags) {
  const platform::ImageKey key{platform::FixDataPath(path), frameWidth, frameHeight, frameCount,
                               flags};
  platform::DecodedImage decoded;
  if (!platform::TakePrefetched(key, decoded)) decoded = platform::ReadImage(key);
  if (decoded.image == nullptr) {
    platform::ReportUnusableFile(key.file, "a PNG picture");
    return nullptr;
  }
  if (!decoded.fits) {
    // The one line the program ends with names the picture and its size against the frames.
    const std::string why = ": " + key.file + " is " + std::to_string(decoded.width) + " x " +
                            std::to_string(decoded.height) + " pixels, too small for " +
                            std::to_string(frameCount) + " frames of " + std::to_string(frameWidth) +
                            " x " + std::to_string(frameHeight);
    Error(u"Image frame outside surface" + platform::FromUtf8(why));
  }
  platform::TheBackend().AdoptImage(decoded.image.get());
  ++g_liveImages;
  return decoded.image.release();  // owned by the platform until FreeImage
}

void FreeImage(Image* image) {
  if (image == nullptr) return;
  platform::TheBackend().ForgetImage(image);
  delete image;
  --g_liveImages;
}

int ImageFrameCount(const Image* image) { return image ? image->frames : 0; }

void SetColor(float r, float g, float b) {
  Trace("SetColor", {r, g, b});
  if (auto* batch = Target()) batch->SetColor(r, g, b);
}

void SetAlpha(float a) {
  Trace("SetAlpha", {a});
  if (auto* batch = Target()) batch->SetAlpha(a);
}

void SetBlend(int blend) {
  Trace("SetBlend", {static_cast<float>(blend)});
  if (auto* batch = Target()) batch->SetBlend(blend);
}

void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
  Trace("SetMatrix", {ix, iy, jx, jy, tx, ty});
  if (auto* batch = Target()) batch->SetMatrix({ix, iy, jx, jy, tx, ty});
}

void Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
  Trace("Transform", {ix, iy, jx, jy, tx, ty});
  if (auto* batch = Target()) batch->Transform({ix, iy, jx, jy, tx, ty});
}

void DrawRect(float x, float y, float w, float h) {
  Trace("DrawRect", {x, y, w, h});
  if (auto* batch = Target()) batch->Rect(x, y, w, h);
}

void DrawOval(float x, float y, float w, float h) {
  Trace("DrawOval", {x, y, w, h});
  if (auto* batch = Target()) batch->Oval(x, y, w, h);
}

void DrawPoly(const float* xy, int count) {
  if (xy != nullptr && count > 0) Trace("DrawPoly", xy, count);
  if (auto* batch = Target()) batch->Poly(xy, count);
}

void DrawLine(float x1, float y1, float x2, float y2) {
  Trace("DrawLine", {x1, y1, x2, y2});
  if (auto* batch = Target()) batch->Line(x1, y1, x2, y2);
}

void DrawImage(Image* image, float x, float y, float rot, float sx, float sy, int frame) {
  if (image == nullptr || frame < 0 || frame >= image->frames) return;
  Trace("DrawImage", {x, y, rot, sx, sy, static_cast<float>(frame)}, image);
  if (auto* batch = Target()) batch->Sprite(*image, x, y, rot, sx, sy, frame);
}

namespace platform::headless {
int LiveImages() { return g_liveImages; }
}  // namespace platform::headless
