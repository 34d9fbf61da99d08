// The play routine's rules: shots and hits, kills, ammunition, the fire latch and cool-down,
// pickups, waking, being caught and the ending; and the turning helper.
#include <gtest/gtest.h>

#include <cmath>

#include "app/mygame.h"
#include "core/assets.h"
#include "core/controls_layout.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/random.h"
#include "platform/headless/headless.h"
#include "world/layout.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

float* Cell(int x, int y) { return grid + world::CellIndex(x, y); }

// An open 800 x 600 level (border walls only), the player at (400, 300) facing right, no
// objects, the distance field complete, fire idle.
void OpenLevel() {
  bbInit();
  bbMain();
  jscrw = 800;
  jscrh = 600;
  QELO_GameType = 1;
  QELO_MixControls = 1;
  ResetGrid();
  ResetPlrs();
  ResetObjs();
  ResetParticles();
  plr[kPlrX] = 400.0f;
  plr[kPlrY] = 300.0f;
  plr[kPlrHeading] = 90.0f;
  plr[kPlrTile] = 8.0f;
  plr[kPlrCellsW] = 100.0f;
  plr[kPlrCellsH] = 75.0f;
  plr[kPlrAmmo] = 6.0f;
  for (int x = 0; x <= 100; ++x)
    for (int y = 0; y <= 75; ++y)
      Cell(x, y)[kCellType] = (x == 0 || y == 0 || x == 100 || y == 75) ? 1.0f : 0.0f;
  for (int n = 0; n < 4; ++n) TheGame()->Seek();
  kdis[kKdisFireCool] = 0;
  kdis[kKdisFire] = 0;
  QELO_GameNum = 530;
  for (int n : {1, 2, 3, 4, 5, 10, 11, 12, 13, 14}) LoadSFX(n, n);
  platform::headless::ClearCalls();
  SeedRnd(1);
}

// How often effect n has been started since the last ClearCalls.
int Played(int n) {
  int count = 0;
  for (const auto& call : platform::headless::Calls())
    count += call.op == "PlaySound" && call.ref == QELO_SFX[n];
  return count;
}

// An enemy in slot k standing on cell (x, y).
float* AddEnemy(int k, int x, int y, float speed) {
  float* o = obj + kObjStride * k;
  o[kObjType] = kObjEnemy;
  o[kObjX] = x * 8.0f;
  o[kObjY] = y * 8.0f;
  o[kObjSpeed] = speed;
  o[kObjHits] = 3.0f;
  return o;
}

float* AddPickup(int k, float x, float y) {
  float* o = obj + kObjStride * k;
  o[kObjType] = kObjPickup;
  o[kObjX] = x;
  o[kObjY] = y;
  o[kObjHits] = 3.0f;
  return o;
}

// One update of play with button 1 held or not and the stick at rest.
void Update(bool fire) {
  QELO_Control[kCtlButton1] = fire ? 1.0f : 0.0f;  // keyboard bank
  QELO_Control[kCtlBankLen + kCtlStick0X] = 0.0f;
  QELO_Control[kCtlBankLen + kCtlStick0Y] = 0.0f;
  TheGame()->Game();
}

}  // namespace

