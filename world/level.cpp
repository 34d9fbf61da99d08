// ============================================================================================
// level.cpp — the level: walls, the distance field that enemies follow, and the placement and
// relocation of enemies and pickups.
//
// [SECTION] Placement     the shared cell search of the generator and of relocation
// [SECTION] Walls         DrawWallPair, BuildCells: walls, outlines, rings, the clearing
// [SECTION] Cells         GamePlay::isSolid, GamePlay::Put
// [SECTION] Generator     GamePlay::GetLev
// [SECTION] Distance      GamePlay::Seek
// [SECTION] Relocation    GamePlay::MoveMe
//
// Owns grid (every field) and the placement fields of obj (type, position, speed, hit points,
// awake). Every random draw comes from the one generator, in the order the level's identity
// depends on: a given generator state builds the same level.
//
// Bounded searches. Placing an object draws cells until one is empty, reached and away from
// the player. A level can leave no such cell (a wall outline may enclose the player's clearing,
// so every reachable cell is near), and a draw-until-found loop would then never end. So:
//   - after 64 draws that found nothing, the cells the draws could hit are checked once; if none
//     of them qualifies, the level is thrown away at once;
//   - otherwise at most kPlaceTries (50,000) draws are made per object; a level whose object
//     needs more is thrown away too;
//   - a level thrown away is rebuilt from the generator's state as it stands, up to kMaxRebuilds
//     (20) times; the last permitted level puts an object that still finds no cell on the best
//     empty cell (the fallback that relocation uses). Only a window a few cells high gets there.
// The check draws nothing, so every level whose placements succeed within the bound is exactly
// the level of the unbounded rule. Relocation during play runs the same bounded search and then
// takes the empty reached cell farthest from the player that is not within 3 cells of them, so
// the player never waits, a pickup is not taken again at once, and an enemy is never put down
// on top of the player.
//
// The wall columns and rows are drawn the same way until they keep their distances; that loop
// also stops after kPlaceTries pairs (only a degenerate window, a few cells high, gets there) and
// keeps the last pair.
// ============================================================================================
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/globals.h"
#include "core/random.h"
#include "world/layout.h"
#include "world/rules.h"
#include "world/world.h"

using world::CellIndex;
using world::InCells;
using world::IsWallType;

