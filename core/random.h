// The game's one random generator (state `Seed`, globals.h).
#pragma once
#include "core/globals.h"

double Rnd();
double Rnd(float range);
double Rnd(float lo, float hi);
int32_t Rand(float lo, float hi);
void SeedRnd(int32_t n);

// The seed that tells SeedRnd to seed from the clock instead: a new level's stars and a new
// identity's digits differ from run to run.
constexpr int32_t kSeedFromClock = -37171650;
