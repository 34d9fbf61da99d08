// ============================================================================================
// rate_limit_test.cpp — the storing rate in a sliding minute per client address, on a clock
// the test sets, and the client address a request is counted under.
// ============================================================================================
#include <gtest/gtest.h>

#include <string>

#include "server/front.h"
#include "server/rate_limit.h"

namespace {

using scores::StoreRateLimit;
using std::chrono::milliseconds;
using std::chrono::seconds;

const StoreRateLimit::Clock::time_point kStart{seconds(1000)};

TEST(StoreRateLimitTest, AtMostTheRateInAnySlidingMinute) {
  StoreRateLimit limit(3, 16);
  // Requests at 0, 10 s and 20 s fill the minute; the next is allowed only when the oldest of
  // the three allowed is a minute old, and then only one.
  struct Step {
    milliseconds at;
    bool allowed;
  };
  const Step steps[] = {
      {seconds(0), true},     {seconds(10), true},      {seconds(20), true},
      {seconds(21), false},   {milliseconds(59999), false}, {seconds(60), true},
      {seconds(60), false},   {seconds(69), false},     {seconds(70), true},
      {seconds(80), true},    {seconds(80), false},     {seconds(200), true},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(limit.Allow("192.0.2.1", kStart + step.at), step.allowed)
        << "at " << step.at.count() << " ms";
  }
}

TEST(StoreRateLimitTest, AddressesAreCountedApartAndTheTableIsBounded) {
  StoreRateLimit limit(1, 2);
  EXPECT_TRUE(limit.Allow("192.0.2.1", kStart));
  EXPECT_FALSE(limit.Allow("192.0.2.1", kStart));
  EXPECT_TRUE(limit.Allow("192.0.2.2", kStart));
  // A refused request still counts as heard from: 192.0.2.2 is now the one heard from longest
  // ago, and a third address evicts it, not 192.0.2.1.
  EXPECT_FALSE(limit.Allow("192.0.2.1", kStart));
  EXPECT_TRUE(limit.Allow("192.0.2.3", kStart));
  EXPECT_EQ(limit.Addresses(), 2u);
  EXPECT_FALSE(limit.Allow("192.0.2.1", kStart));
  EXPECT_TRUE(limit.Allow("192.0.2.2", kStart));  // forgotten, so counted afresh
}

TEST(StoreRateLimitTest, AnIpv6ClientIsCountedByItsNetwork) {
  StoreRateLimit limit(1, 16);
  EXPECT_TRUE(limit.Allow("2001:db8:1:2::1", kStart));
  EXPECT_FALSE(limit.Allow("2001:db8:1:2:ffff::9", kStart));  // same /64
  EXPECT_TRUE(limit.Allow("2001:db8:1:3::1", kStart));       // the next /64
  EXPECT_EQ(scores::RateKey("2001:db8:1:2:aaaa:bbbb:cccc:dddd"), "2001:db8:1:2::/64");
  EXPECT_EQ(scores::RateKey("192.0.2.1"), "192.0.2.1");
}

TEST(StoreRateLimitTest, ZeroIsNoLimit) {
  StoreRateLimit limit(0, 1);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limit.Allow("192.0.2.1", kStart)) << i;
}

TEST(ClientAddressTest, PeerOrTheLastForwardedAddress) {
  struct Case {
    const char* forwarded;
    bool behind_proxy;
    const char* client;
  };
  const Case cases[] = {
      {"198.51.100.7", false, "127.0.0.1"},
      {"", true, "127.0.0.1"},
      {"198.51.100.7", true, "198.51.100.7"},
      {"203.0.113.1, 198.51.100.7", true, "198.51.100.7"},
      {"203.0.113.1,198.51.100.7 \t", true, "198.51.100.7"},
      {"198.51.100.7, ", true, "127.0.0.1"},  // an empty last entry is no address
      {"198.51.100.7, unknown", true, "127.0.0.1"},
      {"198.51.100.7:4711", true, "127.0.0.1"},
      {"2001:db8::7", true, "2001:db8::7"},
      {"::ffff:198.51.100.7", true, "198.51.100.7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scores::ClientAddress("127.0.0.1", c.forwarded, c.behind_proxy), c.client)
        << "\"" << c.forwarded << "\" behind a proxy: " << c.behind_proxy;
  }
}

}  // namespace