namespace {

world::LevelStats g_stats;

// ============================================================================================
// [SECTION] Placement
// ============================================================================================

// "Near the player": |x - px| < rangeX and |y - py| < rangeY, in cells.
struct NearRule {
  float px, py, rangeX, rangeY;
  bool Near(int x, int y) const {
    return std::fabs(static_cast<float>(x) - px) < rangeX &&
           std::fabs(static_cast<float>(y) - py) < rangeY;
  }
};

bool Reached(int x, int y) { return grid[CellIndex(x, y) + kCellDist] != 0.0f; }

bool Qualifies(int x, int y, const NearRule& rule) {
  return InCells(x, y) && !IsWallType(grid[CellIndex(x, y) + kCellType]) && Reached(x, y) &&
         !rule.Near(x, y);
}

// Every integer Rand(lo, hi) can return, widened by one at each end (a superset is what the
// counting below needs: it must never miss a cell the draws could hit).
void RandReach(float lo, float hi, int* first, int* last) {
  const double span = (static_cast<double>(hi) + static_cast<double>(0.99f)) - lo;
  const double uMax = 1.0 - 1.0 / 16777216.0;
  const double a = std::floor(static_cast<double>(lo));
  const double b = std::floor(lo + uMax * span);
  *first = static_cast<int>(std::min(a, b)) - 1;
  *last = static_cast<int>(std::max(a, b)) + 1;
}

// Whether any cell that the placement draws can reach qualifies.
bool AnyQualifies(const NearRule& rule) {
  const float W = world::CellsW(), H = world::CellsH();
  int x0, x1, y0, y1;
  RandReach(3.0f, W - 3.0f, &x0, &x1);
  RandReach(3.0f, H - 3.0f, &y0, &y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kGridRowCells - 1);
  y1 = std::min(y1, kGridRowCells - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Qualifies(x, y, rule)) return true;
  return false;
}

// Draws cells (x = Rand(3, W - 3), then y = Rand(3, H - 3)) until one qualifies, at most
// kPlaceTries times. Returns the number of draws made, or 0 when none qualified. The count of
// cells that could qualify is taken only after a few draws have failed, so the usual placement
// costs no scan; it draws nothing, so the sequence of draws is the unbounded rule's.
int DrawCell(const NearRule& rule, int* cx, int* cy) {
  constexpr int kTriesBeforeCount = 64;
  const float W = world::CellsW(), H = world::CellsH();
  for (int tries = 1; tries <= world::kPlaceTries; ++tries) {
    if (tries == kTriesBeforeCount + 1 && !AnyQualifies(rule)) return 0;
    const int x = Rand(3.0f, W - 3.0f);
    const int y = Rand(3.0f, H - 3.0f);
    if (Qualifies(x, y, rule)) {
      *cx = x;
      *cy = y;
      return tries;
    }
  }
  return 0;
}

// The fallback when drawing found nothing: the empty cell that is best by, in this order, not
// being within 3 cells of the player on both axes (a pickup there would be taken at once, an
// enemy would catch the player), being reached, and lying farthest from the player on the
// near rule's scale. No draws. False when the level has no empty cell at all.
bool BestCell(const NearRule& rule, int* cx, int* cy) {
  const float W = world::CellsW(), H = world::CellsH();
  bool found = false;
  int bestClass = -1;
  float bestFar = -1.0f;
  for (int y = 0; static_cast<float>(y) <= H && y < kGridRowCells; ++y) {
    for (int x = 0; static_cast<float>(x) <= W && x < kGridRowCells; ++x) {
      if (IsWallType(grid[CellIndex(x, y) + kCellType])) continue;
      const float dx = std::fabs(static_cast<float>(x) - rule.px);
      const float dy = std::fabs(static_cast<float>(y) - rule.py);
      const int cls = (dx < 3.0f && dy < 3.0f ? 0 : 2) + (Reached(x, y) ? 1 : 0);
      const float far = std::max(dx / rule.rangeX, dy / rule.rangeY);
      if (cls > bestClass || (cls == bestClass && far > bestFar)) {
        bestClass = cls;
        bestFar = far;
        *cx = x;
        *cy = y;
        found = true;
      }
    }
  }
  return found;
}

// Sets the type of a cell of the inner area (1 <= x < W, 1 <= y < H); the border and anything
// beyond it are never changed.
void PutType(int x, int y, float v) {
  if (x >= 1 && y >= 1 && x < kGridRowCells && static_cast<float>(x) < world::CellsW() &&
      static_cast<float>(y) < world::CellsH())
    grid[CellIndex(x, y) + kCellType] = v;
}

int FirstFreeSlot() {
  for (int k = 0; k < kObjSlots; ++k)
    if (obj[kObjStride * k + kObjType] == kObjFree) return kObjStride * k;
  return -1;
}

// Places `count` objects of one type by the generator's rule. False when one of them found no
// cell (the level is to be rebuilt), unless `lastLevel`, where the fallback cell is taken.
bool PlaceObjects(float type, int count, const NearRule& rule, bool lastLevel) {
  const float tile = world::Tile();
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    const int tries = DrawCell(rule, &x, &y);
    g_stats.maxTries = std::max(g_stats.maxTries, tries);
    if (tries == 0) {
      if (!lastLevel) return false;
      if (!BestCell(rule, &x, &y)) {
        ++g_stats.unplaced;
        continue;
      }
    }
    const int a = FirstFreeSlot();
    if (a < 0) continue;  // a full table drops the object silently
    obj[a + kObjType] = type;
    obj[a + kObjX] = static_cast<float>(x) * tile;
    obj[a + kObjY] = static_cast<float>(y) * tile;
    if (type == kObjEnemy) obj[a + kObjSpeed] = kEnemyStartSpeed;
    obj[a + kObjHits] = kEnemyLives;
  }
  return true;
}

// ============================================================================================
// [SECTION] Walls
// ============================================================================================

// Two wall lines along one axis of `cells` cells, centre `centre`: at least 3 from the centre
// line and at least 5 apart.
void DrawWallPair(float cells, float centre, int* a, int* b) {
  for (int tries = 0; tries < world::kPlaceTries; ++tries) {
    *a = Rand(4.0f, cells - 4.0f);
    *b = Rand(4.0f, cells - 4.0f);
    if (std::fabs(static_cast<float>(*a) - centre) > 2.0f &&
        std::fabs(static_cast<float>(*b) - centre) > 2.0f && std::abs(*a - *b) >= 5)
      return;
  }
}

