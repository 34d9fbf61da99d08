// ============================================================================================
// drawlist.cpp — the draw style and the recording list.
//
// Owns QELO_DrawStyle and QELO_Draw/Sprtup. Every drawing call of the update appends here;
// Buffer() commits the list (commit.cpp) and nothing draws until RenderWorld() replays the
// committed list (render.cpp).
//
// [SECTION] Style    SetCol, Alpha, SetSize, SetRot, SetSkew, ResetDraw, SetCLSCol, Ink,
//                    InkRot, BGRot
// [SECTION] Records  DrawAppend, DrawImg, Rect, Triangle, Line
// ============================================================================================
#include <algorithm>
#include <cstring>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/kit_numbers.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Palette of Ink and of the particles' colour numbers; row 0 is "any other entry".
const float kInkPalette[10][3] = {
    {0.3f, 0.3f, 0.3f}, {1.0f, 0.1f, 0.1f}, {1.0f, 0.5f, 0.1f}, {1.0f, 1.0f, 0.1f},
    {0.1f, 1.0f, 0.1f}, {0.1f, 1.0f, 1.0f}, {0.1f, 0.1f, 1.0f}, {0.5f, 0.1f, 1.0f},
    {1.0f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f},
};

// Rainbow rule of InkRot and BGRot: three cosines 120 degrees apart.
void Rainbow(float* rgb, float angle, float amount, float base) {
  for (int k = 0; k < 3; ++k) {
    const double v = 255.0 * (KitCosDeg(angle + 120.0 * k) * 0.5 * amount + 0.5 + (base - 1.0));
    rgb[k] = Clamp(static_cast<float>(v), 0.0f, 255.0f);
  }
}

}  // namespace

// ============================================================================================
// [SECTION] Style
// ============================================================================================

int SetCol(float red, float green, float blue, float alpha) {
  QELO_DrawStyle[kStyleRed] = Clamp(red, 0.0f, 255.0f);
  QELO_DrawStyle[kStyleGreen] = Clamp(green, 0.0f, 255.0f);
  QELO_DrawStyle[kStyleBlue] = Clamp(blue, 0.0f, 255.0f);
  if (alpha == kKeepAlpha) alpha = QELO_DrawStyle[kStyleAlpha];
  QELO_DrawStyle[kStyleAlpha] = Clamp(alpha, 0.0f, 1.0f);
  return 0;
}

int Alpha(float alpha) {
  QELO_DrawStyle[kStyleAlpha] = Clamp(alpha, 0.0f, 1.0f);
  return 0;
}

int SetSize(float scaleX, float scaleY) {
  QELO_DrawStyle[kStyleScaleX] = scaleX;
  QELO_DrawStyle[kStyleScaleY] = scaleY == kSameScale ? scaleX : scaleY;
  return 0;
}

int SetRot(float degrees) {
  QELO_DrawStyle[kStyleRot] = degrees;
  return 0;
}

int SetSkew(float skewX, float skewY) {
  QELO_DrawStyle[kStyleSkewX] = skewX;
  QELO_DrawStyle[kStyleSkewY] = skewY;
  DrawAppend(kRecSkew);
  return 0;
}

int ResetDraw() {
  if (Sprtup > 0 && (QELO_DrawStyle[kStyleSkewX] != 0.0f || QELO_DrawStyle[kStyleSkewY] != 0.0f)) {
    // The rest of the list is drawn without skew.
    QELO_DrawStyle[kStyleSkewX] = 0.0f;
    QELO_DrawStyle[kStyleSkewY] = 0.0f;
    DrawAppend(kRecSkew);
  }
  QELO_DrawStyle[kStyleAlpha] = 1.0f;
  QELO_DrawStyle[kStyleRed] = QELO_DrawStyle[kStyleGreen] = QELO_DrawStyle[kStyleBlue] = 255.0f;
  QELO_DrawStyle[kStyleScaleX] = QELO_DrawStyle[kStyleScaleY] = 1.0f;
  QELO_DrawStyle[kStyleRot] = 0.0f;
  QELO_DrawStyle[kStyleSkewX] = QELO_DrawStyle[kStyleSkewY] = 0.0f;
  return 0;
}

