// ============================================================================================
// gamestart.cpp — the mode machine's way into play and back out: a fresh level and the tune at
// game start; the local score tables, the count of games and the save at game end.
//
// Local score store QELO_Score, one block of 20 entries per difficulty T (1..3) at 20 T:
//   +0..+4    the five best scores, best first
//   +5..+9    the five latest scores, newest first
//   +10..+14  the tally (pickups, hits, kills) of the game of the best score at the same rank
//   +15..+19  not used
// ============================================================================================
#include "app/mygame.h"

#include "core/controls.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/state.h"
#include "platform/platform.h"
#include "world/layout.h"
#include "world/world.h"

namespace {

constexpr int kTableStride = 20;
constexpr int kTableBest = 0;
constexpr int kTableLatest = 5;
constexpr int kTableTally = 10;
constexpr int kRanks = 5;
constexpr int kDifficulties = 3;  // the blocks of difficulties 1..3; every other entry stays 0

}  // namespace

int MyGame::GotoGame() {
  ResetGrid();
  ResetPlrs();
  ResetObjs();
  ResetParticles();
  ResetStars();  // seeds the generator from the clock: every game's level differs
  QELO_EndofGame = 0;
  QELO_EndReason = 0;

  plr[kPlrX] = static_cast<float>(jscrw) * 0.5f;
  plr[kPlrY] = static_cast<float>(jscrh / 2);
  plr[kPlrHeading] = 90.0f;
  plr[kPlrTile] = kTileSize;
  plr[kPlrCellsW] = static_cast<float>(jscrw) * 0.125f;
  plr[kPlrCellsH] = static_cast<float>(jscrh) * 0.125f;
  GetLev();
  plr[kPlrScore] = 0.0f;
  plr[kPlrUnused51] = 0.0f;

  PlayTune(u"agenda", 1);
  QELO_GameMode = 10;
  return 0;
}

// Enters the finished game into the tables of its difficulty. A score takes the first rank whose
// score it beats (a tie goes below the older score); the latest five shift on every game.
int MyGame::GotoMenu() {
  QELO_GameMode = 0;
  StopMusic();
  QELO_MusicPlaying = 0;
  LockKeys();

  QELO_LastPlay = QELO_GameType;
  const int B = kTableStride * QELO_GameType;
  const float s = plr[kPlrScore];
  int rank = -1;
  if (QELO_GameType >= 1 && QELO_GameType <= kDifficulties) {
    for (int k = 0; k < kRanks; ++k) {
      if (s > static_cast<float>(QELO_Score[B + kTableBest + k])) {
        rank = k;
        break;
      }
    }
    if (rank >= 0) {
      for (int k = kRanks - 1; k > rank; --k) {
        QELO_Score[B + kTableBest + k] = QELO_Score[B + kTableBest + k - 1];
        QELO_Score[B + kTableTally + k] = QELO_Score[B + kTableTally + k - 1];
      }
      QELO_Score[B + kTableBest + rank] = static_cast<int32_t>(s);
      QELO_Score[B + kTableTally + rank] = static_cast<int32_t>(plr[kPlrTally]);
    }
    for (int k = kRanks - 1; k > 0; --k)
      QELO_Score[B + kTableLatest + k] = QELO_Score[B + kTableLatest + k - 1];
    QELO_Score[B + kTableLatest] = static_cast<int32_t>(s);
  }
  QELO_LastRank = rank;

  QELO_Set[kSetGamesPlayed] += 1;
  if (QELO_Set[kSetGamesPlayed] % 5 == 1 || rank == 0) SendScores(0);
  Save();
  return 0;
}