// Walls, outlines, rings and the player's clearing (the level before its distance field).
void BuildCells() {
  const float W = world::CellsW(), H = world::CellsH(), tile = world::Tile();
  std::memset(obj, 0, sizeof(float) * kObjClearLen);
  std::memset(grid, 0, sizeof(float) * kGridClearLen);

  int x1, x2, y1, y2;
  DrawWallPair(W, static_cast<float>(jscrw / 2) / tile, &x1, &x2);
  DrawWallPair(H, static_cast<float>(jscrh / 2) / tile, &y1, &y2);

  // The border's far column and row exist only when W and H are whole.
  for (int x = 0; static_cast<float>(x) <= W && x < kGridRowCells; ++x) {
    for (int y = 0; static_cast<float>(y) <= H && y < kGridRowCells; ++y) {
      float* cell = grid + CellIndex(x, y);
      std::fill(cell, cell + kCellStride, 0.0f);
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if (x == x1 || x == x2 || y == y1 || y == y2 || x == 0 || y == 0 || fx == W || fy == H)
        cell[kCellType] = kCellWall;
    }
  }

  for (int n = 0; n < 15; ++n) {  // wall outlines
    const int c = Rand(0.0f, W), r = Rand(0.0f, H), a = Rand(4.0f, 8.0f), b = Rand(4.0f, 8.0f);
    for (int x = c - a; x <= c + a; ++x) {
      PutType(x, r - b, kCellWall);
      PutType(x, r + b, kCellWall);
    }
    for (int y = r - b; y <= r + b; ++y) {
      PutType(c - a, y, kCellWall);
      PutType(c + a, y, kCellWall);
    }
  }
  for (int n = 0; n < 25; ++n) {  // carved rings, two cells thick
    const int c = Rand(0.0f, W), r = Rand(0.0f, H), a = Rand(6.0f, 12.0f), b = Rand(6.0f, 12.0f);
    for (int x = c - a; x <= c + a; ++x) {
      for (int y = r - b; y <= r + b; ++y) {
        const bool edgeX = x == c - a || x == c - a + 1 || x == c + a - 1 || x == c + a;
        const bool edgeY = y == r - b || y == r - b + 1 || y == r + b - 1 || y == r + b;
        if (edgeX || edgeY) PutType(x, y, kCellEmpty);
      }
    }
  }

  const float px = plr[kPlrX] / tile, py = plr[kPlrY] / tile;  // the player's clearing
  for (int x = static_cast<int>(px - 5.0f); static_cast<float>(x) <= px + 5.0f; ++x)
    for (int y = static_cast<int>(py - 5.0f); static_cast<float>(y) <= py + 5.0f; ++y)
      PutType(x, y, kCellEmpty);
}

}  // namespace

const world::LevelStats& world::LastLevelStats() { return g_stats; }

// ============================================================================================
// [SECTION] Cells
// ============================================================================================

int GamePlay::isSolid(float v) { return IsWallType(v) ? 1 : 0; }

int GamePlay::Put(int x, int y, float v) {
  PutType(x, y, v);
  return 0;
}

// ============================================================================================
// [SECTION] Generator
// ============================================================================================

int GamePlay::GetLev() {
  g_stats = world::LevelStats{};
  const float tile = world::Tile();
  const int enemies =
      QELO_GameType == 2 ? kEnemiesNormal : QELO_GameType == 3 ? kEnemiesHard : kEnemiesEasy;
  const int pickups =
      QELO_GameType == 2 ? kPickupsNormal : QELO_GameType == 3 ? kPickupsHard : kPickupsEasy;

  for (int build = 0;; ++build) {
    BuildCells();
    plr[kPlrSeekPhase] = 0.0f;
    for (int n = 0; n < 4; ++n) Seek();

    // Objects keep 20 columns or 15 rows from the player's start (its column truncated).
    const NearRule rule{static_cast<float>(static_cast<int>(plr[kPlrX] / tile)),
                        plr[kPlrY] / tile, 20.0f, 15.0f};
    const bool lastLevel = build >= world::kMaxRebuilds;
    if ((PlaceObjects(kObjEnemy, enemies, rule, lastLevel) &&
         PlaceObjects(kObjPickup, pickups, rule, lastLevel)) ||
        lastLevel)
      break;
    ++g_stats.rebuilds;
  }
  plr[kPlrAmmo] = static_cast<float>(kAmmoStart);
  return 0;
}

// ============================================================================================
// [SECTION] Distance
// ============================================================================================
//
// One phase per call: phase 1 wipes the field and seeds the player's cell with 1, then fills
// distances 2..16; phases 2, 3 and 4 fill 16..32, 32..48 and 48..64. The rule for each distance
// d: a cell of the inner scan range (1..W-1 by 1..H-1) that is not a wall and holds 0 takes d
// when a neighbour holds d - 1. A cell that takes d in this pass is no d - 1 to its neighbours,
// so the order of a pass does not matter and each pass is one ring of a breadth-first search.
// That is how it runs here: the cells holding each value are kept in a list, and a pass visits
// the neighbours of the cells that hold d - 1 only, instead of scanning the grid once per d.

