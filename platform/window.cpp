// ============================================================================================
// window.cpp — the window and the main loop.
//
// Headless: a device of a given size, no window; Run() is not used (tests drive
// headless::Turn). The real window and loop live in platform/glfw.
// ============================================================================================
#include <cstdio>
#include <cstdlib>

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

void SetDeviceWindow(int width, int height, int /*flags*/) {
  g_pendingW = width;
  g_pendingH = height;
}

DisplayMode DesktopMode() { return DisplayMode{1920, 1080}; }

void ValidateDeviceWindow(bool /*notify*/) {
  g_deviceW = g_pendingW;
  g_deviceH = g_pendingH;
}

int DeviceWidth() { return g_deviceW; }
int DeviceHeight() { return g_deviceH; }

namespace platform {
void Run() {
  std::fprintf(stderr, "crumbleguard: no window backend\n");
  std::exit(1);
}
}  // namespace platform
