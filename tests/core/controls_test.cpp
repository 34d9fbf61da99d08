// The abstract controls: keyboard ramps, joypad sticks and dead zones, the keyboard merged into
// bank 1, silenced joypads, the queries, and press latches across a change of screen.
#include <gtest/gtest.h>

#include <cstring>

#include "app/mygame.h"
#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/state.h"
#include "platform/glfw/devices.h"
#include "platform/headless/headless.h"

namespace headless = platform::headless;

namespace {

constexpr int kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40, kZKey = 90;

void Fresh() {
  bbInit();
  headless::Reset();
  for (int u = 0; u < 4; ++u) headless::SetJoyConnected(u, true);
}

float Bank(int bank, int slot) { return QELO_Control[bank * kCtlBankLen + slot]; }

// One update's worth of keyboard input, then the expected stick 0 of the keyboard bank.
struct KeyStep {
  bool left, right, up, down;
  float x, y;
};

void RunKeySteps(const std::vector<KeyStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const KeyStep& s = steps[i];
    headless::SetKey(kLeftKey, s.left);
    headless::SetKey(kRightKey, s.right);
    headless::SetKey(kUpKey, s.up);
    headless::SetKey(kDownKey, s.down);
    DoControls();
    EXPECT_EQ(Bank(0, kCtlStick0X), s.x) << "step " << i;
    EXPECT_NEAR(Bank(0, kCtlStick0Y), s.y, 1e-6) << "step " << i;
    EXPECT_EQ(Bank(0, kCtlLeft), s.left ? 1 : 0) << "step " << i;
    EXPECT_EQ(Bank(0, kCtlRight), s.right ? 1 : 0) << "step " << i;
    EXPECT_EQ(Bank(0, kCtlUp), s.up ? 1 : 0) << "step " << i;
    EXPECT_EQ(Bank(0, kCtlDown), s.down ? 1 : 0) << "step " << i;
  }
}

}  // namespace

TEST(Controls, DigitalDirectionsRampAndReturnToCentre) {
  Fresh();
  RunKeySteps({
      {false, true, false, false, 0.4f, 0},    // right held from rest
      {false, true, false, false, 0.8f, 0},
      {false, true, true, false, 1.0f, -0.4f},  // clamped at 1; up joins
      {false, false, true, false, 0.75f, -0.8f},  // right released
      {false, false, false, false, 0.5f, -0.55f},
      {true, true, false, false, 0.5f, -0.3f},  // left and right cancel: no return to centre
      {false, false, false, false, 0.25f, -0.05f},
      {false, false, false, false, 0, 0},         // never passes 0
      {true, false, false, true, -0.4f, 0.4f},
  });
}

