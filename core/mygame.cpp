// ============================================================================================
// mygame.cpp — the application object: start-up, the per-update dispatch over modes and
// overlays, the render hook, and the module's setters.
//
// [SECTION] Start-up        bbMain, MyGame::OnCreate
// [SECTION] Heart beat      MyGame::OnUpdate, MyGame::OnRender, MyGame::OnResume
// [SECTION] Setters         AllowName ... SetSet, FullscreenFlip
//
// Mode numbers (QELO_GameMode): 0 title menu, 1 back to the menu, 10 playing, 11 start a game.
// Overlay numbers (QELO_OptCred): 0 none, 1 options, 2 credits, 3 name entry.
// ============================================================================================
#include "core/mygame.h"

#include "core/qelo.h"

namespace {
MyGame* g_game = nullptr;

// The scrambling keyword the score server expects from this game.
const char16_t kScrambleKeyword[] = u"Mhcdtr lirh Irvrw qyl vij XxxJ.  Usme dwu hXC lb HroXl icg.";
}  // namespace

// ============================================================================================
// [SECTION] Start-up
// ============================================================================================

MyGame* TheGame() { return g_game; }

int bbMain() {
  // Created once and kept for the whole run; a test that calls bbMain again reuses it.
  if (g_game == nullptr) g_game = new MyGame();
  g_game->WebRequest = nullptr;
  g_game->New();
  return 0;
}

int MyGame::OnCreate() {
  SetGameNumber(530);
  SetScrambleWord(kScrambleKeyword);

  QELO_AllowName = 1;
  QELO_Levels = 3;
  isOuya = 0;
  QELO_AllowMouseControl = 1;
  QELO_MixControls = 1;
  HasQuit = 1;

  SetUpdateRate(60);

  QELO_DrawStyle[14] = 1.0f;  // clear alpha
  QELO_DrawStyle[15] = QELO_DrawStyle[16] = QELO_DrawStyle[17] = 0.0f;  // target clear colour
  ResetDraw();

  QELO_Loader = 1;
  QELO_GameMode = 0;

  Load();
  LockKeys();

  QELO_OptCred = 0;
  QELO_MenuPos[0] = 1;           // title page
  QELO_MenuPos[2] = 1;           // highlighted difficulty
  QELO_MenuPos[5] = jscrw - 32;  // menu slide start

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
    if (QELO_GameMode != 0) QELO_MenuPos[10] = -64;

    if (QELO_OptCred == 0) {
      switch (QELO_GameMode) {
        case 0:
          MainMenu();
          break;
        case 1:
          GotoMenu();
          break;
        case 10:
          if (QELO_EndofGame >= 1) {
            QELO_Paused = 0;
            Game();
          } else if (QELO_Paused == 0) {
            Game();
          }
          InGame();
          break;
        case 11:
          GotoGame();
          break;
        default:
          break;
      }
      if (QELO_EndofGame >= 1) GameOver();
    }

    // Each overlay test reads QELO_OptCred afresh: an overlay that opens a later one lets it
    // run in the same update.
    if (QELO_OptCred == 1) Options(0);
    if (QELO_OptCred == 2) Credits(0);
    if (QELO_OptCred == 3) EnterName(0);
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

// ============================================================================================
// [SECTION] Setters
// ============================================================================================

int AllowName(int v) {
  QELO_AllowName = v;
  return 0;
}

int ShowQuitButton(int v) {
  HasQuit = v;
  return 0;
}

int SetOUYA(int v) {
  isOuya = v;
  if (v == 1) {
    HasQuit = 1;
    QELO_AllowMouseControl = 0;
  }
  return 0;
}

int AllowMouseAnalogue(int v) {
  QELO_AllowMouseControl = v;
  return 0;
}

int MixControls(int v) {
  QELO_MixControls = v;
  return 0;
}

int Goto(int mode, int type) {
  QELO_GameMode = mode;
  if (type >= 0) QELO_GameType = type;
  return 0;
}

int SetSet(int i, int v) {
  if (i < 0 || i > 249) return 0;
  if (v == -3717) return QELO_Set[i];
  QELO_Set[i] = v;
  return v;
}

int FullscreenFlip() {
  QELO_Fullscreen = 1 - QELO_Fullscreen;
  if (QELO_Fullscreen == 1) {
    const DisplayMode desktop = DesktopMode();
    SetDeviceWindow(desktop.Width, desktop.Height, 1);
  } else {
    SetDeviceWindow(640, 480, 6);
  }
  ValidateDeviceWindow(false);
  return 0;
}
