// Game start and end: a fresh level and play mode at the start; at the end the score enters the
// local tables of its difficulty, the game is counted and the state saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/mygame.h"
#include "core/controls_layout.h"
#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/state_store.h"
#include "support/wait.h"
#include "world/layout.h"

namespace {

void Fresh() {
  bbInit();
  platform::ClearState();
  bbMain();
  jscrw = 800;
  jscrh = 600;
}

// Ends a game of difficulty `type` with `score` and `tally`.
void EndWith(int type, float score, float tally) {
  QELO_GameType = type;
  QELO_GameMode = kModeToMenu;
  plr[kPlrScore] = score;
  plr[kPlrTally] = tally;
  TheGame()->GotoMenu();
}

std::vector<int> Best(int type) {
  return std::vector<int>(QELO_Score + 20 * type, QELO_Score + 20 * type + 5);
}
std::vector<int> Latest(int type) {
  return std::vector<int>(QELO_Score + 20 * type + 5, QELO_Score + 20 * type + 10);
}
std::vector<int> Tallies(int type) {
  return std::vector<int>(QELO_Score + 20 * type + 10, QELO_Score + 20 * type + 15);
}
void SetBest(int type, std::vector<int> best, std::vector<int> tallies) {
  for (int k = 0; k < 5; ++k) {
    QELO_Score[20 * type + k] = best[k];
    QELO_Score[20 * type + 10 + k] = tallies[k];
  }
}

}  // namespace

