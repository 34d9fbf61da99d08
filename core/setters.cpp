// ============================================================================================
// setters.cpp — the module's setters of feature flags and modes, and the switch between window
// and full screen (F11 and the options screen both use it).
//
// Each setter writes its global and returns 0 (SetSet returns the value it stored or read).
// ============================================================================================
#include "core/setters.h"

#include "core/globals.h"
#include "core/state.h"
#include "platform/platform.h"

int AllowName(int v) {
  QELO_AllowName = v;
  return 0;
}

int ShowQuitButton(int v) {
  HasQuit = v;
  return 0;
}

int SetOUYA(int v) {
  isOuya = v;
  if (v == 1) {
    HasQuit = 1;
    QELO_AllowMouseControl = 0;
  }
  return 0;
}

int AllowMouseAnalogue(int v) {
  QELO_AllowMouseControl = v;
  return 0;
}

int MixControls(int v) {
  QELO_MixControls = v;
  return 0;
}

int Goto(int mode, int type) {
  QELO_GameMode = mode;
  if (type >= 0) QELO_GameType = type;
  return 0;
}

int SetSet(int i, int v) {
  if (i < 0 || i > kSetSetLast) return 0;
  if (v == kSetSetRead) return QELO_Set[i];
  QELO_Set[i] = v;
  return v;
}

int FullscreenFlip() {
  QELO_Fullscreen = 1 - QELO_Fullscreen;
  if (QELO_Fullscreen == 1) {
    const DisplayMode desktop = DesktopMode();
    SetDeviceWindow(desktop.Width, desktop.Height, 1);
  } else {
    SetDeviceWindow(640, 480, 6);
  }
  ValidateDeviceWindow(false);
  return 0;
}
