// ============================================================================================
// options.cpp — the options screen (overlay 1): a scrolling list of rows over a drifting
// backdrop, each row editing one settings slot or performing an action.
//
// [SECTION] Backdrop   OverlayBackground (shared with the name entry and the credits)
// [SECTION] Rows       Option
// [SECTION] Screen     Options
//
// Owns QELO_MenuPos kOptsVelocity, kOptsTarget, kOptsScroll, kOptsSelected (core/menu_slots.h)
// and the kdis latches kOptsLatchAct .. kOptsPress, kKdisClose and kOptsAutoScrollOff while the
// screen is open (options.h). Edits QELO_Set in place;
// the settings take effect at once and are saved when the screen closes.
//
// Latch timing of one pointer press on a row that is not yet selected:
// (press = kdis[kOptsPress], toggle = kdis[kOptsLatchToggle])
//   update N+0  press on the band   row selected, press = toggle = 1, click (98)
//   update N+1  still held          nothing: the press has already acted
//   update N+k  released            press = toggle = 0
//   next press  on the words        the on/off value flips once (toggle again 1)
// A press that starts on an already selected row leaves press at 0 (kPressFree) and becomes a
// drag (kPressDrag) unless it lands on a notch (kPressNotch) or on the words (kPressSelected).
// ============================================================================================
#include "screens/options.h"

#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/setters.h"
#include "core/sound.h"
#include "core/state.h"
#include "platform/platform.h"
#include "screens/widgets.h"

namespace {

using screens::Held;
using screens::kSfxChoose;
using screens::kSfxMove;

constexpr int kImgOptions = 81;  // "options" strip of 68 x 68 icons; frame 48 the backdrop tile
constexpr int kBackdropFrame = 48;

constexpr int kNotchTop = 10;  // a row of 0..10 shows its value on eleven notches

// Row icons: frames of the options strip.
constexpr int kIconBack = 0;
constexpr int kIconSfx = 1;
constexpr int kIconMusic = 2;
constexpr int kIconScreen = 3;  // full screen, overscan and screenshot mode
constexpr int kIconStickLeft = 4;
constexpr int kIconStickRight = 5;
constexpr int kIconFramerate = 47;

// What a row does beyond editing its slot.
enum class RowKind { Back, Fullscreen, Overscan, Value, Screenshot, Framerate };

// Texts live for the whole run so that drawing them every update allocates nothing.
struct OptionRow {
  String label;
  int slot, min, max, icon, words;
  RowKind kind;
};

const String kWordOff = u"Off   ";
const String kWordOn = u"    On";
const String kWordInverted = u"Inverted   ";
const String kWordStandard = u"   Standard";
const String kNotchValue = u"#";
const String kNotch = u".";

const OptionRow kDesktopRows[] = {
    {u"Back", kOptsActionSlot, 0, 0, kIconBack, kWordsOnOff, RowKind::Back},
    {u"Fullscreen [F11]", kOptsActionSlot, 0, 0, kIconScreen, kWordsOnOff, RowKind::Fullscreen},
    {u"SFX", kSetSfxVolume, 0, kVolumeMax, kIconSfx, kWordsOnOff, RowKind::Value},
    {u"Music", kSetMusicVolume, 0, kVolumeMax, kIconMusic, kWordsOnOff, RowKind::Value},
    {u"Invert Y - Left Stick", kSetInvertLeft, 0, 1, kIconStickLeft, kWordsInverted,
     RowKind::Value},
    {u"Invert Y - Right Stick", kSetInvertRight, 0, 1, kIconStickRight, kWordsInverted,
     RowKind::Value},
    {u"Screenshot Mode [F2]", kSetScreenshot, 0, 1, kIconScreen, kWordsOnOff,
     RowKind::Screenshot},
    {u"Framerate [F1]", kSetFpsOverlay, 0, 1, kIconFramerate, kWordsOnOff, RowKind::Framerate},
};

// The console variant puts the overscan row second and shifts the others down by one.
const OptionRow kConsoleRows[] = {
    kDesktopRows[0],
    {u"Overscan", kSetOverscan, 0, kOverscanMax, kIconScreen, kWordsOnOff, RowKind::Overscan},
    kDesktopRows[1], kDesktopRows[2], kDesktopRows[3], kDesktopRows[4],
    kDesktopRows[5], kDesktopRows[6], kDesktopRows[7],
};

// The eight corner guides shown while the overscan row is selected.
void DrawOverscanGuides() {
  SetCol(255, 255, 255, 1);
  Rect(0, 0, 64, 24);
  Rect(0, 0, 24, 64);
  Rect(jscrw - 64, jscrh - 24, 64, 24);
  Rect(jscrw - 24, jscrh - 64, 24, 64);
  Rect(jscrw - 64, 0, 64, 24);
  Rect(jscrw - 24, 0, 24, 64);
  Rect(0, jscrh - 24, 64, 24);
  Rect(0, jscrh - 64, 24, 64);
}

// Every way out of the screen locks the keys, clicks and writes the settings.
void CloseOptions() {
  QELO_OptCred = kOverlayNone;
  LockKeys();
  PlaySFX(kSfxChoose);
  Save();
}

}  // namespace

