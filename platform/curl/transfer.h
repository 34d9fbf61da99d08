// ============================================================================================
// transfer.h — one blocking HTTP transfer through libcurl, run on a background thread by the
// request queue (platform/http.cpp).
// ============================================================================================
#pragma once

#include <string>

namespace platform::curl {

struct Limits {
  long connectMs;     // time to get connected
  long totalMs;       // time for the whole transfer
  size_t maxBytes;    // a larger answer fails the request
  bool loopbackOnly;  // any other host fails at once, without touching the network
};

struct Result {
  int status = -1;   // the HTTP status, or -1 when no answer arrived
  std::string body;  // the answer's bytes; empty unless the status is 2xx
};

// libcurl's global set-up, once per process. It is not thread-safe, and when a transfer thread
// ran it while the process was ending, the TLS library beneath it had already been torn down:
// the request queue calls this on the game's thread before it starts a transfer thread.
void Init();

// Sends "GET <path> HTTP/1.0" with a Host header to an http:// URL (port 80 unless the URL names
// one) and waits for the answer within the limits. Redirects are not followed. Any failure, an
// HTTP error status included, gives an empty body. Safe to call from several threads at once.
Result Get(const std::string& url, const Limits& limits);

}  // namespace platform::curl
