// ============================================================================================
// ingame.cpp — what sits on top of play: the in-game overlay, which owns the pause, and the
// end-of-game banner.
//
// [SECTION] In-game overlay   InGame
// [SECTION] End banner        GameOver
//
// InGame toggles QELO_Paused (menu control, latched by kdis[kKdisPauseKey]; a press near the
// top-left corner, latched by mdis[kMdisPointer]) and resets the pause menu's column
// (kMenuPauseX, kMenuPauseIdle) and the toy's rally (`paused` kToyPaddle, kToyBallX, kToyBallY,
// kToyRally, kToyBest) in every update that is not paused. GameOver counts
// QELO_EndofGame and clears it, with QELO_EndReason, when the banner is over.
// ============================================================================================
#include <algorithm>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/sound.h"
#include "screens/screens.h"
#include "screens/widgets.h"

using namespace screens;

// ============================================================================================
// [SECTION] In-game overlay
// ============================================================================================

namespace {
constexpr float kPauseCornerRadius = 48.0f;
constexpr float kPauseButtonXY = 24.0f;
constexpr float kPauseButtonScale = 0.4f;

// Opening the pause pauses music that plays; closing it by the menu control resumes music that
// the pause paused. Music that was stopped stays stopped.
void FollowPauseWithMusic() {
  if (QELO_Paused == 1 && QELO_MusicPlaying == 1) PauseTune();
  if (QELO_Paused == 0 && QELO_MusicPlaying == 2) ResumeTune();
}
}  // namespace

int InGame() {
  if (!Held(kCtlMenu)) {
    kdis[kKdisPauseKey] = 0;
  } else if (kdis[kKdisPauseKey] == 0) {
    QELO_Paused = 1 - QELO_Paused;
    kdis[kKdisPauseKey] = 1;
    FollowPauseWithMusic();
    LockKeys();
  }

  if (QELO_EndofGame > 0) {
    QELO_Paused = 0;  // no pause stays open during an ending
  } else if (QELO_Paused == 1) {
    Pause_Menu();
    if (QELO_Paused != 0) return 0;  // the pause menu is the whole picture
  }

  // Each pause opens with the column hidden, the paddle up and a fresh rally.
  QELO_MenuPos[kMenuPauseX] = -64;
  QELO_MenuPos[kMenuPauseIdle] = 0;
  for (int e : {kToyPaddle, kToyBallX, kToyBallY, kToyRally, kToyBest}) paused[e] = 0.0f;

  ResetDraw();
  SetSize(kPauseButtonScale);
  Alpha(KeyPadMouse == 2 ? 0.5f : 0.1f);
  if (QELO_ScreenshotMode == 0) DrawImg(kImgIcons, kPauseButtonXY, kPauseButtonXY, kIconPause);

  // The corner pauses even while its button is hidden, and even during an ending (where the
  // next update lifts the pause again).
  if (MouseIn_Radius(0.0f, 0.0f, kPauseCornerRadius) && mdis[kMdisPointer] == 0) {
    QELO_Paused = 1;
    mdis[kMdisPointer] = 1;
    LockKeys();
    if (QELO_MusicPlaying == 1) PauseTune();
  }
  return 0;
}

// ============================================================================================
// [SECTION] End banner
// ============================================================================================
//
// The banner's course, by the ending's update count n (the first call already sees 2):
//
//   n        curtains                  words                      event
//   2..35    closing, 64 per update    sliding in, 32 per update
//   36..40   closed                    sliding in
//   41..120  closed                    at rest                    60 music stop, 70 sound 96,
//                                                                 90 back to the menu
//   121..125 closed                    sliding out
//   126..161 opening                   sliding out                161 ending cleared

namespace {

constexpr int kBannerMusicStop = 60;
constexpr int kBannerSound = 70;
constexpr int kBannerToMenu = 90;
constexpr int kBannerEnd = 160;

struct BannerWords {
  const char16_t* first;
  const char16_t* second;
};

BannerWords WordsFor(int reason) {
  switch (reason) {
    case 1:
      return {u"Level", u"Complete"};
    case 2:
      return {u"Quit", u"Game"};
    case 3:
      return {u"You Got", u"Cuddled"};
    case 4:
      return {u"Out Of", u"Time"};
    case 5:
      return {u"!Well", u"Done!"};
    default:
      return {u"Game", u"Over"};
  }
}

}  // namespace

int GameOver() {
  ResetDraw();
  const int n = ++QELO_EndofGame;

  // The phase rises to 89 and then runs back down from 69; nothing moves at 40 and above.
  const int t = n <= kBannerToMenu ? n - 1 : kBannerEnd - n;
  const int s = t <= 40 ? 32 * (t - 40) : 0;
  const int o = t <= 40 ? std::min(0, 2 * s + 320) : 0;

  ResetDraw();
  Curtains(static_cast<float>(o), 50.0f);

  ResetDraw();
  SetCol(255, 255, 255, 1.0f);
  const bool portrait = QELO_Orientation == 1;
  SetSize(portrait ? 1.5f : 2.0f);
  const BannerWords words = WordsFor(QELO_EndReason);
  static String first, second;  // kept, so the banner allocates nothing per update
  first.assign(words.first);
  second.assign(words.second);
  const float w = static_cast<float>(jscrw);
  const int mid = jscrh / 2;
  Text((portrait ? 0.4f : 0.35f) * w, static_cast<float>(mid - s - 36), first, 1.0f, 1.0f);
  Text((portrait ? 0.6f : 0.65f) * w, static_cast<float>(mid + s + 36), second, 1.0f, 1.0f);

  if (n == kBannerMusicStop) StopTune();
  if (n == kBannerSound) PlaySFX(kSfxBanner, 1.0f);
  if (n == kBannerToMenu) QELO_GameMode = kModeToMenu;
  if (n > kBannerEnd) {
    QELO_EndofGame = 0;
    QELO_EndReason = 0;
  }
  return 0;
}
