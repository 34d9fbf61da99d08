// ============================================================================================
// render.cpp — the game's whole render step: screen scale, virtual screen size, clear, base
// transform and the replay of the committed draw list.
//
// Owns QELO_Scale, jscrw/jscrh (the virtual screen the next updates lay out against),
// QELO_Orientation, RealW/RealH/WRealW/WRealH, the render counters of QELO_Data and the scroll
// easing. Reads QELO_Buffer/Bufferup (drawlist.cpp). Runs no game rule and allocates nothing.
// ============================================================================================
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

constexpr int kOptionsTarget = 800;  // the options screen lays out against 800 whatever the target
constexpr float kClearMargin = 128;  // the clear rectangle overlaps the window on every side

// Screen scale and virtual size for a W x H window. A minimised window (a zero side) keeps the
// last ones: nothing divides by zero and the layout does not jump.
void Measure(int w, int h) {
  if (w <= 0 || h <= 0) return;
  const int target = QELO_OptCred == kOverlayOptions ? kOptionsTarget : QELO_TargetSize;
  if (target <= 0) return;
  QELO_Scale = std::max(static_cast<float>(w) / target, static_cast<float>(h) / target);
  // Whole numbers computed exactly: the longer side is `target` units, the shorter follows the
  // window's shape (1280 x 720 gives 800 x 450, not 799 x 450 from a rounded scale).
  const int64_t longer = std::max(w, h);
  jscrw = static_cast<int32_t>(static_cast<int64_t>(w) * target / longer);
  jscrh = static_cast<int32_t>(static_cast<int64_t>(h) * target / longer);
}

// Draws one image record, or nothing when its slot or frame does not name a loaded frame.
inline void ReplayImage(const float* rec) {
  const float slotField = rec[kDrawSlot];
  if (!(slotField >= 0.0f && slotField < static_cast<float>(kImgSlots))) return;
  Image* image = QELO_Img[static_cast<int>(slotField)];
  if (image == nullptr) return;
  const float frameField = rec[kDrawFrame];
  if (!(frameField >= 0.0f && frameField < static_cast<float>(ImageFrameCount(image)))) return;
  DrawImage(image, rec[kDrawX], rec[kDrawY], rec[kDrawRot], rec[kDrawScaleX], rec[kDrawScaleY],
            static_cast<int>(frameField));
}

}  // namespace

int RenderWorld(int /*mode*/) {
  QELO_Orientation = jscrw < jscrh ? 1 : 0;
  for (int slot = 0; slot < kImageSlotsDrawn; ++slot) {
    if (QELO_ImgD[slot] <= 0) QELO_ImgD[slot] = 1;  // DrawImg's modulo never divides by 0
  }
  if (Bufferup > kReplayMax) Bufferup = kReplayMax;
  if (Bufferup < 0) Bufferup = 0;

  // Renders per second for the frame-rate overlay.
  KitCountPerSecond(kDataRendersTotal, kDataRendersThisSecond, kDataRendersLastSecond,
                    kDataRenderSecondStart);

  const int w = DeviceWidth();
  const int h = DeviceHeight();
  RealW = WRealW = w;
  RealH = WRealH = h;
  Measure(w, h);

  // Clear in the eased clear colour; black while paused.
  if (QELO_Paused == 1) {
    SetColor(0, 0, 0);
    SetAlpha(1);
  } else {
    SetColor(QELO_DrawStyle[kStyleClearRed], QELO_DrawStyle[kStyleClearRed + 1],
             QELO_DrawStyle[kStyleClearRed + 2]);
    SetAlpha(QELO_DrawStyle[kStyleClearAlpha]);
  }
  DrawRect(-kClearMargin, -kClearMargin, w + 2 * kClearMargin, h + 2 * kClearMargin);

  // Base transform: the overscan margin shrinks the picture and shifts it inwards.
  const int v = std::clamp(QELO_Set[kSetOverscan], 0, kOverscanMax);
  const float s = QELO_Scale * (1.0f - 2.0f * v / 101.0f);
  SetMatrix(s, 0, 0, s, 0, 0);
  Transform(1, 0, 0, 1, 10.0f * v, w > 0 ? 10.0f * v * h / w : 0.0f);
  SetBlend(0);

  // Replay: one switch per record; colour and alpha first, the matrix and blend carry over.
  const float* rec = QELO_Buffer;
  const float* const end = QELO_Buffer + static_cast<size_t>(Bufferup) * kDrawStride;
  for (; rec < end; rec += kDrawStride) {
    SetAlpha(rec[kDrawAlpha]);
    SetColor(rec[kDrawRed], rec[kDrawGreen], rec[kDrawBlue]);
    const float type = rec[kDrawType];
    const int kind = (type >= 0.0f && type < 1000.0f) ? static_cast<int>(type) : 0;
    switch (kind) {
      case kRecImage:
        ReplayImage(rec);
        break;
      case kRecRect:
        DrawRect(rec[kDrawX], rec[kDrawY], rec[kDrawW], rec[kDrawH]);
        break;
      case kRecOval:
        DrawOval(rec[kDrawX], rec[kDrawY], rec[kDrawW], rec[kDrawH]);
        break;
      case kRecTriangle:
        DrawPoly(&rec[kDrawX], 6);  // x1, y1, x2, y2, x3, y3 lie in place
        break;
      case kRecLine:
        DrawLine(rec[kDrawX], rec[kDrawY], rec[kDrawX2], rec[kDrawY2]);
        break;
      case kRecSkew:
        // Replaces the base transform, overscan included, for the rest of the list.
        SetMatrix(QELO_Scale, rec[kDrawSkewY], rec[kDrawSkewX], QELO_Scale, 0, 0);
        break;
      case kRecBlend:
        SetBlend(0);
        if (rec[kDrawBlendMode] == 3.0f) SetBlend(1);
        break;
      default:
        break;  // only the colour and alpha change
    }
  }

  ResetDraw();
  QELO_Data[kDataRecordsReplayed] = static_cast<float>(Bufferup);

  // The scroll closes one eighth of the remaining distance per render.
  QELO_ScrollX = (scrx - aimx) / QELO_ScrollSpeedX;
  scrx -= QELO_ScrollX;
  QELO_ScrollY = (scry - aimy) / QELO_ScrollSpeedY;
  scry -= QELO_ScrollY;
  return 0;
}
