// ============================================================================================
// gamestart.cpp — the mode machine's way into play and back out: a fresh level and the tune at
// game start; the local score tables, the count of games and the save at game end.
// The local score tables' layout: core/score_table.h.
// ============================================================================================
#include "app/mygame.h"

#include "core/controls.h"
#include "core/globals.h"
#include "core/score_table.h"
#include "core/sound.h"
#include "core/state.h"
#include "platform/platform.h"
#include "world/layout.h"
#include "world/world.h"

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

  PlayTune(u"agenda", 1);
  QELO_GameMode = kModePlay;
  return 0;
}

// Enters the finished game into the tables of its difficulty. A score takes the first rank whose
// score it beats (a tie goes below the older score); the latest five shift on every game.
int MyGame::GotoMenu() {
  QELO_GameMode = kModeTitle;
  StopMusic();
  QELO_MusicPlaying = 0;
  LockKeys();

  QELO_LastPlay = QELO_GameType;
  const int B = kBoardStride * QELO_GameType;
  const float s = plr[kPlrScore];
  int rank = -1;
  if (QELO_GameType >= 1 && QELO_GameType <= kLocalDifficulties) {
    for (int k = 0; k < kBoardRanks; ++k) {
      if (s > static_cast<float>(QELO_Score[B + kBoardBest + k])) {
        rank = k;
        break;
      }
    }
    if (rank >= 0) {
      for (int k = kBoardRanks - 1; k > rank; --k) {
        QELO_Score[B + kBoardBest + k] = QELO_Score[B + kBoardBest + k - 1];
        QELO_Score[B + kBoardTally + k] = QELO_Score[B + kBoardTally + k - 1];
      }
      QELO_Score[B + kBoardBest + rank] = static_cast<int32_t>(s);
      QELO_Score[B + kBoardTally + rank] = static_cast<int32_t>(plr[kPlrTally]);
    }
    for (int k = kBoardRanks - 1; k > 0; --k)
      QELO_Score[B + kBoardLatest + k] = QELO_Score[B + kBoardLatest + k - 1];
    QELO_Score[B + kBoardLatest] = static_cast<int32_t>(s);
  }
  QELO_LastRank = rank;

  QELO_Set[kSetGamesPlayed] += 1;
  if (QELO_Set[kSetGamesPlayed] % 5 == 1 || rank == 0) SendScores(0);
  Save();
  return 0;
}