// Every key of the keyboard and every joypad button drives its one control and no other; a
// direction also starts the stick's ramp on its axis.
TEST(Controls, EveryKeyAndButtonDrivesItsControl) {
  struct Case {
    int unit;  // -1 the keyboard, else the joypad unit
    int code;  // key code, or joypad button
    int slot;
  } cases[] = {
      {-1, 38, kCtlUp},      {-1, 87, kCtlUp},      {-1, 104, kCtlUp},   // arrow, W, pad 8
      {-1, 40, kCtlDown},    {-1, 83, kCtlDown},    {-1, 98, kCtlDown},  // arrow, S, pad 2
      {-1, 101, kCtlDown},                                               // pad 5
      {-1, 37, kCtlLeft},    {-1, 65, kCtlLeft},    {-1, 100, kCtlLeft},   // arrow, A, pad 4
      {-1, 39, kCtlRight},   {-1, 68, kCtlRight},   {-1, 102, kCtlRight},  // arrow, D, pad 6
      {-1, 90, kCtlButton1}, {-1, 74, kCtlButton1}, {-1, 32, kCtlButton1},  // Z, J, Space
      {-1, 13, kCtlButton1},                                                // Enter
      {-1, 88, kCtlButton2}, {-1, 75, kCtlButton2}, {-1, 17, kCtlButton2},  // X, K, Ctrl
      {-1, 67, kCtlButton3}, {-1, 76, kCtlButton3}, {-1, 16, kCtlButton3},  // C, L, Shift
      {-1, 86, kCtlButton4}, {-1, 73, kCtlButton4},                         // V, I
      {-1, 66, kCtlButton5}, {-1, 85, kCtlButton5},                         // B, U
      {-1, 78, kCtlButton6}, {-1, 79, kCtlButton6},                         // N, O
      {-1, 27, kCtlMenu},    {-1, 192, kCtlMenu},                 // Escape, the key left of 1
      {-1, 46, kCtlMenu},    {-1, 8, kCtlMenu},                   // Delete, Backspace
      {2, 0, kCtlButton1},   {2, 1, kCtlButton2},   {2, 2, kCtlButton3},
      {2, 3, kCtlButton4},   {2, 4, kCtlButton5},   {2, 5, kCtlButton6},
      {2, 6, kCtlMenu},      {2, 7, kCtlMenu},      {2, 14, kCtlMenu},
      {2, 8, kCtlLeft},      {2, 9, kCtlUp},        {2, 10, kCtlRight},  {2, 11, kCtlDown},
  };
  const int held[] = {kCtlUp,      kCtlLeft,    kCtlRight,   kCtlDown,    kCtlButton1,
                      kCtlButton2, kCtlButton3, kCtlButton4, kCtlButton5, kCtlButton6, kCtlMenu};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " code " << c.code);
    Fresh();
    if (c.unit < 0) {
      headless::SetKey(c.code, true);
    } else {
      headless::SetJoyButton(c.unit, c.code, true);
    }
    DoControls();
    const int bank = c.unit + 1;
    for (int slot : held) EXPECT_EQ(Bank(bank, slot), slot == c.slot ? 1 : 0) << "slot " << slot;
    const float rampX = c.slot == kCtlLeft ? -0.4f : c.slot == kCtlRight ? 0.4f : 0.0f;
    const float rampY = c.slot == kCtlUp ? -0.4f : c.slot == kCtlDown ? 0.4f : 0.0f;
    EXPECT_EQ(Bank(bank, kCtlStick0X), rampX);
    EXPECT_EQ(Bank(bank, kCtlStick0Y), rampY);
  }
}

TEST(Controls, JoypadSticksAndDeadZones) {
  struct Case {
    float x, y, x1, y1;
    float s0x, s0y, s1x, s1y;
    bool left, right, up, down;
  };
  const Case cases[] = {
      {0.3f, 0, 0, 0, 0.3f, 0, 0, 0, false, false, false, false},      // 0.3 is out of the zone
      {0, 0.3f, 0, 0, 0, 0.3f, 0, 0, false, false, false, false},      // but not yet down
      {-0.3f, -0.3f, 0, 0, -0.3f, -0.3f, 0, 0, false, false, false, false},  // nor left, up
      {0.29f, 0.29f, 0, 0, 0, 0, 0, 0, false, false, false, false},    // joint dead zone
      {0.29f, -0.31f, 0, 0, 0.29f, -0.31f, 0, 0, false, false, true, false},
      {-0.9f, 0.5f, 0, 0, -0.9f, 0.5f, 0, 0, true, false, false, true},
      {0, 0, 0.3f, 0.3f, 0, 0, 0, 0, false, false, false, false},      // stick 1 needs > 0.3
      {0, 0, 0.31f, 0.05f, 0, 0, 0.31f, 0.05f, false, false, false, false},  // both axes kept
  };
  for (const Case& c : cases) {
    Fresh();
    headless::SetJoyAxis(2, 0, c.x, c.y);
    headless::SetJoyAxis(2, 1, c.x1, c.y1);
    DoControls();
    const int b = 3;  // unit 2
    EXPECT_EQ(Bank(b, kCtlStick0X), c.s0x) << c.x << "," << c.y;
    EXPECT_EQ(Bank(b, kCtlStick0Y), c.s0y) << c.x << "," << c.y;
    EXPECT_EQ(Bank(b, kCtlStick1X), c.s1x) << c.x1 << "," << c.y1;
    EXPECT_EQ(Bank(b, kCtlStick1Y), c.s1y) << c.x1 << "," << c.y1;
    EXPECT_EQ(Bank(b, kCtlLeft), c.left ? 1 : 0) << c.x;
    EXPECT_EQ(Bank(b, kCtlRight), c.right ? 1 : 0) << c.x;
    EXPECT_EQ(Bank(b, kCtlUp), c.up ? 1 : 0) << c.y;
    EXPECT_EQ(Bank(b, kCtlDown), c.down ? 1 : 0) << c.y;
  }
}

