// A whole game through the headless backend: the game starts in mode 11, a scripted player
// walks toward the nearest enemy and fires when ready until an enemy catches them, the end
// banner runs, and the score lands in the local tables of the difficulty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/mygame.h"
#include "core/controls_layout.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/setters.h"
#include "platform/headless/headless.h"
#include "platform/state_store.h"
#include "world/layout.h"
#include "world/world.h"

namespace hl = platform::headless;

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kFireKey = 90;  // arrows and Z

void StartProgram() {
  bbInit();
  hl::Reset();
  hl::SetDevice(800, 600);
  platform::ClearState();
  bbMain();
  hl::Create(TheGame());
  for (int n = 0; n < 200 && QELO_Loader != 0; ++n) hl::Turn(TheGame(), 1);
}

// Holds the arrow keys that point along (dx, dy).
void Steer(float dx, float dy) {
  hl::SetKey(kLeft, dx < -0.5f);
  hl::SetKey(kRight, dx > 0.5f);
  hl::SetKey(kUp, dy < -0.5f);
  hl::SetKey(kDown, dy > 0.5f);
}

// The direction to the nearest enemy, in whole steps.
void TowardNearestEnemy(float* dx, float* dy) {
  float best = 1e9f;
  *dx = *dy = 0;
  for (int k = 0; k < kObjSlots; ++k) {
    const float* o = obj + kObjStride * k;
    if (o[kObjType] != kObjEnemy) continue;
    const float ex = o[kObjX] - plr[kPlrX], ey = o[kObjY] - plr[kPlrY];
    const float d = std::fabs(ex) + std::fabs(ey);
    if (d < best) {
      best = d;
      *dx = std::fabs(ex) > 4 ? (ex > 0 ? 1.0f : -1.0f) : 0.0f;
      *dy = std::fabs(ey) > 4 ? (ey > 0 ? 1.0f : -1.0f) : 0.0f;
    }
  }
}

}  // namespace

TEST(Scenario, AWholeGameFromStartToTheScoreTable) {
  StartProgram();
  ASSERT_EQ(QELO_GameMode, kModeTitle);

  // The saved state of earlier tests may hold scores: expectations are relative to it.
  const int gamesBefore = QELO_Set[5], bestBefore = QELO_Score[40], latestBefore = QELO_Score[45];

  Goto(11, 2);  // as the difficulty menu does when "Normal" is chosen
  hl::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_GameMode, kModePlay);
  EXPECT_EQ(plr[kPlrCellsW], jscrw * 0.125f);
  EXPECT_EQ(plr[kPlrCellsH], jscrh * 0.125f);

  // The scripted player: walk toward the nearest enemy, side-step for a while when stuck, tap
  // fire whenever the gun is ready.
  uint32_t wander = 12345;
  int stuckFor = 0, sideStep = 0, shots = 0, update = 0;
  float lastX = plr[kPlrX], lastY = plr[kPlrY], sideX = 0, sideY = 0;
  bool sawTiles = false, sawEnemy = false;
  for (; update < 40000 && QELO_EndofGame == 0; ++update) {
    float dx, dy;
    TowardNearestEnemy(&dx, &dy);
    if (sideStep > 0) {
      --sideStep;
      dx = sideX;
      dy = sideY;
    }
    Steer(dx, dy);
    bool anyLit = false;  // an enemy the light shows: a shot now would hit it
    for (int k = 0; k < kObjSlots; ++k) {
      const float* o = obj + kObjStride * k;
      const float* cell = grid + world::CellIndex(static_cast<int>(o[kObjX] / 8), static_cast<int>(o[kObjY] / 8));
      anyLit |= o[kObjType] == kObjEnemy && cell[kCellLight] > 0.15f;
    }
    const bool fire = kdis[kKdisFireCool] == 0 && anyLit && update % 2 == 0;
    hl::SetKey(kFireKey, fire);
    const float ammoBefore = plr[kPlrAmmo];
    hl::Turn(TheGame(), 1);
    shots += plr[kPlrAmmo] < ammoBefore;

    if (std::fabs(plr[kPlrX] - lastX) + std::fabs(plr[kPlrY] - lastY) < 0.01f) {
      if (++stuckFor > 20 && sideStep == 0) {
        wander = wander * 1103515245u + 12345u;
        const int dir = (wander >> 16) % 4;
        sideX = dir == 0 ? 1.0f : dir == 1 ? -1.0f : 0.0f;
        sideY = dir == 2 ? 1.0f : dir == 3 ? -1.0f : 0.0f;
        sideStep = 60;
        stuckFor = 0;
      }
    } else {
      stuckFor = 0;
    }
    lastX = plr[kPlrX];
    lastY = plr[kPlrY];

    for (int r = 0; r < Bufferup && !(sawTiles && sawEnemy); ++r) {
      const float* rec = QELO_Buffer + kDrawStride * r;
      if (rec[kDrawType] != kRecImage) continue;
      sawTiles |= rec[kDrawSlot] == kImgTiles;
      sawEnemy |= rec[kDrawSlot] == kImgSprites && rec[kDrawFrame] == kFrameEnemy;
    }
  }
  ASSERT_GE(QELO_EndofGame, 1) << "no enemy caught the player in " << update << " updates";
  EXPECT_EQ(QELO_EndReason, 0);
  EXPECT_TRUE(sawTiles);
  EXPECT_TRUE(sawEnemy);
  const float score = plr[kPlrScore];
  std::printf("[ scenario ] caught after %d updates, %d shots, score %g, tally %g\n", update,
              shots, score, plr[kPlrTally]);

  // The ending: the player spins in place; the banner takes the game back to the menu.
  Steer(1, 0);
  const float x = plr[kPlrX], heading = plr[kPlrHeading];
  hl::Turn(TheGame(), 1);
  EXPECT_EQ(plr[kPlrX], x);
  EXPECT_EQ(plr[kPlrHeading], heading + 6.0f);
  for (int n = 0; n < 300 && QELO_GameMode != kModeTitle; ++n) hl::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_GameMode, kModeTitle);
  EXPECT_EQ(QELO_LastPlay, 2);
  EXPECT_EQ(QELO_Score[45], static_cast<int>(score));  // the newest of the latest five
  EXPECT_EQ(QELO_Score[46], latestBefore);
  if (score > bestBefore) {
    EXPECT_EQ(QELO_LastRank, 0);
    EXPECT_EQ(QELO_Score[40], static_cast<int>(score));
  } else {
    EXPECT_NE(QELO_LastRank, 0);
  }
  EXPECT_EQ(QELO_Set[5], gamesBefore + 1);
  for (int n = 0; n < 200; ++n) hl::Turn(TheGame(), 1);
  EXPECT_EQ(QELO_EndofGame, 0);
}

