// ============================================================================================
// rate_limit.cpp — storing requests per client address in a sliding minute (rate_limit.h).
// ============================================================================================
#include "server/rate_limit.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

namespace scores {

namespace {

// The first 8 bytes are kept; the last 8 are zeroed, so every host in one /64 shares a key.
constexpr std::size_t kNetworkBytes = 8;  // an IPv6 /64

}  // namespace

// Text that is not an IP address, and any IPv4 address, is returned unchanged; "2001:db8::1"
// becomes "2001:db8::/64".
std::string RateKey(const std::string& address) {
  boost::system::error_code ec;
  const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, ec);
  if (ec || !parsed.is_v6()) return address;
  boost::asio::ip::address_v6::bytes_type bytes = parsed.to_v6().to_bytes();
  std::fill(bytes.begin() + kNetworkBytes, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

// A rate of 0 or below becomes 0, which Allow reads as no limit; a bound of 0 addresses is raised
// to 1.
StoreRateLimit::StoreRateLimit(int per_minute, std::size_t max_addresses)
    : per_minute_(per_minute > 0 ? static_cast<std::size_t>(per_minute) : 0),
      max_addresses_(std::max<std::size_t>(max_addresses, 1)) {}

bool StoreRateLimit::Allow(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return true;
  const std::string key = RateKey(address);
  const std::lock_guard<std::mutex> lock(mutex_);
  auto found = recent_.find(key);
  if (found == recent_.end()) {
    // Past the bound, the key at the back of used_ is evicted: the one heard from longest ago.
    if (recent_.size() >= max_addresses_) {
      recent_.erase(used_.back());
      used_.pop_back();
    }
    used_.push_front(key);
    found = recent_.emplace(key, Recent{}).first;
    found->second.in_use = used_.begin();
  } else {
    // A known key moves to the front; splice keeps its stored iterator valid.
    used_.splice(used_.begin(), used_, found->second.in_use);
  }
  Recent& recent = found->second;
  if (recent.allowed.size() < per_minute_) {
    recent.allowed.push_back(now);
    return true;
  }
  // With 30 a minute and the slot at oldest holding t=0, a request at t=40 s is refused and not
  // recorded; one at t=61 s takes that slot and oldest moves on.
  if (now - recent.allowed[recent.oldest] < kWindow) return false;
  recent.allowed[recent.oldest] = now;
  recent.oldest = (recent.oldest + 1) % per_minute_;
  return true;
}

std::size_t StoreRateLimit::Addresses() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return recent_.size();
}

}  // namespace scores