TEST(GameEnd, ScoreEntersTheTablesByRank) {
  struct Case {
    std::vector<int> best, tallies;
    float score;
    int rank;
    std::vector<int> bestAfter, talliesAfter;
  } cases[] = {
      {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, -1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {{100, 50, 0, 0, 0}, {7, 3, 0, 0, 0}, 100, 1, {100, 100, 50, 0, 0}, {7, 9, 3, 0, 0}},
      {{500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 150, 4, {500, 400, 300, 200, 150},
       {5, 4, 3, 2, 9}},
      {{500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 100, -1, {500, 400, 300, 200, 100},
       {5, 4, 3, 2, 1}},
      {{500, 400, 300, 200, 100}, {5, 4, 3, 2, 1}, 900.75f, 0, {900, 500, 400, 300, 200},
       {9, 5, 4, 3, 2}},
  };
  for (const Case& c : cases) {
    Fresh();
    SetBest(2, c.best, c.tallies);
    QELO_Score[20 * 2 + 5] = 11;
    EndWith(2, c.score, 9.5f);
    EXPECT_EQ(QELO_LastRank, c.rank) << c.score;
    EXPECT_EQ(QELO_LastPlay, 2);
    EXPECT_EQ(Best(2), c.bestAfter) << c.score;
    EXPECT_EQ(Tallies(2), c.talliesAfter) << c.score;
    EXPECT_EQ(Latest(2), (std::vector<int>{static_cast<int>(c.score), 11, 0, 0, 0}));
    EXPECT_EQ(QELO_Set[5], 1);
    EXPECT_EQ(QELO_GameMode, kModeTitle);
    EXPECT_EQ(kdis[kKdisFire], 1);  // keys locked
    EXPECT_EQ(mdis[0], 1);
    // Other difficulties' blocks are untouched.
    EXPECT_EQ(Best(1), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Best(3), (std::vector<int>{0, 0, 0, 0, 0}));
  }
}

TEST(GameEnd, LatestFiveShiftEveryGameAndGamesAreCounted) {
  Fresh();
  for (int n = 1; n <= 7; ++n) EndWith(1, static_cast<float>(10 * n), 0);
  EXPECT_EQ(Latest(1), (std::vector<int>{70, 60, 50, 40, 30}));
  EXPECT_EQ(Best(1), (std::vector<int>{70, 60, 50, 40, 30}));
  EndWith(1, 5, 0);  // enters no rank, still the latest
  EXPECT_EQ(QELO_LastRank, -1);
  EXPECT_EQ(Latest(1), (std::vector<int>{5, 70, 60, 50, 40}));
  EXPECT_EQ(QELO_Set[5], 8);
}

// The end of a game reaches the disk: the next start of the game reads the score, its tally and
// the count of games back, whichever difficulty was played.
TEST(GameEnd, TheNextStartReadsTheFinishedGameBack) {
  struct Case {
    int type;
    float score, tally;
  } cases[] = {{1, 120, 3}, {2, 455, 9}, {3, 2015, 31}};
  // A run of the game up to the title: the start reads the saved state.
  auto start = [] {
    bbInit();
    bbMain();
    platform::headless::Create(TheGame());
  };
  for (const Case& c : cases) {
    platform::ClearState();
    start();
    EndWith(c.type, c.score, c.tally);
    start();  // a new run: nothing in memory but what it reads from the disk
    EXPECT_EQ(Best(c.type)[0], static_cast<int>(c.score)) << c.type;
    EXPECT_EQ(Tallies(c.type)[0], static_cast<int>(c.tally)) << c.type;
    EXPECT_EQ(Latest(c.type)[0], static_cast<int>(c.score)) << c.type;
    EXPECT_EQ(QELO_Set[5], 1) << c.type;
  }
}

// A score request goes out after the first game, every fifth game after it, and any game that
// sets a new best score of its difficulty (once a name exists and sending is allowed).
TEST(GameEnd, AsksForAScoreRequestWhenDue) {
  setenv("CRUMBLEGUARD_SCORE_HOST", "127.0.0.1:9", 1);  // the discard port: refused at once
  Fresh();
  const String name = u"Tester";
  for (size_t i = 0; i < name.size(); ++i) QELO_Username[i] = name[i] - 32;
  QELO_AllowName = 1;
  struct Game {
    float score;
    bool sends;
  } games[] = {{100, true}, {50, false}, {50, false}, {50, false}, {50, false}, {10, true},
               {500, true}, {1, false}, {499, false}, {1, false}, {1, true}};
  int n = 0;
  for (const Game& g : games) {
    ++n;
    QELO_CanSend = 1;
    EndWith(3, g.score, 1);
    EXPECT_EQ(QELO_CanSend == 0, g.sends) << "game " << n << " score " << g.score;
  }
  testsupport::WaitUntil([] { return platform::PendingHttpRequests() == 0; },
                         [] { UpdateAsyncEvents(); });
  unsetenv("CRUMBLEGUARD_SCORE_HOST");
}

// The game start: a fresh level of the difficulty, the player in the middle facing right,
// fractional map sizes kept, play mode.
TEST(GameStart, BuildsAFreshLevelAndStartsPlay) {
  struct Case {
    int w, h, type;
    float cellsW, cellsH;
    int enemies;
  } cases[] = {{800, 600, 1, 100, 75, 7}, {800, 450, 3, 100, 56.25f, 17}, {600, 800, 2, 75, 100, 11}};
  for (const Case& c : cases) {
    Fresh();
    jscrw = c.w;
    jscrh = c.h;
    QELO_GameType = c.type;
    QELO_GameMode = kModeNewGame;
    QELO_EndofGame = 7;
    plr[kPlrScore] = 500;
    part[kPartStride * 5] = 4;
    TheGame()->GotoGame();
    EXPECT_EQ(QELO_GameMode, kModePlay);
    EXPECT_EQ(QELO_EndofGame, 0);
    EXPECT_EQ(plr[kPlrScore], 0.0f);
    EXPECT_EQ(plr[kPlrX], c.w * 0.5f);
    EXPECT_EQ(plr[kPlrY], static_cast<float>(c.h / 2));
    EXPECT_EQ(plr[kPlrHeading], 90.0f);
    EXPECT_EQ(plr[kPlrCellsW], c.cellsW);
    EXPECT_EQ(plr[kPlrCellsH], c.cellsH);
    EXPECT_EQ(plr[kPlrAmmo], 6.0f);
    EXPECT_EQ(part[kPartStride * 5], 0.0f);
    int enemies = 0;
    for (int k = 0; k < kObjSlots; ++k) enemies += obj[kObjStride * k] == kObjEnemy;
    EXPECT_EQ(enemies, c.enemies);
    EXPECT_EQ(QELO_MusicPlaying, 1);
    EXPECT_EQ(QELO_LastTune, u"agenda");
  }
}
