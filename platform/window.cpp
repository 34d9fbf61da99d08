// ============================================================================================
// window.cpp — the device window's size and the main loop's entry.
//
// Real window: the GLFW backend (platform/glfw) owns the window; DeviceWidth/Height report its
// framebuffer size as last read by ValidateDeviceWindow or by the loop before each render.
// Headless: a device of a given size; SetDeviceWindow only takes effect at ValidateDeviceWindow,
// and Run() is not used (tests drive headless::Turn).
// ============================================================================================
#include <cstdio>
#include <cstdlib>

#include "platform/glfw/backend.h"
#include "platform/internal.h"

namespace {
int g_deviceW = 640, g_deviceH = 480;  // what DeviceWidth/Height report (validated size)
int g_pendingW = 640, g_pendingH = 480;
bool Real() { return !platform::Headless() && platform::glfw::HasWindow(); }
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
  if (Real()) platform::glfw::SetWindow(width, height, flags);
}

DisplayMode DesktopMode() {
  if (Real()) return platform::glfw::Desktop();
  return DisplayMode{1920, 1080};
}

void ValidateDeviceWindow(bool /*notify*/) {
  if (Real()) platform::glfw::FramebufferSize(g_pendingW, g_pendingH);
  g_deviceW = g_pendingW;
  g_deviceH = g_pendingH;
}

int DeviceWidth() { return g_deviceW; }
int DeviceHeight() { return g_deviceH; }

namespace platform {
void Run() {
  if (Headless()) {
    std::fprintf(stderr, "crumbleguard: the headless backend has no main loop\n");
    std::exit(1);
  }
  glfw::Run();
}
}  // namespace platform