// The window loses the focus in the middle of a game: the picture is still drawn, but the play
// stands still and the sound pauses; at its return the game may send scores again (its resume)
// and play goes on.
TEST(Scenario, ALostFocusHoldsThePlayUntilItComesBack) {
  StartProgram();
  Goto(11, 2);
  hl::Turn(TheGame(), 1);
  ASSERT_EQ(QELO_GameMode, kModePlay);
  Steer(1, 1);
  hl::Turn(TheGame(), 1);
  QELO_CanSend = 0;  // a score request is out

  hl::ClearCalls();
  hl::SetFocus(false);
  EXPECT_EQ(hl::CountOps("AudioSuspend"), 1);
  const float phase = plr[kPlrSeekPhase], x = plr[kPlrX], y = plr[kPlrY];
  const float heading = plr[kPlrHeading];
  for (int n = 0; n < 30; ++n) {
    hl::Turn(TheGame(), 1);
    // Drawn as ever: the frame reaches the batch, opens with the clear and holds the sprites.
    ASSERT_EQ(hl::LastFrame().clears.size(), 1u);
    ASSERT_GE(hl::LastFrame().vertices.size() / 4, static_cast<size_t>(hl::CountOps("DrawImage")));
    ASSERT_GT(hl::CountOps("DrawImage"), 0);
  }
  EXPECT_EQ(plr[kPlrSeekPhase], phase);
  EXPECT_EQ(plr[kPlrX], x);
  EXPECT_EQ(plr[kPlrY], y);
  EXPECT_EQ(plr[kPlrHeading], heading);
  EXPECT_EQ(QELO_CanSend, 0);

  hl::ClearCalls();
  hl::SetFocus(true);
  EXPECT_EQ(hl::CountOps("AudioResume"), 1);
  hl::Turn(TheGame(), 1);
  EXPECT_EQ(QELO_CanSend, 1);
  EXPECT_NE(plr[kPlrSeekPhase], phase);
  Steer(0, 0);
}
