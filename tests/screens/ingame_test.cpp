// The in-game overlay (the pause key, the corner pause, the pause button) and the end banner's
// timeline and words.
#include <cmath>

#include "core/globals.h"
#include "core/menu_slots.h"
#include "screens/screens.h"
#include "screens_fixture.h"

using namespace screens_test;

namespace {

// Runs the in-game overlay and the end banner one update at a time: each Begin feeds one update's
// input, then InGame or GameOver acts on it, and the globals carry over to the next update.
class InGameTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    QELO_GameMode = kModePlay;
    QELO_MenuPos[kMenuPauseSel] = 1;  // the sampling's start value outside play
  }
};

// The toggle acts only on a fresh press, so the held Menu rows change nothing. Pausing turns music
// 1 into 2 and resuming turns it back into 1, while music 0 stays 0 through both.
TEST_F(InGameTest, MenuControlTogglesOncePerPressAndTheMusicFollows) {
  struct Step {
    const char* what;
    int musicBefore;  // -1: as the step before left it
    Input in;
    int paused, music;
  } steps[] = {
      {"press pauses and pauses the music", 1, Menu(), 1, 2},
      {"held: stays paused", -1, Menu(), 1, 2},
      {"released", -1, Nothing(), 1, 2},
      {"press again resumes play and music", -1, Menu(), 0, 1},
      {"held: stays running", -1, Menu(), 0, 1},
      {"released", -1, Nothing(), 0, 1},
      {"press pauses; stopped music stays stopped", 0, Menu(), 1, 0},
      {"released", -1, Nothing(), 1, 0},
      {"press resumes; still no music", -1, Menu(), 0, 0},
  };
  // The rows share one run of state and have to stay in this order, because each row is one update
  // that starts from what the row before left behind.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.musicBefore >= 0) QELO_MusicPlaying = s.musicBefore;
    Begin(s.in);
    InGame();
    EXPECT_EQ(QELO_Paused, s.paused);
    EXPECT_EQ(QELO_MusicPlaying, s.music);
  }
}

