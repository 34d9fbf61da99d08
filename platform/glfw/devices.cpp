// ============================================================================================
// devices.cpp — GLFW keys and gamepads into the input snapshot (see devices.h).
// ============================================================================================
#include "platform/glfw/devices.h"

#include "platform/internal.h"

namespace platform::glfw {
namespace {

// Turns GLFW key numbers and gamepad states into the game's input. VirtualKey gives the game's
// code for a GLFW key, first by ranges (letters, digits and Space keep their number, F-keys and
// keypad digits are offset) and then by searching kKeys. TwinKey finds the other key sharing a
// code, so that the window's key callback can keep that code down while either key is held.
// ApplyGamepad writes one unit's buttons as key events in its own band of codes, and its four
// stick axes. KeyPair serves both tables, but in kTwins its second field is a GLFW key, not a
// code.
struct KeyPair {
  int glfwKey, code;
};

// Keys whose code is not their GLFW number (letters, digits and Space are the same in both).
constexpr KeyPair kKeys[] = {
    {GLFW_KEY_APOSTROPHE, 222},   {GLFW_KEY_COMMA, 188},       {GLFW_KEY_MINUS, 189},
    {GLFW_KEY_PERIOD, 190},       {GLFW_KEY_SLASH, 191},       {GLFW_KEY_SEMICOLON, 186},
    {GLFW_KEY_EQUAL, 187},        {GLFW_KEY_LEFT_BRACKET, 219}, {GLFW_KEY_BACKSLASH, 220},
    {GLFW_KEY_RIGHT_BRACKET, 221}, {GLFW_KEY_GRAVE_ACCENT, 192},
    {GLFW_KEY_ESCAPE, 27},        {GLFW_KEY_ENTER, 13},        {GLFW_KEY_TAB, 9},
    {GLFW_KEY_BACKSPACE, 8},      {GLFW_KEY_INSERT, 45},       {GLFW_KEY_DELETE, 46},
    {GLFW_KEY_RIGHT, 39},         {GLFW_KEY_LEFT, 37},         {GLFW_KEY_DOWN, 40},
    {GLFW_KEY_UP, 38},            {GLFW_KEY_PAGE_UP, 33},      {GLFW_KEY_PAGE_DOWN, 34},
    {GLFW_KEY_HOME, 36},          {GLFW_KEY_END, 35},          {GLFW_KEY_CAPS_LOCK, 20},
    {GLFW_KEY_SCROLL_LOCK, 145},  {GLFW_KEY_NUM_LOCK, 144},    {GLFW_KEY_PRINT_SCREEN, 44},
    {GLFW_KEY_PAUSE, 19},         {GLFW_KEY_KP_DECIMAL, 110},  {GLFW_KEY_KP_DIVIDE, 111},
    {GLFW_KEY_KP_MULTIPLY, 106},  {GLFW_KEY_KP_SUBTRACT, 109}, {GLFW_KEY_KP_ADD, 107},
    {GLFW_KEY_KP_ENTER, 13},      {GLFW_KEY_LEFT_SHIFT, 16},   {GLFW_KEY_RIGHT_SHIFT, 16},
    {GLFW_KEY_LEFT_CONTROL, 17},  {GLFW_KEY_RIGHT_CONTROL, 17}, {GLFW_KEY_LEFT_ALT, 18},
    {GLFW_KEY_RIGHT_ALT, 18},     {GLFW_KEY_LEFT_SUPER, 91},   {GLFW_KEY_RIGHT_SUPER, 92},
    {GLFW_KEY_MENU, 93},
};

// TwinKey searches each pair in both directions, so either member finds the other: the right Shift
// gives the left one.
constexpr KeyPair kTwins[] = {
    {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT}, {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL},
    {GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT},     {GLFW_KEY_ENTER, GLFW_KEY_KP_ENTER},
};

// Joypad button number -> GLFW gamepad button.
struct PadButton {
  int button, glfwButton;
};
// Button numbers 12 and 13 have no entry, so they are written only on disconnect, when the whole
// stride is released.
constexpr PadButton kPadButtons[] = {
    {0, GLFW_GAMEPAD_BUTTON_A},           {1, GLFW_GAMEPAD_BUTTON_B},
    {2, GLFW_GAMEPAD_BUTTON_X},           {3, GLFW_GAMEPAD_BUTTON_Y},
    {4, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER}, {5, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER},
    {6, GLFW_GAMEPAD_BUTTON_BACK},        {7, GLFW_GAMEPAD_BUTTON_START},
    {8, GLFW_GAMEPAD_BUTTON_DPAD_LEFT},   {9, GLFW_GAMEPAD_BUTTON_DPAD_UP},
    {10, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT}, {11, GLFW_GAMEPAD_BUTTON_DPAD_DOWN},
    {14, GLFW_GAMEPAD_BUTTON_GUIDE},
};

}  // namespace

int VirtualKey(int glfwKey) {
  if ((glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) ||
      (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) || glfwKey == GLFW_KEY_SPACE) {
    return glfwKey;  // GLFW numbers these by their upper-case character, as we do
  }
  // F1..F24 become 112..135: F5 is 112 + 4 = 116.
  if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F24) return 112 + (glfwKey - GLFW_KEY_F1);
  // Keypad digits become 96..105: keypad 7 is 96 + 7 = 103.
  if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return 96 + (glfwKey - GLFW_KEY_KP_0);
  // A linear search, so each lookup scans the table in order; the keypad Enter and the main Enter
  // both find 13.
  for (const KeyPair& k : kKeys) {
    if (k.glfwKey == glfwKey) return k.code;
  }
  // A 0 makes the key callback drop the event.
  return 0;
}

int TwinKey(int glfwKey) {
  for (const KeyPair& t : kTwins) {
    if (t.glfwKey == glfwKey) return t.code;
    if (t.code == glfwKey) return t.glfwKey;
  }
  return GLFW_KEY_UNKNOWN;
}

void ApplyGamepad(int unit, const GLFWgamepadstate* state) {
  // An out-of-range unit is ignored, which keeps the indexes into joyConnected and joyAxis in
  // bounds.
  if (unit < 0 || unit >= kMaxJoypads) return;
  InputState& in = Input();
  in.joyConnected[unit] = state != nullptr;
  const int base = kJoyButtonBase + kJoyButtonStride * unit;
  if (state == nullptr) {
    // Every code of the unit's stride is released, not only the mapped ones, so nothing stays held
    // after the pad goes.
    for (int b = 0; b < kJoyButtonStride; ++b) KeyEvent(base + b, false);
    for (float& axis : in.joyAxis[unit]) axis = 0.0f;
    return;
  }
  for (const PadButton& p : kPadButtons) {
    KeyEvent(base + p.button, state->buttons[p.glfwButton] == GLFW_PRESS);
  }
  // GLFW reports a stick pushed down as positive; we report up as positive, which the game's
  // "Invert Y" setting (on by default) turns into its own up-is-negative.
  in.joyAxis[unit][0] = state->axes[GLFW_GAMEPAD_AXIS_LEFT_X];
  in.joyAxis[unit][1] = -state->axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
  in.joyAxis[unit][2] = state->axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
  in.joyAxis[unit][3] = -state->axes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
}

}  // namespace platform::glfw
