// ============================================================================================
// mygame.cpp — the application object: start-up, the per-update dispatch over modes and
// overlays, and the render hook. The only code that calls into world, screens and online each
// update; the setters of flags and modes live in core/setters.cpp.
//
// [SECTION] Start-up        bbMain, MyGame::OnCreate
// [SECTION] Heart beat      MyGame::OnUpdate, MyGame::OnRender, MyGame::OnResume
//
// Mode and overlay numbers (QELO_GameMode, QELO_OptCred) are named in core/globals.h.
// ============================================================================================
#include "app/mygame.h"

#include "core/controls.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "core/state.h"
#include "online/online.h"
#include "platform/platform.h"
#include "screens/options.h"
#include "screens/screens.h"
#include "world/world.h"

namespace {
MyGame* g_game = nullptr;
}  // namespace

// ============================================================================================
// [SECTION] Start-up
// ============================================================================================

MyGame* TheGame() { return g_game; }

int bbMain() {
  // Created once and kept for the whole run; a test that calls bbMain again reuses it.
  if (g_game == nullptr) g_game = new MyGame();
  SetParticlePass(DoParticles);
  SetScorePanel(ShowScores);
  g_game->WebRequest = nullptr;
  g_game->New();
  return 0;
}

int MyGame::OnCreate() {
  SetGameNumber(kScoreGameNumber);  // 530: also the data folder's name
  SetScrambleWord(kScoreKeyword);    // the keyword the score server expects

  QELO_AllowName = 1;
  QELO_Levels = 3;
  isOuya = 0;
  QELO_AllowMouseControl = 1;
  QELO_MixControls = 1;
  HasQuit = 1;

  SetUpdateRate(60);

  QELO_DrawStyle[kStyleClearAlpha] = 1.0f;
  QELO_DrawStyle[kStyleTargetRed] = QELO_DrawStyle[kStyleTargetRed + 1] =
      QELO_DrawStyle[kStyleTargetRed + 2] = 0.0f;  // a black target clear colour
  ResetDraw();

  QELO_Loader = 1;
  QELO_GameMode = kModeTitle;

  Load();
  LockKeys();

  QELO_OptCred = kOverlayNone;
  QELO_MenuPos[kMenuPage] = kPageTitle;
  QELO_MenuPos[kMenuListSel] = 1;
  QELO_MenuPos[kMenuSlide] = jscrw - 32;  // the curtains close from nearly open

  ResetGrid();
  ResetPlrs();
  ResetObjs();
  ResetParticles();
  ResetStars();

  QELO_EndofGame = 0;
  QELO_EndReason = 0;

  DefaultCredits();
  AddCredit(u"", u"", u"", u"", u"");

  for (int j = 0; j < kJoyDisableLen; ++j) Joy_Disable[j] = 0;

  SendScores(0);
  QELO_ForceSend = 0;
  return 0;
}

// ============================================================================================
// [SECTION] Heart beat
// ============================================================================================

int MyGame::OnUpdate() {
  Sprtup = 0;
  ResetDraw();
  UpdateWorld();

  bool loading = false;
  if (QELO_Loader > 0) {
    LoadScreen();
    loading = QELO_Loader != 0;
  }

  if (!loading) {
    if (QELO_GameMode != kModeTitle) QELO_MenuPos[kMenuArtSlide] = -64;  // art slides in anew

    if (QELO_OptCred == kOverlayNone) {
      switch (QELO_GameMode) {
        case kModeTitle:
          MainMenu();
          break;
        case kModeToMenu:
          GotoMenu();
          break;
        case kModePlay:
          if (QELO_EndofGame >= 1) {
            QELO_Paused = 0;
            Game();
          } else if (QELO_Paused == 0) {
            Game();
          }
          InGame();
          break;
        case kModeNewGame:
          GotoGame();
          break;
        default:
          break;
      }
      if (QELO_EndofGame >= 1) GameOver();
    }

    // Each overlay test reads QELO_OptCred afresh: an overlay that opens a later one lets it
    // run in the same update.
    if (QELO_OptCred == kOverlayOptions) Options(0);
    if (QELO_OptCred == kOverlayCredits) Credits(0);
    if (QELO_OptCred == kOverlayName) EnterName(0);
  }

  Buffer();

  if (QELO_ForceSend == 1) {
    QELO_CanSend = 1;
    SendScores(0);
    QELO_ForceSend = 0;
  }

  UpdateAsyncEvents();
  return 0;
}

int MyGame::OnRender() {
  RenderWorld(0);
  return 0;
}

int MyGame::OnResume() {
  QELO_CanSend = 1;
  return 0;
}
