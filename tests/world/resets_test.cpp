// World resets, the star field and the small helpers of play.
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "platform/headless/headless.h"
#include "world/layout.h"
#include "world/world.h"

TEST(Resets, FreeObjFindsTheFirstFreeSlotUpToCountInclusive) {
  bbInit();
  for (int k = 0; k < 5; ++k) obj[10 * k] = 1.0f;
  EXPECT_EQ(FreeObj(32, 10), 50);
  EXPECT_EQ(FreeObj(5, 10), 50);   // slot 5 is still within 0..count
  EXPECT_EQ(FreeObj(4, 10), -1);
  EXPECT_EQ(FreeObj(-1, 10), -1);
  EXPECT_EQ(FreeObj(3, 20), 60);   // stride 20 looks at slots 0, 20, 40, 60
  obj[0] = 0.0f;
  EXPECT_EQ(FreeObj(0, 10), 0);
  EXPECT_EQ(FreeObj(100000, 10), 0);
  for (int k = 0; k < kObjLen / 10; ++k) obj[10 * k] = 2.0f;
  EXPECT_EQ(FreeObj(100000, 10), -1);  // never reads past the table
}

TEST(Resets, FlushGameClearsWhatItIsAskedAndAlwaysTheParticlesAndStars) {
  bbInit();
  platform::headless::Reset();
  grid[4999999] = 1.0f;
  grid[5000000] = 1.0f;  // beyond the cleared range
  plr[1023] = 1.0f;
  obj[5099] = 1.0f;
  obj[5100] = 1.0f;
  part[2500] = 1.0f;
  part[2501] = 1.0f;
  QELO_EndofGame = 12;
  QELO_EndReason = 2;
  FlushGame(1, 0, 1);
  EXPECT_EQ(grid[4999999], 0.0f);
  EXPECT_EQ(grid[5000000], 1.0f);
  EXPECT_EQ(plr[1023], 1.0f);
  EXPECT_EQ(obj[5099], 0.0f);
  EXPECT_EQ(obj[5100], 1.0f);
  EXPECT_EQ(part[2500], 0.0f);
  EXPECT_EQ(part[2501], 1.0f);
  EXPECT_EQ(QELO_EndofGame, 0);
  EXPECT_EQ(QELO_EndReason, 0);
  FlushGame(0, 1, 0);
  EXPECT_EQ(plr[1023], 0.0f);
}

// The stars come from a clock seed: the same millisecond gives the same stars, another gives
// others; every star lies within the screen and its 128-unit margin.
TEST(Resets, StarsAreSeededFromTheClock) {
  bbInit();
  platform::headless::Reset();
  platform::headless::SetTime(5000);
  ResetStars();
  const std::vector<float> first(astar, astar + kStars * kStarStride);
  ResetStars();
  EXPECT_EQ(std::vector<float>(astar, astar + kStars * kStarStride), first);
  platform::headless::SetTime(5001);
  ResetStars();
  EXPECT_NE(std::vector<float>(astar, astar + kStars * kStarStride), first);
  for (int n = 0; n < kStars; ++n) {
    const float* s = astar + kStarStride * n;
    EXPECT_GE(s[kStarFrame], 0.0f);
    EXPECT_LE(s[kStarFrame], 15.0f);
    EXPECT_GE(s[kStarX], -128.0f);
    EXPECT_LT(s[kStarX], jscrw + 128.0f);
    EXPECT_GE(s[kStarSize], 0.25f);
    EXPECT_LT(s[kStarSize], 0.9f);
  }
}

TEST(Resets, EndGameKeepsTheFirstReasonAndDistMeasures) {
  bbInit();
  EndGame(2);
  EXPECT_EQ(QELO_EndofGame, 1);
  EXPECT_EQ(QELO_EndReason, 2);
  QELO_EndofGame = 30;
  EndGame(0);
  EXPECT_EQ(QELO_EndofGame, 30);
  EXPECT_EQ(QELO_EndReason, 2);
  EXPECT_FLOAT_EQ(Dist(1, 1, 4, 5), 5.0f);
  EXPECT_FLOAT_EQ(Dist(-2, 0, -2, 0), 0.0f);
}
