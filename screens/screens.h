// Screens: buttons, title and difficulty menus, pause menu, in-game overlay, end banner,
// score displays.
#pragma once
#include "core/globals.h"

// ---- QELO_MenuPos slots of these screens ---------------------------------------------------
constexpr int kMenuPage = 0;           // 1 title buttons, 2 difficulty list
constexpr int kMenuTitleSel = 1;       // highlighted title button, 0-based
constexpr int kMenuListSel = 2;        // highlighted difficulty, 0-based
constexpr int kMenuSlide = 5;          // curtains: 0 closed (title page) .. jscrw open (list)
constexpr int kMenuArtSlide = 10;      // title artwork slide, -64 .. 140
constexpr int kMenuListCount = 12;     // entries of the list shown last (the score board reads it)
constexpr int kMenuPauseSel = 40;      // pause option: 0 quit, 1 resume, 2 options
constexpr int kMenuPauseX = 41;        // x of the pause buttons' column, -64 .. 64
constexpr int kMenuPauseIdle = 42;     // updates since the last pause highlight move or pointer use
constexpr int kMenuPauseCog = 43;      // angle of the turning options icon
constexpr int kMenuOverlayStart = 47;  // set when the title opens options (128) or name entry (0)

constexpr int kPageTitle = 1;
constexpr int kPageList = 2;

// ---- The pause toy (float array `paused`) ----------------------------------------------------
constexpr int kToyPaddle = 0;      // paddle angle, degrees clockwise from straight up
constexpr int kToyBallX = 1;
constexpr int kToyBallY = 2;
constexpr int kToyVelX = 3;
constexpr int kToyVelY = 4;
constexpr int kToyServe = 5;       // serve speed: 3 at a serve, +0.1 per bounce
constexpr int kToyCooldown = 6;    // 20 at a contact, counts down; rests at -1
constexpr int kToySpin = 7;        // trail spin, -4 .. 4
constexpr int kToyRally = 8;       // bounces in this rally
constexpr int kToyBest = 9;        // best rally since the pause opened
constexpr int kToyTrail = 10;      // trail point i at kToyTrail + 5 i: bearing, spin factor, hue
constexpr int kToyTrailStride = 5;
constexpr int kToyTrailMax = 899;  // trail points 1 .. 899
constexpr float kToyRadius = 196.0f;

// Image button: draws frame `frame` of image slot img centred on (x, y) in the current style;
// returns 1 while a pointer is down on the square of the frame's width (times the style's scale).
int Button(int img, float x, float y, int frame);
// In-game overlay, every update of play: the pause key, the pause menu, the pause button.
int InGame();
// End-of-game banner, every update of an ending: curtains, words, music stop, back to the menu.
int GameOver();
// The pause menu: rings, "Paused", the paddle toy, quit / resume / options.
int Pause_Menu();
// The local score board centred at (x, y) and its online mirror; third non-zero leaves the online
// board out, fourth non-zero the local one.
int Draw_Scoreboard(float x, float y, int third, int fourth);
// The play panel: the eased score and the next online and local scores to beat.
int ShowScores(int a1, int a2, int a3, int a4, int a5, int a6);
