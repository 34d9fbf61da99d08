// The per-update dispatch over modes and overlays, and the module's setters.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/setters.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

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
  EXPECT_EQ(QELO_GameMode, 11);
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
