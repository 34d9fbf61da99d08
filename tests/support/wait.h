// Waiting in tests for something another thread or process brings about (an HTTP answer, a
// request in the score server's log). The limit only ends a test that is wrong: it is long
// enough that a machine busy with other builds never reaches it.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

constexpr std::chrono::seconds kPatience{60};

// Runs `step` (a pump of the game's events, an update, or nothing) every `poll` until `done()`
// holds or `limit` has passed; returns done().
template <class Done, class Step>
bool WaitUntil(Done&& done, Step&& step, std::chrono::milliseconds poll = std::chrono::milliseconds(2),
               std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    step();
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace testsupport
