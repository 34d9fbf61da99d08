// A plain, unoptimised level generator and distance field written straight from the level's
// rules, used as the oracle for the game's own (which counts, bounds and runs the distance field
// breadth first). It draws from the same generator and reads plr, jscrw, jscrh and
// QELO_GameType, but builds into its own arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "world/layout.h"

namespace reflevel {

constexpr int kRows = 101;
constexpr int kCells = kGridRowCells * kRows;

inline int Idx(int x, int y) { return (x + kGridRowCells * y) * kCellStride; }

// One distance-field phase over `g` (same layout as grid), with the phase kept in `phase`.
inline void Seek(float* g, float& phase) {
  const float W = plr[kPlrCellsW], H = plr[kPlrCellsH], tile = plr[kPlrTile];
  phase += 1.0f;
  if (phase == 5.0f) phase = 1.0f;
  if (phase == 1.0f) {
    for (int x = 0; x <= W; ++x)
      for (int y = 0; y <= H; ++y) g[Idx(x, y) + kCellDist] = 0.0f;
    g[Idx(static_cast<int>(plr[kPlrX] / tile), static_cast<int>(plr[kPlrY] / tile)) + kCellDist] =
        1.0f;
  }
  for (int d = static_cast<int>(16.0f * (phase - 1.0f)); d <= 16.0f * phase; ++d) {
    if (d == 0 || d == 1) continue;
    const float want = static_cast<float>(d - 1);
    for (int x = 1; x <= W - 1.0f; ++x) {
      for (int y = 1; y <= H - 1.0f; ++y) {
        float* c = g + Idx(x, y);
        if (static_cast<int>(c[kCellType]) == 1 || c[kCellDist] != 0.0f) continue;
        if (g[Idx(x + 1, y) + kCellDist] == want || g[Idx(x - 1, y) + kCellDist] == want ||
            g[Idx(x, y + 1) + kCellDist] == want || g[Idx(x, y - 1) + kCellDist] == want)
          c[kCellDist] = static_cast<float>(d);
      }
    }
  }
}

struct Level {
  std::vector<float> grid = std::vector<float>(static_cast<size_t>(kCells) * kCellStride, 0.0f);
  std::vector<float> obj = std::vector<float>(kObjClearLen, 0.0f);
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  int maxTries = 0;       // the most draws one placement needed
  bool finished = false;  // false when a placement needed more than the cap
  uint32_t seedAfter = 0;
};

// Builds the level from the generator's current state. A placement that needs more than
// `cap` draws stops the build (finished = false).
inline Level Build(int cap) {
  Level L;
  const float W = plr[kPlrCellsW], H = plr[kPlrCellsH], tile = plr[kPlrTile];
  auto put = [&](int x, int y, float v) {
    if (x >= 1 && x < W && y >= 1 && y < H) L.grid[Idx(x, y) + kCellType] = v;
  };

  const float cx = static_cast<float>(jscrw / 2) / tile;
  do {
    L.x1 = Rand(4, W - 4);
    L.x2 = Rand(4, W - 4);
  } while (std::fabs(L.x1 - cx) <= 2 || std::fabs(L.x2 - cx) <= 2 || std::abs(L.x1 - L.x2) < 5);
  const float cy = static_cast<float>(jscrh / 2) / tile;
  do {
    L.y1 = Rand(4, H - 4);
    L.y2 = Rand(4, H - 4);
  } while (std::fabs(L.y1 - cy) <= 2 || std::fabs(L.y2 - cy) <= 2 || std::abs(L.y1 - L.y2) < 5);

  for (int x = 0; x <= W; ++x)
    for (int y = 0; y <= H; ++y)
      if (x == L.x1 || x == L.x2 || y == L.y1 || y == L.y2 || x == 0 || y == 0 || x == W ||
          y == H)
        L.grid[Idx(x, y) + kCellType] = 1.0f;

  for (int n = 0; n < 15; ++n) {
    const int c = Rand(0, W), r = Rand(0, H), a = Rand(4, 8), b = Rand(4, 8);
    for (int x = c - a; x <= c + a; ++x)
      for (int y = r - b; y <= r + b; ++y)
        if (x == c - a || x == c + a || y == r - b || y == r + b) put(x, y, 1.0f);
  }
  for (int n = 0; n < 25; ++n) {
    const int c = Rand(0, W), r = Rand(0, H), a = Rand(6, 12), b = Rand(6, 12);
    for (int x = c - a; x <= c + a; ++x)
      for (int y = r - b; y <= r + b; ++y)
        if (x == c - a || x == c - a + 1 || x == c + a - 1 || x == c + a || y == r - b ||
            y == r - b + 1 || y == r + b - 1 || y == r + b)
          put(x, y, 0.0f);
  }
  const float px = plr[kPlrX] / tile, py = plr[kPlrY] / tile;
  for (int x = static_cast<int>(px - 5); x <= px + 5; ++x)
    for (int y = static_cast<int>(py - 5); y <= py + 5; ++y) put(x, y, 0.0f);

  float phase = 0.0f;
  for (int n = 0; n < 4; ++n) Seek(L.grid.data(), phase);

  const int pcx = static_cast<int>(plr[kPlrX] / tile);
  auto place = [&](float type, int count) {
    for (int i = 0; i < count; ++i) {
      int x, y, tries = 0;
      for (;;) {
        x = Rand(3, W - 3);
        y = Rand(3, H - 3);
        if (++tries > cap) return false;
        const bool near = std::fabs(static_cast<float>(x - pcx)) < 20 && std::fabs(y - py) < 15;
        if (L.grid[Idx(x, y) + kCellDist] != 0 && static_cast<int>(L.grid[Idx(x, y)]) != 1 &&
            !near)
          break;
      }
      if (tries > L.maxTries) L.maxTries = tries;
      for (int k = 0; k < kObjSlots; ++k) {
        float* o = L.obj.data() + kObjStride * k;
        if (o[kObjType] != 0) continue;
        o[kObjType] = type;
        o[kObjX] = x * tile;
        o[kObjY] = y * tile;
        if (type == 1.0f) o[kObjSpeed] = 1.0f;
        o[kObjHits] = 3.0f;
        break;
      }
    }
    return true;
  };
  const int enemies = QELO_GameType == 2 ? 11 : QELO_GameType == 3 ? 17 : 7;
  const int pickups = QELO_GameType == 2 ? 3 : QELO_GameType == 3 ? 2 : 4;
  L.finished = place(1.0f, enemies) && place(2.0f, pickups);
  L.seedAfter = Seed;
  return L;
}

}  // namespace reflevel
