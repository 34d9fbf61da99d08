// The pause menu: its keys and latch, its three actions and the music, the column's slide, and
// the paddle toy's contact, bounce, serve and counter.
#include <cmath>
#include <cstdint>

#include "core/controls.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "screens/screens.h"
#include "screens_fixture.h"

using namespace screens_test;

namespace {

// Each test starts paused in play mode with the middle option (1) selected and the column at -64,
// the start of its slide; the slide test shows it moves +8 per update, so it reaches 64 after 16
// updates.
class PauseTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    QELO_GameMode = kModePlay;
    QELO_Paused = 1;
    QELO_MenuPos[kMenuPauseSel] = 1;
    QELO_MenuPos[kMenuPauseX] = -64;
  }
  // One frame: Begin clears the draw list and the recorded calls and samples `in`, then Pause_Menu
  // runs once, so Sounds() counts only this update's effects.
  void Update(const Input& in) {
    Begin(in);
    Pause_Menu();
  }
};

TEST_F(PauseTest, UpAndDownMoveOneOptionPerPressWithoutWrapping) {
  struct Step {
    const char* what;
    Input in;
    int sel, moves;
  } steps[] = {
      {"up", Up(), 0, 1},          {"held", Up(), 0, 0},
      {"released", Nothing(), 0, 0}, {"up at the top: nothing", Up(), 0, 0},
      {"released", Nothing(), 0, 0}, {"down", Down(), 1, 1},
      {"released", Nothing(), 1, 0}, {"down", Down(), 2, 1},
      {"released", Nothing(), 2, 0}, {"down at the bottom: nothing", Down(), 2, 0},
  };
  // The steps run in order on one fixture, so each row depends on the latch left by the row
  // before: a held key moves once and must be released before the next move.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Update(s.in);
    EXPECT_EQ(QELO_MenuPos[kMenuPauseSel], s.sel);
    EXPECT_EQ(Sounds(98), s.moves);
    EXPECT_EQ(QELO_Paused, 1);
  }
}

