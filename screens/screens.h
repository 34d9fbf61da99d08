// Screens: buttons, title and difficulty menus, pause menu, in-game overlay, end banner,
// score displays.
#pragma once
#include <vector>

#include "core/globals.h"
#include "core/menu_slots.h"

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

// The menus: the application object's part of the screens (MyGame inherits it, app/mygame.h).
class GameMenus {
 public:
  // Text button: the label from x, its line centred on y; 1 while a pointer is down on it.
  int TBut(float x, float y, const String& label, int focus, int h);
  // The vertical list menu; the 1-based entry chosen in this update, or -1.
  int Menu_Basic(const std::vector<String>& items);
  int MainMenu();     // the screen of mode 0
  int Menu_A();       // the title buttons without the name entry
  int Menu_A_Plus();  // the title buttons with the name entry
};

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
