// Placeholders until the menus, pause, overlay, banner and score displays land.
#include "core/qelo.h"
int Button(int, float, float, int) { return 0; }
int InGame() { return 0; }
int GameOver() { return 0; }
int Pause_Menu() { return 0; }
int Draw_Scoreboard(float, float, int, int) { return 0; }
int ShowScores(int, int, int, int, int, int) { return 0; }
int MyGame::TBut(float, float, const String&, int, int) { return 0; }
int MyGame::Menu_Basic(const std::vector<String>&) { return -1; }
int MyGame::MainMenu() { return 0; }
int MyGame::Menu_A() { return 0; }
int MyGame::Menu_A_Plus() { return 0; }