// The rows imply the order quit (0), resume (1), options (2); the pointer rows hit them at y 172,
// 300 and 428, 128 apart, while y 236 falls between them and triggers nothing.
TEST_F(PauseTest, ActionsByKeyAndPointer) {
  struct Case {
    const char* what;
    int sel;
    Input in;
    int musicBefore, endBefore;
    int paused, music, end, reason, optCred;
  } cases[] = {
      {"resume resumes paused music", 1, B1(), 2, 0, 0, 1, 0, 0, 0},
      {"resume leaves stopped music stopped", 1, B2(), 0, 0, 0, 0, 0, 0, 0},
      {"quit ends the game with reason 2", 0, B1(), 2, 0, 0, 2, 1, 2, 0},
      {"quit during an ending leaves it alone", 0, B2(), 2, 5, 0, 2, 5, 0, 0},
      {"options open over the pause", 2, B1(), 2, 0, 1, 2, 0, 0, 1},
      {"pointer on quit", 1, Ptr(64, 172), 2, 0, 0, 2, 1, 2, 0},
      {"pointer on resume", 0, Ptr(64, 300), 2, 0, 0, 1, 0, 0, 0},
      {"pointer on options", 1, Ptr(64, 428), 2, 0, 1, 2, 0, 0, 1},
      {"pointer between the buttons", 1, Ptr(64, 236), 2, 0, 1, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is reset here because the cases share one fixture; kdis[1] and mdis[0] are
    // cleared so one case's lock cannot block the next.
    QELO_Paused = 1;
    QELO_OptCred = kOverlayNone;
    QELO_MusicPlaying = c.musicBefore;
    QELO_EndofGame = c.endBefore;
    QELO_EndReason = 0;
    QELO_MenuPos[kMenuPauseSel] = c.sel;
    // At 64 the column has finished sliding in, so the pointer rows line up with the buttons.
    QELO_MenuPos[kMenuPauseX] = 64;
    kdis[1] = 0;
    mdis[0] = 0;
    Update(c.in);
    EXPECT_EQ(QELO_Paused, c.paused);
    EXPECT_EQ(QELO_MusicPlaying, c.music);
    EXPECT_EQ(QELO_EndofGame, c.end);
    EXPECT_EQ(QELO_EndReason, c.reason);
    EXPECT_EQ(QELO_OptCred, c.optCred);
    // Quit also leaves QELO_Paused at 0, so this flag covers all three actions; effect 99 must
    // play exactly once for an action and never otherwise.
    const bool acted = c.paused == 0 || c.optCred == 1;
    EXPECT_EQ(Sounds(99), acted ? 1 : 0);
    if (acted) {
      EXPECT_EQ(kdis[1], 1);  // every action locks
    }
  }
}

// After LockKeys, B1 does nothing until it has been released once, even though the second press is
// held.
TEST_F(PauseTest, AButtonHeldFromBeforeThePauseWaitsForItsRelease) {
  LockKeys();
  Update(B1());
  EXPECT_EQ(QELO_Paused, 1);
  Update(B1());
  EXPECT_EQ(QELO_Paused, 1);
  Update(Nothing());
  Update(B1());
  EXPECT_EQ(QELO_Paused, 0);
}

// The trace runs +8 per update from -64 to 64, holds there, then after 581 idle updates moves -4
// per update, 64 to 60, and settles at -64 after 32 such steps.
TEST_F(PauseTest, ColumnSlidesInStaysAndSlidesOutWhenIdle) {
  Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -56);
  for (int i = 1; i < 16; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], 64);
  for (int i = 16; i < 581; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], 64);
  Update(Nothing());  // the 582nd update: 581 without input
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], 60);
  for (int i = 0; i < 40; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -64);

  // Up at the top moves nothing and does not bring the column back; down does.
  QELO_MenuPos[kMenuPauseSel] = 0;
  // Up at the top changes no selection, so it does not count as input for the slide.
  Update(Up());
  Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -64);
  Update(Down());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -56);
  // So does the pointer, anywhere.
  for (int i = 0; i < 700; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -64);
  // A pointer at (700, 500), away from every button, still brings the column back and restarts the
  // idle count at 1.
  Update(Ptr(700, 500));
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -56);
  EXPECT_EQ(QELO_MenuPos[kMenuPauseIdle], 1);
}

// The cog counter advances once per update only while options (2) is selected and holds its value
// otherwise.
TEST_F(PauseTest, OptionsIconTurnsOnlyWhileHighlighted) {
  QELO_MenuPos[kMenuPauseSel] = 2;
  for (int i = 0; i < 5; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseCog], 5);
  QELO_MenuPos[kMenuPauseSel] = 1;
  for (int i = 0; i < 5; ++i) Update(Nothing());
  EXPECT_EQ(QELO_MenuPos[kMenuPauseCog], 5);
}

// ---- The paddle toy -------------------------------------------------------------------------

uint32_t Steps(uint32_t seed, int n) {
  // Replays the game's random recurrence n times, wrapping modulo 2^32 as uint32_t arithmetic
  // does, so a test can predict Seed after n draws.
  for (int i = 0; i < n; ++i) seed = seed * 1664525u + 1013904223u;
  return seed;
}

// The paddle's middle, straight up from the circle's centre (544, 300).
constexpr float kTopX = 544.0f, kTopY = 104.0f;

class ToyTest : public PauseTest {
 protected:
  // Holds the ball still on the paddle's middle, or far from it, for the coming update.
  void Ball(bool onPaddle) {
    // Position and velocity are overwritten before each update, so the ball cannot drift between
    // the contact checks.
    paused[kToyBallX] = kTopX;
    paused[kToyBallY] = onPaddle ? kTopY : 300.0f;
    paused[kToyVelX] = paused[kToyVelY] = 0.0f;
  }
};

