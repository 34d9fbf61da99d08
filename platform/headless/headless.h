// ============================================================================================
// headless.h — the test backend: no window, a manual clock, scripted input, recorded graphics
// and audio calls, an in-memory device size.
//
// USAGE
//   platform::headless::Enable();              // once, before anything else (tests/support)
//   platform::headless::Reset();               // fresh clock, input, records for one test
//   platform::headless::SetKey(39, true);      // hold the right arrow (one press counted)
//   platform::headless::Turn(app, 1);          // render once, then run one update
//   auto& calls = platform::headless::Calls(); // what the last renders and the audio did
//
// Error() in headless mode throws platform::headless::ExitRequest instead of ending the
// process, so a test can see that the game asked to quit.
// ============================================================================================
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::headless {

void Enable();
bool Active();
// Clears input, recorded calls and the async queue; clock to 0; device 640 x 480.
void Reset();

// ---- Clock ---------------------------------------------------------------------------------
void SetTime(int ms);
void AdvanceTime(int ms);

// ---- Scripted input -------------------------------------------------------------------------
void SetKey(int code, bool down);  // going down counts one press for the next update
void TapKey(int code);             // pressed and released before the next update: one hit
void SetMouse(float x, float y);   // window pixels; touch 0 follows the mouse
void SetMouseButton(bool down);    // key 1 and touch 0
void SetTouch(int index, bool down, float x, float y);
void SetJoyConnected(int unit, bool connected);
void SetJoyAxis(int unit, int stick, float x, float y);  // as JoyX/JoyY: y > 0 is up
void SetJoyButton(int unit, int button, bool down);

// ---- Device ----------------------------------------------------------------------------------
void SetDevice(int width, int height);

// ---- Recorded calls ------------------------------------------------------------------------
// One graphics or audio operation as the game (or the renderer) called it.
struct Call {
  std::string op;           // "DrawImage", "DrawRect", "SetColor", "PlaySound", "PlayMusic", ...
  std::vector<float> args;  // numeric arguments in order
  const void* ref = nullptr;  // the Image or Sound passed, if any
  std::string text;           // a path or other text argument, UTF-8
};
std::vector<Call>& Calls();
void ClearCalls();
void Record(Call call);
// Turn recording off for long runs that only look at game state (benchmarks, soak runs).
void SetRecording(bool on);
bool Recording();
int CountOps(const std::string& op);

// ---- Main loop ------------------------------------------------------------------------------
// One turn of the main loop as the real backend runs it: render once (recorded calls of the
// previous render are cleared first), then `updates` fixed updates, each preceded by latching
// the key hits. Advances the manual clock by 1000/60 ms per update.
void Turn(App* app, int updates = 1);
// Calls OnCreate of the app as the real Run() does after opening the window.
void Create(App* app);

// Thrown by Error() while headless.
struct ExitRequest {
  int status;
  std::string message;
};

}  // namespace platform::headless
