// Screens: buttons, title and difficulty menus, pause menu, in-game overlay, end banner,
// score displays.
#pragma once
#include "core/globals.h"

int Button(int img, float x, float y, int frame);
int InGame();
int GameOver();
int Pause_Menu();
int Draw_Scoreboard(float x, float y, int third, int fourth);
int ShowScores(int a1, int a2, int a3, int a4, int a5, int a6);
