// ============================================================================================
// rate_limit.h — how many storing requests a client address may make: at most N in any
// sliding minute (FrontLimits::store_rate).
//
// Each address keeps the times of its last N storing requests it was allowed (a ring that
// grows as it is used); the next one is allowed once the oldest of them is a minute old. The
// table of addresses is bounded: a new address past the bound evicts the one heard from
// longest ago. An IPv6 client is counted by its /64 network, the block a single host is
// usually given, so it cannot step around the limit by changing its own address bits.
// ============================================================================================
#pragma once
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace scores {

class StoreRateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kWindow = std::chrono::minutes(1);

  // per_minute 0: no limit. max_addresses: addresses remembered, at least 1.
  StoreRateLimit(int per_minute, std::size_t max_addresses);

  // Whether address may store at now; an allowed request is counted. Any thread.
  bool Allow(const std::string& address, Clock::time_point now);

  // Addresses remembered now.
  std::size_t Addresses();

 private:
  struct Recent {
    std::vector<Clock::time_point> allowed;  // a ring once it holds per_minute_ times
    std::size_t oldest = 0;                  // the ring's oldest entry once full
    std::list<std::string>::iterator in_use;  // its place in used_
  };

  const std::size_t per_minute_;
  const std::size_t max_addresses_;
  std::mutex mutex_;
  std::unordered_map<std::string, Recent> recent_;
  std::list<std::string> used_;  // addresses, the one heard from last first
};

// The key an address is counted under: an IPv4 address as it is, an IPv6 address as its /64
// network ("2001:db8:1:2::/64"), anything else as it is.
std::string RateKey(const std::string& address);

}  // namespace scores