TEST(Turning, WhichWayDoIGoTakesTheShortWay) {
  struct Case {
    float from, to;
    int turn;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {180, 0, -180}, {90, 89, -1},
               {90, 91, 1}, {-90, 90, -180}, {720, 45, 45}, {45.5f, 90, 44}, {0, 0, 0},
               {-30, 30, 60}, {359, 1, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(WhichWayDoIGo(c.from, c.to, 0, 359), c.turn) << c.from << " -> " << c.to;
}

// Three shots at an enemy the light shows: 15 points a hit, 50 more for the kill, a tally of
// 4; the enemy reappears elsewhere, asleep, whole and faster. A sleeping enemy in the dark
// behind the player is not hit.
TEST(Play, ThreeHitsKillAnEnemyTheLightShows) {
  OpenLevel();
  float* lit = AddEnemy(0, 60, 37, 0.0f);
  float* dark = AddEnemy(1, 40, 37, 0.0f);
  Update(false);
  Update(false);
  ASSERT_EQ(lit[kObjAwake], 1.0f);
  ASSERT_EQ(dark[kObjAwake], 0.0f);

  const int partBefore = QELO_Partto;
  Update(true);  // shot 1
  EXPECT_EQ(lit[kObjHits], 2.0f);
  EXPECT_EQ(plr[kPlrScore], 15.0f);
  EXPECT_EQ(plr[kPlrTally], 1.0f);
  EXPECT_EQ((QELO_Partto - partBefore + kPartRing) % kPartRing, 16);
  EXPECT_EQ(Played(3), 1);
  EXPECT_EQ(Played(10) + Played(11) + Played(12) + Played(13), 1);
  EXPECT_EQ(Played(14), 0);
  EXPECT_EQ(part[kPartStride * QELO_Partto + kPartKind], 4.0f);

  for (int shot = 2; shot <= 3; ++shot) {
    for (int n = 0; n < 95; ++n) Update(false);
    Update(true);
  }
  EXPECT_EQ(plr[kPlrScore], 95.0f);
  EXPECT_EQ(plr[kPlrTally], 4.0f);
  EXPECT_EQ(Played(10) + Played(11) + Played(12) + Played(13), 3);
  EXPECT_EQ(Played(14), 1);
  EXPECT_EQ(plr[kPlrAmmo], 3.0f);
  EXPECT_EQ(lit[kObjType], kObjEnemy);
  EXPECT_EQ(lit[kObjHits], 3.0f);
  EXPECT_EQ(lit[kObjAwake], 0.0f);
  EXPECT_GE(lit[kObjSpeed], 0.3f);
  EXPECT_LT(lit[kObjSpeed], 0.75f);
  const float cx = lit[kObjX] / 8, cy = lit[kObjY] / 8;
  EXPECT_TRUE(std::fabs(cx - 50.0f) >= 15 || std::fabs(cy - 37.5f) >= 10) << cx << "," << cy;
  EXPECT_EQ(dark[kObjHits], 3.0f);
  EXPECT_EQ(dark[kObjAwake], 0.0f);
}

// Fire timing, update by update: holding fires once; the cool-down runs 90, 89 ... 0; a second
// shot needs a release; a press during the cool-down fires the moment it ends.
TEST(Play, FireLatchAndCoolDown) {
  OpenLevel();
  struct Step {
    int updates;
    bool held;
    float ammoAfter;
    int coolAfter;
    int shotSounds, readySounds;  // effects 3 and 2 started during the step
  } steps[] = {
      {1, true, 5, 90, 1, 0},    // the shot
      {1, true, 5, 89, 0, 0},    // held on: nothing
      {87, true, 5, 2, 0, 0},
      {1, true, 5, 1, 0, 1},     // 89 updates after the shot: ready
      {1, true, 5, 0, 0, 0},     // ready, but the latch still holds
      {50, true, 5, 0, 0, 0},
      {1, false, 5, 0, 0, 0},    // released
      {1, true, 4, 90, 1, 0},    // second shot
      {1, false, 4, 89, 0, 0},   // released during the cool-down
      {1, true, 4, 88, 0, 0},    // pressed: too early
      {87, true, 4, 1, 0, 1},
      {1, true, 3, 90, 1, 0},    // fires as the cool-down ends, still held
  };
  int update = 0;
  for (const Step& s : steps) {
    platform::headless::ClearCalls();
    for (int n = 0; n < s.updates; ++n) Update(s.held);
    update += s.updates;
    EXPECT_EQ(plr[kPlrAmmo], s.ammoAfter) << "after update " << update;
    EXPECT_EQ(kdis[kKdisFireCool], s.coolAfter) << "after update " << update;
    EXPECT_EQ(Played(3), s.shotSounds) << "after update " << update;
    EXPECT_EQ(Played(2), s.readySounds) << "after update " << update;
  }
}

TEST(Play, EmptyGunClicksOncePerPress) {
  OpenLevel();
  plr[kPlrAmmo] = 0.0f;
  Update(true);
  EXPECT_EQ(kdis[kKdisFire], 1);
  EXPECT_EQ(kdis[kKdisFireCool], 0);
  for (int n = 0; n < 10; ++n) Update(true);
  EXPECT_EQ(Played(4), 1);
  Update(false);
  EXPECT_EQ(kdis[kKdisFire], 0);
  Update(true);
  EXPECT_EQ(Played(4), 2);
  EXPECT_EQ(Played(3), 0);
  EXPECT_EQ(plr[kPlrAmmo], 0.0f);
}

// A pickup within 24 units is taken: 15 points, a tally of 1, 3 more shots up to 12, and it
// moves away from the player.
TEST(Play, PickupsGiveAmmunitionUpToTwelve) {
  struct Case {
    float ammo, expected;
  } cases[] = {{0, 3}, {6, 9}, {9, 12}, {11, 12}, {12, 12}};
  for (const Case& c : cases) {
    OpenLevel();
    plr[kPlrAmmo] = c.ammo;
    float* pickup = AddPickup(5, 400 + 23.0f, 300 - 23.0f);
    Update(false);
    EXPECT_EQ(plr[kPlrAmmo], c.expected) << c.ammo;
    EXPECT_EQ(plr[kPlrScore], 15.0f);
    EXPECT_EQ(plr[kPlrTally], 1.0f);
    EXPECT_EQ(Played(1), 1);
    EXPECT_EQ(pickup[kObjType], kObjPickup);
    EXPECT_TRUE(std::fabs(pickup[kObjX] - 400) >= 15 * 8 || std::fabs(pickup[kObjY] - 300) >= 10 * 8);
  }
  OpenLevel();
  AddPickup(5, 400 + 24.0f, 300.0f);
  Update(false);
  EXPECT_EQ(plr[kPlrScore], 0.0f);
}

// An awake enemy walks down the distance field to the player and ends the game; during the
// ending the player spins and stands still, cannot fire, and a second catch does not restart
// the ending.
TEST(Play, EnemyFollowsTheFieldAndCatchesThePlayer) {
  OpenLevel();
  // A wall between them with a gap at its bottom end: the enemy has to go round.
  for (int y = 20; y <= 45; ++y) Cell(55, y)[kCellType] = 1.0f;
  plr[kPlrSeekPhase] = 0.0f;
  for (int n = 0; n < 4; ++n) TheGame()->Seek();
  float* e = AddEnemy(0, 60, 37, 4.0f);
  QELO_MusicPlaying = 1;
  e[kObjAwake] = 1.0f;
  int caughtAt = -1;
  float maxY = 0;
  for (int n = 0; n < 2000 && caughtAt < 0; ++n) {
    Update(false);
    maxY = std::max(maxY, e[kObjY]);
    if (QELO_EndofGame == 1) caughtAt = n;
  }
  ASSERT_GE(caughtAt, 0) << "the enemy never arrived";
  EXPECT_GT(maxY, 45 * 8.0f) << "the enemy did not go round the wall";
  EXPECT_EQ(QELO_EndReason, 0);
  EXPECT_EQ(Played(5), 1);
  EXPECT_EQ(QELO_MusicPlaying, 0);
  EXPECT_LT(std::fabs(e[kObjX] - plr[kPlrX]), 12.0f);

  // The ending: spin 6 degrees an update, no walking, no shots.
  QELO_EndofGame = 40;
  const float heading = plr[kPlrHeading], x = plr[kPlrX], y = plr[kPlrY];
  QELO_Control[kCtlBankLen + kCtlStick0X] = 1.0f;
  QELO_Control[kCtlButton1] = 1.0f;
  TheGame()->Game();
  EXPECT_EQ(plr[kPlrHeading], heading + 6.0f);
  EXPECT_EQ(plr[kPlrX], x);
  EXPECT_EQ(plr[kPlrY], y);
  EXPECT_EQ(plr[kPlrAmmo], 6.0f);
  EXPECT_EQ(QELO_EndofGame, 40);  // caught again: the ending goes on
  EXPECT_EQ(Played(5), 1);
  EXPECT_EQ(Played(3) + Played(4), 0);
}

// Walking: the stick moves the player by its value per update while the heading turns 4
// degrees an update toward it; a wall ahead stops that axis.
TEST(Play, WalkingTurnsAndStopsAtWalls) {
  OpenLevel();
  QELO_Control[kCtlBankLen + kCtlStick0X] = 0.0f;
  QELO_Control[kCtlBankLen + kCtlStick0Y] = -1.0f;  // up
  TheGame()->Game();
  EXPECT_EQ(plr[kPlrWanted], 0.0f);
  EXPECT_EQ(plr[kPlrHeading], 86.0f);
  EXPECT_EQ(plr[kPlrY], 299.0f);
  for (int n = 0; n < 400; ++n) TheGame()->Game();
  EXPECT_EQ(plr[kPlrHeading], 0.0f);
  // The top border row is wall: the last step is the one whose probe, 4 units ahead, still
  // lies in row 1 (from y 12 to 11).
  EXPECT_EQ(plr[kPlrY], 11.0f);
  EXPECT_EQ(plr[kPlrX], 400.0f);
}

// The cone lights the cells ahead of the player, brighter near the player, never behind, and
// stops at a wall, which it lights fully; light fades by 0.05 an update once the cone has gone.
TEST(Play, LightConeLightsAheadAndStopsAtWalls) {
  OpenLevel();
  for (int y = 30; y <= 45; ++y) Cell(58, y)[kCellType] = 1.0f;
  for (int n = 0; n < 8; ++n) Update(false);
  auto light = [](int x, int y) { return Cell(x, y)[kCellLight]; };
  EXPECT_GT(light(52, 37), 0.5f);
  EXPECT_GT(light(52, 37), light(57, 37));
  EXPECT_GT(light(58, 37), 0.9f);        // the wall itself
  EXPECT_LT(light(60, 37), 0.0f);        // behind the wall: dark
  EXPECT_LT(light(45, 37), 0.0f);        // behind the player: dark
  EXPECT_LT(light(52, 20), 0.0f);        // outside the cone
  for (int x = 0; x <= 100; ++x)
    for (int y = 0; y <= 75; ++y) ASSERT_LE(light(x, y), 1.15f + 1e-4f);

  // Facing away now: the lit cells fade a twentieth an update.
  plr[kPlrHeading] = 270.0f;
  const float before = light(55, 37);
  Update(false);
  EXPECT_FLOAT_EQ(light(55, 37), (before > 1.0f ? 0.95f : before - 0.05f));
}

// The cone's light falls off with the ray's angle as well as with the distance: after one
// update the outermost rays (36 degrees off the heading) light only about six and a half cells,
// while the middle ray still lights eight cells out and beyond.
TEST(Play, LightFallsOffTowardTheConesEdge) {
  struct Case {
    float offset, cells;  // degrees off the heading, cells out from the player
    bool lit;
  } cases[] = {
      {0, 8, true}, {0, 12, true}, {36, 5, true}, {-36, 5, true}, {36, 8, false}, {-36, 8, false},
  };
  OpenLevel();
  Update(false);
  const float px = plr[kPlrX] / 8, py = plr[kPlrY] / 8;
  for (const Case& c : cases) {
    const double a = (plr[kPlrHeading] + c.offset) * M_PI / 180;
    const int x = static_cast<int>(px + c.cells * std::sin(a));
    const int y = static_cast<int>(py - c.cells * std::cos(a));
    EXPECT_EQ(Cell(x, y)[kCellLight] > 0.0f, c.lit)
        << c.offset << " degrees, " << c.cells << " cells: " << Cell(x, y)[kCellLight];
  }
}

// In a level of fractional size (an 800 x 450 window: H 56.25, no wall on the last row) the
// rays that run off the laid-out cells skip those points and step on: with no wall in the
// way, every step of the 49 rays takes one random value, so every later draw of the game
// (wobble, sounds, particles, relocations) stays where the rules put it. Nothing beyond the
// laid-out cells is lit.
TEST(Play, RaysOffTheLevelStillTakeOneValuePerStep) {
  struct Case {
    const char* what;
    float cellsW, cellsH, x, y, heading;
  } cases[] = {
      {"wide window, facing the last row", 100, 56.25f, 400, 440, 180},
      {"tall window, facing the last column", 56.25f, 100, 440, 400, 90},
  };
  int steps = 0;
  for (int k = -24; k <= 24; ++k) steps += static_cast<int>(32.0f - 0.5f * std::abs(k)) + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenLevel();
    plr[kPlrCellsW] = c.cellsW;
    plr[kPlrCellsH] = c.cellsH;
    for (int y = 0; y <= 101; ++y)
      for (int x = 0; x <= 101; ++x)
        Cell(x, y)[kCellType] = (x == 0 || y == 0) ? kCellWall : kCellEmpty;
    plr[kPlrX] = c.x;
    plr[kPlrY] = c.y;
    plr[kPlrHeading] = c.heading;
    const uint32_t start = Seed;
    Update(false);  // no objects: the cone is the update's only draw
    const uint32_t after = Seed;
    Seed = start;
    for (int n = 0; n < steps; ++n) Rnd();
    EXPECT_EQ(after, Seed);
    for (int y = 0; y <= 101; ++y) {
      for (int x = 0; x <= 101; ++x) {
        if (x > c.cellsW || y > c.cellsH) {
          ASSERT_EQ(Cell(x, y)[kCellLight], 0.0f) << x << "," << y;
        }
      }
    }
  }
}

// Tiles are drawn only where lit, with their light as alpha, from the tile set that the
// cool-down picks in the updates after a shot.
TEST(Play, TilesAreDrawnLitAndFlickerAfterAShot) {
  struct Case {
    int coolDown, offset;
  } cases[] = {{0, 0}, {82, 5}, {81, 10}, {84, 15}, {87, 20}, {83, 0}, {90, 0}};
  for (const Case& c : cases) {
    OpenLevel();
    Update(false);
    Update(false);
    kdis[kKdisFireCool] = c.coolDown;  // as it stands at the start of the update
    QELO_ImgD[kImgTiles] = 25;
    Sprtup = 0;
    Update(false);
    int tiles = 0, walls = 0;
    for (int r = 0; r < Sprtup; ++r) {
      const float* rec = QELO_Draw + kDrawStride * r;
      if (rec[kDrawType] != kRecImage || rec[kDrawSlot] != kImgTiles) continue;
      const int x = static_cast<int>(rec[kDrawX] / 8), y = static_cast<int>(rec[kDrawY] / 8);
      ASSERT_GT(rec[kDrawAlpha], 0.0f);
      ASSERT_LE(rec[kDrawAlpha], 0.95f);  // the faded light, drawn before the cone adds to it
      EXPECT_EQ(rec[kDrawFrame], c.offset + Cell(x, y)[kCellType]) << c.coolDown;
      ++tiles;
      walls += Cell(x, y)[kCellType] == 1.0f;
    }
    EXPECT_GT(tiles, 100) << c.coolDown;
    EXPECT_EQ(walls, 0);  // the open level's border is out of the cone's reach
  }
}

// Random play on generated levels of several window shapes (fractional sizes included): the
// player, the enemies and the pickups stay on the laid-out cells, and nothing beyond them is
// ever written.
TEST(Play, RandomPlayStaysOnTheLaidOutCells) {
  struct Shape {
    int w, h;
  } shapes[] = {{800, 450}, {800, 333}, {600, 800}, {800, 600}};
  for (const Shape& shape : shapes) {
    OpenLevel();
    jscrw = shape.w;
    jscrh = shape.h;
    QELO_GameType = 3;
    SeedRnd(shape.h);
    TheGame()->GotoGame();
    const float W = plr[kPlrCellsW], H = plr[kPlrCellsH];
    auto beyond = [W, H](int x, int y) { return x > W || y > H; };
    for (int y = 0; y <= 101; ++y)
      for (int x = 0; x < kGridRowCells; ++x)
        if (beyond(x, y)) Cell(x, y)[kCellDist] = 9999.0f;

    uint32_t input = 99;
    for (int n = 0; n < 4000; ++n) {
      input = input * 1664525u + 1013904223u;
      if (n % 40 == 0) {
        QELO_Control[kCtlBankLen + kCtlStick0X] = static_cast<float>((input >> 8) % 3) - 1.0f;
        QELO_Control[kCtlBankLen + kCtlStick0Y] = static_cast<float>((input >> 12) % 3) - 1.0f;
      }
      QELO_Control[kCtlButton1] = (input >> 20) % 4 == 0 ? 1.0f : 0.0f;
      if (n % 100 == 0) {
        plr[kPlrAmmo] = 12.0f;
        for (int k = 0; k < kObjSlots; ++k) obj[kObjStride * k + kObjAwake] = 1.0f;
      }
      QELO_EndofGame = 0;  // being caught does not stop this walk
      TheGame()->Game();
      const float tile = 8.0f;
      ASSERT_TRUE(world::InCells(static_cast<int>(plr[kPlrX] / tile),
                                 static_cast<int>(plr[kPlrY] / tile)))
          << shape.w << "x" << shape.h << " update " << n;
      for (int k = 0; k < kObjSlots; ++k) {
        const float* o = obj + kObjStride * k;
        if (o[kObjType] == kObjFree) continue;
        ASSERT_TRUE(world::InCells(static_cast<int>(o[kObjX] / tile),
                                   static_cast<int>(o[kObjY] / tile)))
            << shape.w << "x" << shape.h << " object " << k << " update " << n;
      }
    }
    EXPECT_GT(plr[kPlrTally], 0.0f) << shape.w << "x" << shape.h;
    for (int y = 0; y <= 101; ++y) {
      for (int x = 0; x < kGridRowCells; ++x) {
        if (beyond(x, y)) {
          ASSERT_EQ(Cell(x, y)[kCellDist], 9999.0f) << x << "," << y;
        }
      }
    }
  }
}

// Walls and the stick: a player who reverses against a wall (the heading still turning, the
// lantern still looking away from it) stops at the wall's face instead of walking into the wall
// and being caught inside it; walking straight along and into walls keeps its exact positions.
TEST(Play, WallsHoldWhileThePlayerTurns) {
  struct Case {
    const char* what;
    float x, y, heading, sx, sy;
    int updates;
    float endX, endY;
  } cases[] = {
      // Reversals: the wall is behind the heading when the stick turns round.
      {"reverse left into the column", 372, 300, 90, -1, 0, 60, 368, 300},
      {"reverse up into the row", 400, 252, 180, 0, -1, 60, 400, 248},
      {"reverse up-left into the column", 372, 300, 90, -1, -1, 60, 368, 240},
      // Heading and stick agreeing: the positions the walls gave before.
      {"walk left into the column", 380, 300, 270, -1, 0, 30, 371, 300},
      {"walk up into the row", 400, 270, 0, 0, -1, 40, 400, 251},
      {"walk up along the column", 369, 360, 0, 0, -1, 50, 369, 310},
      {"slide up-left along the column", 372, 340, 315, -1, -1, 40, 370, 300},
      {"slide down-left along the column", 380, 300, 225, -1, 1, 40, 370, 340},
      {"walk a shallow slope into the column", 380, 300, 200, -0.6f, 0.8f, 40, 369.799896f,
       331.999512f},
      {"slide up-right along the row", 380, 260, 45, 1, -1, 40, 420, 250},
  };
  for (const Case& c : cases) {
    OpenLevel();
    for (int y = 30; y <= 45; ++y) Cell(45, y)[kCellType] = 1.0f;  // x 360..368
    for (int x = 48; x <= 60; ++x) Cell(x, 30)[kCellType] = 1.0f;  // y 240..248
    plr[kPlrX] = c.x;
    plr[kPlrY] = c.y;
    plr[kPlrHeading] = c.heading;
    for (int n = 0; n < c.updates; ++n) {
      QELO_Control[kCtlBankLen + kCtlStick0X] = c.sx;
      QELO_Control[kCtlBankLen + kCtlStick0Y] = c.sy;
      TheGame()->Game();
    }
    EXPECT_EQ(plr[kPlrX], c.endX) << c.what;
    EXPECT_EQ(plr[kPlrY], c.endY) << c.what;
  }
}

namespace {

// The enemy's own draw record of this update: its alpha shows how bright the player sees it,
// its rotation the wobble.
const float* EnemyRecord(const float* enemy) {
  for (int r = 0; r < Sprtup; ++r) {
    const float* rec = QELO_Draw + kDrawStride * r;
    if (rec[kDrawType] == kRecImage && rec[kDrawSlot] == kImgSprites &&
        rec[kDrawFrame] == kFrameEnemy && rec[kDrawX] == enemy[kObjX] &&
        rec[kDrawY] == enemy[kObjY])
      return rec;
  }
  return nullptr;
}

}  // namespace

// How the light wakes an enemy, how bright it shows and whether a shot hits it. The enemy
// stands behind the player, out of the cone, on a cell whose light is set by hand: the
// update's fade takes 0.05 off first, so the brightness b is 2.5 x (light - 0.05). An enemy
// wakes above b 0.1; an awake one never shows dimmer than 0.25; a shot hits only above 0.25,
// so an awake enemy in the dark is seen but cannot be hit.
TEST(Play, LightWakesEnemiesAndOnlyBrightOnesAreHit) {
  struct Case {
    const char* what;
    bool awake;
    float light;  // the cell's light before the update (negative: dark)
    bool awakeAfter;
    float shown;  // the enemy's alpha
    bool hit;
  } cases[] = {
      {"asleep in the dark", false, -1.0f, false, 0.0f, false},
      {"asleep, faintly lit (b 0.05): sleeps on", false, 0.07f, false, 0.05f, false},
      {"asleep, faintly lit (b 0.08): sleeps on", false, 0.082f, false, 0.08f, false},
      {"asleep, dimly lit (b 0.12): wakes, not hit", false, 0.098f, true, 0.25f, false},
      {"asleep, dimly lit (b 0.15): wakes, not hit", false, 0.11f, true, 0.25f, false},
      {"asleep, lit (b 0.5): wakes and is hit", false, 0.25f, true, 0.5f, true},
      {"asleep, in full light: wakes and is hit", false, 1.1f, true, 1.0f, true},
      {"awake in the dark: seen at 0.25, not hit", true, -1.0f, true, 0.25f, false},
      {"awake, dimly lit (b 0.2): seen at 0.25, not hit", true, 0.13f, true, 0.25f, false},
      {"awake, lit (b 0.3): hit", true, 0.17f, true, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenLevel();
    QELO_ImgD[kImgSprites] = 3;
    float* e = AddEnemy(0, 40, 37, 0.0f);
    e[kObjAwake] = c.awake ? 1.0f : 0.0f;
    Cell(40, 37)[kCellLight] = c.light;
    Sprtup = 0;
    Update(true);  // fires in this update
    ASSERT_EQ(kdis[kKdisFireCool], kFireCoolDown);
    EXPECT_EQ(e[kObjAwake], c.awakeAfter ? 1.0f : 0.0f);
    const float* rec = EnemyRecord(e);
    ASSERT_NE(rec, nullptr);
    EXPECT_NEAR(rec[kDrawAlpha], c.shown, 1e-5f);
    EXPECT_EQ(e[kObjHits], c.hit ? 2.0f : 3.0f);
    EXPECT_EQ(plr[kPlrScore], c.hit ? 15.0f : 0.0f);
  }
}

// An awake enemy steers toward a neighbour cell nearer the player on the distance field: up,
// right, down and left are tested in that order and each later one that holds wins. Only
// reached cells (distance above 0) strictly nearer than its own truncated distance count. It
// turns at most 3 degrees an update and steps a quarter of its speed along its heading.
TEST(Play, EnemySteeringPriorityTurnAndStep) {
  struct Case {
    const char* what;
    float up, right, down, left;  // distances of the four neighbours (own cell 10.5)
    float heading;                // heading and wanted heading before the update
    float wanted, headingAfter;
    float speed;
  } cases[] = {
      {"up only", 9, 0, 0, 0, 45, 0, 42, 4},
      {"right overrides up", 9, 9, 0, 0, 45, 90, 48, 4},
      {"down overrides up and right", 9, 9, 9, 0, 45, 180, 48, 4},
      {"left overrides all", 9, 9, 9, 9, 45, 270, 42, 4},
      {"left over up", 9, 0, 0, 9, 45, 270, 42, 4},
      {"farther cells do not count", 11, 9, 11, 12, 45, 90, 48, 4},
      {"a cell as far as the enemy's own (truncated) does not count", 10, 0, 0, 0, 45, 45, 45, 4},
      {"nothing nearer: keeps its wanted heading", 0, 0, 0, 0, 45, 45, 45, 4},
      {"a small turn is not clamped", 0, 9, 0, 0, 88, 90, 90, 4},
      {"half the speed, half the step", 0, 9, 0, 0, 88, 90, 90, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenLevel();
    float* e = AddEnemy(0, 30, 30, c.speed);
    e[kObjX] += 4.0f;  // mid-cell, away from the cell edges
    e[kObjY] += 4.0f;
    e[kObjAwake] = 1.0f;
    e[kObjHeading] = e[kObjWanted] = c.heading;
    Cell(30, 30)[kCellDist] = 10.5f;
    Cell(30, 29)[kCellDist] = c.up;
    Cell(31, 30)[kCellDist] = c.right;
    Cell(30, 31)[kCellDist] = c.down;
    Cell(29, 30)[kCellDist] = c.left;
    const float x = e[kObjX], y = e[kObjY];
    Update(false);
    EXPECT_EQ(e[kObjWanted], c.wanted);
    EXPECT_EQ(e[kObjHeading], c.headingAfter);
    const double rad = c.headingAfter * 3.14159265358979 / 180.0;
    EXPECT_NEAR(e[kObjX] - x, 0.25 * c.speed * std::sin(rad), 1e-4);
    EXPECT_NEAR(e[kObjY] - y, -0.25 * c.speed * std::cos(rad), 1e-4);
  }
}

// Each update an enemy picks a new wobble with a chance of one in four, anywhere in -12..12
// degrees, and is drawn rotated by it, awake or asleep.
TEST(Play, EnemiesWobbleOneUpdateInFour) {
  OpenLevel();
  QELO_ImgD[kImgSprites] = 3;
  float* e = AddEnemy(0, 40, 37, 0.0f);
  constexpr int kUpdates = 4000;
  int changes = 0;
  float lo = 0.0f, hi = 0.0f;
  for (int n = 0; n < kUpdates; ++n) {
    const float before = e[kObjWobble];
    Sprtup = 0;
    Update(false);
    changes += e[kObjWobble] != before;
    lo = std::min(lo, e[kObjWobble]);
    hi = std::max(hi, e[kObjWobble]);
    const float* rec = EnemyRecord(e);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec[kDrawRot], e[kObjWobble]);
  }
  EXPECT_EQ(e[kObjAwake], 0.0f);
  // One in four is 1000 of 4000; the binomial spread is about 27.
  EXPECT_GT(changes, 900);
  EXPECT_LT(changes, 1100);
  EXPECT_GE(lo, -12.0f);
  EXPECT_LE(hi, 12.0f);
  EXPECT_LT(lo, -11.0f);
  EXPECT_GT(hi, 11.0f);
}

// A crawler catches the player when it stands less than 12 units away on both axes; a pickup
// is taken within 24.
TEST(Play, CaughtWithinTwelveUnitsOnBothAxes) {
  struct Case {
    float dx, dy;
    bool caught;
  } cases[] = {{11.5f, 11.5f, true}, {12.0f, 0.0f, false}, {0.0f, -12.0f, false},
               {-11.5f, 0.0f, true}, {11.5f, 12.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    OpenLevel();
    float* e = AddEnemy(0, 0, 0, 0.0f);
    e[kObjX] = 400.0f + c.dx;
    e[kObjY] = 300.0f + c.dy;
    Update(false);
    EXPECT_EQ(QELO_EndofGame, c.caught ? 1 : 0);
    EXPECT_EQ(Played(5), c.caught ? 1 : 0);
  }
}
