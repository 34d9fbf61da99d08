// The game world: level and distance field, play routine, resets, particles.
// Record layouts of grid, plr, obj, part and astar: world/layout.h.
#pragma once
#include "core/globals.h"
#include "world/layout.h"

// The level and the play routine: the application object's part of the world (MyGame inherits
// it, app/mygame.h).
class GamePlay {
 public:
  int GetLev();               // a fresh level and its objects (world/level.cpp)
  int Seek();                 // the distance field's next phase
  int MoveMe(int a);          // moves object record a to a free cell
  // Cell helpers kept as part of the kit; the level and play routines test cells themselves.
  int isSolid(float v);       // 1 for a wall cell type
  int Put(int x, int y, float v);
  int Game();                 // one update of play (world/play.cpp)
};

// The score panel the play routine draws after the objects in every update. The screens own it;
// the application installs it at start (bbMain). Not installed, play draws no panel.
using ScorePanelCall = int (*)(int, int, int, int, int, int);
void SetScorePanel(ScorePanelCall panel);

int WhichWayDoIGo(float from, float to, int lo, int hi);
// Dist, EndGame, FreeObj and FlushGame are kept as part of the kit; nothing in this game calls
// them (game start, the level builder and play do the same work inline).
float Dist(float x1, float y1, float x2, float y2);
int EndGame(int reason);
int FreeObj(int count, int stride);
int ResetGrid();
int ResetPlrs();
int ResetObjs();
int ResetParticles();
int FlushGame(int grid, int plrs, int objs);
int ResetStars();

int ThrowParticle(float x, float y, int kind, int colour, float angle, float speed);
// Kept as part of the kit; nothing in this game calls it (play adds points without a pop-up).
int Gimme(int points, float x, float y, int player);
int DoParticles();

namespace world {

// ---- Cells ----------------------------------------------------------------------------------
// The laid-out cells run over x = 0..W and y = 0..H (W = plr[kPlrCellsW], H = plr[kPlrCellsH],
// possibly fractional). Anything beyond them counts as a wall and is never read or written.

inline float CellsW() { return plr[kPlrCellsW]; }
inline float CellsH() { return plr[kPlrCellsH]; }
inline float Tile() { return plr[kPlrTile]; }

inline bool InCells(int x, int y) {
  return x >= 0 && y >= 0 && x < kGridRowCells && static_cast<float>(x) <= CellsW() &&
         static_cast<float>(y) <= CellsH();
}
inline int CellIndex(int x, int y) { return (x + kGridRowCells * y) * kCellStride; }
// A cell type counts as a wall when its truncated value is 1.
inline bool IsWallType(float v) { return static_cast<int>(v) == 1; }
// Wall test that treats every cell beyond the laid-out ones as a wall.
inline bool IsWallCell(int x, int y) {
  return !InCells(x, y) || IsWallType(grid[CellIndex(x, y) + kCellType]);
}

// ---- Level statistics (read by the tests) ------------------------------------------------
struct LevelStats {
  int maxTries = 0;   // the most draws one placement of the last level needed
  int rebuilds = 0;   // levels thrown away because their objects could not be placed
  int unplaced = 0;   // objects left out after the last permitted rebuild (degenerate windows)
};
const LevelStats& LastLevelStats();

// Draw bound of one placement (enemy, pickup or relocation), and how many fresh levels a game
// start may build before it gives up placing what is left.
constexpr int kPlaceTries = 50000;
constexpr int kMaxRebuilds = 20;

}  // namespace world
