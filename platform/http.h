// ============================================================================================
// http.h — the HTTP request queue's knobs, for the platform's own code and the tests.
// The game itself uses only HttpRequest and UpdateAsyncEvents (platform.h).
// ============================================================================================
#pragma once

#include <cstddef>

namespace platform {

// Time and size limits of every request sent from now on.
struct HttpLimits {
  long connectMs = 5000;
  long totalMs = 15000;
  size_t maxBytes = 64 * 1024;
};
void SetHttpLimits(const HttpLimits& limits);

// Forgets every request in flight or waiting for delivery: none of them will complete. The
// headless backend calls it on Reset so that one test's requests never reach the next test.
void DropAsyncEvents();

// Requests sent and not yet delivered (in flight or queued).
int PendingHttpRequests();

}  // namespace platform
