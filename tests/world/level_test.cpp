// The level generator, the distance field and relocation: the same generator state builds the
// same level, the level is the one its rules describe, objects stand where the player can reach
// them and away from the player, and nothing is read or written beyond the laid-out cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/mygame.h"
#include "core/globals.h"
#include "core/random.h"
#include "reference_level.h"
#include "world/layout.h"
#include "world/world.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A fresh program state with the one application object.
void Fresh() {
  bbInit();
  bbMain();
}

// The player's start and the level size as a game start sets them.
void StartPlayer(int w, int h, int type) {
  jscrw = w;
  jscrh = h;
  QELO_GameType = type;
  ResetPlrs();
  plr[kPlrX] = w * 0.5f;
  plr[kPlrY] = static_cast<float>(h / 2);
  plr[kPlrHeading] = 90.0f;
  plr[kPlrTile] = 8.0f;
  plr[kPlrCellsW] = w * 0.125f;
  plr[kPlrCellsH] = h * 0.125f;
}

float* Cell(int x, int y) { return grid + world::CellIndex(x, y); }

// Lays out every cell of the level as wall where isWall(x, y) holds, else empty.
template <class IsWall>
void LayCells(IsWall isWall) {
  ResetGrid();
  const float W = plr[kPlrCellsW], H = plr[kPlrCellsH];
  for (int x = 0; x <= W; ++x)
    for (int y = 0; y <= H; ++y) Cell(x, y)[kCellType] = isWall(x, y) ? 1.0f : 0.0f;
}

// Every object of the level stands on a reached, empty cell at least 20 columns or 15 rows
// from the player's start. Returns a description of the first fault, or "".
std::string CheckObjects() {
  const float tile = plr[kPlrTile];
  const int pcx = static_cast<int>(plr[kPlrX] / tile);
  const float py = plr[kPlrY] / tile;
  for (int k = 0; k < kObjSlots; ++k) {
    const float* o = obj + kObjStride * k;
    if (o[kObjType] == kObjFree) continue;
    const int x = static_cast<int>(o[kObjX] / tile), y = static_cast<int>(o[kObjY] / tile);
    char buf[160];
    std::snprintf(buf, sizeof buf, "object %d (type %g) at cell %d,%d", k, o[kObjType], x, y);
    if (!world::InCells(x, y)) return std::string(buf) + " is off the level";
    if (Cell(x, y)[kCellType] != 0.0f) return std::string(buf) + " is on a wall";
    if (Cell(x, y)[kCellDist] == 0.0f) return std::string(buf) + " is unreached";
    if (std::abs(x - pcx) < 20 && std::fabs(y - py) < 15) return std::string(buf) + " is near";
  }
  return "";
}

int CountObjects(float type) {
  int n = 0;
  for (int k = 0; k < kObjSlots; ++k) n += obj[kObjStride * k] == type;
  return n;
}

// Compares the game's level with the oracle's over the laid-out cells and the objects.
void ExpectSameLevel(const reflevel::Level& ref, const char* what) {
  const float W = plr[kPlrCellsW], H = plr[kPlrCellsH];
  for (int y = 0; y <= H; ++y) {
    for (int x = 0; x <= W; ++x) {
      const int i = reflevel::Idx(x, y);
      for (int f = 0; f < kCellStride; ++f)
        ASSERT_EQ(grid[i + f], ref.grid[i + f]) << what << " cell " << x << "," << y << " field " << f;
    }
  }
  for (int i = 0; i < kObjSlots * kObjStride; ++i) ASSERT_EQ(obj[i], ref.obj[i]) << what << " obj " << i;
  EXPECT_EQ(Seed, ref.seedAfter) << what << ": the generator ends elsewhere";
}

struct Size {
  int w, h;
};
const Size kSizes[] = {{800, 600}, {800, 450}};

}  // namespace

