// ============================================================================================
// controls.cpp — every steering device read once per update into the abstract controls.
//
// Owns QELO_Control (layout in controls_layout.h) and KeyPadMouse; resets the latches kdis and
// mdis in LockKeys. DoControls() runs inside UpdateWorld() after the pointer has been sampled;
// the screens and the play routine only ask PlayKey, ControlX and ControlY.
//
// Stick 0 of each bank is a ramp: a digital direction held from rest reads 0.4, 0.8, then 1.0
// over three updates; released from 1.0 it falls back 0.75, 0.5, 0.25, 0 over four. An analogue
// stick past the dead zone (0.3, compared in single precision) sets the axis at once.
//
// [SECTION] Filling   DoControls
// [SECTION] Queries   PlayKey, ControlX, ControlY, GuessControlMethod, LockKeys
// ============================================================================================
#include <cmath>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/globals.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

constexpr float kDeadZone = 0.3f;
constexpr float kRampStep = 0.4f;
constexpr float kCentreStep = 0.25f;
constexpr int kLastDigitalSlot = 20;  // merge: slots 0..20 are held flags
constexpr int kLastDisabledSlot = 32; // a silenced joypad clears slots 0..32

// Keyboard codes of each control; a control is held when any of its keys is.
struct KeyMap {
  int slot;
  int keys[4];
  int count;
};
const KeyMap kKeyboardDirections[] = {
    {kCtlUp, {38, 87, 104}, 3},
    {kCtlDown, {40, 83, 98, 101}, 4},
    {kCtlLeft, {37, 65, 100}, 3},
    {kCtlRight, {39, 68, 102}, 3},
};
const KeyMap kKeyboardButtons[] = {
    {kCtlButton1, {90, 74, 32, 13}, 4}, {kCtlButton2, {88, 75, 17}, 3},
    {kCtlButton3, {67, 76, 16}, 3},     {kCtlButton4, {86, 73}, 2},
    {kCtlButton5, {66, 85}, 2},         {kCtlButton6, {78, 79}, 2},
    {kCtlMenu, {27, 192, 46, 8}, 4},
};
// Joypad buttons of each control (framework key 256 + 32 unit + button).
const KeyMap kJoyDirections[] = {
    {kCtlUp, {9}, 1}, {kCtlDown, {11}, 1}, {kCtlLeft, {8}, 1}, {kCtlRight, {10}, 1},
};
const KeyMap kJoyButtons[] = {
    {kCtlButton1, {0}, 1}, {kCtlButton2, {1}, 1}, {kCtlButton3, {2}, 1}, {kCtlButton4, {3}, 1},
    {kCtlButton5, {4}, 1}, {kCtlButton6, {5}, 1}, {kCtlMenu, {6, 7, 14}, 3},
};

const int kClearedSlots[] = {kCtlUp,      kCtlLeft,    kCtlRight,   kCtlDown,    kCtlButton1,
                             kCtlButton2, kCtlButton3, kCtlButton4, kCtlButton5, kCtlButton6,
                             kCtlMenu,    kCtlStick1X, kCtlStick1Y};

// Held state of one control of bank `bank` (0 keyboard, 1..4 joypad units 0..3).
bool Held(const KeyMap& map, int bank) {
  for (int k = 0; k < map.count; ++k) {
    if (bank == kCtlKeyboardBank ? KeyDown(map.keys[k]) : JoyDown(map.keys[k], bank - 1)) {
      return true;
    }
  }
  return false;
}

// Moves an axis `step` towards 0 without passing it.
float TowardsZero(float v, float step) {
  if (v > 0.0f) return v > step ? v - step : 0.0f;
  if (v < 0.0f) return v < -step ? v + step : 0.0f;
  return v;
}

float ClampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