TEST(Controls, StickEasesBackFromItsLastValueAndInverts) {
  Fresh();
  headless::SetJoyAxis(1, 0, 0.9f, 0);
  DoControls();
  headless::SetJoyAxis(1, 0, 0.1f, 0);  // back inside the dead zone
  const float expected[] = {0.65f, 0.4f, 0.15f, 0};
  for (float e : expected) {
    DoControls();
    EXPECT_FLOAT_EQ(QELO_Control[200 + kCtlStick0X], e);  // unit 1
  }

  Fresh();
  QELO_Set[kSetInvertLeft] = 1;
  QELO_Set[kSetInvertRight] = 1;
  headless::SetJoyAxis(1, 0, 0, 0.8f);
  headless::SetJoyAxis(1, 1, 0, 0.8f);
  DoControls();
  EXPECT_EQ(Bank(2, kCtlStick0Y), -0.8f);
  EXPECT_EQ(Bank(2, kCtlUp), 1);
  EXPECT_EQ(Bank(2, kCtlStick1Y), -0.8f);
}

// A real joypad from GLFW's gamepad state to the game's controls, with the settings of a first
// start ("Invert Y" on for both sticks): pushing either stick up walks and steers up on every
// unit, and the option turns that round. GLFW reports a stick pushed up as negative.
TEST(Controls, StickUpIsUpWithTheFirstStartSettings) {
  struct Case {
    const char* what;
    float glfwY;     // both sticks' vertical axis as GLFW reports it
    bool inverted;   // "Invert Y" left as on a first start
    float controlY;  // ControlY of both sticks: negative is up
  } cases[] = {
      {"pushed up, first start", -0.8f, true, -0.8f},
      {"pushed down, first start", 0.8f, true, 0.8f},
      {"pushed up, inversion off", -0.8f, false, 0.8f},
      {"pushed down, inversion off", 0.8f, false, -0.8f},
  };
  for (const Case& c : cases) {
    for (int unit = 0; unit < 4; ++unit) {
      SCOPED_TRACE(testing::Message() << c.what << ", unit " << unit);
      Fresh();
      LoadFromText(String());  // no saved state: the first start's settings
      ASSERT_EQ(QELO_Set[kSetInvertLeft], 1);
      ASSERT_EQ(QELO_Set[kSetInvertRight], 1);
      if (!c.inverted) QELO_Set[kSetInvertLeft] = QELO_Set[kSetInvertRight] = 0;
      GLFWgamepadstate pad;
      std::memset(&pad, 0, sizeof pad);
      pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = c.glfwY;
      pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = c.glfwY;
      for (int u = 0; u < 4; ++u) platform::glfw::ApplyGamepad(u, u == unit ? &pad : nullptr);
      DoControls();
      const bool up = c.controlY < 0.0f;
      EXPECT_EQ(Bank(unit + 1, kCtlUp), up ? 1 : 0);
      EXPECT_EQ(Bank(unit + 1, kCtlDown), up ? 0 : 1);
      EXPECT_EQ(ControlY(unit, 0), c.controlY);
      EXPECT_EQ(ControlY(unit, 1), c.controlY);
      EXPECT_EQ(ControlY(-1, 0), unit == 0 ? c.controlY : 0.0f);  // bank 1, as play reads it
    }
  }
}

