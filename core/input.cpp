// ============================================================================================
// input.cpp — the housekeeping at the start of every update, the pointer and the hit tests.
//
// Owns QELO_Touch, the pointer scalars (mdAll, mx, my, mwx, mwy, msx, msy, mPadcx, mPadcy,
// mPadx, mPady) and the update counters of QELO_Data; eases the clear colour of QELO_DrawStyle
// and clamps the two volume settings in place.
//
// The virtual stick: the update in which a pointer goes down places the anchor under it (the
// stick reads 0, 0); from then on the stick reads the pointer's offset from the anchor in units
// of 64, and a pointer dragged further pulls the anchor after it by 8 units per update. The
// update in which no pointer is down clears the anchor and releases the pointer latch
// (mdis[kMdisPointer]).
//
// [SECTION] Per update   UpdateWorld
// [SECTION] Hit tests    MouseIn, MouseIn_Centered, MouseIn_Radius
// ============================================================================================
#include <cmath>
#include <cstdlib>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/menu_slots.h"
#include "core/setters.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

// Hot keys.
constexpr int kKeyF1 = 112;   // frame-rate overlay
constexpr int kKeyF2 = 113;   // screenshot mode
constexpr int kKeyF4 = 115;   // quit at once
constexpr int kKeyF11 = 122;  // window / full screen
constexpr int kMouseLeft = 1;

constexpr float kMusicGainPerStep = 0.0999f;  // volume 10 plays at 0.999

// QELO_Touch layout: slot i at 10 i (down flag, x, y); the first pointer down at 100.
constexpr int kTouchStride = 10;
constexpr int kTouchAny = 100;
constexpr int kTouchAnyX = 101;
constexpr int kTouchAnyY = 102;

constexpr float kClearEase = 0.0625f;    // a sixteenth of the way per update
constexpr int kNoPointer = -100;         // mwx/mwy/mPadcx while no pointer is down
constexpr int kStickUnit = 64;
constexpr int kAnchorPull = 8;
constexpr int kConsoleOffscreen = -100;  // console variant: touches stand off screen

void ClampVolume(int slot) {
  if (QELO_Set[slot] < 0) QELO_Set[slot] = 0;
  if (QELO_Set[slot] > kVolumeMax) QELO_Set[slot] = kVolumeMax;
}

void SamplePointer() {
  // Virtual units; before the first render (scale still 0) take the pixels as they are.
  const float s = QELO_Scale > 0.0f ? QELO_Scale : 1.0f;
  QELO_Touch[kTouchAny] = KeyDown(kMouseLeft) ? 1.0f : 0.0f;
  QELO_Touch[kTouchAnyX] = MouseX() / s;
  QELO_Touch[kTouchAnyY] = MouseY() / s;
  bool first = true;
  for (int i = 0; i < kMaxTouches; ++i) {
    float* touch = &QELO_Touch[i * kTouchStride];
    if (!TouchDown(i)) {
      touch[0] = 0.0f;
      continue;
    }
    if (isOuya == 1) {
      touch[0] = 0.0f;
      touch[1] = touch[2] = kConsoleOffscreen;
    } else {
      touch[0] = 1.0f;
      touch[1] = TouchX(i) / s;
      touch[2] = TouchY(i) / s;
    }
    if (first) {
      first = false;
      QELO_Touch[kTouchAny] = 1.0f;
      QELO_Touch[kTouchAnyX] = touch[1];
      QELO_Touch[kTouchAnyY] = touch[2];
    }
  }
  mdAll = KitTrunc(QELO_Touch[kTouchAny]);
  mx = KitTrunc(QELO_Touch[kTouchAnyX]);
  my = KitTrunc(QELO_Touch[kTouchAnyY]);
}

