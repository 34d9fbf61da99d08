// ============================================================================================
// rules.h — the numbers of the play rules in one place: reaches, points, light and brightness
// thresholds, speeds and turns, ammunition, and what each difficulty puts in a level. Changing
// the game's balance means changing a number here. The arrays' record layouts: world/layout.h.
//
// Distances are game units (a cell is kTileSize units); angles degrees; times updates.
// ============================================================================================
#pragma once

// ---- Player ---------------------------------------------------------------------------------
constexpr int kPlayerTurn = 4;          // degrees an update toward the control direction
constexpr float kPlayerEndSpin = 6.0f;  // degrees an update while the game ends
constexpr float kWalkDeadZone = 0.3f;   // the stick must pass this on one axis to walk
constexpr float kWallProbe = 4.0f;      // how far ahead a walker (player or enemy) looks for walls

// ---- Ammunition and fire (the cool-down runs in kdis kKdisFireCool) ---------------------------
constexpr int kAmmoStart = 6;
constexpr int kAmmoCap = 12;
constexpr int kFireCoolDown = 90;  // updates after a shot before the next

// ---- The tiles' flicker after a shot ------------------------------------------------------------
// In four updates after a shot the tiles are drawn from another tile set (layout.h: kImgTiles),
// picked by the cool-down at the start of the update. A shot sets the cool-down and each update
// takes one off, so sets 4, 3, 1 and 2 show in the 4th, 7th, 9th and 10th update after the shot.
constexpr int kFlickerSet1Cool = 82;
constexpr int kFlickerSet2Cool = 81;
constexpr int kFlickerSet3Cool = 84;
constexpr int kFlickerSet4Cool = 87;

// ---- A hit's burst of sparks --------------------------------------------------------------------
// Every enemy a shot hits throws sparks from where it stands, fanned about the player's heading.
constexpr int kBurstSparks = 16;
constexpr float kBurstSpeedMin = 2.0f;  // units an update, drawn first for each spark
constexpr float kBurstSpeedMax = 5.0f;
constexpr float kBurstSpread = 12.0f;   // degrees either side of the heading
constexpr int kBurstColour = 4;         // Ink palette entry (green)

// ---- Pickups ----------------------------------------------------------------------------------
constexpr float kPickupReach = 24.0f;  // nearer than this on both axes: the player takes it
constexpr float kPickupPoints = 15.0f;
constexpr float kPickupAmmo = 3.0f;    // up to kAmmoCap

// ---- Enemies ----------------------------------------------------------------------------------
constexpr float kCatchReach = 12.0f;     // nearer than this on both axes: the player is caught
constexpr float kHitPoints = 15.0f;      // every hit of a shot
constexpr float kKillPoints = 50.0f;     // on top, for the hit that kills
constexpr float kEnemyLives = 3.0f;      // hits an enemy takes, at placement and relocation
constexpr float kEnemyStartSpeed = 1.0f;
constexpr float kEnemySpeedUpMin = 0.3f;  // each relocation adds a speed drawn from this range
constexpr float kEnemySpeedUpMax = 0.75f;
constexpr float kEnemyStride = 0.25f;    // an enemy walks this share of its speed an update
constexpr int kEnemyTurn = 3;            // degrees an update toward the wanted heading
constexpr float kEnemyWobble = 12.0f;    // the drawn wobble, -12 .. 12 degrees
// Every update each enemy takes one draw u and picks a new wobble when 20 u < 5: one update in
// four.
constexpr double kWobbleDraw = 20.0;
constexpr double kWobbleBelow = 5.0;

// ---- Light and brightness -------------------------------------------------------------------
// An object shows 2.5 times its cell's light, at most 1. An enemy shown brighter than
// kWakeBrightness wakes; an awake one never shows dimmer than kHitBrightness, and a shot hits
// every enemy shown brighter than kHitBrightness.
constexpr float kLightGain = 2.5f;
constexpr float kWakeBrightness = 0.1f;
constexpr float kHitBrightness = 0.25f;

// Every update a lit cell loses kLightFade, and is drawn while it keeps some. Light above 1
// (several rays in one update) drops to kLightAfterGlare; a dark cell is held at kLightDark.
constexpr float kLightFade = 0.05f;
constexpr float kLightAfterGlare = 0.95f;
constexpr float kLightDark = -0.05f;

// ---- The cone of light --------------------------------------------------------------------------
// Rays -kConeSideRays .. kConeSideRays, kConeRaySpacing degrees apart about the heading. A ray
// steps kConeStep cells at a time, up to step kConeReach for the middle ray and
// kConeRayShortening less for each ray further out. Each cell it crosses gains kConeGain while
// its light is below the target, (kConeFalloff - step - |ray|) / kConeFalloff plus up to
// kConeShimmer at random, so the light fades toward the cone's tip and edges and shimmers.
constexpr int kConeSideRays = 24;            // 49 rays in all
constexpr float kConeRaySpacing = 1.5f;      // degrees
constexpr float kConeStep = 0.5f;            // cells
constexpr float kConeReach = 32.0f;          // steps
constexpr float kConeRayShortening = 0.5f;   // steps per ray away from the middle
constexpr int kConeFalloff = 36;             // step + |ray| at which the target reaches 0
constexpr float kConeShimmer = 0.015f;
constexpr float kConeGain = 0.15f;

// ---- Difficulties 1 (Easy), 2 (Normal), 3 (Hard); any other plays as Easy --------------------
constexpr int kEnemiesEasy = 7, kEnemiesNormal = 11, kEnemiesHard = 17;
constexpr int kPickupsEasy = 4, kPickupsNormal = 3, kPickupsHard = 2;
