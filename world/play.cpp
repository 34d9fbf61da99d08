// ============================================================================================
// play.cpp — one update of play: the light fade and the tiles, the cone of light, turning and
// walking, firing, pickups and enemies, the distance field's next phase, the score panel and
// the ammunition count.
//
// [SECTION] Helpers       WhichWayDoIGo, Dist, EndGame
// [SECTION] Light         fade and tiles, the light cone
// [SECTION] Player        control direction, turning, walking, firing
// [SECTION] Objects       pickups, enemies (steering, wobble, waking, catching, hits)
// [SECTION] Update        GamePlay::Game
//
// Owns the light field of grid, the player's position, heading, score, tally and ammunition in
// plr, the enemies' heading, wobble and awake fields in obj, and kdis entries 10 (the fire
// cool-down) and 11 (the fire latch).
//
// Fire timing, by update (button 1 held from update N, ammunition left):
//   N       cool-down 0, latch 0 -> shot: cool-down 90, latch 1, sound 3, every enemy lit
//           brighter than 0.25 is hit in this same update
//   N+1..   cool-down 89, 88, ...; the latch holds until button 1 is seen released
//   N+89    cool-down reaches 1: sound 2 (ready again)
//   N+90    cool-down 0: the next press (latch 0) fires
// ============================================================================================
#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/random.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "world/layout.h"
#include "world/rules.h"
#include "world/world.h"

using world::CellIndex;
using world::InCells;
using world::IsWallCell;
using world::IsWallType;

namespace {

ScorePanelCall g_scorePanel = nullptr;  // installed by the application (ShowScores)

// Distance of a cell, 0 (unreached) beyond the laid-out cells.
float CellDist(int x, int y) { return InCells(x, y) ? grid[CellIndex(x, y) + kCellDist] : 0.0f; }

// The cell column or row of a position: trunc(trunc(v) / tile).
int ProbeCell(float v, float tile) {
  return static_cast<int>(static_cast<float>(static_cast<int>(v)) / tile);
}

// Whether a coordinate stays on the laid-out cells of an axis of `cells` cells. The border
// walls stop the player only where the probes look, so without this a player walking while
// still turning could leave the level.
bool OnCells(float v, float tile, float cells) {
  return v >= 0.0f && static_cast<float>(static_cast<int>(v / tile)) <= cells;
}

bool Ending() { return QELO_EndofGame != 0; }

// A wall among the laid-out cells; cells beyond them are left to OnCells.
bool WallAt(int x, int y) {
  return InCells(x, y) && IsWallType(grid[CellIndex(x, y) + kCellType]);
}

// Whether a step from cell (fromX, fromY) moves into another cell, (toX, toY), that is a wall.
// A step within the cell the player stands in is never stopped here.
bool EntersWall(int fromX, int fromY, int toX, int toY) {
  return (toX != fromX || toY != fromY) && WallAt(toX, toY);
}

}  // namespace

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

int WhichWayDoIGo(float from, float to, int lo, int hi) {
  const float n = static_cast<float>(hi - lo + 1);
  float a = std::fmod(from, n);
  if (a < 0.0f) a += n;
  float b = std::fmod(to, n);
  if (b < 0.0f) b += n;
  float d = std::fmod(b - a, n);
  if (d < 0.0f) d += n;
  d += static_cast<float>(lo);
  if (d > static_cast<float>(lo + (hi - lo) / 2)) d -= n;
  return static_cast<int>(d);
}

