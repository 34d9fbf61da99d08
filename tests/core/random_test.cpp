// The one random generator: exact sequences, seeding, and the bounds of Rnd and Rand.
#include <gtest/gtest.h>

#include <set>

#include "core/globals.h"
#include "core/random.h"
#include "platform/headless/headless.h"

namespace {
constexpr double kUnit = 1.0 / 16777216.0;
// States whose next step lands on 0 and on 0xFFFFFFxx: the smallest and largest u.
constexpr uint32_t kBeforeZero = 634785765u;
constexpr uint32_t kBeforeTop = 653637408u;
}  // namespace

TEST(Random, SequenceFromTheStartSeed) {
  bbInit();
  // Reference states of x * 1664525 + 1013904223 mod 2^32 from 1234.
  const uint32_t states[] = {3067928073u, 889114580u, 3219257635u};
  for (uint32_t expected : states) {
    const double u = Rnd();
    EXPECT_EQ(Seed, expected);
    EXPECT_EQ(u, (expected >> 8) * kUnit);
  }
}

TEST(Random, SeedRndRunsTwentyOneStepsFromTheGivenState) {
  bbInit();
  Rnd();  // whatever came before is discarded
  SeedRnd(0);
  EXPECT_EQ(Seed, 2254235155u);
  EXPECT_DOUBLE_EQ(Rnd(), 0.5417053699493408);
  EXPECT_DOUBLE_EQ(Rnd(), 0.4003123641014099);

  SeedRnd(77);
  const double a[] = {Rnd(), Rnd(100.0f), Rnd(-5.0f, 5.0f)};
  SeedRnd(77);
  const double b[] = {Rnd(), Rnd(100.0f), Rnd(-5.0f, 5.0f)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
}

TEST(Random, SeedFromTheClock) {
  bbInit();
  platform::headless::Reset();
  platform::headless::SetTime(5000);
  SeedRnd(-37171650);
  const uint32_t fromClock = Seed;
  SeedRnd(5000);
  EXPECT_EQ(fromClock, Seed);
}

TEST(Random, RandCoversBothBoundsWithFloor) {
  bbInit();
  SeedRnd(42);
  const int expected[] = {-2, 0, -1, 2, 2, -2, 2, 0, -2, -2};  // reference draws from seed 42
  for (int e : expected) EXPECT_EQ(Rand(-2, 2), e);

  struct Case {
    float lo, hi;
    std::set<int> allowed;
  };
  const Case cases[] = {
      {-2, 2, {-2, -1, 0, 1, 2}},
      {0.5f, 2, {0, 1, 2}},  // a fractional lower bound can give a result below it
      {7, 7, {7}},
      {0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Rand(c.lo, c.hi);
      ASSERT_TRUE(c.allowed.count(v)) << c.lo << ".." << c.hi << " gave " << v;
      seen.insert(v);
    }
    EXPECT_EQ(seen, c.allowed) << c.lo << ".." << c.hi;
  }
}

TEST(Random, ExtremesOfTheUnitValue) {
  bbInit();
  Seed = kBeforeZero;
  EXPECT_EQ(Rnd(3.0f, 5.0f), 3.0);  // upper bits all zero: exactly lo
  Seed = kBeforeZero;
  EXPECT_EQ(Rand(-2, 2), -2);

  Seed = kBeforeTop;
  const double top = Rnd(3.0f, 5.0f);
  EXPECT_LT(top, 5.0);
  EXPECT_EQ(top, 3.0 + (1.0 - kUnit) * 2.0);
  Seed = kBeforeTop;
  EXPECT_EQ(Rand(0, 9), 9);
  Seed = kBeforeTop;
  EXPECT_GT(Rnd(5.0f, 3.0f), 3.0);  // hi below lo runs downward from lo, never reaching hi
}

TEST(Random, StateWrapsModulo2To32) {
  bbInit();
  Seed = 0xFFFFFFFFu;
  Rnd();
  EXPECT_EQ(Seed, 1012239698u);
}
