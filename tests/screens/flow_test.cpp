// The menus, the pause and the banner inside the whole game: real key codes through the
// per-update sampling and the dispatch, from the title menu into a game and back.
#include <gtest/gtest.h>

#include "app/mygame.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/screens.h"

namespace {

namespace hl = platform::headless;

constexpr int kEnter = 13, kEscape = 27, kUp = 38;

// Holds a key for one update, then lets it go for another.
void Press(App* game, int key) {
  hl::SetKey(key, true);
  hl::Turn(game, 1);
  hl::SetKey(key, false);
  hl::Turn(game, 1);
}

TEST(MenuFlow, TitleToGameToPauseQuitAndBackToTheList) {
  bbInit();
  hl::Reset();
  bbMain();
  App* game = TheGame();
  hl::Create(game);
  hl::Turn(game, 70);  // loading, then the title menu
  ASSERT_EQ(QELO_Loader, 0);
  ASSERT_EQ(QELO_GameMode, kModeTitle);
  ASSERT_EQ(QELO_MenuPos[kMenuPage], kPageTitle);

  Press(game, kEnter);  // "Start Game"
  ASSERT_EQ(QELO_MenuPos[kMenuPage], kPageList);
  Press(game, kEnter);  // "Normal"
  EXPECT_EQ(QELO_GameType, 2);
  hl::Turn(game, 10);
  ASSERT_EQ(QELO_GameMode, kModePlay);
  EXPECT_EQ(QELO_EndofGame, 0);

  Press(game, kEscape);
  EXPECT_EQ(QELO_Paused, 1);
  EXPECT_EQ(QELO_MenuPos[kMenuPauseSel], 1);  // each pause starts on resume
  Press(game, kEscape);
  EXPECT_EQ(QELO_Paused, 0);
  hl::Turn(game, 5);
  Press(game, kEscape);
  ASSERT_EQ(QELO_Paused, 1);
  Press(game, kUp);
  EXPECT_EQ(QELO_MenuPos[kMenuPauseSel], 0);
  Press(game, kEnter);  // quit
  EXPECT_EQ(QELO_Paused, 0);
  EXPECT_EQ(QELO_EndReason, 2);
  EXPECT_GT(QELO_EndofGame, 0);

  hl::Turn(game, 200);  // the banner runs its course over the returning menu
  EXPECT_EQ(QELO_EndofGame, 0);
  EXPECT_EQ(QELO_GameMode, kModeTitle);
  EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageList);
  EXPECT_EQ(QELO_MenuPos[kMenuListSel], 1);
}

}  // namespace
