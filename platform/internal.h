// ============================================================================================
// internal.h — state and hooks shared between the platform's modules and its backends.
// Never included by the game's code.
//
// The input module keeps one snapshot of every device; the GLFW backend (or a test, through the
// headless backend) writes it, and the main loop latches key hits once per update.
// ============================================================================================
#pragma once

#include "platform/platform.h"

namespace platform {

namespace gl {
class Batch;
}

// ---- Input snapshot -----------------------------------------------------------------------
struct InputState {
  bool down[kMaxKeyCodes];
  int hits[kMaxKeyCodes];         // presses seen by the current update (KeyHit)
  int pendingHits[kMaxKeyCodes];  // presses since the last update began
  float mouseX, mouseY;
  bool touchDown[kMaxTouches];
  float touchX[kMaxTouches], touchY[kMaxTouches];
  bool joyConnected[kMaxJoypads];
  float joyAxis[kMaxJoypads][4];  // left x, left y, right x, right y; right and up positive
};
InputState& Input();
void ResetInput();
// A key went down / up (keyboard, mouse button 1, joypad buttons). Repeats are not presses.
void KeyEvent(int code, bool down);
// Called by the main loop just before each update: the presses since the previous update
// become this update's KeyHit counts.
void LatchKeyHits();

// ---- Audio focus -------------------------------------------------------------------------------
// The window lost (false) or regained (true) the focus: every playing channel, the music included,
// pauses and later plays on, without the game's own music state changing. (audio.cpp)
void AudioFocus(bool focused);

// ---- Data files -------------------------------------------------------------------------------
// Says on standard error, in one line, that a data file could not be used: missing, or not
// readable as `kind` ("a PNG picture"). The game goes on without it, so this line is all the
// player learns of a damaged install. Each path is named once; when the whole data folder is
// missing, one line names every place it was looked for and none of its files. (data_folder.cpp)
void ReportUnusableFile(const std::string& file, const char* kind);

// ---- Window size ------------------------------------------------------------------------------
void SetDeviceSize(int width, int height);

// ---- The render under way ---------------------------------------------------------------------
// The batch the drawing calls feed: each backend opens it when a render begins and sets nullptr
// when it ends; outside a render drawing reaches only the trace. (graphics.cpp)
void SetDrawingBatch(gl::Batch* batch);

}  // namespace platform
