// ============================================================================================
// input.cpp — the device snapshot behind KeyDown, KeyHit, JoyDown, JoyX/Y, Mouse and Touch.
//
// The snapshot is written by the GLFW backend's callbacks and poll (or by tests through the
// headless backend) and read by the game during an update. KeyHit counts every press since the
// previous update, so a key pressed and released between two updates still counts once, and
// reads as held in that update.
// ============================================================================================
#include <cstring>

#include "platform/internal.h"

namespace platform {
namespace {
InputState g_input;
}

InputState& Input() { return g_input; }

void ResetInput() { std::memset(&g_input, 0, sizeof g_input); }

void KeyEvent(int code, bool down) {
  if (code < 0 || code >= kMaxKeyCodes) return;
  if (down && !g_input.down[code]) g_input.pendingHits[code]++;
  g_input.down[code] = down;
}

void LatchKeyHits() {
  std::memcpy(g_input.hits, g_input.pendingHits, sizeof g_input.hits);
  std::memset(g_input.pendingHits, 0, sizeof g_input.pendingHits);
}

}  // namespace platform

using platform::Input;

// A key pressed and let go again between two updates reads as held for the update that follows,
// so a quick tap is never lost between the 60 samples a second.
bool KeyDown(int code) {
  return code >= 0 && code < kMaxKeyCodes && (Input().down[code] || Input().hits[code] > 0);
}
int KeyHit(int code) { return (code >= 0 && code < kMaxKeyCodes) ? Input().hits[code] : 0; }

bool JoyDown(int button, int unit) {
  if (unit < 0 || unit >= kMaxJoypads || button < 0 || button >= kJoyButtonStride) return false;
  return KeyDown(kJoyButtonBase + kJoyButtonStride * unit + button);
}

static float JoyAxis(int index, int unit, int axis) {
  if (unit < 0 || unit >= kMaxJoypads || index < 0 || index > 1) return 0.0f;
  if (!Input().joyConnected[unit]) return 0.0f;
  return Input().joyAxis[unit][index * 2 + axis];
}
float JoyX(int index, int unit) { return JoyAxis(index, unit, 0); }
float JoyY(int index, int unit) { return JoyAxis(index, unit, 1); }

float MouseX() { return Input().mouseX; }
float MouseY() { return Input().mouseY; }

// Touch 0 is the mouse on the desktop: a click shorter than one update still counts.
bool TouchDown(int index) {
  if (index < 0 || index >= kMaxTouches) return false;
  return Input().touchDown[index] || (index == 0 && Input().hits[1] > 0);
}
float TouchX(int index) { return (index >= 0 && index < kMaxTouches) ? Input().touchX[index] : 0.0f; }
float TouchY(int index) { return (index >= 0 && index < kMaxTouches) ? Input().touchY[index] : 0.0f; }
