// The particle ring and the score pop-ups.
#include <gtest/gtest.h>

#include "core/drawlist.h"
#include "core/globals.h"
#include "core/random.h"
#include "world/layout.h"
#include "world/world.h"

namespace {

void Fresh() {
  bbInit();
  jscrw = 800;
  jscrh = 600;
  scrx = scry = 0.0f;
  Sprtup = 0;
  SeedRnd(3);
}

float* Rec(int r) { return part + kPartStride * r; }

// Runs the particle pass until record r is free; returns the number of passes it lived.
int PassesUntilFree(int r, int limit = 1000) {
  int n = 0;
  while (Rec(r)[kPartKind] > 0.0f && n < limit) {
    Sprtup = 0;
    DoParticles();
    ++n;
  }
  return n;
}

}  // namespace

TEST(Particles, RingStartsAtOneAndTheOldestGiveWay) {
  Fresh();
  ThrowParticle(10, 20, 4, 4, 90, 2);
  EXPECT_EQ(QELO_Partto, 1);
  EXPECT_EQ(Rec(1)[kPartKind], 4.0f);
  EXPECT_EQ(Rec(1)[kPartLife], 1.0f);
  EXPECT_FLOAT_EQ(Rec(1)[kPartVX], 2.0f);
  EXPECT_NEAR(Rec(1)[kPartVY], 0.0f, 1e-6f);
  EXPECT_GE(Rec(1)[kPartSpin], -3.0f);
  EXPECT_LT(Rec(1)[kPartSpin], 3.0f);
  for (int n = 0; n < 249; ++n) ThrowParticle(0, 0, 2, 1, 0, 1);
  EXPECT_EQ(QELO_Partto, 0);
  ThrowParticle(77, 0, 5, 1, 0, 1);  // the 251st
  EXPECT_EQ(QELO_Partto, 1);
  EXPECT_EQ(Rec(1)[kPartKind], 5.0f);
  EXPECT_EQ(Rec(1)[kPartX], 77.0f);
}

TEST(Particles, ThrowDrawsThreeValuesAndAFloorLineForKindThree) {
  Fresh();
  uint32_t before = Seed;
  ThrowParticle(0, 100, 4, 1, 0, 1);
  uint32_t s = before;
  for (int n = 0; n < 3; ++n) s = s * 1664525u + 1013904223u;
  EXPECT_EQ(Seed, s);
  const float value = Rec(1)[kPartValue];
  EXPECT_EQ(value, static_cast<float>(static_cast<int>(value)));
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 15.0f);

  ThrowParticle(0, 100, 3, 1, 0, 1);
  s = s * 1664525u + 1013904223u;
  for (int n = 0; n < 3; ++n) s = s * 1664525u + 1013904223u;
  EXPECT_EQ(Seed, s);
  EXPECT_GE(Rec(2)[kPartValue], 84.0f);
  EXPECT_LT(Rec(2)[kPartValue], 116.0f);
}

TEST(Particles, GimmeScoresAndPopsUp) {
  Fresh();
  Gimme(25, -3717, 50, 1);  // score only
  EXPECT_EQ(plr[kPlrScore], 25.0f);
  EXPECT_EQ(plr[kPlrTally], 1.0f);
  EXPECT_EQ(QELO_Partto, 0);

  Gimme(10, 100, 50, 0);  // pop-up only
  Gimme(20, 110, 60, 8);
  EXPECT_EQ(plr[kPlrScore], 25.0f);
  EXPECT_EQ(QELO_Partto, 2);
  EXPECT_EQ(Rec(1)[kPartKind], 10.0f);
  EXPECT_EQ(Rec(1)[kPartValue], 10.0f);
  EXPECT_EQ(Rec(2)[kPartValue], 20.0f);
  EXPECT_EQ(Rec(2)[kPartColour], 3.0f);
  EXPECT_EQ(Rec(2)[kPartVY], 0.0f);

  Gimme(5, 0, 0, 3);  // player 3's record
  EXPECT_EQ(plr[kPlrStride * 2 + kPlrScore], 5.0f);
  EXPECT_EQ(plr[kPlrStride * 2 + kPlrTally], 1.0f);
}