// The generator builds exactly the level of its rules (the oracle draws until found, with no
// bound), for both window shapes and all difficulties, as long as the rules finish within the
// bound; the wall columns and rows keep their distances.
TEST(Level, IsTheLevelOfItsRulesForManyStates) {
  Fresh();
  const int states = kSanitized ? 40 : 150;
  for (const Size& size : kSizes) {
    for (int n = 0; n < states; ++n) {
      const int seed = 1000 + 7 * n;
      StartPlayer(size.w, size.h, 1 + n % 3);
      SeedRnd(seed);
      const reflevel::Level ref = reflevel::Build(world::kPlaceTries);
      SeedRnd(seed);
      TheGame()->GetLev();
      char what[64];
      std::snprintf(what, sizeof what, "%dx%d state %d", size.w, size.h, seed);
      if (!ref.finished) {
        EXPECT_GT(world::LastLevelStats().rebuilds, 0) << what;
        continue;
      }
      EXPECT_EQ(world::LastLevelStats().rebuilds, 0) << what;
      ExpectSameLevel(ref, what);
      EXPECT_EQ(plr[kPlrAmmo], 6.0f);

      const float cx = (size.w / 2) / 8.0f, cy = (size.h / 2) / 8.0f;
      for (int line : {ref.x1, ref.x2}) EXPECT_GT(std::fabs(line - cx), 2.0f) << what;
      for (int line : {ref.y1, ref.y2}) EXPECT_GT(std::fabs(line - cy), 2.0f) << what;
      EXPECT_GE(std::abs(ref.x1 - ref.x2), 5) << what;
      EXPECT_GE(std::abs(ref.y1 - ref.y2), 5) << what;
      // The columns stand from the top border to the bottom one but where rings opened them.
      EXPECT_EQ(Cell(ref.x1, 0)[kCellType], 1.0f) << what;
      EXPECT_EQ(Cell(0, ref.y2)[kCellType], 1.0f) << what;
    }
  }
}

TEST(Level, SameStateSameLevel) {
  Fresh();
  StartPlayer(800, 600, 2);
  static std::vector<float> first;
  SeedRnd(4242);
  TheGame()->GetLev();
  first.assign(grid, grid + reflevel::kCells * kCellStride);
  std::vector<float> objects(obj, obj + kObjClearLen);
  const uint32_t after = Seed;
  SeedRnd(4242);
  TheGame()->GetLev();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), grid));
  EXPECT_TRUE(std::equal(objects.begin(), objects.end(), obj));
  EXPECT_EQ(Seed, after);
  EXPECT_EQ(CountObjects(kObjEnemy), 11);
  EXPECT_EQ(CountObjects(kObjPickup), 3);
}

// State 1383 at 800 x 600 walls the player's clearing in: the rules would draw for ever. The
// game throws that level away and builds another; state 17545 needs many draws for one object
// but finishes, so its level stays the rules' level.
TEST(Level, HardStatesFinish) {
  Fresh();
  StartPlayer(800, 600, 1);
  SeedRnd(1383);
  const reflevel::Level walledIn = reflevel::Build(200000);
  EXPECT_FALSE(walledIn.finished);
  SeedRnd(1383);
  TheGame()->GetLev();
  EXPECT_GE(world::LastLevelStats().rebuilds, 1);
  EXPECT_EQ(CheckObjects(), "");
  EXPECT_EQ(CountObjects(kObjEnemy), 7);
  EXPECT_EQ(CountObjects(kObjPickup), 4);

  SeedRnd(17545);
  const reflevel::Level slow = reflevel::Build(world::kPlaceTries);
  ASSERT_TRUE(slow.finished);
  EXPECT_GT(slow.maxTries, 1000);
  SeedRnd(17545);
  TheGame()->GetLev();
  EXPECT_EQ(world::LastLevelStats().rebuilds, 0);
  EXPECT_EQ(world::LastLevelStats().maxTries, slow.maxTries);
  ExpectSameLevel(slow, "state 17545");
}

// Level generation always ends: thousands of generator states at both window shapes and all
// difficulties, every object where it may stand. Prints the most draws any placement needed.
TEST(Level, SearchOverManyStatesAlwaysEnds) {
  Fresh();
  const int states = kSanitized ? 800 : 4000;
  for (const Size& size : kSizes) {
    int maxTries = 0, rebuilt = 0, worstState = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < states; ++n) {
      StartPlayer(size.w, size.h, 1 + n % 3);
      SeedRnd(n);
      TheGame()->GetLev();
      const world::LevelStats& stats = world::LastLevelStats();
      if (stats.maxTries > maxTries) {
        maxTries = stats.maxTries;
        worstState = n;
      }
      rebuilt += stats.rebuilds > 0;
      ASSERT_EQ(stats.unplaced, 0);
      const std::string fault = CheckObjects();
      ASSERT_EQ(fault, "") << "state " << n;
      const int enemies = QELO_GameType == 2 ? 11 : QELO_GameType == 3 ? 17 : 7;
      const int pickups = QELO_GameType == 2 ? 3 : QELO_GameType == 3 ? 2 : 4;
      ASSERT_EQ(CountObjects(kObjEnemy), enemies);
      ASSERT_EQ(CountObjects(kObjPickup), pickups);
    }
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now() - start).count();
    std::printf("[ level    ] %dx%d: %d states, most draws for one placement %d (state %d), "
                "%d levels rebuilt, %.1f ms per level\n",
                size.w, size.h, states, maxTries, worstState, rebuilt, ms / states);
  }
}

