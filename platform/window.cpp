// ============================================================================================
// window.cpp — the device window's size and the main loop's entry.
//
// DeviceWidth/Height report the size last read by ValidateDeviceWindow (the real window's loop
// also sets it before each render). SetDeviceWindow asks the backend for the new window at once,
// but the game sees its size only from the next ValidateDeviceWindow; without a window to ask
// (the headless twin), that is the size last set.
// ============================================================================================
#include <cstdlib>

#include "platform/backend.h"
#include "platform/internal.h"

namespace {
int g_deviceW = 640, g_deviceH = 480;  // what DeviceWidth/Height report (validated size)
int g_pendingW = 640, g_pendingH = 480;
}  // namespace

namespace platform {
void SetDeviceSize(int width, int height) {
  g_pendingW = g_deviceW = width;
  g_pendingH = g_deviceH = height;
}
}  // namespace platform

void SetDeviceWindow(int width, int height, int flags) {
  g_pendingW = width;
  g_pendingH = height;
  platform::TheBackend().SetWindow(width, height, flags);
}

DisplayMode DesktopMode() { return platform::TheBackend().Desktop(); }

void ValidateDeviceWindow(bool /*notify*/) {
  platform::TheBackend().FramebufferSize(g_pendingW, g_pendingH);
  g_deviceW = g_pendingW;
  g_deviceH = g_pendingH;
}

int DeviceWidth() { return g_deviceW; }
int DeviceHeight() { return g_deviceH; }

namespace platform {
void Run() {
  DataFolder();  // the data folder is searched for once, here at start-up
  TheBackend().Run();
  std::abort();  // not reached: the backend's loop ends only with the program
}
}  // namespace platform