int SetCLSCol(int red, int green, int blue, float alpha) {
  QELO_DrawStyle[kStyleTargetRed] = static_cast<float>(std::clamp(red, 0, 255));
  QELO_DrawStyle[kStyleTargetRed + 1] = static_cast<float>(std::clamp(green, 0, 255));
  QELO_DrawStyle[kStyleTargetRed + 2] = static_cast<float>(std::clamp(blue, 0, 255));
  QELO_DrawStyle[kStyleClearAlpha] = Clamp(alpha, 0.0f, 1.0f);
  return 0;
}

const float* InkColour(int entry) {
  return kInkPalette[(entry >= 1 && entry <= 9) ? entry : 0];
}

int Ink(int entry, float brightness) {
  const float* rgb = InkColour(entry);
  const float level = brightness * 255.0f;
  for (int k = 0; k < 3; ++k) QELO_DrawStyle[kStyleRed + k] = Clamp(rgb[k] * level, 0.0f, 255.0f);
  return 0;
}

int InkRot(float angle, float amount, float base) {
  Rainbow(&QELO_DrawStyle[kStyleRed], angle, amount, base);
  return 0;
}

int BGRot(float angle, float amount, float base) {
  Rainbow(&QELO_DrawStyle[kStyleTargetRed], angle, amount, base);
  QELO_DrawStyle[kStyleClearAlpha] = 1.0f;
  return 0;
}

// ============================================================================================
// [SECTION] Records
// ============================================================================================

float* DrawAppend(int kind) {
  if (Sprtup > kDrawAppendMax || Sprtup < 0) return nullptr;  // full: drop the record
  float* rec = &QELO_Draw[Sprtup * kDrawStride];
  std::memcpy(rec, QELO_DrawStyle, kDrawStyleFields * sizeof(float));
  rec[kDrawType] = static_cast<float>(kind);
  ++Sprtup;
  return rec;
}

int DrawImg(int slot, float x, float y, int frame) {
  if (slot < 1 || slot >= kImageSlotsDrawn) return 0;
  float* rec = DrawAppend(kRecImage);
  if (rec == nullptr) return 0;
  // Every render raises a frame count below 1 to 1; before the first render it may still be 0.
  const int frames = std::max(1, QELO_ImgD[slot]);
  rec[kDrawSlot] = static_cast<float>(slot);
  rec[kDrawX] = x;
  rec[kDrawY] = y;
  rec[kDrawFrame] = static_cast<float>(frame % frames);  // keeps the frame's sign
  return 0;
}

int Rect(float x, float y, float width, float height, float handleX, float handleY) {
  float* rec = DrawAppend(kRecRect);
  if (rec == nullptr) return 0;
  rec[kDrawX] = x - 0.5f * handleX * width;
  rec[kDrawY] = y - 0.5f * handleY * height;
  rec[kDrawW] = width;
  rec[kDrawH] = height;
  return 0;
}

int Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  float* rec = DrawAppend(kRecTriangle);
  if (rec == nullptr) return 0;
  rec[kDrawX] = x1;
  rec[kDrawY] = y1;
  rec[kDrawX2] = x2;
  rec[kDrawY2] = y2;
  rec[kDrawX3] = x3;
  rec[kDrawY3] = y3;
  return 0;
}

int Line(float x1, float y1, float x2, float y2) {
  float* rec = DrawAppend(kRecLine);
  if (rec == nullptr) return 0;
  rec[kDrawX] = x1;
  rec[kDrawY] = y1;
  rec[kDrawX2] = x2;
  rec[kDrawY2] = y2;
  return 0;
}
