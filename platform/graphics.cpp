// ============================================================================================
// graphics.cpp — images and 2D drawing. Headless: every call is recorded.
// ============================================================================================
#include "platform/headless/headless.h"
#include "platform/internal.h"

struct Image {
  int frameWidth = 0, frameHeight = 0, frames = 0;
};

namespace {
void Rec(const char* op, std::vector<float> args, const void* ref = nullptr) {
  if (platform::Headless()) platform::headless::Record({op, std::move(args), ref, {}});
}
}  // namespace

Image* LoadImage(const std::u16string& /*path*/, int, int, int, int) { return nullptr; }
int ImageFrameCount(const Image* image) { return image ? image->frames : 0; }

void SetColor(float r, float g, float b) { Rec("SetColor", {r, g, b}); }
void SetAlpha(float a) { Rec("SetAlpha", {a}); }
void SetBlend(int blend) { Rec("SetBlend", {static_cast<float>(blend)}); }
void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
  Rec("SetMatrix", {ix, iy, jx, jy, tx, ty});
}
void Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
  Rec("Transform", {ix, iy, jx, jy, tx, ty});
}
void DrawRect(float x, float y, float w, float h) { Rec("DrawRect", {x, y, w, h}); }
void DrawOval(float x, float y, float w, float h) { Rec("DrawOval", {x, y, w, h}); }
void DrawPoly(const float* xy, int count) { Rec("DrawPoly", std::vector<float>(xy, xy + count)); }
void DrawLine(float x1, float y1, float x2, float y2) { Rec("DrawLine", {x1, y1, x2, y2}); }
void DrawImage(Image* image, float x, float y, float rot, float sx, float sy, int frame) {
  if (image == nullptr) return;
  Rec("DrawImage", {x, y, rot, sx, sy, static_cast<float>(frame)}, image);
}
