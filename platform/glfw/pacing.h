// ============================================================================================
// pacing.h — when the main loop runs fixed updates.
//
// Updates are due every `period` seconds of the clock. A loop turn runs the updates that are due,
// at most kMaxUpdatesPerTurn; a longer backlog (a stall, a slow machine) is dropped rather than
// caught up, so the game slows down instead of freezing in a spiral of catch-up updates.
// ============================================================================================
#pragma once

namespace platform::glfw {

constexpr int kMaxUpdatesPerTurn = 4;

struct UpdatePacer {
  double next = 0.0;  // when the next update is due

  // Nothing is due before now + 0: the next update is due at once.
  void Restart(double now) { next = now; }

  // How many updates to run at `now` (0..kMaxUpdatesPerTurn); moves `next` past them.
  int Due(double now, double period) {
    int updates = 0;
    while (now >= next && updates < kMaxUpdatesPerTurn) {
      next += period;
      ++updates;
    }
    if (now >= next) next = now + period;  // too far behind: drop the backlog
    return updates;
  }
};

}  // namespace platform::glfw
