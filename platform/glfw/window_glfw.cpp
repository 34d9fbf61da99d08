// ============================================================================================
// window_glfw.cpp — the real window, its OpenGL context, device input and the main loop.
//
// PURPOSE
//   Opens the 640 x 480 window "Crumbleguard", calls OnCreate of the registered application,
//   then loops: render once and present, sleep until the next update is due, poll events and
//   joypads, run one to four fixed updates (a longer backlog is dropped). While the window has
//   lost the focus after having had it, the loop renders but does not update; OnResume follows
//   each return of the focus, and the audio pauses meanwhile. Closing the window ends the
//   program with status 0, without a call into the game, once a save still being written has
//   reached the disk; so do SIGTERM (a logout, a shutdown), SIGINT (Ctrl+C) and SIGHUP (the
//   terminal closed), taken on the game's thread at the next loop turn (quit_signals.h). A
//   second quit signal while that save is written ends the program at once.
//
//   The window carries the game's icon (the data folder's icons/NxN.png, every size the desktop
//   may pick from) and, on X11, the class CG_APP_ID: the class of the installed menu entry
//   (StartupWMClass), so that docks and task bars show the window under that entry. A missing
//   icon file is reported as any missing data file is, and the window simply has none.
//
// CONFIGURATION
//   kWindowWidth/Height  the window at start (catching up: pacing.h)
//   kIconSizes           the icon's sizes in the data folder
//
// DEPENDENCIES
//   GLFW 3.3 (window, context, keys, mouse, gamepads, timer, icon, X11 class hints),
//   gl/renderer.h, gl/image.h (the icon's PNG reader), devices.h, the input snapshot of
//   internal.h, the focus latch (focus.h), the quit signals (quit_signals.h).
// ============================================================================================
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/focus.h"
#include "platform/gl/image.h"
#include "platform/gl/renderer.h"
#include "platform/glfw/backend.h"
#include "platform/glfw/devices.h"
#include "platform/glfw/pacing.h"
#include "platform/glfw/quit_signals.h"
#include "platform/internal.h"

namespace platform::glfw {
namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr int kIconSizes[] = {32, 48, 64, 128, 256};  // icons/NxN.png, written by assetgen

// Module state, grouped like the loop uses it.
struct WindowState {
  GLFWwindow* window = nullptr;
  // Window
  int windowedX = 0, windowedY = 0;  // where the window was before full screen
  FocusLatch focus;  // suspended while the focus is lost after the window had it
  void (*renderProbe)(bool presented) = nullptr;
};
WindowState W;

// Sleeps `seconds` (nothing for 0 or less); a quit signal ends the sleep early.
void SleepSeconds(double seconds) {
  if (seconds <= 0.0) return;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  SleepUnlessQuit(ts);
}

void OnGlfwError(int code, const char* description) {
  std::fprintf(stderr, "crumbleguard: GLFW error %d: %s\n", code, description);
}

// ---- Input callbacks ------------------------------------------------------------------------

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
  const int code = VirtualKey(key);
  if (code == 0 || action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  // Left and right Shift (Ctrl, Alt, Enter) share a code: it stays down while either is held.
  const int twin = TwinKey(key);
  if (!down && twin != GLFW_KEY_UNKNOWN && glfwGetKey(window, twin) == GLFW_PRESS) return;
  KeyEvent(code, down);
}

void OnMouseButton(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  const bool down = action == GLFW_PRESS;
  KeyEvent(1, down);  // the left button is key 1 and touch 0
  Input().touchDown[0] = down;
}

void OnCursor(GLFWwindow* window, double x, double y) {
  // GLFW reports screen coordinates; the game works in framebuffer pixels.
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window, &ww, &wh);
  glfwGetFramebufferSize(window, &fw, &fh);
  const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
  const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
  InputState& in = Input();
  in.mouseX = in.touchX[0] = static_cast<float>(x * sx);
  in.mouseY = in.touchY[0] = static_cast<float>(y * sy);
}

// The window's picture was lost (uncovered, restored): draw the next frame even if it repeats.
void OnRefresh(GLFWwindow* /*window*/) { gl::RendererForgetShown(); }

void OnFocus(GLFWwindow* /*window*/, int focused) { W.focus.Changed(focused == GLFW_TRUE); }

void PollJoypads() {
  for (int unit = 0; unit < kMaxJoypads; ++unit) {
    GLFWgamepadstate state;
    const bool present = glfwJoystickIsGamepad(GLFW_JOYSTICK_1 + unit) == GLFW_TRUE &&
                         glfwGetGamepadState(GLFW_JOYSTICK_1 + unit, &state) == GLFW_TRUE;
    ApplyGamepad(unit, present ? &state : nullptr);
  }
}

// ---- Icon -----------------------------------------------------------------------------------

// Gives the window every size of the icon that can be read; GLFW copies the pixels.
void SetIcon(GLFWwindow* window) {
  std::vector<gl::DecodedPicture> pictures;
  std::vector<GLFWimage> images;
  for (int size : kIconSizes) {
    const std::string file =
        DataFolder() + "/icons/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    gl::DecodedPicture picture;
    if (!gl::DecodePngFile(file, &picture)) {
      ReportUnusableFile(file, "a PNG picture");
      continue;
    }
    images.push_back(GLFWimage{picture.width, picture.height, picture.rgba.get()});
    pictures.push_back(std::move(picture));
  }
  if (!images.empty()) glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}

