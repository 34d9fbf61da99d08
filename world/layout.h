// ============================================================================================
// layout.h — the record layouts of the world's arrays (globals.h allocates them).
//
//   grid   level cells, 10 floats per cell at (x + 150 y) * 10       written by level.cpp, play.cpp
//   plr    player 1's record (elements 0..99) and the level's numbers  written by gamestart, play
//   obj    33 world objects of 10 floats                              written by level.cpp, play.cpp
//   part   the particle ring, 250 records of 10 floats                written by particles.cpp
//   astar  251 background star records of 10 floats                   written by resets.cpp
// ============================================================================================
#pragma once

// ---- grid: the level ----------------------------------------------------------------------
constexpr int kCellStride = 10;      // floats per cell
constexpr int kGridRowCells = 150;   // a row is 150 cells wide whatever the level's width
constexpr int kGridClearLen = 5000000;  // every clearing of the level zeroes this many floats
constexpr int kCellType = 0;         // 0 empty, 1 wall (the truncated value equal to 1)
constexpr int kCellLight = 7;        // light 0..~1.15; negative means dark
constexpr int kCellDist = 9;         // distance field: 0 unreached, 1 the player's cell, up to 64

constexpr float kCellEmpty = 0.0f;
constexpr float kCellWall = 1.0f;

// ---- plr: player 1 and the level's numbers -----------------------------------------------
// Slots not named here are not used: game start clears the whole array.
constexpr int kPlrStride = 100;
constexpr int kPlrX = 1;            // position in game units
constexpr int kPlrY = 2;
constexpr int kPlrHeading = 5;      // degrees, 0 up, 90 right, clockwise
constexpr int kPlrWanted = 6;       // wanted heading, from the control direction
constexpr int kPlrScore = 50;
constexpr int kPlrTally = 52;       // +1 per pickup taken, hit and kill
constexpr int kPlrShownScore = 53;  // eased toward the score by the score panel
constexpr int kPlrAmmo = 59;
constexpr int kPlrCellsW = 61;      // level width W in cells (may be fractional)
constexpr int kPlrCellsH = 62;      // level height H in cells (may be fractional)
constexpr int kPlrTile = 63;        // game units per cell (8)
constexpr int kPlrSeekPhase = 66;   // phase 1..4 of the distance field

constexpr float kTileSize = 8.0f;

// ---- obj: enemies and pickups ---------------------------------------------------------------
constexpr int kObjStride = 10;
constexpr int kObjSlots = 33;
constexpr int kObjClearLen = 5100;  // every clearing of the objects zeroes this many floats
constexpr int kObjType = 0;         // kObjFree, kObjEnemy or kObjPickup
constexpr int kObjX = 1;            // position in game units (the image's centre)
constexpr int kObjY = 2;
constexpr int kObjSpeed = 3;        // enemy speed, game units per update (x 0.25 per step)
constexpr int kObjHeading = 5;      // enemy heading, degrees
constexpr int kObjWanted = 6;       // enemy's wanted heading: 0, 90, 180 or 270
constexpr int kObjHits = 7;         // hit points
constexpr int kObjWobble = 8;       // enemy wobble angle, -12..12 degrees
constexpr int kObjAwake = 9;        // 1 once the enemy has been seen lit

constexpr float kObjFree = 0.0f;
constexpr float kObjEnemy = 1.0f;
constexpr float kObjPickup = 2.0f;

// ---- part: the particle ring ----------------------------------------------------------------
constexpr int kPartStride = 10;
constexpr int kPartRing = 250;
constexpr int kPartClearLen = 2501;  // the ring and one element more
constexpr int kPartKind = 0;         // 0 free
constexpr int kPartX = 1;
constexpr int kPartY = 2;
constexpr int kPartVX = 3;
constexpr int kPartVY = 4;
constexpr int kPartAngle = 5;
constexpr int kPartSpin = 6;
constexpr int kPartLife = 7;         // 1 at birth, down to 0
constexpr int kPartValue = 8;        // kind 3: floor line; kind 10: points shown; else 0..15
constexpr int kPartColour = 9;       // palette entry of Ink

// Kinds: how a particle moves, which image it shows and how fast it fades.
constexpr int kPartKindSmoke = 1;      // rises faster and faster, drifts sideways, grows
constexpr int kPartKindDrop = 2;       // falls
constexpr int kPartKindBounce = 3;     // falls and bounces up from its floor line
constexpr int kPartKindSpark = 4;      // flies straight on (a hit's burst)
constexpr int kPartKindSparkDrag = 5;  // a spark that slows down
constexpr int kPartKindScore = 10;     // the score pop-up
constexpr int kPartKindSmokeSlow = 11;  // smoke rising at half the pace and lasting twice as long

constexpr float kGimmeNoPopUp = -3717.0f;  // Gimme at this x adds the points without a pop-up

// ---- astar: background stars ------------------------------------------------------------------
constexpr int kStarStride = 10;
constexpr int kStars = 251;
constexpr int kStarFrame = 0;
constexpr int kStarX = 1;
constexpr int kStarY = 2;
constexpr int kStarSize = 3;
constexpr int kStarAngle = 5;
constexpr int kStarSpin = 6;

// ---- Image slots and sounds of play -------------------------------------------------------------
constexpr int kImgSprites = 1;  // frames 0 enemy, 1 pickup, 2 player
constexpr int kImgTiles = 2;    // frames 0 empty, 1 wall: tile set 0; sets 1..4 repeat the pair
constexpr int kTileSetFrames = 5;  // frames from one tile set to the next
constexpr int kFrameEnemy = 0;
constexpr int kFramePickup = 1;
constexpr int kFramePlayer = 2;

constexpr int kSfxPickup = 1;
constexpr int kSfxReloaded = 2;
constexpr int kSfxShot = 3;
constexpr int kSfxEmpty = 4;
constexpr int kSfxCaught = 5;
constexpr int kSfxHitFirst = 10;
constexpr int kSfxHitLast = 13;
constexpr int kSfxKill = 14;