namespace {

constexpr int kSeekCells = kGridRowCells * kGridRowCells;
constexpr int kSeekLists = 20;  // one list per value a phase reads: 17 for whole phases
int g_seekNext[kSeekCells];     // the next cell of the same list, -1 at the end
int g_seekHead[kSeekLists];

void Push(int list, int cell) {
  g_seekNext[cell] = g_seekHead[list];
  g_seekHead[list] = cell;
}

}  // namespace

int GamePlay::Seek() {
  const float W = world::CellsW(), H = world::CellsH(), tile = world::Tile();
  float phase = plr[kPlrSeekPhase] + 1.0f;
  if (phase == 5.0f) phase = 1.0f;
  plr[kPlrSeekPhase] = phase;

  const int lastX = std::min(static_cast<int>(std::floor(W)), kGridRowCells - 1);
  const int lastY = std::min(static_cast<int>(std::floor(H)), kGridRowCells - 1);

  if (phase == 1.0f) {
    for (int x = 0; x <= lastX; ++x)
      for (int y = 0; y <= lastY; ++y) grid[CellIndex(x, y) + kCellDist] = 0.0f;
    const int px = static_cast<int>(plr[kPlrX] / tile), py = static_cast<int>(plr[kPlrY] / tile);
    if (InCells(px, py)) grid[CellIndex(px, py) + kCellDist] = 1.0f;
  }

  const int dFirst = static_cast<int>(16.0f * (phase - 1.0f));
  const float dLast = 16.0f * phase;
  const int base = dFirst - 1;  // list k holds the cells whose distance is base + k
  int lists = 0;
  while (lists < kSeekLists && static_cast<float>(base + lists) < dLast) ++lists;
  std::fill(g_seekHead, g_seekHead + kSeekLists, -1);

  // The cells that already hold a value this phase reads. Values 0 and -1 are read only by the
  // skipped distances 1 and 0.
  for (int y = 0; y <= lastY; ++y) {
    for (int x = 0; x <= lastX; ++x) {
      const float v = grid[CellIndex(x, y) + kCellDist];
      if (v == 0.0f || v == -1.0f || v != std::floor(v)) continue;
      const float k = v - static_cast<float>(base);
      if (k >= 0.0f && k < static_cast<float>(lists))
        Push(static_cast<int>(k), x + kGridRowCells * y);
    }
  }

  // The inner scan range: columns 1..W-1, rows 1..H-1.
  auto inner = [W, H](int x, int y) {
    return x >= 1 && y >= 1 && static_cast<float>(x) <= W - 1.0f &&
           static_cast<float>(y) <= H - 1.0f;
  };
  static const int kStepX[4] = {1, -1, 0, 0};
  static const int kStepY[4] = {0, 0, 1, -1};
  for (int d = dFirst; static_cast<float>(d) <= dLast; ++d) {
    if (d == 0 || d == 1) continue;
    const int from = d - 1 - base;
    if (from < 0 || from >= lists) continue;
    const bool keep = d - base < lists;  // this pass's cells are read by the next pass
    for (int cell = g_seekHead[from]; cell >= 0; cell = g_seekNext[cell]) {
      const int cx = cell % kGridRowCells, cy = cell / kGridRowCells;
      for (int n = 0; n < 4; ++n) {
        const int x = cx + kStepX[n], y = cy + kStepY[n];
        if (!inner(x, y)) continue;
        float* c = grid + CellIndex(x, y);
        if (IsWallType(c[kCellType]) || c[kCellDist] != 0.0f) continue;
        c[kCellDist] = static_cast<float>(d);
        if (keep) Push(d - base, x + kGridRowCells * y);
      }
    }
  }
  return 0;
}

// ============================================================================================
// [SECTION] Relocation
// ============================================================================================

int GamePlay::MoveMe(int a) {
  if (a < 0 || a + kObjStride > kObjLen) return 0;
  const float tile = world::Tile();
  const NearRule rule{plr[kPlrX] / tile, plr[kPlrY] / tile, 15.0f, 10.0f};
  int x = 0, y = 0;
  if (DrawCell(rule, &x, &y) > 0 || BestCell(rule, &x, &y)) {
    obj[a + kObjX] = static_cast<float>(x) * tile;
    obj[a + kObjY] = static_cast<float>(y) * tile;
    obj[a + kObjHits] = kEnemyLives;
  } else {
    obj[a + kObjType] = kObjFree;  // a level without one empty cell: nowhere to go
  }
  obj[a + kObjSpeed] += static_cast<float>(Rnd(kEnemySpeedUpMin, kEnemySpeedUpMax));
  obj[a + kObjAwake] = 0.0f;
  return 0;
}