// ---- Quitting ------------------------------------------------------------------------------

// A quit signal is a plain quit, as closing the window is (quit_signals.h).
void QuitIfAsked() {
  // Status 0 and no game call; Error lets a save still being written reach the disk first.
  if (glfwWindowShouldClose(W.window) || QuitAsked()) Error(u"");
}

}  // namespace

bool HasWindow() { return W.window != nullptr; }

void RenderAndPresent(App* app) {
  int width = 0, height = 0;
  glfwGetFramebufferSize(W.window, &width, &height);
  SetDeviceSize(width, height);  // valid at every render, also after a resize
  gl::RendererBegin(width, height);
  app->OnRender();
  // A frame that repeats the picture on the window (the title at rest) is neither drawn nor
  // presented.
  const bool drawn = gl::RendererEnd();
  if (drawn) Present();
  if (W.renderProbe != nullptr) W.renderProbe(drawn);
}

void Present() { glfwSwapBuffers(W.window); }

void SetRenderProbe(void (*probe)(bool presented)) { W.renderProbe = probe; }

void OpenWindow(int width, int height) {
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    std::fprintf(stderr, "crumbleguard: cannot open a window (no display?)\n");
    std::exit(1);
  }
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  // Only colour: no depth, stencil or destination alpha, which 2D drawing never reads (and which
  // a software rasteriser would otherwise keep up to date).
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  // WM_CLASS: the program's name, and the application's id as the class that docks match.
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "crumbleguard");
  glfwWindowHintString(GLFW_X11_CLASS_NAME, CG_APP_ID);
  W.window = glfwCreateWindow(width, height, "Crumbleguard", nullptr, nullptr);
  if (W.window == nullptr) {
    std::fprintf(stderr, "crumbleguard: cannot create an OpenGL 2.1 window\n");
    std::exit(1);
  }
  SetIcon(W.window);
  glfwMakeContextCurrent(W.window);
  glfwSwapInterval(1);
  if (!gl::RendererInit(glfwGetProcAddress)) {
    std::fprintf(stderr, "crumbleguard: this OpenGL cannot run the renderer\n");
    std::exit(1);
  }
  glfwSetKeyCallback(W.window, OnKey);
  glfwSetMouseButtonCallback(W.window, OnMouseButton);
  glfwSetCursorPosCallback(W.window, OnCursor);
  glfwSetWindowFocusCallback(W.window, OnFocus);
  glfwSetWindowRefreshCallback(W.window, OnRefresh);
  W.focus.hadFocus = glfwGetWindowAttrib(W.window, GLFW_FOCUSED) == GLFW_TRUE;
  ValidateDeviceWindow(false);
}

void Run() {
  CatchQuitSignals();
  OpenWindow(kWindowWidth, kWindowHeight);

  App* app = TheApp();
  static App idle;  // no registered application: an empty window until it is closed
  if (app == nullptr) app = &idle;
  app->OnCreate();

  UpdatePacer pacer;
  pacer.Restart(glfwGetTime());
  for (;;) {
    const double period = 1.0 / UpdateRate();
    RenderAndPresent(app);

    SleepSeconds(W.focus.suspended ? period : pacer.next - glfwGetTime());
    glfwPollEvents();
    QuitIfAsked();
    PollJoypads();

    const double now = glfwGetTime();
    if (W.focus.suspended) {
      pacer.Restart(now);  // no backlog builds up while suspended
      continue;
    }
    if (W.focus.TakeResume()) {
      pacer.Restart(now);
      app->OnResume();
    }
    for (int n = pacer.Due(now, period); n > 0; --n) {
      LatchKeyHits();
      app->OnUpdate();
    }
  }
}

void SetWindow(int width, int height, int flags) {
  if (W.window == nullptr || width <= 0 || height <= 0) return;
  gl::RendererForgetShown();
  GLFWmonitor* current = glfwGetWindowMonitor(W.window);
  if (flags & 1) {
    if (current == nullptr) glfwGetWindowPos(W.window, &W.windowedX, &W.windowedY);
    glfwSetWindowMonitor(W.window, glfwGetPrimaryMonitor(), 0, 0, width, height,
                         GLFW_DONT_CARE);
    return;
  }
  glfwSetWindowAttrib(W.window, GLFW_RESIZABLE, (flags & 2) ? GLFW_TRUE : GLFW_FALSE);
  glfwSetWindowAttrib(W.window, GLFW_DECORATED, (flags & 4) ? GLFW_TRUE : GLFW_FALSE);
  if (current != nullptr) {
    glfwSetWindowMonitor(W.window, nullptr, W.windowedX, W.windowedY, width, height, 0);
  } else {
    glfwSetWindowSize(W.window, width, height);
  }
}

DisplayMode Desktop() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (mode == nullptr) return DisplayMode{kWindowWidth, kWindowHeight};
  return DisplayMode{mode->width, mode->height};
}

void FramebufferSize(int& width, int& height) {
  if (W.window != nullptr) glfwGetFramebufferSize(W.window, &width, &height);
}

}  // namespace platform::glfw
