// The per-update housekeeping: hot keys, clear-colour easing, the pointer table, the virtual
// stick, the volume clamps, and the pointer hit tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/mygame.h"
#include "core/controls.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/state_store.h"

namespace headless = platform::headless;

namespace {

// Just the kit: each turn renders (scale, virtual size) and runs the housekeeping.
struct KitApp : App {
  int OnUpdate() override {
    UpdateWorld();
    return 0;
  }
  int OnRender() override {
    RenderWorld(0);
    return 0;
  }
};
KitApp g_app;

void Fresh(int w = 800, int h = 600) {
  bbInit();
  headless::Reset();
  headless::SetDevice(w, h);
  RenderWorld(0);
}

void Step() { headless::Turn(&g_app, 1); }

}  // namespace

TEST(HotKeys, ToggleOncePerUpdate) {
  Fresh();
  headless::TapKey(112);
  headless::TapKey(112);  // twice within one update: one toggle
  headless::TapKey(113);
  Step();
  EXPECT_EQ(QELO_DebugMode, 1);
  EXPECT_EQ(QELO_Set[kSetFpsOverlay], 1);
  EXPECT_EQ(QELO_ScreenshotMode, 1);
  EXPECT_EQ(QELO_Set[kSetScreenshot], 1);
  Step();  // no key: nothing changes
  EXPECT_EQ(QELO_DebugMode, 1);
  headless::TapKey(112);
  Step();
  EXPECT_EQ(QELO_DebugMode, 0);
  EXPECT_EQ(QELO_Set[kSetFpsOverlay], 0);

  headless::TapKey(122);
  Step();
  EXPECT_EQ(QELO_Fullscreen, 1);
  EXPECT_EQ(DeviceWidth(), DesktopMode().Width);
  Step();  // the next render lays out against the desktop
  EXPECT_EQ(RealW, DesktopMode().Width);
}

TEST(HotKeys, F4QuitsAtOnceEvenWhileLoading) {
  bbInit();
  headless::Reset();
  bbMain();
  headless::Create(TheGame());
  QELO_Loader = 1;
  headless::TapKey(115);
  try {
    headless::Turn(TheGame(), 1);
    FAIL() << "F4 did not quit";
  } catch (const headless::ExitRequest& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.message, "");
  }
  EXPECT_EQ(QELO_Loader, 1);  // no loading step ran after the quit
}

// Saving only hands the state to a writer thread; quitting at once must still leave it on disk.
TEST(HotKeys, F4RightAfterASaveFindsTheStateOnDisk) {
  bbInit();
  headless::Reset();
  bbMain();
  headless::Create(TheGame());
  platform::ClearState();
  QELO_Loader = 0;
  QELO_Set[kSetGamesPlayed] = 4242;
  Save();
  headless::TapKey(115);
  EXPECT_THROW(headless::Turn(TheGame(), 1), headless::ExitRequest);

  std::ifstream file(platform::StateFilePath(), std::ios::binary);  // the disk, not LoadState
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  QELO_Set[kSetGamesPlayed] = 0;
  LoadFromText(platform::FromUtf8(bytes));
  EXPECT_EQ(QELO_Set[kSetGamesPlayed], 4242) << bytes.size() << " bytes on disk";
}

TEST(UpdateWorld, ClearColourEasesAndPauseLiftsOutsidePlay) {
  Fresh();
  QELO_DrawStyle[kStyleTargetRed] = 160;
  QELO_DrawStyle[kStyleClearRed + 2] = 32;
  QELO_Paused = 1;
  QELO_MenuPos[40] = 3;
  Step();
  EXPECT_EQ(QELO_DrawStyle[kStyleClearRed], 10);
  EXPECT_EQ(QELO_DrawStyle[kStyleClearRed + 2], 30);
  EXPECT_EQ(QELO_Paused, 0);
  EXPECT_EQ(QELO_MenuPos[40], 1);
  Step();
  EXPECT_EQ(QELO_DrawStyle[kStyleClearRed], 19.375f);

  QELO_GameMode = kModePlay;
  QELO_Paused = 1;
  QELO_MenuPos[40] = 3;
  Step();
  EXPECT_EQ(QELO_Paused, 1);
  EXPECT_EQ(QELO_MenuPos[40], 3);
}

TEST(UpdateWorld, VolumesAreClampedAndTheMusicFollows) {
  struct Case {
    int music, effects, musicAfter, effectsAfter;
    float gain;
  };
  const Case cases[] = {{12, -3, 10, 0, 0.999f}, {7, 7, 7, 7, 0.6993f}, {-1, 11, 0, 10, 0}};
  for (const Case& c : cases) {
    Fresh();
    QELO_Set[kSetMusicVolume] = c.music;
    QELO_Set[kSetSfxVolume] = c.effects;
    Step();
    EXPECT_EQ(QELO_Set[kSetMusicVolume], c.musicAfter);
    EXPECT_EQ(QELO_Set[kSetSfxVolume], c.effectsAfter);
    ASSERT_EQ(headless::CountOps("SetMusicVolume"), 1);
    for (const auto& call : headless::Calls()) {
      if (call.op == "SetMusicVolume") {
        EXPECT_FLOAT_EQ(call.args[0], c.gain) << c.music;
      }
    }
  }
}