// ============================================================================================
// [SECTION] Backdrop
// ============================================================================================

int OverlayBackground(int mode) {
  const double t = Millisecs() * 0.015625;
  if (mode == 0) BGRot(static_cast<float>(t), 1.0f, 0.4f);
  if (mode == 1) BGRot(static_cast<float>(t), 0.3f, 1.5f);

  // One unit of drift every 64 ms: the tiles slide right and up and wrap every 64 units.
  double p = std::fmod(t, 64.0);
  if (p < 0) p += 64.0;
  const float drift = static_cast<float>(p);
  SetCol(255, 255, 255, 0.2f);
  for (int j = -1; j <= 14; ++j) {
    for (int k = 0; k <= 14; ++k) DrawImg(kImgOptions, 64.0f * j + drift, 64.0f * k - drift, kBackdropFrame);
  }
  ResetDraw();
  return 0;
}

// ============================================================================================
// [SECTION] Rows
// ============================================================================================

int Option(int y, int slot, int row, int icon, const String& label, int min, int max, int words) {
  if (slot < 0 || slot >= kSetLen) return 0;
  auto selected = [row] { return QELO_MenuPos[kOptsSelected] == row; };
  int32_t& value = QELO_Set[slot];
  const int cx = jscrw / 2;
  const int x0 = cx - 210;

  // Keep the selected row on screen, 16 units per update, even while it is culled below.
  if (selected() && kdis[kOptsAutoScrollOff] == 0) {
    if (y < 64) QELO_MenuPos[kOptsTarget] += 16;
    if (y >= jscrh - 63) QELO_MenuPos[kOptsTarget] -= 16;
  }
  if (y < -96 || y > jscrh + 96) return 0;

  // Band; a press on it selects the row and switches the automatic scrolling back on.
  Ink(row % 9 + 1, selected() ? 1.25f : 0.6f);
  Alpha(selected() ? 0.75f : 0.5f);
  Rect(x0, y - 34, 420, 68);
  if (MouseIn(x0, y - 34, 420, 68) && kdis[kOptsPress] == kPressFree) {
    kdis[kOptsAutoScrollOff] = 0;
    if (!selected()) {
      QELO_MenuPos[kOptsSelected] = row;
      kdis[kOptsPress] = kPressSelected;
      kdis[kOptsLatchToggle] = 1;
      PlaySFX(kSfxMove);
    }
  }

  SetCol(0, 0, 0, 0.5f);
  Rect(x0 + 1, y - 33, 66, 66);
  SetCol(255, 255, 255, 1.0f);
  DrawImg(kImgOptions, x0 + 33, y, icon);

  SetSize(0.5f);
  Text(x0 + 4, y - 44, label, 0, 1);
  SetSize(1.0f);

  if (min == 0 && max == 1) {
    const String* shown = nullptr;
    if (words == kWordsOnOff) shown = value == 0 ? &kWordOff : value == 1 ? &kWordOn : nullptr;
    if (words == kWordsInverted) shown = value == 1 ? &kWordInverted : value == 0 ? &kWordStandard : nullptr;
    if (shown != nullptr) Text(cx + 72, y - 8, *shown, 1, 1);
    if (!selected()) return 0;
    // One flip per press, also for a press that slid here from a notch.
    if (MouseIn_Centered(cx + 72, y, 220, 62) && kdis[kOptsLatchToggle] == 0 &&
        (kdis[kOptsPress] == kPressFree || kdis[kOptsPress] == kPressNotch)) {
      kdis[kOptsPress] = kPressSelected;
      kdis[kOptsLatchToggle] = 1;
      value = 1 - value;
      PlaySFX(kSfxMove);
    }
  } else if (min == 0 && max == kNotchTop) {
    // Eleven notches rising two units a step; "#" marks the value. A held pointer sliding
    // along them keeps setting the value: no latch guards this.
    for (int k = 0; k <= kNotchTop; ++k) {
      const int xk = cx + 22 * k - 88;
      if (value == k) {
        Text(xk, y + 2, kNotchValue, 1, 1);
      } else {
        Text(xk, y + 2 - 2 * k, kNotch, 1, 1);
      }
      if (selected() && MouseIn_Centered(xk - 6, y, 22, 46)) {
        kdis[kOptsPress] = kPressNotch;
        if (value != k) {
          value = k;
          PlaySFX(kSfxMove);
        }
      }
    }
    if (!selected()) return 0;
  }

  if (selected()) {
    if (Held(kCtlLeft)) {
      if (kdis[kOptsLatchStep] == 0) {
        kdis[kOptsLatchStep] = 1;
        value -= 1;
        PlaySFX(kSfxMove);
      }
    } else if (Held(kCtlRight) && kdis[kOptsLatchStep] == 0) {
      kdis[kOptsLatchStep] = 1;
      value += 1;
      PlaySFX(kSfxMove);
    }
    value = std::clamp<int32_t>(value, min, max);
    if (kdis[kOptsLatchAct] == 0 && (Held(kCtlButton1) || Held(kCtlButton2))) {
      value = value == min ? max : min;
      PlaySFX(kSfxChoose);
      LockKeys();
      return 1;
    }
  }

  // Only the selected "Back" row closes on a press anywhere across the screen's width.
  if (MouseIn(64, y - 34, jscrw - 128, 68) && kdis[kOptsPress] == kPressFree) {
    return row == 0 && selected() ? 1 : 0;
  }
  return 0;
}

