// Placeholders until the world lands.
#include "core/qelo.h"
// Each routine here ignores its arguments and returns a fixed value, so no call touches grid, plr,
// obj, part or the end-of-game flags.
int WhichWayDoIGo(float, float, int, int) { return 0; }
float Dist(float, float, float, float) { return 0; }
int EndGame(int) { return 0; }
// -1 is the result FreeObj gives when no record with a zero first field is found.
int FreeObj(int, int) { return -1; }
int ResetGrid() { return 0; }
int ResetPlrs() { return 0; }
int ResetObjs() { return 0; }
int ResetParticles() { return 0; }
int FlushGame(int, int, int) { return 0; }
int ResetStars() { return 0; }
int ThrowParticle(float, float, int, int, float, float) { return 0; }
int Gimme(int, float, float, int) { return 0; }
int DoParticles() { return 0; }
int MyGame::GotoGame() { return 0; }
int MyGame::GotoMenu() { return 0; }
int MyGame::GetLev() { return 0; }
int MyGame::Seek() { return 0; }
int MyGame::MoveMe(int) { return 0; }
int MyGame::isSolid(float) { return 0; }
int MyGame::Put(int, int, float) { return 0; }
// An update through this Game draws nothing and moves nothing.
int MyGame::Game() { return 0; }
