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

// ---- Light and brightness -------------------------------------------------------------------
// An object shows 2.5 times its cell's light, at most 1. An enemy shown brighter than
// kWakeBrightness wakes; an awake one never shows dimmer than kHitBrightness, and a shot hits
// every enemy shown brighter than kHitBrightness.
constexpr float kLightGain = 2.5f;
constexpr float kWakeBrightness = 0.1f;
constexpr float kHitBrightness = 0.25f;

// ---- Difficulties 1 (Easy), 2 (Normal), 3 (Hard); any other plays as Easy --------------------
constexpr int kEnemiesEasy = 7, kEnemiesNormal = 11, kEnemiesHard = 17;
constexpr int kPickupsEasy = 4, kPickupsNormal = 3, kPickupsHard = 2;