float Dist(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

int EndGame(int reason) {
  if (QELO_EndofGame == 0) {
    QELO_EndofGame = 1;
    QELO_EndReason = reason;
  }
  return 0;
}

namespace {

// ============================================================================================
// [SECTION] Light
// ============================================================================================

// Fades every cell's light (rules.h: kLightFade) and draws the cells that keep some.
// `frameOffset` picks the tile set of the update.
void FadeAndDrawTiles(int frameOffset) {
  const float W = world::CellsW(), H = world::CellsH(), tile = world::Tile();
  for (int x = 0; static_cast<float>(x) <= W && x < kGridRowCells; ++x) {
    for (int y = 0; static_cast<float>(y) <= H && y < kGridRowCells; ++y) {
      float* cell = grid + CellIndex(x, y);
      float& light = cell[kCellLight];
      bool draw;
      if (light > 1.0f) {
        light = kLightAfterGlare;
        draw = true;
      } else if (light >= 0.0f) {
        light -= kLightFade;
        draw = light > 0.0f;
      } else {
        light = kLightDark;
        draw = false;
      }
      if (draw) {
        Alpha(light);
        DrawImg(kImgTiles, static_cast<float>(x) * tile, static_cast<float>(y) * tile,
                static_cast<int>(static_cast<float>(frameOffset) + cell[kCellType]));
      }
    }
  }
}

// The cone of light (rules.h): rays fanned about the heading, each lighting the cells it crosses
// toward a target that falls with the step and the ray's angle, and stopping at the first wall
// (which it lights fully). Every step draws one random value, also at a point off the laid-out
// cells (the far edge of a level of fractional size): that point is skipped and the ray steps
// on, so only a wall ends a ray early.
void CastLight() {
  const float W = world::CellsW(), H = world::CellsH(), tile = world::Tile();
  const float px = plr[kPlrX] / tile, py = plr[kPlrY] / tile;
  for (int k = -kConeSideRays; k <= kConeSideRays; ++k) {
    const float angle = plr[kPlrHeading] + kConeRaySpacing * static_cast<float>(k);
    const float sn = static_cast<float>(KitSinDeg(angle));
    const float cs = static_cast<float>(KitCosDeg(angle));
    const float limit = kConeReach - std::fabs(kConeRayShortening * static_cast<float>(k));
    const int ak = std::abs(k);
    for (int s = 0; static_cast<float>(s) <= limit; ++s) {
      const float u = static_cast<float>(Rnd());
      const float x = px + kConeStep * static_cast<float>(s) * sn;
      const float y = py - kConeStep * static_cast<float>(s) * cs;
      if (x <= -1.0f || y <= -1.0f || x >= W + 1.0f || y >= H + 1.0f) continue;
      const int cx = static_cast<int>(x), cy = static_cast<int>(y);
      if (!InCells(cx, cy)) continue;
      float* cell = grid + CellIndex(cx, cy);
      const bool wall = IsWallType(cell[kCellType]);
      const float fallOff =
          static_cast<float>(kConeFalloff - s - ak) / static_cast<float>(kConeFalloff);
      const float target = wall ? 1.0f : fallOff + kConeShimmer * u;
      if (cell[kCellLight] < target) cell[kCellLight] += kConeGain;
      if (wall) break;
    }
  }
}

// ============================================================================================
// [SECTION] Player
// ============================================================================================

// Turns toward the control direction (4 degrees an update) and walks by it; during an ending
// the player spins in place and is drawn (the only time the player is drawn).
void TurnAndWalk() {
  const float tile = world::Tile();
  float sx, sy;
  if (mdAll >= 1) {
    sx = mPadx;
    sy = mPady;
  } else {
    const int bank = QELO_MixControls == 1 ? 1 : 0;
    sx = QELO_Control[kCtlBankLen * bank + kCtlStick0X];
    sy = QELO_Control[kCtlBankLen * bank + kCtlStick0Y];
  }
  plr[kPlrWanted] = static_cast<float>(std::atan2(sx, -sy) / kDegToRad);

  int turn = 0;
  if (!Ending()) {
    turn = std::clamp(WhichWayDoIGo(plr[kPlrHeading], plr[kPlrWanted], 0, 359), -kPlayerTurn,
                      kPlayerTurn);
  } else {
    plr[kPlrHeading] += kPlayerEndSpin;
    ResetDraw();
    DrawImg(kImgSprites, plr[kPlrX], plr[kPlrY], kFramePlayer);
  }

  if (!(std::fabs(sx) > kWalkDeadZone || std::fabs(sy) > kWalkDeadZone)) return;
  plr[kPlrHeading] += static_cast<float>(turn);
  float stepX = Ending() ? 0.0f : sx, stepY = Ending() ? 0.0f : sy;
  const float x = plr[kPlrX], y = plr[kPlrY];
  const float sn = static_cast<float>(KitSinDeg(plr[kPlrHeading]));
  const float cs = static_cast<float>(KitCosDeg(plr[kPlrHeading]));
  const int col = ProbeCell(x, tile), row = ProbeCell(y, tile);
  if (WallAt(ProbeCell(x + kWallProbe * sn, tile), row)) stepX = 0.0f;
  if (WallAt(col, ProbeCell(y - kWallProbe * cs, tile))) stepY = 0.0f;
  // The probes look along the heading, but the step follows the stick: while the player turns
  // round, the heading still looks away from the wall the step walks into. So a step into a
  // wall cell is cancelled as well. Where heading and stick agree, the probe (4 units ahead,
  // the step at most 1.5) meets that wall first, so this changes nothing there.
  if (EntersWall(col, row, ProbeCell(x + stepX, tile), row)) stepX = 0.0f;
  if (EntersWall(col, row, col, ProbeCell(y + stepY, tile))) stepY = 0.0f;
  if (!OnCells(x + stepX, tile, world::CellsW())) stepX = 0.0f;
  if (!OnCells(y + stepY, tile, world::CellsH())) stepY = 0.0f;
  plr[kPlrX] = x + stepX;
  plr[kPlrY] = y + stepY;
}

void Fire() {
  const bool held = PlayKey(kCtlButton1) != 0.0f;
  int32_t& coolDown = kdis[kKdisFireCool];
  int32_t& latch = kdis[kKdisFire];
  coolDown -= 1;
  if (coolDown == 1) PlaySFX(kSfxReloaded);
  if (coolDown <= 0) coolDown = 0;
  if (!held) latch = 0;
  if (held && plr[kPlrAmmo] < 1.0f && latch == 0 && !Ending()) {
    PlaySFX(kSfxEmpty);
    latch = 1;
  }
  if (held && plr[kPlrAmmo] > 0.0f && coolDown == 0 && latch == 0 && !Ending()) {
    coolDown = kFireCoolDown;
    PlaySFX(kSfxShot);
    latch = 1;
    plr[kPlrAmmo] -= 1.0f;
  }
}

// ============================================================================================
// [SECTION] Objects
// ============================================================================================

void Pickup(GamePlay* game, int k) {
  const int a = kObjStride * k;
  const float tile = world::Tile();
  const float x = obj[a + kObjX], y = obj[a + kObjY];
  const int cx = static_cast<int>(x / tile), cy = static_cast<int>(y / tile);
  if (InCells(cx, cy)) {
    const float b = std::min(kLightGain * grid[CellIndex(cx, cy) + kCellLight], 1.0f);
    const float phase = static_cast<float>(90 * k + Millisecs() / 4);
    const float pulse = 0.25f + 0.2f * static_cast<float>(KitSinDeg(phase));
    SetSize(1.0f, 1.0f);
    SetRot(0.0f);
    Alpha(std::max(pulse, b));
    DrawImg(kImgSprites, x, y, kFramePickup);
  }
  if (std::fabs(plr[kPlrX] - x) < kPickupReach && std::fabs(plr[kPlrY] - y) < kPickupReach) {
    game->MoveMe(a);
    plr[kPlrScore] += kPickupPoints;
    plr[kPlrTally] += 1.0f;
    plr[kPlrAmmo] = std::min(plr[kPlrAmmo] + kPickupAmmo, static_cast<float>(kAmmoCap));
    PlaySFX(kSfxPickup, 1.0f);
  }
}

// An awake enemy turns toward the neighbour nearest the player on the distance field (3
// degrees an update) and walks a quarter of its speed along its heading, stopped by walls and
// the level's edge.
void Steer(int a) {
  const float W = world::CellsW(), H = world::CellsH(), tile = world::Tile();
  float x = obj[a + kObjX], y = obj[a + kObjY];
  const int cx = static_cast<int>(x / tile), cy = static_cast<int>(y / tile);
  const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
  if (cx > 0 && fcx < W && cy > 0 && fcy < H) {
    const float d = static_cast<float>(static_cast<int>(CellDist(cx, cy)));
    auto nearer = [d](float v) { return v > 0.0f && v < d; };
    if (nearer(CellDist(cx, cy - 1))) obj[a + kObjWanted] = 0.0f;
    if (nearer(CellDist(cx + 1, cy))) obj[a + kObjWanted] = 90.0f;
    if (nearer(CellDist(cx, cy + 1))) obj[a + kObjWanted] = 180.0f;
    if (nearer(CellDist(cx - 1, cy))) obj[a + kObjWanted] = 270.0f;
  }
  obj[a + kObjHeading] += static_cast<float>(
      std::clamp(WhichWayDoIGo(obj[a + kObjHeading], obj[a + kObjWanted], 0, 359), -kEnemyTurn,
                 kEnemyTurn));

  const float length = obj[a + kObjSpeed] * kEnemyStride;
  const float sn = static_cast<float>(KitSinDeg(obj[a + kObjHeading]));
  const float cs = static_cast<float>(KitCosDeg(obj[a + kObjHeading]));
  float dx = length * sn, dy = -length * cs;
  const int probeX = ProbeCell(x + kWallProbe * sn, tile);
  if (IsWallCell(probeX, cy) || (dx < 0.0f && (probeX < 1 || cx < 1)) ||
      (dx > 0.0f && (static_cast<float>(probeX) > W - 1.0f || fcx > W - 1.0f)))
    dx = 0.0f;
  const int probeY = ProbeCell(y - kWallProbe * cs, tile);
  if (IsWallCell(cx, probeY) || (dy < 0.0f && (probeY < 1 || cy < 1)) ||
      (dy > 0.0f && (static_cast<float>(probeY) > H - 1.0f || fcy > H - 1.0f)))
    dy = 0.0f;
  x += dx;
  y += dy;
  obj[a + kObjX] = x;
  obj[a + kObjY] = y;
}

void Enemy(GamePlay* game, int a) {
  const float tile = world::Tile();
  if (obj[a + kObjAwake] == 1.0f) Steer(a);

  if (kWobbleDraw * Rnd() < kWobbleBelow) {
    obj[a + kObjWobble] = static_cast<float>(Rnd(-kEnemyWobble, kEnemyWobble));
  }

  const float x = obj[a + kObjX], y = obj[a + kObjY];
  const int cx = static_cast<int>(x / tile), cy = static_cast<int>(y / tile);
  const bool inside = InCells(cx, cy);
  float b = 0.0f;
  if (inside) {
    b = kLightGain * grid[CellIndex(cx, cy) + kCellLight];
    if (b > 1.0f) {
      b = 1.0f;
      obj[a + kObjAwake] = 1.0f;
    } else if (b >= 0.0f) {
      if (b > kWakeBrightness) obj[a + kObjAwake] = 1.0f;
    } else {
      b = 0.0f;
    }
    if (obj[a + kObjAwake] == 1.0f && b < kHitBrightness) b = kHitBrightness;
  }

  if (std::fabs(plr[kPlrX] - x) < kCatchReach && std::fabs(plr[kPlrY] - y) < kCatchReach &&
      !Ending()) {
    QELO_EndofGame = 1;
    QELO_EndReason = 0;
    PlaySFX(kSfxCaught, 1.0f);
    StopMusic();
    QELO_MusicPlaying = 0;
  }

  if (b > kHitBrightness && kdis[kKdisFireCool] == kFireCoolDown) {
    obj[a + kObjHits] -= 1.0f;
    for (int n = 0; n < kBurstSparks; ++n) {
      const float speed = static_cast<float>(Rnd(kBurstSpeedMin, kBurstSpeedMax));
      const float angle = static_cast<float>(plr[kPlrHeading] + Rnd(-kBurstSpread, kBurstSpread));
      ThrowParticle(x, y, kPartKindSpark, kBurstColour, angle, speed);
    }
    plr[kPlrScore] += kHitPoints;
    plr[kPlrTally] += 1.0f;
    PlaySFX(Rand(static_cast<float>(kSfxHitFirst), static_cast<float>(kSfxHitLast)));
    if (obj[a + kObjHits] < 1.0f) {
      game->MoveMe(a);
      plr[kPlrScore] += kKillPoints;
      plr[kPlrTally] += 1.0f;
      PlaySFX(kSfxKill);
    }
  }

  if (inside) {
    SetRot(obj[a + kObjWobble]);
    Alpha(b);
    DrawImg(kImgSprites, obj[a + kObjX], obj[a + kObjY], kFrameEnemy);
  }
}

// "Ammo 6" at the top right; smaller while the cool-down runs. The text buffer is kept so an
// update allocates nothing.
void DrawAmmo() {
  static String text;
  ResetDraw();
  const bool cooling = kdis[kKdisFireCool] > 1;
  SetSize(cooling ? 0.4f : 0.5f, cooling ? 0.4f : 0.5f);
  Alpha(0.7f);
  if (QELO_Font == 0) return;
  text.assign(u"Ammo ");
  AppendNumber(text, static_cast<int>(plr[kPlrAmmo]));
  Text(static_cast<float>(jscrw - 16), cooling ? 12.0f : 16.0f, text, 2.0f, 1.0f);
}

}  // namespace

// ============================================================================================
// [SECTION] Update
// ============================================================================================

void SetScorePanel(ScorePanelCall panel) { g_scorePanel = panel; }

int GamePlay::Game() {
  SetCLSCol(0, 0, 0, 1.0f);

  int frameOffset = 0;  // the tiles flicker through other frames in the updates after a shot
  switch (kdis[kKdisFireCool]) {
    case kFlickerSet1Cool: frameOffset = 1 * kTileSetFrames; break;
    case kFlickerSet2Cool: frameOffset = 2 * kTileSetFrames; break;
    case kFlickerSet3Cool: frameOffset = 3 * kTileSetFrames; break;
    case kFlickerSet4Cool: frameOffset = 4 * kTileSetFrames; break;
    default: break;
  }

  ResetDraw();
  FadeAndDrawTiles(frameOffset);
  CastLight();
  TurnAndWalk();
  Fire();

  for (int k = 0; k < kObjSlots; ++k) {
    const int a = kObjStride * k;
    if (obj[a + kObjType] == kObjPickup) Pickup(this, k);
    if (obj[a + kObjType] == kObjEnemy) Enemy(this, a);
  }

  Seek();
  if (g_scorePanel != nullptr) g_scorePanel(1, 1, 0, 0, 0, 0);
  if (QELO_ScreenshotMode != 1) DrawAmmo();
  return 0;
}