// The distance field, run breadth first, equals the rule's grid scans on random mazes, for
// every phase, including fractional level sizes, a player on the border and a player standing
// in a wall.
TEST(DistanceField, EqualsTheScanRuleOnRandomMazes) {
  Fresh();
  static std::vector<float> ref;
  const Size sizes[] = {{800, 600}, {800, 450}, {600, 800}, {800, 500}};
  for (int n = 0; n < (kSanitized ? 8 : 40); ++n) {
    const Size size = sizes[n % 4];
    StartPlayer(size.w, size.h, 1);
    SeedRnd(n);
    const float W = plr[kPlrCellsW], H = plr[kPlrCellsH];
    const double density = 0.1 + 0.05 * (n % 8);
    LayCells([density](int, int) { return Rnd() < density; });
    if (n % 5 == 0) plr[kPlrX] = 3.0f;                  // on the border column
    if (n % 7 == 0) plr[kPlrY] = std::floor(H) * 8.0f + 2.0f;  // on the last row
    ref.assign(grid, grid + reflevel::kCells * kCellStride);
    float refPhase = 0.0f;
    plr[kPlrSeekPhase] = 0.0f;
    for (int phase = 0; phase < 8; ++phase) {
      TheGame()->Seek();
      reflevel::Seek(ref.data(), refPhase);
      ASSERT_EQ(plr[kPlrSeekPhase], refPhase);
      for (int i = 0; i < reflevel::kCells * kCellStride; ++i)
        ASSERT_EQ(grid[i], ref[i]) << "maze " << n << " phase " << refPhase << " element " << i;
      // Between phases the player walks on: the next phase 1 seeds from the new cell.
      if (phase == 3) plr[kPlrX] = std::min(plr[kPlrX] + 37.0f, W * 8.0f);
    }
  }
}

// A cell walled in on all sides keeps distance 0, and relocation never picks it.
TEST(DistanceField, WalledInCellStaysUnreachedAndEmpty) {
  Fresh();
  StartPlayer(800, 600, 1);
  LayCells([](int x, int y) { return x == 0 || y == 0 || x == 100 || y == 75; });
  // A 3 x 3 pocket far from the player: walls all round cell (90, 10).
  for (int x = 89; x <= 91; ++x)
    for (int y = 9; y <= 11; ++y) Cell(x, y)[kCellType] = (x == 90 && y == 10) ? 0.0f : 1.0f;
  plr[kPlrSeekPhase] = 0.0f;
  for (int n = 0; n < 4; ++n) TheGame()->Seek();
  EXPECT_EQ(Cell(90, 10)[kCellDist], 0.0f);
  EXPECT_EQ(Cell(50, 37)[kCellDist], 1.0f);
  EXPECT_EQ(Cell(52, 37)[kCellDist], 3.0f);
  EXPECT_EQ(Cell(1, 1)[kCellDist], 0.0f);  // 49 + 36 steps away: beyond 64

  SeedRnd(5);
  obj[kObjType] = kObjEnemy;
  for (int n = 0; n < 3000; ++n) {
    TheGame()->MoveMe(0);
    const int x = static_cast<int>(obj[kObjX] / 8), y = static_cast<int>(obj[kObjY] / 8);
    ASSERT_FALSE(x == 90 && y == 10);
    ASSERT_NE(Cell(x, y)[kCellDist], 0.0f);
    ASSERT_TRUE(std::fabs(x - 50.0f) >= 15 || std::fabs(y - 37.5f) >= 10) << x << "," << y;
  }
  EXPECT_EQ(obj[kObjHits], 3.0f);
  EXPECT_EQ(obj[kObjAwake], 0.0f);
}

// Relocation in a pocket where every reachable cell is near the player: it does not wait, and
// puts the object on the farthest reachable cell, never next to the player.
TEST(DistanceField, RelocationInAPocketFallsBackToTheFarthestCell) {
  Fresh();
  StartPlayer(800, 600, 1);
  LayCells([](int x, int y) { return !(x >= 45 && x <= 55 && y >= 33 && y <= 42); });
  plr[kPlrSeekPhase] = 0.0f;
  for (int n = 0; n < 4; ++n) TheGame()->Seek();
  SeedRnd(9);
  obj[kObjType] = kObjEnemy;
  obj[kObjSpeed] = 1.0f;
  const uint32_t before = Seed;
  TheGame()->MoveMe(0);
  const int x = static_cast<int>(obj[kObjX] / 8), y = static_cast<int>(obj[kObjY] / 8);
  EXPECT_EQ(x == 45 || x == 55, true) << x;
  EXPECT_TRUE(y == 33 || y == 42) << y;
  EXPECT_GT(obj[kObjSpeed], 1.0f);
  EXPECT_NE(Seed, before);
}

