// The per-update dispatch over modes and overlays, and the module's setters.
#include <gtest/gtest.h>

#include "app/mygame.h"
#include "core/controls_layout.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/setters.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/options.h"

namespace {

namespace hl = platform::headless;

// A started game, loaded, with a level built and play under way (mode 10).
void StartPlay() {
  bbInit();
  hl::Reset();
  SaveState(u"");
  bbMain();
  hl::Create(TheGame());
  for (int i = 0; i < 200 && QELO_Loader != 0; ++i) hl::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_Loader, 0);
  Goto(11, 1);
  hl::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_GameMode, kModePlay);
}

}  // namespace

// One update of the dispatch for each mix of mode, overlay, pause and ending; what ran is read
// from what each routine alone changes: play counts the fire cool-down down, the in-game
// overlay resets the pause menu's idle count (the pause menu counts it up), the banner counts
// the ending, the title page closes its curtains, the options list scrolls.
TEST(Dispatch, ModeOverlayPauseAndEndingPickWhatRuns) {
  struct Case {
    const char* what;
    int mode, overlay, paused, ending;
    bool play;
    int pauseIdle;  // 99 untouched, 0 in-game overlay without pause, 100 the pause menu ran
    int endingAfter;
    bool title, options;
  } cases[] = {
      {"play", 10, 0, 0, 0, true, 0, 0, false, false},
      {"paused play: only the pause menu", 10, 0, 1, 0, false, 100, 0, false, false},
      {"an ending lifts the pause: play runs under the banner", 10, 0, 1, 5, true, 0, 6, false,
       false},
      {"options over paused play: only the options", 10, 1, 1, 0, false, 99, 0, false, true},
      {"options over an ending: the banner stands still", 10, 1, 0, 5, false, 99, 5, false,
       true},
      {"credits over play: play stands still", 10, 2, 0, 0, false, 99, 0, false, false},
      {"the banner finishing over the title menu", 0, 0, 0, 100, false, 99, 101, true, false},
      {"options over the finishing banner freeze its count", 0, 1, 0, 100, false, 99, 100,
       false, true},
      {"an unknown mode runs nothing but the banner", 7, 0, 0, 100, false, 99, 101, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlay();
    QELO_GameMode = c.mode;
    QELO_OptCred = c.overlay;
    QELO_Paused = c.paused;
    QELO_EndofGame = c.ending;
    QELO_EndReason = 0;
    kdis[kKdisFireCool] = 50;
    QELO_MenuPos[kMenuPauseIdle] = 99;
    QELO_MenuPos[kMenuPage] = kPageTitle;
    QELO_MenuPos[kMenuSlide] = 400;
    QELO_MenuPos[kMenuArtSlide] = 50;
    QELO_MenuPos[kOptsScroll] = 0;
    QELO_MenuPos[kOptsTarget] = 128;
    QELO_MenuPos[kOptsVelocity] = 0;
    hl::Turn(TheGame(), 1);
    EXPECT_EQ(kdis[kKdisFireCool], c.play ? 49 : 50);
    EXPECT_EQ(QELO_MenuPos[kMenuPauseIdle], c.pauseIdle);
    EXPECT_EQ(QELO_EndofGame, c.endingAfter);
    EXPECT_EQ(QELO_MenuPos[kMenuSlide], c.title ? 368 : 400);
    EXPECT_EQ(QELO_MenuPos[kOptsScroll], c.options ? 16 : 0);
    // The title's artwork slides in only in mode 0; any other mode puts it back to the start.
    EXPECT_EQ(QELO_MenuPos[kMenuArtSlide], c.mode == 0 ? (c.title ? 54 : 50) : -64);
  }
}

// Loading runs alone until its last step; the title menu runs, and is drawn, in the very update
// in which that step ends.
TEST(Dispatch, TitleMenuRunsInTheUpdateThatEndsLoading) {
  bbInit();
  hl::Reset();
  SaveState(u"");
  bbMain();
  hl::Create(TheGame());
  ASSERT_EQ(QELO_MenuPos[kMenuSlide], 768);
  int updates = 0;
  while (QELO_Loader != 0 && updates < 200) {
    hl::Turn(TheGame(), 1);
    ++updates;
    if (QELO_Loader != 0) {
      ASSERT_EQ(QELO_MenuPos[kMenuSlide], 768) << "update " << updates;
    }
  }
  ASSERT_EQ(QELO_Loader, 0);
  EXPECT_GT(updates, 1);
  EXPECT_EQ(QELO_MenuPos[kMenuSlide], 736);
  // The curtains of this update were recorded and committed: the lower-left one starts at
  // -2 x 768 - 124.
  bool curtain = false;
  for (int r = 0; r < Bufferup; ++r) {
    const float* rec = QELO_Buffer + kDrawStride * r;
    curtain |= rec[kDrawType] == kRecTriangle && rec[kDrawX] == -2.0f * 768 - 124;
  }
  EXPECT_TRUE(curtain);
}

TEST(Setters, SetSetIgnoresOutOfRangeAndReadsOnSentinel) {
  bbInit();
  EXPECT_EQ(SetSet(300, 5), 0);
  EXPECT_EQ(SetSet(-1, 5), 0);
  QELO_Set[22] = 1;
  EXPECT_EQ(SetSet(22, -3717), 1);
  EXPECT_EQ(QELO_Set[22], 1);
  EXPECT_EQ(SetSet(22, 0), 0);
  EXPECT_EQ(QELO_Set[22], 0);
}

TEST(Setters, FullscreenFlipTwiceReturnsToTheWindow) {
  bbInit();
  platform::headless::Reset();
  FullscreenFlip();
  EXPECT_EQ(QELO_Fullscreen, 1);
  EXPECT_EQ(DeviceWidth(), DesktopMode().Width);
  FullscreenFlip();
  EXPECT_EQ(QELO_Fullscreen, 0);
  EXPECT_EQ(DeviceWidth(), 640);
  EXPECT_EQ(DeviceHeight(), 480);
}

TEST(Setters, ConsoleVariantHidesMouseControl) {
  bbInit();
  SetOUYA(1);
  EXPECT_EQ(HasQuit, 1);
  EXPECT_EQ(QELO_AllowMouseControl, 0);
  Goto(11, -1);
  EXPECT_EQ(QELO_GameMode, kModeNewGame);
  EXPECT_EQ(QELO_GameType, 0);
  Goto(11, 2);
  EXPECT_EQ(QELO_GameType, 2);
}

TEST(Globals, StartValuesBeforeCreate) {
  bbInit();
  EXPECT_EQ(QELO_GameNum, 0);
  EXPECT_EQ(QELO_ScrambleWord, u"Lantern");
  EXPECT_EQ(jscrw, 800);
  EXPECT_EQ(jscrh, 600);
  EXPECT_EQ(Seed, 1234u);
  EXPECT_EQ(QELO_Loader, 1);
  EXPECT_TRUE(QELO_Cred[0].empty());
  EXPECT_EQ(QELO_FontKern['A' - 32], 22);
  EXPECT_EQ(QELO_FontKern[' ' - 32], 24);
  EXPECT_EQ(QELO_FontKern['i' - 32], 11);
  EXPECT_EQ(QELO_FontKern[127 - 32], 0);
}
