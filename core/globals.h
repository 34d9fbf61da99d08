// ============================================================================================
// globals.h — every global array and scalar of the game, allocated once at start-up.
//
// All game state is global and lives for the whole run. bbInit() (globals.cpp) zero-fills every
// array and sets every scalar to its start value; it may be called again to give a test a fresh
// game. Nothing is allocated for game state afterwards: arrays are reset in place.
//
// Record layouts and slots inside these arrays are named in the header of the code that owns
// them: core/drawlist.h (QELO_Draw, QELO_Buffer, QELO_DrawStyle), core/controls_layout.h
// (QELO_Control, kdis, mdis), core/state.h (QELO_Set), core/menu_slots.h (QELO_MenuPos),
// core/score_table.h (QELO_Score, QELO_OnScore, QELO_OnName), world/layout.h (grid, plr, obj,
// part, astar).
// ============================================================================================
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

using String = std::u16string;  // the game's text: 16-bit code units

// ---- Array lengths (element counts) --------------------------------------------------------
constexpr int kScrambleLen = 64;
constexpr int kDrawStyleLen = 50;
constexpr int kDrawLen = 150000;
constexpr int kSetLen = 256;
constexpr int kUsernameLen = 16;
constexpr int kScoreLen = 10000;
constexpr int kLatchLen = 50;
constexpr int kMenuPosLen = 50;
constexpr int kGridLen = 5500000;
constexpr int kPlrLen = 1024;
constexpr int kObjLen = 10240;
constexpr int kPartLen = 2600;
constexpr int kStarLen = 2600;
constexpr int kCredLen = 1024;
constexpr int kJoyDisableLen = 10;
constexpr int kImgSlots = 150;
constexpr int kDataLen = 50;
constexpr int kTouchLen = 128;
constexpr int kControlLen = 500;
constexpr int kSfxSlots = 100;
constexpr int kFontKernLen = 112;
constexpr int kOnlineLen = 10000;
constexpr int kPausedLen = 5200;

// ---- Arrays, in the order of allocation ----------------------------------------------------
extern int32_t QELO_Scramble[kScrambleLen];
extern float QELO_DrawStyle[kDrawStyleLen];
extern float QELO_Draw[kDrawLen];
extern int32_t QELO_Set[kSetLen];
extern int32_t QELO_Username[kUsernameLen];
extern int32_t QELO_Score[kScoreLen];
extern int32_t kdis[kLatchLen];
extern int32_t mdis[kLatchLen];
extern int32_t QELO_MenuPos[kMenuPosLen];
extern float grid[kGridLen];
extern float plr[kPlrLen];
extern float obj[kObjLen];
extern float part[kPartLen];
extern float astar[kStarLen];
extern String QELO_Cred[kCredLen];
extern int32_t Joy_Disable[kJoyDisableLen];
extern int32_t QELO_ImgD[kImgSlots];
extern float QELO_Data[kDataLen];
extern float QELO_Buffer[kDrawLen];
extern Image* QELO_Img[kImgSlots];
extern float QELO_Touch[kTouchLen];
extern float QELO_Control[kControlLen];
extern Sound* QELO_SFX[kSfxSlots];
extern float QELO_ImgW[kImgSlots];
extern float QELO_ImgH[kImgSlots];
extern int32_t QELO_FontKern[kFontKernLen];
extern int32_t QELO_OnScore[kOnlineLen];
extern String QELO_OnName[kOnlineLen];
extern float paused[kPausedLen];

// ---- Application, modes and flags ------------------------------------------------------------
extern int32_t QELO_GameMode, QELO_OptCred, QELO_Loader, QELO_GameType, QELO_EndofGame,
    QELO_EndReason, QELO_Paused, QELO_AllowName, QELO_Levels, HasQuit, isOuya,
    QELO_AllowMouseControl, QELO_MixControls, QELO_Fullscreen, QELO_DebugMode,
    QELO_ScreenshotMode;

// QELO_GameMode: the screen the dispatch runs while no overlay is open.
constexpr int kModeTitle = 0;     // the title menu
constexpr int kModeToMenu = 1;    // a finished game goes back to the menu: tables, send, save
constexpr int kModePlay = 10;     // playing
constexpr int kModeNewGame = 11;  // a new game is set up, then play
// QELO_OptCred: the overlay open over the mode's screen.
constexpr int kOverlayNone = 0;
constexpr int kOverlayOptions = 1;
constexpr int kOverlayCredits = 2;
constexpr int kOverlayName = 3;

// ---- Drawing, screen and render -------------------------------------------------------------
extern int32_t Sprtup, Bufferup, jscrw, jscrh, QELO_TargetSize;
extern float QELO_Scale;
extern int32_t QELO_Orientation, RealW, RealH, WRealW, WRealH;
extern float scrx, scry, aimx, aimy, QELO_ScrollX, QELO_ScrollY, QELO_ScrollSpeedX,
    QELO_ScrollSpeedY;
extern int32_t QELO_Font, overscan;

// ---- Pointer and controls ---------------------------------------------------------------------
extern int32_t mdAll, mx, my, mwx, mwy, msx, msy, mPadcx, mPadcy;
extern float mPadx, mPady;
extern int32_t KeyPadMouse;

// ---- Sound ---------------------------------------------------------------------------------
extern int32_t QELO_LChan, QELO_MusicPlaying;
extern String QELO_LastTune;

// ---- World ---------------------------------------------------------------------------------
extern uint32_t Seed;  // the random generator's state; unsigned arithmetic modulo 2^32
extern int32_t QELO_Seed, QELO_Partto;

// ---- Scores, identity and online ----------------------------------------------------------
extern int32_t QELO_LastRank, QELO_LastPlay, QELO_UserIDA, QELO_UserIDB, QELO_GameNum;
extern String QELO_ScrambleWord;
extern int32_t QELO_GameVersion, QELO_CanSend, QELO_ForceSend, QELO_WebQueue;
extern String QELO_WebReceived;
extern int32_t QELO_OnlineBoard;

// ---- Credits ---------------------------------------------------------------------------------
extern int32_t QELO_Creds, QELO_CredTickA, QELO_CredTickB;

// Allocates (zero-fills) every array and sets every scalar to its start value. Returns 0.
int bbInit();