// A wide window (800 x 450) gives H = 56.25: row 56 is laid out without a border, nothing is
// read or written beyond it, and the player who walks against any edge stays on the cells.
TEST(Level, WideWindowStaysInsideTheLaidOutCells) {
  Fresh();
  StartPlayer(800, 450, 3);
  EXPECT_EQ(plr[kPlrCellsH], 56.25f);
  SeedRnd(77);
  TheGame()->GetLev();
  EXPECT_EQ(CheckObjects(), "");
  for (int x = 1; x < 100; ++x) EXPECT_EQ(Cell(x, 56)[kCellDist], 0.0f) << x;

  // Open the whole level, then mark everything beyond the laid-out cells.
  for (int x = 0; x <= 100; ++x)
    for (int y = 0; y <= 56; ++y) Cell(x, y)[kCellType] = 0.0f;
  auto beyond = [](int x, int y) { return x > 100 || y > 56; };
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < kGridRowCells; ++x) {
      if (!beyond(x, y)) continue;
      for (int f = 0; f < kCellStride; ++f) Cell(x, y)[f] = 7.0f;
    }
  }

  // Walk toward each edge and corner for long enough to cross the level twice.
  const float dirs[][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, -1}};
  for (const auto& dir : dirs) {
    for (int n = 0; n < 1000; ++n) {
      QELO_Control[100 + 21] = dir[0];
      QELO_Control[100 + 22] = dir[1];
      for (int k = 0; k < kObjSlots; ++k) obj[kObjStride * k + kObjType] = kObjFree;
      TheGame()->Game();
      const float x = plr[kPlrX], y = plr[kPlrY];
      ASSERT_GE(x, 0.0f);
      ASSERT_GE(y, 0.0f);
      ASSERT_LT(x, 101 * 8.0f);
      ASSERT_LT(y, 57 * 8.0f);
    }
  }
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < kGridRowCells; ++x) {
      if (!beyond(x, y)) continue;
      for (int f = 0; f < kCellStride; ++f)
        ASSERT_EQ(Cell(x, y)[f], 7.0f) << x << "," << y << " field " << f;
    }
  }
}

TEST(Cells, PutKeepsTheBorderAndIsSolidReadsWalls) {
  Fresh();
  StartPlayer(800, 450, 1);
  MyGame* game = TheGame();
  struct Case {
    int x, y;
    bool changes;
  } cases[] = {{1, 1, true}, {0, 5, false}, {5, 0, false}, {99, 56, true}, {100, 5, false},
               {5, 57, false}, {-1, 3, false}, {149, 3, false}};
  for (const Case& c : cases) {
    if (c.x >= 0) Cell(c.x, c.y)[kCellType] = 0.0f;
    game->Put(c.x, c.y, 1.0f);
    if (c.x >= 0) {
      EXPECT_EQ(Cell(c.x, c.y)[kCellType], c.changes ? 1.0f : 0.0f) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(game->isSolid(1.0f), 1);
  EXPECT_EQ(game->isSolid(0.0f), 0);
  EXPECT_EQ(game->isSolid(2.0f), 0);
}

// Windows only a few cells high or wide (a window dragged to a sliver): the level still ends,
// and whatever it places stands on an empty cell of the level.
TEST(Level, SliverWindowsStillEnd) {
  Fresh();
  const Size slivers[] = {{800, 8}, {800, 40}, {800, 100}, {40, 800}, {800, 170}};
  for (const Size& size : slivers) {
    StartPlayer(size.w, size.h, 3);
    SeedRnd(size.h);
    TheGame()->GetLev();
    for (int k = 0; k < kObjSlots; ++k) {
      const float* o = obj + kObjStride * k;
      if (o[kObjType] == kObjFree) continue;
      const int x = static_cast<int>(o[kObjX] / 8), y = static_cast<int>(o[kObjY] / 8);
      ASSERT_TRUE(world::InCells(x, y)) << size.w << "x" << size.h << ": " << x << "," << y;
      ASSERT_EQ(Cell(x, y)[kCellType], 0.0f);
    }
    std::printf("[ level    ] %dx%d: %d rebuilds, %d objects left out\n", size.w, size.h,
                world::LastLevelStats().rebuilds, world::LastLevelStats().unplaced);
  }
}