// A pop-up starts still, rises ever faster to -0.35 per update, fades linearly and is drawn in
// 51 updates.
TEST(Particles, PopUpRisesFadesAndLivesFiftyOneUpdates) {
  Fresh();
  Gimme(15, 400, 300, 1);
  Sprtup = 0;
  DoParticles();
  EXPECT_FLOAT_EQ(Rec(1)[kPartVY], -0.02f);
  EXPECT_FLOAT_EQ(Rec(1)[kPartY], 300.0f);  // moved by the velocity it had: none
  EXPECT_FLOAT_EQ(Rec(1)[kPartLife], 0.98f);
  for (int n = 0; n < 20; ++n) DoParticles();
  EXPECT_FLOAT_EQ(Rec(1)[kPartVY], -0.35f);
  EXPECT_EQ(PassesUntilFree(1) + 21, 51);
  EXPECT_EQ(Rec(1)[kPartLife], 0.0f);
}

// Lifetimes per kind, in updates drawn.
TEST(Particles, LifetimesPerKind) {
  struct Case {
    int kind, updates;
  } cases[] = {{1, 51}, {11, 101}, {2, 51}, {3, 51}, {4, 67}, {5, 67}, {7, 51}};
  for (const Case& c : cases) {
    Fresh();
    ThrowParticle(400, 300, c.kind, 2, 0, 0);
    EXPECT_EQ(PassesUntilFree(1), c.updates) << "kind " << c.kind;
  }
}

// Kind 4 thrown at 90 degrees with speed 2 moves 2 units right per update; it is drawn with its
// image, size and colour.
TEST(Particles, SparkMovesStraightAndIsDrawn) {
  Fresh();
  ThrowParticle(400, 300, 4, 4, 90, 2);
  Sprtup = 0;
  DoParticles();
  EXPECT_FLOAT_EQ(Rec(1)[kPartX], 402.0f);
  EXPECT_FLOAT_EQ(Rec(1)[kPartY], 300.0f);
  ASSERT_EQ(Sprtup, 1);
  const float* rec = QELO_Draw;
  EXPECT_EQ(rec[kDrawType], kRecImage);
  EXPECT_EQ(rec[kDrawSlot], 71.0f);
  EXPECT_FLOAT_EQ(rec[kDrawX], 402.0f);
  EXPECT_FLOAT_EQ(rec[kDrawScaleX], 0.3f);
  EXPECT_FLOAT_EQ(rec[kDrawRed], 25.5f);  // palette entry 4: green
  EXPECT_FLOAT_EQ(rec[kDrawGreen], 255.0f);
  EXPECT_FLOAT_EQ(rec[kDrawAlpha], 1.0f);
  EXPECT_EQ(QELO_DrawStyle[kStyleScaleX], 1.0f);  // the pass resets the style after itself
}

// The screen band: a particle exactly 128 units off screen lives on; beyond it, it is drawn
// once more and then freed.
TEST(Particles, LeavingTheScreenBandFrees) {
  struct Case {
    float x, y;
    bool lives;
  } cases[] = {{-128.0f, 0, true}, {-128.5f, 0, false}, {0, -128.0f, true}, {0, -128.5f, false},
               {928.0f, 0, true}, {928.5f, 0, false}, {0, 728.0f, true}, {0, 728.5f, false}};
  for (const Case& c : cases) {
    Fresh();
    ThrowParticle(c.x, c.y, 4, 1, 0, 0);
    Sprtup = 0;
    DoParticles();
    EXPECT_EQ(Sprtup, 1) << c.x << "," << c.y;
    EXPECT_EQ(Rec(1)[kPartKind] > 0.0f, c.lives) << c.x << "," << c.y;
  }
  Fresh();
  scrx = 1000.0f;  // the band follows the scroll
  ThrowParticle(1000.0f - 128.0f, 0, 4, 1, 0, 0);
  DoParticles();
  EXPECT_EQ(Rec(1)[kPartKind], 4.0f);
}