void FillBank(int bank) {
  float* ctl = &QELO_Control[bank * kCtlBankLen];
  for (int slot : kClearedSlots) ctl[slot] = 0.0f;

  const bool joypad = bank != kCtlKeyboardBank;
  const KeyMap* dirs = joypad ? kJoyDirections : kKeyboardDirections;
  const bool up = Held(dirs[0], bank), down = Held(dirs[1], bank);
  const bool left = Held(dirs[2], bank), right = Held(dirs[3], bank);
  for (const KeyMap& map : joypad ? kJoyButtons : kKeyboardButtons) {
    if (Held(map, bank)) ctl[map.slot] = 1.0f;
  }

  float x = 0.0f, y = 0.0f;
  if (joypad) {
    const int unit = bank - 1;
    float x1 = JoyX(1, unit), y1 = JoyY(1, unit);
    if (QELO_Set[kSetInvertRight] == 1) y1 = -y1;
    if (std::fabs(x1) > kDeadZone || std::fabs(y1) > kDeadZone) {
      ctl[kCtlStick1X] = x1;
      ctl[kCtlStick1Y] = y1;
    }
    x = JoyX(0, unit);
    y = JoyY(0, unit);
    if (QELO_Set[kSetInvertLeft] == 1) y = -y;
    if (std::fabs(x) < kDeadZone && std::fabs(y) < kDeadZone) x = y = 0.0f;  // joint dead zone
  }

  float& sx = ctl[kCtlStick0X];
  float& sy = ctl[kCtlStick0Y];
  if (!left && !right && x == 0.0f) sx = TowardsZero(sx, kCentreStep);
  if (!up && !down && y == 0.0f) sy = TowardsZero(sy, kCentreStep);
  if (left) sx -= kRampStep;
  if (right) sx += kRampStep;
  if (up) sy -= kRampStep;
  if (down) sy += kRampStep;
  sx = ClampUnit(sx);
  sy = ClampUnit(sy);
  if (std::fabs(x) >= kDeadZone || std::fabs(y) >= kDeadZone) {
    sx = x;
    sy = y;
  }

  if (up || y < -kDeadZone) ctl[kCtlUp] = 1.0f;
  if (left || x < -kDeadZone) ctl[kCtlLeft] = 1.0f;
  if (right || x > kDeadZone) ctl[kCtlRight] = 1.0f;
  if (down || y > kDeadZone) ctl[kCtlDown] = 1.0f;

  if (joypad && Joy_Disable[bank - 1] == 1) {
    for (int slot = 0; slot <= kLastDisabledSlot; ++slot) ctl[slot] = 0.0f;
  }
}

// Bank read by a device number: -1 the keyboard or, while mixing, the merged bank 1; 0..3 the
// joypads; -3 the keyboard alone. -1 for anything else.
int BankOf(int dev) {
  if (dev == kDevMixed) return QELO_MixControls == 1 ? 1 : kCtlKeyboardBank;
  if (dev >= 0 && dev < kMaxJoypads) return dev + 1;
  if (dev == kDevKeyboard) return kCtlKeyboardBank;
  return -1;
}

float StickAxis(int dev, int stick, int axis, float pad) {
  if (mdAll > 0 && dev <= 0) return pad;  // the pointer's virtual stick
  const int bank = BankOf(dev);
  if (bank < 0 || dev == kDevKeyboard || stick < 0 || stick > 1) return 0.0f;
  return QELO_Control[bank * kCtlBankLen + kCtlStick0X + axis + kCtlStickStride * stick];
}

}  // namespace

// ============================================================================================
// [SECTION] Filling
// ============================================================================================

int DoControls() {
  for (int bank = 0; bank < kCtlBanks; ++bank) FillBank(bank);

  if (QELO_MixControls == 1) {
    const float* keyboard = &QELO_Control[kCtlKeyboardBank * kCtlBankLen];
    float* first = &QELO_Control[1 * kCtlBankLen];
    for (int slot = 0; slot < kCtlBankLen; ++slot) {
      if (slot <= kLastDigitalSlot) {
        first[slot] = (keyboard[slot] + first[slot] != 0.0f) ? 1.0f : 0.0f;
      } else if (keyboard[slot] != 0.0f) {
        first[slot] = keyboard[slot];
      }
    }
  }
  return 0;
}

// ============================================================================================
// [SECTION] Queries
// ============================================================================================

float PlayKey(int key) { return PlayKey(key, kDevAll); }

float PlayKey(int key, int dev) {
  if (key == kMenuKey) key = kCtlMenu;
  if (key < 0 || key >= kCtlBankLen) return 0.0f;
  if (dev == kDevAll) {
    float sum = 0.0f;
    for (int bank = 0; bank < kCtlBanks; ++bank) sum += QELO_Control[bank * kCtlBankLen + key];
    return sum;
  }
  const int bank = BankOf(dev);
  return bank < 0 ? 0.0f : QELO_Control[bank * kCtlBankLen + key];
}

float ControlX(int dev, int stick) { return StickAxis(dev, stick, 0, mPadx); }
float ControlY(int dev, int stick) { return StickAxis(dev, stick, 1, mPady); }

int GuessControlMethod() {
  KeyPadMouse = 1;
  const float* keyboard = &QELO_Control[kCtlKeyboardBank * kCtlBankLen];
  for (int slot = kCtlButton1; slot <= kCtlButton4; ++slot) {
    if (keyboard[slot] != 0.0f) KeyPadMouse = 0;
  }
  if (mdAll > 0) KeyPadMouse = 2;
  return 0;
}

int LockKeys() {
  for (int i = 0; i < kLatchLen; ++i) kdis[i] = mdis[i] = 1;
  return 0;
}