TEST_F(ToyTest, FirstUpdateServesFromTheCentre) {
  Update(Nothing());
  EXPECT_EQ(paused[kToyServe], 3.0f);
  const float vx = paused[kToyVelX], vy = paused[kToyVelY];
  const float speed = std::sqrt(vx * vx + vy * vy);
  EXPECT_GE(speed, 1.0f);
  EXPECT_LE(speed, 2.5f);
  EXPECT_FLOAT_EQ(paused[kToyBallX], 544.0f + vx);
  EXPECT_FLOAT_EQ(paused[kToyBallY], 300.0f + vy);
  EXPECT_TRUE(HasText("0:0"));
}

TEST_F(ToyTest, OneBouncePerContactAndAnotherOnly20UpdatesLater) {
  for (int gap : {19, 20}) {
    SCOPED_TRACE(gap);
    paused[kToyRally] = 0;
    paused[kToyCooldown] = -1;
    paused[kToyServe] = 3;
    // Five squares touch the ball: five random steps, one for the bounce sound, one for the
    // trail point.
    Ball(true);
    // A bounce takes 7 draws: one for each of five touching squares, one for the sound and one for
    // the trail point.
    const uint32_t before = Seed;
    Update(Nothing());
    EXPECT_EQ(Seed, Steps(before, 7));
    EXPECT_EQ(paused[kToyRally], 1);
    EXPECT_EQ(Sounds(98), 1);
    EXPECT_NEAR(paused[kToyVelX], 0.0f, 1e-4);  // straight back across the circle
    EXPECT_GE(paused[kToyVelY], 1.5f);
    EXPECT_LE(paused[kToyVelY], 3.0f);
    // Each bounce raises the serve value by 0.1, from 3 to 3.1.
    EXPECT_FLOAT_EQ(paused[kToyServe], 3.1f);
    EXPECT_NEAR(paused[kToyTrail + 5], 0.0f, 1e-3);  // bearing of the bounce: straight up
    EXPECT_EQ(paused[kToyTrail + 7], 20.0f);

    // While the ball is still touching, the update takes only the five square draws and plays no
    // sound.
    for (int i = 0; i < 4; ++i) {  // still touching: no second bounce
      Ball(true);
      const uint32_t s = Seed;
      Update(Nothing());
      EXPECT_EQ(Seed, Steps(s, 5));
      EXPECT_EQ(Sounds(98), 0);
    }
    for (int i = 1; i < gap; ++i) {
      Ball(false);
      Update(Nothing());
    }
    Ball(true);
    Update(Nothing());
    // With gap 20 the second contact counts and the rally reaches 2; with gap 19 it stays at 1.
    EXPECT_EQ(paused[kToyRally], gap == 20 ? 2 : 1);
  }
}

TEST_F(ToyTest, ALostBallKeepsTheBestRally) {
  paused[kToyRally] = 7;
  paused[kToyBest] = 5;
  // x -40 is outside the play area, so the ball is lost: the rally of 7 goes to the best and the
  // rally resets.
  paused[kToyBallX] = -40;
  paused[kToyBallY] = 300;
  Update(Nothing());
  EXPECT_EQ(paused[kToyRally], 0);
  EXPECT_EQ(paused[kToyBest], 7);
  EXPECT_TRUE(HasText("0:7"));
}

TEST_F(ToyTest, ThePaddleFollowsTheStickAndTheTrailFollowsTheRally) {
  // 33 paddle squares and the ball, all 9 and 13 units wide; one trail line per bounce.
  paused[kToyRally] = 3;
  paused[kToyBallX] = 500;
  paused[kToyBallY] = 300;
  Update(Nothing());
  int squares = 0, balls = 0;
  for (const Record& r : OfType(2)) {
    // Float 13 of each 20-float draw record holds the width, telling the paddle squares (9) from
    // the ball (13).
    squares += QELO_Draw[20 * r.index + 13] == 9.0f;
    balls += QELO_Draw[20 * r.index + 13] == 13.0f;
  }
  EXPECT_EQ(squares, 33);
  EXPECT_EQ(balls, 1);
  EXPECT_EQ(OfType(5).size(), 3u);
}

}  // namespace