// ============================================================================================
// [SECTION] Screen
// ============================================================================================

int Options(int mode) {
  OverlayBackground(mode);

  // Scroll: the position eases an eighth of the way to the target, truncated toward zero, so a
  // move away from 0 rests up to 7 units short. The target is clipped to the top before the
  // velocity is added, and the velocity decays by one unit per update.
  {
    const int pos = QELO_MenuPos[kOptsScroll];
    const int target = QELO_MenuPos[kOptsTarget];
    const int v = QELO_MenuPos[kOptsVelocity];
    int next = static_cast<int>(pos - (pos - target) * 0.125);
    if (std::abs(next - target) < 1) next = target;
    QELO_MenuPos[kOptsScroll] = next;
    QELO_MenuPos[kOptsTarget] = std::min(target, kOptsTargetTop) + v;
    int limited = std::clamp(v, -8, 8);
    if (limited > 0) limited -= 1;
    if (limited < 0) limited += 1;
    QELO_MenuPos[kOptsVelocity] = limited;
  }

  const bool console = isOuya == 1;
  const OptionRow* rows = console ? kConsoleRows : kDesktopRows;
  const int count = console ? static_cast<int>(std::size(kConsoleRows)) : static_cast<int>(std::size(kDesktopRows));
  const int last = count - 1;
  const int y0 = QELO_MenuPos[kOptsScroll];

  for (int k = 0; k < count; ++k) {
    const OptionRow& r = rows[k];
    const int acted = Option(y0 + kOptsRowPitch * k, r.slot, k, r.icon, r.label, r.min, r.max, r.words);
    switch (r.kind) {
      case RowKind::Back:
        if (acted == 1) {
          QELO_MenuPos[kOptsSelected] = 0;
          CloseOptions();
        }
        break;
      case RowKind::Overscan:
        if (QELO_MenuPos[kOptsSelected] == k) DrawOverscanGuides();
        break;
      case RowKind::Fullscreen:
        if (acted == 1) FullscreenFlip();
        break;
      case RowKind::Screenshot:
        QELO_ScreenshotMode = QELO_Set[kSetScreenshot];
        break;
      case RowKind::Framerate:
        QELO_DebugMode = QELO_Set[kSetFpsOverlay];
        break;
      case RowKind::Value:
        break;
    }
  }

  // While the place one pitch below the last row is above the middle, push the list back down.
  if (y0 + kOptsRowPitch * last + kOptsRowPitch < jscrh / 2) QELO_MenuPos[kOptsTarget] += 8;

  // Dragging feeds the velocity; a fast drag stops the automatic scrolling.
  if (mdAll > 0 && (kdis[kOptsPress] == kPressFree || kdis[kOptsPress] == kPressDrag)) {
    kdis[kOptsPress] = kPressDrag;
    QELO_MenuPos[kOptsVelocity] = 2 * msy + QELO_MenuPos[kOptsVelocity];
    if (std::abs(QELO_MenuPos[kOptsVelocity]) > 3) kdis[kOptsAutoScrollOff] = 1;
  }

  if (!Held(kCtlButton1) && !Held(kCtlButton2)) kdis[kOptsLatchAct] = 0;
  if (!Held(kCtlLeft) && !Held(kCtlRight)) kdis[kOptsLatchStep] = 0;
  if (!Held(kCtlUp) && !Held(kCtlDown)) kdis[kOptsLatchSelect] = 0;
  if (mdAll == 0) {
    kdis[kOptsPress] = kPressFree;
    kdis[kOptsLatchToggle] = 0;
  }

  if (kdis[kOptsLatchSelect] == 0) {
    int& selected = QELO_MenuPos[kOptsSelected];
    bool moved = false;
    if (Held(kCtlUp) && selected > 0) {
      selected -= 1;
      moved = true;
    } else if (Held(kCtlDown) && selected < last) {
      selected += 1;
      moved = true;
    }
    if (moved) {
      kdis[kOptsLatchSelect] = 1;
      PlaySFX(kSfxMove);
      kdis[kOptsAutoScrollOff] = 0;
    }
  }

  const bool closeHeld = Held(kCtlButton3) || Held(kCtlMenu);
  if (closeHeld && kdis[kKdisClose] == 0) {
    CloseOptions();
    kdis[kOptsAutoScrollOff] = 0;
  } else if (!closeHeld) {
    kdis[kKdisClose] = 0;
  }
  return 0;
}
