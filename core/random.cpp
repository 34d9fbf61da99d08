// ============================================================================================
// random.cpp — the game's one random generator.
//
// Owns `Seed` (globals.h): a linear congruential generator, state x 1664525 + 1013904223 modulo
// 2^32, whose upper 24 bits give a value in [0, 1). Every draw is exactly one step, so a level,
// a star field or a particle burst is fixed by the state before it and the order of its draws.
// Tests and replays depend on these sequences bit for bit.
// ============================================================================================
#include "core/random.h"

#include <cmath>

#include "core/kit_numbers.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kRndMul = 1664525u;
constexpr uint32_t kRndAdd = 1013904223u;
constexpr int kSeedSteps = 21;                 // steps SeedRnd runs before the first draw
constexpr double kUnit = 1.0 / 16777216.0;     // 2^-24
constexpr float kRandTop = 0.99f;              // Rand's reach past hi, as the float constant

uint32_t Step(uint32_t state) { return state * kRndMul + kRndAdd; }

// One step of the generator and its value u in [0, 1): k / 2^24 from the state's upper bits.
double Draw() {
  Seed = Step(Seed);
  return static_cast<double>(Seed >> 8) * kUnit;
}

}  // namespace

double Rnd() { return Draw(); }

double Rnd(float range) { return Draw() * range; }

double Rnd(float lo, float hi) {
  const double u = Draw();
  return lo + u * (static_cast<double>(hi) - lo);
}

int32_t Rand(float lo, float hi) {
  const double u = Draw();
  const double x = lo + u * ((static_cast<double>(hi) + static_cast<double>(kRandTop)) - lo);
  return KitTrunc(static_cast<float>(std::floor(x)));
}

void SeedRnd(int32_t n) {
  if (n == kSeedFromClock) n = Millisecs();
  uint32_t state = static_cast<uint32_t>(n);
  for (int i = 0; i < kSeedSteps; ++i) state = Step(state);
  Seed = state;
}