TEST(Controls, JoypadButtonsAndTheKeyboardMergedIntoBankOne) {
  Fresh();
  headless::SetKey(kZKey, true);  // button 1
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1), 2);  // keyboard and the merged bank 1
  headless::SetJoyButton(1, 0, true);
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1), 3);
  EXPECT_EQ(PlayKey(kCtlButton1, 0), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, 1), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, -1), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, -3), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, 4), 0);
  EXPECT_EQ(PlayKey(kCtlButton1, -4), 0);
  EXPECT_EQ(PlayKey(500, -2), 0);

  // The joypad's menu buttons and digital pad; key 99 names the menu slot.
  Fresh();
  headless::SetJoyButton(3, 14, true);
  headless::SetJoyButton(3, 8, true);
  DoControls();
  EXPECT_EQ(PlayKey(99, 3), 1);
  EXPECT_EQ(PlayKey(kCtlLeft, 3), 1);
  EXPECT_EQ(PlayKey(kCtlStick0X, 3), -0.4f);

  // Stick values: bank 1 takes the keyboard's wherever the keyboard's are non-zero.
  Fresh();
  headless::SetJoyAxis(0, 0, 0, 0.7f);
  headless::SetKey(kRightKey, true);
  DoControls();
  EXPECT_EQ(ControlX(-1, 0), 0.4f);
  EXPECT_EQ(ControlY(-1, 0), 0.7f);

  // Mixing off: device -1 reads the keyboard alone and bank 1 stays the joypad's.
  Fresh();
  QELO_MixControls = 0;
  headless::SetKey(kZKey, true);
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, -1), 1);
  EXPECT_EQ(PlayKey(kCtlButton1, 0), 0);
}

TEST(Controls, SilencedJoypad) {
  Fresh();
  Joy_Disable[0] = 1;
  headless::SetJoyButton(0, 0, true);
  headless::SetJoyAxis(0, 0, 0.9f, 0.9f);
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1), 0);
  EXPECT_EQ(ControlX(0, 0), 0);
  headless::SetKey(kZKey, true);  // the keyboard still drives bank 1
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1, 0), 1);
  QELO_MixControls = 0;
  DoControls();
  EXPECT_EQ(PlayKey(kCtlButton1, 0), 0);
}

TEST(Controls, PointerReplacesTheSticksOfTheFirstDevices) {
  Fresh();
  headless::SetJoyAxis(0, 1, 0.8f, 0);
  headless::SetJoyAxis(1, 0, 0.6f, 0);
  DoControls();
  mdAll = 1;
  mPadx = 0.25f;
  mPady = -0.5f;
  EXPECT_EQ(ControlX(-1, 1), 0.25f);  // not the right stick
  EXPECT_EQ(ControlY(0, 0), -0.5f);
  EXPECT_EQ(ControlX(1, 0), 0.6f);
  mdAll = 0;
  EXPECT_EQ(ControlX(-1, 1), 0.8f);
  EXPECT_EQ(ControlX(0, 2), 0);
  EXPECT_EQ(ControlX(7, 0), 0);
}

TEST(Controls, GuessControlMethodAndLockKeys) {
  struct Case {
    int key;
    int pointer;
    int method;
  };
  const Case cases[] = {{0, 0, 1}, {kZKey, 0, 0}, {86 /* V: button 4 */, 0, 0},
                        {66 /* B: button 5 */, 0, 1}, {kZKey, 1, 2}};
  for (const Case& c : cases) {
    Fresh();
    if (c.key) headless::SetKey(c.key, true);
    DoControls();
    mdAll = c.pointer;
    GuessControlMethod();
    EXPECT_EQ(KeyPadMouse, c.method) << c.key << " " << c.pointer;
  }
  LockKeys();
  for (int i = 0; i < kLatchLen; ++i) EXPECT_TRUE(kdis[i] == 1 && mdis[i] == 1) << i;
}

// A key held when a screen opens does nothing until it has been released: the title menu's
// highlight stays while Down is held from the start, then moves once per press.
TEST(Controls, HeldKeyWaitsForReleaseAcrossAChangeOfScreen) {
  bbInit();
  headless::Reset();
  bbMain();
  headless::SetKey(kDownKey, true);
  headless::Create(TheGame());
  for (int i = 0; i < 200 && QELO_Loader != 0; ++i) headless::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_Loader, 0);
  ASSERT_EQ(QELO_GameMode, kModeTitle);
  const int start = QELO_MenuPos[kMenuTitleSel];
  headless::Turn(TheGame(), 30);
  EXPECT_EQ(QELO_MenuPos[kMenuTitleSel], start);

  headless::SetKey(kDownKey, false);
  headless::Turn(TheGame(), 1);
  headless::SetKey(kDownKey, true);
  headless::Turn(TheGame(), 30);
  EXPECT_EQ(QELO_MenuPos[kMenuTitleSel], start + 1);
}
