// The headless game as the score server's tests drive it: started as the program starts it,
// with a player's name, identity and best scores set where the game keeps them.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "app/mygame.h"
#include "core/globals.h"
#include "core/score_table.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/state_store.h"

namespace servergame {

// One player as the game keeps it.
struct Player {
  String name;  // as the name entry leaves it, up to 13 characters
  int32_t idDate, idTime;
  int32_t best[3], tally[3];  // difficulty L at [L - 1]
};

// A fresh game through its start-up (its number, keyword and three boards), no state saved.
inline MyGame* StartGame() {
  bbInit();
  platform::headless::Reset();
  platform::ClearState();
  bbMain();
  platform::headless::Create(TheGame());
  platform::headless::SetRecording(false);
  return TheGame();
}

inline void StopGame() {
  unsetenv("CRUMBLEGUARD_SCORE_HOST");
  platform::headless::Reset();
}

// Puts the player where the game keeps it; the second best of each board, which the game never
// sends, is set too, so that a request carrying it would show.
inline void SetPlayer(const Player& p) {
  for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = 0;
  for (size_t i = 0; i < p.name.size() && i < kUsernameLen; ++i) QELO_Username[i] = p.name[i] - 32;
  QELO_UserIDA = p.idDate;
  QELO_UserIDB = p.idTime;
  for (int level = 1; level <= 3; ++level) {
    QELO_Score[kBoardStride * level + kBoardBest] = p.best[level - 1];
    QELO_Score[kBoardStride * level + kBoardTally] = p.tally[level - 1];
    QELO_Score[kBoardStride * level + kBoardBest + 1] = p.best[level - 1] / 2;
  }
}

}  // namespace servergame
