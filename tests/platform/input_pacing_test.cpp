// The main loop's fixed updates: how many run in a turn, and what happens to a backlog.
#include <gtest/gtest.h>

#include "platform/glfw/pacing.h"

namespace {
using platform::glfw::UpdatePacer;

TEST(UpdatePacing, RunsWhatIsDueUpToFourAndDropsTheRest) {
  constexpr double kPeriod = 0.25;  // exact in binary, so the table's sums are exact
  struct Case {
    const char* what;
    double now;      // the clock at this turn (the pacer starts due at 0)
    int updates;     // updates run
    double next;     // when the next one is due afterwards
  };
  // One pacer through a sequence of turns.
  const Case turns[] = {
      {"due at once after the start", 0.0, 1, 0.25},
      {"a turn early: nothing", 0.1, 0, 0.25},
      {"exactly due", 0.25, 1, 0.5},
      {"two and a half periods late: three", 1.0, 3, 1.25},
      {"four periods behind: four, caught up", 2.0, 4, 2.25},
      {"a long stall: four, the rest dropped", 10.0, 4, 10.25},
      {"on time again", 10.25, 1, 10.5},
  };
  UpdatePacer pacer;
  pacer.Restart(0.0);
  for (const Case& t : turns) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(pacer.Due(t.now, kPeriod), t.updates);
    EXPECT_DOUBLE_EQ(pacer.next, t.next);
  }
}

TEST(UpdatePacing, RestartForgetsTheTimeSpentSuspended) {
  UpdatePacer pacer;
  pacer.Restart(0.0);
  pacer.Due(0.0, 0.5);
  pacer.Restart(30.0);  // the focus came back after half a minute
  EXPECT_EQ(pacer.Due(30.0, 0.5), 1);
  EXPECT_EQ(pacer.Due(30.2, 0.5), 0);
}

}  // namespace
