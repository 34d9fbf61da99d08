// ============================================================================================
// headless.cpp — the test backend's state: manual clock, scripted input, recorded calls.
// ============================================================================================
#include "platform/headless/headless.h"

#include <algorithm>

#include "platform/http.h"
#include "platform/internal.h"

namespace platform::headless {
namespace {
bool g_active = false;
bool g_recording = true;
int g_time = 0;
double g_timeFraction = 0.0;
std::vector<Call> g_calls;
}  // namespace

void Enable() {
  g_active = true;
  Reset();
}
bool Active() { return g_active; }

void Reset() {
  ResetInput();
  DropAsyncEvents();
  g_calls.clear();
  g_recording = true;
  g_time = 0;
  g_timeFraction = 0.0;
  SetManualClock(true, 0);
  SetDeviceSize(640, 480);
}

void SetTime(int ms) {
  g_time = ms;
  SetManualClock(true, g_time);
}
void AdvanceTime(int ms) { SetTime(g_time + ms); }

void SetKey(int code, bool down) { KeyEvent(code, down); }
void TapKey(int code) {
  KeyEvent(code, true);
  KeyEvent(code, false);
}
void SetMouse(float x, float y) {
  Input().mouseX = x;
  Input().mouseY = y;
  Input().touchX[0] = x;
  Input().touchY[0] = y;
}
void SetMouseButton(bool down) {
  KeyEvent(1, down);
  Input().touchDown[0] = down;
}
void SetTouch(int index, bool down, float x, float y) {
  if (index < 0 || index >= kMaxTouches) return;
  Input().touchDown[index] = down;
  Input().touchX[index] = x;
  Input().touchY[index] = y;
}
void SetJoyConnected(int unit, bool connected) {
  if (unit < 0 || unit >= kMaxJoypads) return;
  Input().joyConnected[unit] = connected;
}
void SetJoyAxis(int unit, int stick, float x, float y) {
  if (unit < 0 || unit >= kMaxJoypads || stick < 0 || stick > 1) return;
  Input().joyAxis[unit][stick * 2] = x;
  Input().joyAxis[unit][stick * 2 + 1] = y;
}
void SetJoyButton(int unit, int button, bool down) {
  if (unit < 0 || unit >= kMaxJoypads || button < 0 || button >= kJoyButtonStride) return;
  KeyEvent(kJoyButtonBase + kJoyButtonStride * unit + button, down);
}

void SetDevice(int width, int height) { SetDeviceSize(width, height); }

std::vector<Call>& Calls() { return g_calls; }
void ClearCalls() { g_calls.clear(); }
void Record(Call call) {
  if (g_recording) g_calls.push_back(std::move(call));
}
void SetRecording(bool on) { g_recording = on; }
bool Recording() { return g_recording; }
int CountOps(const std::string& op) {
  return static_cast<int>(std::count_if(g_calls.begin(), g_calls.end(),
                                        [&](const Call& c) { return c.op == op; }));
}

void Create(App* app) {
  if (app) app->OnCreate();
}

void Turn(App* app, int updates) {
  if (!app) return;
  // Graphics calls of earlier renders are dropped; audio calls too, so a test sees one turn.
  g_calls.clear();
  app->OnRender();
  for (int i = 0; i < updates; ++i) {
    g_timeFraction += 1000.0 / std::max(1, UpdateRate());
    const int whole = static_cast<int>(g_timeFraction);
    g_timeFraction -= whole;
    AdvanceTime(whole);
    LatchKeyHits();
    app->OnUpdate();
  }
}

}  // namespace platform::headless

namespace platform {
bool Headless() { return headless::Active(); }
}  // namespace platform