// One axis of the virtual stick; drags the anchor when the pointer is beyond a unit away.
void PadAxis(int pointer, int32_t& anchor, float& pad) {
  const float p = static_cast<float>(pointer - anchor) / kStickUnit;
  if (p < -1.0f) {
    pad = -1.0f;
    anchor -= kAnchorPull;
  } else if (p > 1.0f) {
    pad = 1.0f;
    anchor += kAnchorPull;
  } else {
    pad = p;
  }
}

void VirtualStick() {
  if (mdAll > 0) {
    if (mPadcx == kNoPointer) {
      mPadcx = mx;
      mPadcy = my;
    }
    if (mPadcx >= kNoPointer + 1 && QELO_AllowMouseControl == 1) {
      PadAxis(mx, mPadcx, mPadx);
      PadAxis(my, mPadcy, mPady);
    }
    if (mwx >= kNoPointer + 1) {  // down in the previous update too
      msx = mx - mwx;
      msy = my - mwy;
    }
    mwx = mx;
    mwy = my;
  } else {
    mwx = mwy = kNoPointer;
    mPadcx = kNoPointer;
    mdis[kMdisPointer] = 0;
  }
}

// True when any touch slot is down inside [x0, x1] x [y0, y1], bounds included.
bool AnyTouchIn(float x0, float y0, float x1, float y1) {
  for (int i = 0; i < kMaxTouches; ++i) {
    const float* touch = &QELO_Touch[i * kTouchStride];
    if (touch[0] == 0.0f) continue;
    if (touch[1] >= x0 && touch[1] <= x1 && touch[2] >= y0 && touch[2] <= y1) return true;
  }
  return false;
}

}  // namespace

// ============================================================================================
// [SECTION] Per update
// ============================================================================================

int UpdateWorld() {
  // Updates per second for the frame-rate overlay.
  KitCountPerSecond(kDataUpdatesTotal, kDataUpdatesThisSecond, kDataUpdatesLastSecond,
                    kDataUpdateSecondStart);

  if (QELO_GameMode != kModePlay) {
    QELO_Paused = 0;
    QELO_MenuPos[kMenuPauseSel] = 1;  // the pause menu opens on "resume"
  }

  // Hot keys: several presses within one update act once.
  if (KeyHit(kKeyF1) != 0) {
    QELO_DebugMode = 1 - QELO_DebugMode;
    QELO_Set[kSetFpsOverlay] = QELO_DebugMode;
  }
  if (KeyHit(kKeyF2) != 0) {
    QELO_ScreenshotMode = 1 - QELO_ScreenshotMode;
    QELO_Set[kSetScreenshot] = QELO_ScreenshotMode;
  }
  if (KeyHit(kKeyF11) != 0) FullscreenFlip();
  if (KeyHit(kKeyF4) != 0) Error(u"");

  for (int k = 0; k < 3; ++k) {
    float& clear = QELO_DrawStyle[kStyleClearRed + k];
    clear = clear - (clear - QELO_DrawStyle[kStyleTargetRed + k]) * kClearEase;
  }

  SamplePointer();
  VirtualStick();
  DoControls();

  ClampVolume(kSetMusicVolume);
  ClampVolume(kSetSfxVolume);
  SetMusicVolume(QELO_Set[kSetMusicVolume] * kMusicGainPerStep);
  return 0;
}

// ============================================================================================
// [SECTION] Hit tests
// ============================================================================================

bool MouseIn(float x, float y, float w, float h) { return AnyTouchIn(x, y, x + w, y + h); }

bool MouseIn_Centered(float x, float y, float w, float h) {
  return AnyTouchIn(x - 0.5f * w, y - 0.5f * h, x + 0.5f * w, y + 0.5f * h);
}

bool MouseIn_Radius(float x, float y, float r) {
  for (int i = 0; i < kMaxTouches; ++i) {
    const float* touch = &QELO_Touch[i * kTouchStride];
    if (touch[0] == 0.0f) continue;
    const float dx = touch[1] - x, dy = touch[2] - y;
    if (std::sqrt(dx * dx + dy * dy) <= r) return true;
  }
  return false;
}