// (34,34) lies inside a 48 by 48 box but does not pause, so the test is a distance: 34² + 34² =
// 2312, which is more than 48² = 2304.
TEST_F(InGameTest, CornerPressWithin48UnitsPauses) {
  struct Case {
    float x, y;
    int paused;
  } cases[] = {{10, 10, 1}, {48, 0, 1}, {0, 48, 1}, {48.1f, 0, 0}, {34, 34, 0}, {400, 300, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    QELO_Paused = 0;
    QELO_MusicPlaying = 1;
    // An update with nothing held comes before each touch, so the touch counts as a new press
    // rather than a held one.
    Begin(Nothing());
    Begin(Ptr(c.x, c.y));
    InGame();
    EXPECT_EQ(QELO_Paused, c.paused);
    EXPECT_EQ(QELO_MusicPlaying, c.paused ? 2 : 1);
  }
}

// Once a pause has been lifted, a held touch does not pause again until it is released and touched
// anew.
TEST_F(InGameTest, HeldCornerPressPausesOnceUntilReleased) {
  Input resume = Ptr(10, 10);
  resume.b1 = true;
  struct Step {
    const char* what;
    Input in;
    int paused;
  } steps[] = {
      {"touch the corner", Ptr(10, 10), 1},
      {"still held", Ptr(10, 10), 1},
      {"button 1 on resume, touch still held", resume, 0},
      {"the held touch does not pause again", Ptr(10, 10), 0},
      {"released", Nothing(), 0},
      {"touched again", Ptr(10, 10), 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Begin(s.in);
    InGame();
    EXPECT_EQ(QELO_Paused, s.paused);
  }
}

// While the banner runs, the pause cannot last: the Menu toggle is undone in the same update, and
// a corner touch holds only until the next update.
TEST_F(InGameTest, AnEndingLiftsThePauseAtOnce) {
  QELO_EndofGame = 1;
  Begin(Menu());
  InGame();
  EXPECT_EQ(QELO_Paused, 0);
  EXPECT_EQ(kdis[0], 1);  // the toggle's key lock stays
  Begin(Nothing());
  InGame();
  Begin(Ptr(5, 5));
  InGame();
  EXPECT_EQ(QELO_Paused, 1);  // the corner still sets it; the next update lifts it
  Begin(Nothing());
  InGame();
  EXPECT_EQ(QELO_Paused, 0);
}

// Control methods 0 and 1 draw the button faintly at alpha 0.1 and method 2 draws it at 0.5.
// Screenshot mode draws nothing.
TEST_F(InGameTest, PauseButtonShowsByControlMethodAndHidesForScreenshots) {
  struct Case {
    int method, screenshot;
    int drawn;
    float alpha;
  } cases[] = {{0, 0, 1, 0.1f}, {1, 0, 1, 0.1f}, {2, 0, 1, 0.5f}, {2, 1, 0, 0.0f}};
  for (const Case& c : cases) {
    KeyPadMouse = c.method;
    QELO_ScreenshotMode = c.screenshot;
    Begin(Nothing());
    InGame();
    const auto button = Images(90);
    ASSERT_EQ(static_cast<int>(button.size()), c.drawn);
    if (c.drawn) {
      EXPECT_FLOAT_EQ(button[0].alpha, c.alpha);
      EXPECT_FLOAT_EQ(button[0].x, 24.0f);
      EXPECT_FLOAT_EQ(button[0].scaleX, 0.4f);
      EXPECT_EQ(button[0].frame, 0);
    }
  }
  // Hidden, the corner still pauses.
  Begin(Ptr(5, 5));
  InGame();
  EXPECT_EQ(QELO_Paused, 1);
}

// Every update without a pause clears the pause screen's toy fields except the spin, moves the
// pause slide back to -64 and zeroes its idle count.
TEST_F(InGameTest, EveryUnpausedUpdateResetsTheNextPause) {
  for (int e : {kToyPaddle, kToyBallX, kToyBallY, kToyRally, kToyBest, kToySpin}) paused[e] = 7;
  QELO_MenuPos[kMenuPauseX] = 64;
  QELO_MenuPos[kMenuPauseIdle] = 300;
  Begin(Nothing());
  InGame();
  for (int e : {kToyPaddle, kToyBallX, kToyBallY, kToyRally, kToyBest}) EXPECT_EQ(paused[e], 0);
  EXPECT_EQ(paused[kToySpin], 7);  // the spin carries over between pauses
  EXPECT_EQ(QELO_MenuPos[kMenuPauseX], -64);
  EXPECT_EQ(QELO_MenuPos[kMenuPauseIdle], 0);
}

// ---- The end banner ------------------------------------------------------------------------

TEST_F(InGameTest, BannerTimeline) {
  QELO_EndofGame = 1;
  QELO_EndReason = 2;
  QELO_MusicPlaying = 2;  // paused by the pause menu's quit
  // Each vector records the n of the updates on which that event happened.
  std::vector<int> stops, sounds, toMenu;
  int calls = 0;
  while (QELO_EndofGame != 0 && calls < 400) {
    Begin(Nothing());
    GameOver();
    ++calls;
    // A call made with QELO_EndofGame at k runs as n = k + 1. The first call starts from 1, so it
    // is n = 2.
    const int n = calls + 1;
    if (platform::headless::CountOps("StopMusic") > 0) stops.push_back(n);
    if (Sounds(96) > 0) sounds.push_back(n);
    if (QELO_GameMode == kModeToMenu) {
      toMenu.push_back(n);
      QELO_GameMode = kModeTitle;  // the menu's return takes it on from here
    }
    if (n == 60) {
      EXPECT_EQ(QELO_MusicPlaying, 0);
    }
  }
  // Each event happens exactly once: the music stops at n = 60, sound 96 plays at 70 and the
  // return to the menu comes at 90. The banner then ends after 160 calls.
  EXPECT_EQ(stops, std::vector<int>{60});
  EXPECT_EQ(sounds, std::vector<int>{70});
  EXPECT_EQ(toMenu, std::vector<int>{90});
  EXPECT_EQ(calls, 160);  // n = 2 .. 161
  EXPECT_EQ(QELO_EndReason, 0);
}

// A reason outside 0 to 5, such as 9, falls back to the words Game Over.
TEST_F(InGameTest, BannerWordsAndCurtains) {
  struct Case {
    int reason;
    const char* first;
    const char* second;
  } cases[] = {{0, "Game", "Over"},     {1, "Level", "Complete"}, {2, "Quit", "Game"},
               {3, "YouGot", "Cuddled"}, {4, "OutOf", "Time"},     {5, "!Well", "Done!"},
               {9, "Game", "Over"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    QELO_EndReason = c.reason;
    QELO_EndofGame = 40;  // this call is n = 41: everything at rest
    Begin(Nothing());
    GameOver();
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.first);
    EXPECT_EQ(texts[1].text, c.second);
    // The two words sit 36 units above and below y = 300.
    EXPECT_FLOAT_EQ(texts[0].y, 300.0f - 36.0f);
    EXPECT_FLOAT_EQ(texts[1].y, 300.0f + 36.0f);
    EXPECT_FLOAT_EQ(texts[0].scale, 2.0f);
  }
  // The curtains: far outside the screen at the start, closed from n = 36.
  const struct {
    int n;
    float lowerLeftX;
  } curtains[] = {{2, -2300.0f}, {35, -188.0f}, {36, -124.0f}, {120, -124.0f}, {126, -188.0f}};
  for (const auto& c : curtains) {
    QELO_EndofGame = c.n - 1;
    Begin(Nothing());
    GameOver();
    const auto tris = OfType(4);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_FLOAT_EQ(tris[0].x, c.lowerLeftX) << "n " << c.n;
  }
  // Portrait: smaller words nearer the middle.
  QELO_Orientation = 1;
  QELO_EndofGame = 40;
  Begin(Nothing());
  GameOver();
  EXPECT_FLOAT_EQ(Texts().at(0).scale, 1.5f);
}

}  // namespace
