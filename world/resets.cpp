// ============================================================================================
// resets.cpp — clearing the world between games, the object-slot search and the star field.
//
// Owns astar. The clears zero fixed ranges in place: nothing is allocated or freed.
// ============================================================================================
#include <cstring>

#include "core/globals.h"
#include "core/random.h"
#include "world/layout.h"
#include "world/world.h"

int FreeObj(int count, int stride) {
  for (int i = 0; i <= count; ++i) {
    const long a = static_cast<long>(stride) * i;
    if (a < 0 || a >= kObjLen) break;
    if (obj[a] == 0.0f) return static_cast<int>(a);
  }
  return -1;
}

int ResetGrid() {
  std::memset(grid, 0, sizeof(float) * kGridClearLen);
  return 0;
}

int ResetPlrs() {
  std::memset(plr, 0, sizeof plr);
  return 0;
}

int ResetObjs() {
  std::memset(obj, 0, sizeof(float) * kObjClearLen);
  return 0;
}

int ResetParticles() {
  std::memset(part, 0, sizeof(float) * kPartClearLen);
  return 0;
}

int FlushGame(int grid, int plrs, int objs) {
  if (grid == 1) ResetGrid();
  if (plrs == 1) ResetPlrs();
  if (objs == 1) ResetObjs();
  ResetParticles();
  ResetStars();
  QELO_EndofGame = 0;
  QELO_EndReason = 0;
  return 0;
}

// Seeds the generator from the clock, so every level built after it differs, then scatters the
// background stars around the screen.
int ResetStars() {
  SeedRnd(kSeedFromClock);
  for (int n = 0; n < kStars; ++n) {
    float* star = astar + kStarStride * n;
    star[kStarFrame] = static_cast<float>(static_cast<int>(Rnd(15.99f)));
    star[kStarX] = static_cast<float>(Rnd(-128.0f, static_cast<float>(jscrw + 128)));
    star[kStarY] = static_cast<float>(Rnd(-128.0f, static_cast<float>(jscrh + 128)));
    star[kStarSize] = static_cast<float>(Rnd(0.25f, 0.9f));
    star[kStarAngle] = static_cast<float>(Rnd(0.0f, 360.0f));
    star[kStarSpin] = static_cast<float>(Rnd(-2.0f, 2.0f));
  }
  return 0;
}