TEST(Pointer, TableInVirtualUnits) {
  Fresh(1280, 720);  // scale 1.6
  headless::SetMouse(160, 320);
  headless::SetMouseButton(true);
  Step();
  EXPECT_EQ(QELO_Touch[0], 1);
  EXPECT_EQ(QELO_Touch[1], 100);
  EXPECT_EQ(QELO_Touch[2], 200);
  EXPECT_EQ(QELO_Touch[100], 1);
  EXPECT_EQ(QELO_Touch[101], 100);
  EXPECT_EQ(mdAll, 1);
  EXPECT_EQ(mx, 100);
  EXPECT_EQ(my, 200);
  EXPECT_TRUE(MouseIn(100, 200, 0, 0));

  // Released: the slot keeps its last position, element 100 follows the mouse.
  headless::SetMouseButton(false);
  headless::SetMouse(16, 33);
  Step();
  EXPECT_EQ(QELO_Touch[0], 0);
  EXPECT_EQ(QELO_Touch[1], 100);
  EXPECT_EQ(QELO_Touch[100], 0);
  EXPECT_EQ(QELO_Touch[101], 10);
  EXPECT_EQ(my, 20);  // 20.625 truncated
  EXPECT_EQ(mdAll, 0);
  EXPECT_FALSE(MouseIn(0, 0, 2000, 2000));

  // The first touch found down leads element 100.
  headless::SetTouch(3, true, 32, 48);
  headless::SetTouch(5, true, 320, 480);
  Step();
  EXPECT_EQ(QELO_Touch[30], 1);
  EXPECT_EQ(QELO_Touch[50], 1);
  EXPECT_EQ(QELO_Touch[100], 1);
  EXPECT_EQ(QELO_Touch[101], 20);
  EXPECT_EQ(QELO_Touch[102], 30);
  EXPECT_TRUE(MouseIn_Radius(200, 300, 0));

  // The console variant keeps touches off the screen.
  isOuya = 1;
  Step();
  EXPECT_EQ(QELO_Touch[30], 0);
  EXPECT_EQ(QELO_Touch[31], -100);
  EXPECT_EQ(QELO_Touch[100], 1);
  EXPECT_EQ(QELO_Touch[101], -100);
}

TEST(Pointer, VirtualStickFollowsAndDragsItsAnchor) {
  Fresh();  // scale 1: pixels are units
  Step();   // an update without a pointer clears the anchor
  struct Tick {
    bool down;
    float x, y;
    float padX, padY;
    int anchorX, anchorY, msx;
  };
  const Tick ticks[] = {
      {true, 400, 300, 0, 0, 400, 300, 0},          // pressed: anchor under the pointer
      {true, 432, 300, 0.5f, 0, 400, 300, 32},
      {true, 500, 235, 1, -1, 408, 292, 68},        // beyond a unit: the anchor follows by 8
      {true, 500, 235, 1, -0.890625f, 416, 292, 0},  // y is back within a unit of its anchor
      {true, 500, 235, 1, -0.890625f, 424, 292, 0},
      {true, 500, 235, 1, -0.890625f, 432, 292, 0},
      {true, 500, 235, 1, -0.890625f, 440, 292, 0},  // 68 away pulls once more
      {true, 496, 235, 0.875f, -0.890625f, 440, 292, -4},  // within a unit: the anchor rests
      {false, 496, 235, 0.875f, -0.890625f, -100, 292, -4},  // released: stick kept
      {true, 10, 10, 0, 0, 10, 10, -4},  // a new press keeps the last press's movement
      {true, 20, 10, 0.15625f, 0, 10, 10, 10},
  };
  int i = 0;
  for (const Tick& t : ticks) {
    headless::SetMouse(t.x, t.y);
    headless::SetMouseButton(t.down);
    Step();
    EXPECT_EQ(mPadx, t.padX) << "tick " << i;
    EXPECT_EQ(mPady, t.padY) << "tick " << i;
    EXPECT_EQ(mPadcx, t.anchorX) << "tick " << i;
    EXPECT_EQ(mPadcy, t.anchorY) << "tick " << i;
    EXPECT_EQ(msx, t.msx) << "tick " << i;
    ++i;
  }
  EXPECT_EQ(mwx, 20);

  // Mouse analogue off: the stick keeps its last values.
  QELO_AllowMouseControl = 0;
  headless::SetMouse(200, 10);
  Step();
  EXPECT_EQ(mPadx, 0.15625f);
}

TEST(Pointer, ReleaseFreesThePointerLatch) {
  Fresh();
  mdis[0] = 1;
  mwx = mwy = 5;
  headless::SetMouseButton(true);
  Step();
  EXPECT_EQ(mdis[0], 1);
  headless::SetMouseButton(false);
  Step();
  EXPECT_EQ(mdis[0], 0);
  EXPECT_EQ(mwx, -100);
  EXPECT_EQ(mwy, -100);
}

TEST(HitTests, BoundsAreInclusive) {
  bbInit();
  QELO_Touch[40] = 1;  // slot 4 down at (10, 10)
  QELO_Touch[41] = 10;
  QELO_Touch[42] = 10;
  struct Case {
    bool got, want;
    const char* what;
  };
  const Case cases[] = {
      {MouseIn(10, 10, 0, 0), true, "zero-size box on the point"},
      {MouseIn(10.001f, 10, 0, 0), false, "just right of the point"},
      {MouseIn(0, 0, 10, 10), true, "far corner"},
      {MouseIn(0, 0, 9.99f, 10), false, "short of the corner"},
      {MouseIn_Centered(15, 15, 10, 10), true, "centred box edge"},
      {MouseIn_Centered(15, 15, 9.9f, 10), false, "centred box short"},
      {MouseIn_Radius(13, 14, 5), true, "distance 5 at radius 5"},
      {MouseIn_Radius(13, 14, 4.99f), false, "distance 5 at radius 4.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  QELO_Touch[40] = 0;  // element 100 alone is never consulted
  QELO_Touch[100] = 1;
  QELO_Touch[101] = QELO_Touch[102] = 10;
  EXPECT_FALSE(MouseIn(10, 10, 0, 0));
}
