// ============================================================================================
// devices.h — translation of GLFW's keys and gamepads into the input snapshot (internal.h).
//
// PURPOSE
//   Pure functions, kept apart from the window so that the tests can feed them GLFW values
//   without a display: VirtualKey maps a GLFW key to the game's key code, ApplyGamepad writes
//   one joypad unit from GLFW's gamepad mapping.
//
// JOYPAD BUTTONS (key 256 + 32 unit + button)
//   0 A, 1 B, 2 X, 3 Y, 4 left bumper, 5 right bumper, 6 back, 7 start,
//   8 d-pad left, 9 d-pad up, 10 d-pad right, 11 d-pad down, 14 guide.
//   Sticks: JoyX/JoyY (0) the left stick, (1) the right stick; right and up are positive
//   (GLFW's vertical axes are turned round: it gives down as positive).
// ============================================================================================
#pragma once

#include <GLFW/glfw3.h>

namespace platform::glfw {

// The game's key code (a Windows virtual-key value) for a GLFW key, or 0 for keys it has none
// for. Left and right Shift, Ctrl and Alt share one code each; both Enter keys are 13.
int VirtualKey(int glfwKey);

// The key sharing `glfwKey`'s code (the other Shift, Ctrl, Alt or Enter), or GLFW_KEY_UNKNOWN.
int TwinKey(int glfwKey);

// Writes joypad `unit` (0..3) from GLFW's gamepad state; nullptr means not connected, which
// reads as every button released and both sticks centred.
void ApplyGamepad(int unit, const GLFWgamepadstate* state);

}  // namespace platform::glfw
