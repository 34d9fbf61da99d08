// ============================================================================================
// headless.h — the test backend, the real desktop's twin behind the same interface (backend.h):
// no window, a manual clock, scripted input and focus, recorded graphics and audio calls, an
// in-memory device size, and the real batch drawing into a recording sink.
//
// USAGE
//   platform::headless::Enable();              // once, before anything else (tests/support)
//   platform::headless::Reset();               // fresh clock, input, records for one test
//   platform::headless::SetKey(39, true);      // hold the right arrow (one press counted)
//   platform::headless::Turn(app, 1);          // render once, then run one update
//   auto& calls = platform::headless::Calls(); // what the last renders and the audio did
//   auto& frame = platform::headless::LastFrame(); // what the batch drew in the last render
//
// WHAT IT RECORDS
//   Calls(): every graphics call as the game made it ("SetColor", "SetAlpha", "SetBlend",
//   "SetMatrix", "Transform", "DrawRect", "DrawOval", "DrawPoly", "DrawLine", "DrawImage" with the
//   Image as ref) and every audio call ("LoadSound" with the path as text and the Sound or null
//   as ref, "PlaySound" (channel, flags; ref), "StopChannel", "SetChannelVolume",
//   "SetChannelPan", "SetChannelRate" (channel, value), "PlayMusic" (flags; the path),
//   "StopMusic", "PauseMusic", "ResumeMusic", "SetMusicVolume", "AudioSuspend", "AudioResume").
//   LastFrame(): what the real batch (gl/batch.h) handed its sink during the render of the last
//   Turn, as the GL renderer would have drawn it. No AL or GL call is ever made.
//
// Error() in headless mode throws platform::headless::ExitRequest instead of ending the
// process, so a test can see that the game asked to quit.
// ============================================================================================
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/batch.h"
#include "platform/platform.h"

namespace platform::headless {

// Chooses the headless backend for the rest of the run.
void Enable();
bool Active();
// Clears input, recorded calls, the last frame and the async queue; clock to 0; device
// 640 x 480; the window has the focus.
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

// ---- Focus -------------------------------------------------------------------------------------
// The window loses (false) or regains (true) the focus, as the real window reports it between
// two loop turns. While it is lost, Turn renders but runs no update and latches no key hit; the
// audio pauses ("AudioSuspend") and plays on at its return ("AudioResume"); the first Turn after
// the return calls OnResume before its updates. Repeats count once.
void SetFocus(bool focused);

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

// ---- The rendered frame -----------------------------------------------------------------------
// Texture names the twin gives: the white texture of shapes drawn before any picture, then one
// per picture from kFirstImageTexture on, at its first render after loading (as the GL renderer
// creates textures).
constexpr unsigned kWhiteTexture = 1;
constexpr unsigned kFirstImageTexture = 2;

// What the batch handed its sink in one render. Kept only while recording.
struct Frame {
  std::vector<uint32_t> clears;        // premultiplied RGBA clear colours; one per render
  std::vector<gl::Vertex> vertices;    // four per quad, in drawing order, in window pixels
  std::vector<gl::Run> runs;           // one per draw call; firstQuad counts over the frame
  int fills = 0;                       // hand-overs: more than one only when the batch filled up
};
const Frame& LastFrame();

// ---- Loaded assets -----------------------------------------------------------------------------
// Pictures and sounds loaded and not yet freed, whichever backend loaded them.
int LiveImages();
int LiveSounds();

// ---- Main loop ------------------------------------------------------------------------------
// One turn of the main loop as the real backend runs it: render once through the real batch
// (recorded calls of the previous turn are cleared first), then `updates` fixed updates, each
// preceded by latching the key hits. Advances the manual clock by 1000/60 ms per update, also
// while the focus is lost and the updates are skipped.
void Turn(App* app, int updates = 1);
// Calls OnCreate of the app as the real Run() does after opening the window.
void Create(App* app);

// Thrown by Error() while headless.
struct ExitRequest {
  int status;
  std::string message;
};

}  // namespace platform::headless
