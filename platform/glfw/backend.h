// ============================================================================================
// backend.h — the real window and main loop (GLFW 3.3), behind window.cpp.
// ============================================================================================
#pragma once

#include "platform/platform.h"

namespace platform::glfw {

// True once the window exists.
bool HasWindow();
// Opens a decorated resizable window "Crumbleguard" of width x height pixels with its OpenGL
// context and the renderer; ends the program (status 1) when there is no display or no usable GL.
void OpenWindow(int width, int height);
// One render of `app` (OnRender between the renderer's begin and end), then presents it unless
// it repeats the picture already shown.
void RenderAndPresent(App* app);
// Shows the finished picture.
void Present();
// Called right after every render, on the game's thread, with whether it was presented (a
// frame that repeats the picture on the window is not); benchmarks time the frames with it.
// nullptr for none.
void SetRenderProbe(void (*probe)(bool presented));
// Opens the window, calls OnCreate and runs the main loop until the program ends.
[[noreturn]] void Run();
// flags bit 0: full screen on the primary monitor at width x height; otherwise a window,
// resizable when bit 1 is set, decorated when bit 2 is set (6 = the usual window).
void SetWindow(int width, int height, int flags);
DisplayMode Desktop();
// The framebuffer's size in pixels (0 x 0 while minimised on some systems).
void FramebufferSize(int& width, int& height);

}  // namespace platform::glfw
