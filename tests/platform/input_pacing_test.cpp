// The main loop's fixed updates: how many run in a turn, what happens to a backlog, and what the
// loop does while the window has lost the focus (through the headless twin's loop).
#include <gtest/gtest.h>

#include <string>

#include "platform/glfw/pacing.h"
#include "platform/headless/headless.h"

namespace {
namespace hl = platform::headless;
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

// Notes what the loop calls, in order: R render, U update (with the key hits it saw), O resume.
struct LoopLog : App {
  std::string calls;
  int OnRender() override {
    calls += 'R';
    return 0;
  }
  int OnUpdate() override {
    calls += 'U';
    if (KeyHit(kSpace) > 0) calls += '*';
    return 0;
  }
  int OnResume() override {
    calls += 'O';
    return 0;
  }
  static constexpr int kSpace = 32;
};

TEST(MainLoopFocus, ALostFocusRendersWithoutUpdatesAndItsReturnResumesOnce) {
  enum Focus { kKeep, kLose, kRegain };
  struct Step {
    const char* what;
    Focus focus;        // what happens to the focus before the turn
    bool tap;           // a key tapped before the turn
    int updates;        // updates the turn is asked for
    const char* audio;  // what the focus change did to the audio
    const char* loop;   // what the turn called
  };
  const Step steps[] = {
      {"focused: a render, then the updates", kKeep, false, 2, "", "RUU"},
      {"lost: the audio pauses, the loop only renders", kLose, false, 3, "AudioSuspend ", "R"},
      {"lost again: nothing more", kLose, true, 1, "", "R"},
      {"back: the audio plays on, OnResume before the updates, the held-back tap counts",
       kRegain, false, 2, "AudioResume ", "ROU*U"},
      {"after the return: no second OnResume", kKeep, false, 1, "", "RU"},
      {"given while focused: nothing", kRegain, false, 1, "", "RU"},
  };
  hl::Reset();
  LoopLog app;
  int asked = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    hl::ClearCalls();
    if (s.focus != kKeep) hl::SetFocus(s.focus == kRegain);
    std::string audio;
    for (const hl::Call& call : hl::Calls()) audio += call.op + " ";
    EXPECT_EQ(audio, s.audio);
    if (s.tap) hl::TapKey(LoopLog::kSpace);
    app.calls.clear();
    hl::Turn(&app, s.updates);
    EXPECT_EQ(app.calls, s.loop);
    asked += s.updates;
  }
  // The clock runs on while the focus is away, as the real one does.
  EXPECT_EQ(Millisecs(), asked * 1000 / 60);
}

}  // namespace
