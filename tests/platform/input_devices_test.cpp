// GLFW keys and gamepads as the game sees them: key codes, joypad buttons and sticks, pads
// plugged in and out.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/glfw/devices.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"

namespace {
using platform::glfw::ApplyGamepad;
using platform::glfw::TwinKey;
using platform::glfw::VirtualKey;

// Each case runs one GLFW key through VirtualKey; left and right control, shift and the two enter
// keys share one code, and keys with no counterpart give 0. TwinKey pairs the two keys of such a
// pair and gives GLFW_KEY_UNKNOWN for a key without a twin.
TEST(InputKeys, GlfwKeysBecomeWindowsKeyCodes) {
  struct Case {
    int glfwKey, code;
  };
  const Case cases[] = {
      {GLFW_KEY_A, 65},          {GLFW_KEY_Z, 90},          {GLFW_KEY_0, 48},
      {GLFW_KEY_9, 57},          {GLFW_KEY_SPACE, 32},      {GLFW_KEY_LEFT, 37},
      {GLFW_KEY_UP, 38},         {GLFW_KEY_RIGHT, 39},      {GLFW_KEY_DOWN, 40},
      {GLFW_KEY_KP_0, 96},       {GLFW_KEY_KP_5, 101},      {GLFW_KEY_KP_9, 105},
      {GLFW_KEY_F1, 112},        {GLFW_KEY_F2, 113},        {GLFW_KEY_F4, 115},
      {GLFW_KEY_F11, 122},       {GLFW_KEY_F12, 123},       {GLFW_KEY_ENTER, 13},
      {GLFW_KEY_KP_ENTER, 13},   {GLFW_KEY_ESCAPE, 27},     {GLFW_KEY_LEFT_CONTROL, 17},
      {GLFW_KEY_RIGHT_CONTROL, 17}, {GLFW_KEY_LEFT_SHIFT, 16}, {GLFW_KEY_RIGHT_SHIFT, 16},
      {GLFW_KEY_DELETE, 46},     {GLFW_KEY_BACKSPACE, 8},   {GLFW_KEY_GRAVE_ACCENT, 192},
      {GLFW_KEY_TAB, 9},         {GLFW_KEY_UNKNOWN, 0},     {GLFW_KEY_WORLD_1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKey(c.glfwKey), c.code) << "GLFW key " << c.glfwKey;
  EXPECT_EQ(TwinKey(GLFW_KEY_LEFT_SHIFT), GLFW_KEY_RIGHT_SHIFT);
  EXPECT_EQ(TwinKey(GLFW_KEY_KP_ENTER), GLFW_KEY_ENTER);
  EXPECT_EQ(TwinKey(GLFW_KEY_A), GLFW_KEY_UNKNOWN);
}

struct GamepadTest : testing::Test {
  void SetUp() override {
    platform::headless::Reset();
    // Zeroing leaves every button at GLFW_RELEASE and every axis at 0, so each test starts from a
    // pad with nothing held.
    std::memset(&pad, 0, sizeof pad);
  }
  GLFWgamepadstate pad;
};

// Button n of unit u reads as key 256 + 32 * u + n; for START on unit 2 that is 256 + 64 + 7 =
// 327.
TEST_F(GamepadTest, ButtonsLandOnTheirJoypadKeys) {
  struct Case {
    int glfwButton, button;
  };
  const Case cases[] = {
      {GLFW_GAMEPAD_BUTTON_A, 0},          {GLFW_GAMEPAD_BUTTON_B, 1},
      {GLFW_GAMEPAD_BUTTON_X, 2},          {GLFW_GAMEPAD_BUTTON_Y, 3},
      {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 4}, {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 5},
      {GLFW_GAMEPAD_BUTTON_BACK, 6},       {GLFW_GAMEPAD_BUTTON_START, 7},
      {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 8},  {GLFW_GAMEPAD_BUTTON_DPAD_UP, 9},
      {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 10}, {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 11},
      {GLFW_GAMEPAD_BUTTON_GUIDE, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Cleared again per case, so only this case's button is pressed and the last one reads as
    // released.
    std::memset(&pad, 0, sizeof pad);
    pad.buttons[c.glfwButton] = GLFW_PRESS;
    ApplyGamepad(2, &pad);
    // Presses count as hits only after LatchKeyHits, so KeyHit is read after it.
    platform::LatchKeyHits();
    EXPECT_TRUE(JoyDown(c.button, 2));
    EXPECT_TRUE(KeyDown(256 + 32 * 2 + c.button));
    EXPECT_EQ(KeyHit(256 + 32 * 2 + c.button), 1);
    EXPECT_FALSE(JoyDown(c.button, 1));
    // Counts every held button of unit 2, proving the press landed on exactly one joypad key.
    int held = 0;
    for (int b = 0; b < 32; ++b) held += JoyDown(b, 2);
    EXPECT_EQ(held, 1);
  }
}

TEST_F(GamepadTest, SticksAndUnplugging) {
  pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -0.5f;
  pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 0.25f;
  pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = 1.0f;
  pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = -1.0f;
  pad.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
  ApplyGamepad(0, &pad);
  platform::LatchKeyHits();
  EXPECT_FLOAT_EQ(JoyX(0, 0), -0.5f);
  // Sticks: the first index picks left (0) or right (1); Y is flipped, so 0.25 reads -0.25 and -1
  // reads 1.
  EXPECT_FLOAT_EQ(JoyY(0, 0), -0.25f);  // GLFW's down is our negative
  EXPECT_FLOAT_EQ(JoyX(1, 0), 1.0f);
  EXPECT_FLOAT_EQ(JoyY(1, 0), 1.0f);
  EXPECT_FLOAT_EQ(JoyX(0, 1), 0.0f);  // another unit is untouched

  // A null state is a pad unplugged: its buttons and axes go back to released and 0.
  ApplyGamepad(0, nullptr);  // pulled out while A was held
  platform::LatchKeyHits();  // the next update sees it released
  EXPECT_FALSE(JoyDown(0, 0));
  EXPECT_FLOAT_EQ(JoyX(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(JoyY(1, 0), 0.0f);

  ApplyGamepad(0, &pad);  // plugged in again with A held: a fresh press
  platform::LatchKeyHits();
  EXPECT_TRUE(JoyDown(0, 0));
  // Key 256 is unit 0's button 0, the A held since before the unplug.
  EXPECT_EQ(KeyHit(256), 1);
  EXPECT_FLOAT_EQ(JoyX(0, 0), -0.5f);
}

TEST_F(GamepadTest, AHeldButtonCountsOnePress) {
  pad.buttons[GLFW_GAMEPAD_BUTTON_START] = GLFW_PRESS;
  // Five polls with START held before one latch still give one hit, on key 256 + 96 + 7 = 359.
  for (int poll = 0; poll < 5; ++poll) ApplyGamepad(3, &pad);
  platform::LatchKeyHits();
  EXPECT_EQ(KeyHit(256 + 32 * 3 + 7), 1);
}

}  // namespace
