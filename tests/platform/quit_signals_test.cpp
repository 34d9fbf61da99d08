// The quit signals (SIGTERM, SIGINT, SIGHUP) as the real window's loop takes them, without a
// window: which ones are caught, what a second one does, and the loop's sleep they cut short.
// Each case runs in a death test's child, whose signal handlers the test may change at will.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/glfw/quit_signals.h"

namespace {
using platform::glfw::CatchQuitSignals;
using platform::glfw::QuitAsked;
using platform::glfw::SleepUnlessQuit;

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::_Exit(1);
}

// The game started with `ignored` ignored and the other two at their defaults; `first` comes,
// then `ignored` again, then `second`, which must end the program by its default action.
[[noreturn]] void QuitTwice(int ignored, int first, int second) {
  for (const int sig : kQuitSignals) signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
  CatchQuitSignals();
  raise(ignored);
  if (QuitAsked()) Fail("a signal the game was started ignoring asked it to quit");
  raise(first);
  if (!QuitAsked()) Fail("the first quit signal was not taken as a quit");
  raise(ignored);  // still ignored after the first quit: it must not end the game
  raise(second);
  Fail("the second quit signal did not end the program");
}

TEST(QuitSignals, IgnoredStayIgnoredAndASecondQuitEndsTheGame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    int ignored, first, second;
  };
  const Case cases[] = {
      {"nohup: HUP ignored; TERM asks to quit, a second TERM ends it", SIGHUP, SIGTERM, SIGTERM},
      {"a background job: INT ignored; HUP asks, TERM ends it", SIGINT, SIGHUP, SIGTERM},
      {"TERM ignored; INT asks, HUP ends it", SIGTERM, SIGINT, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(QuitTwice(c.ignored, c.first, c.second), testing::KilledBySignal(c.second), "");
  }
}

void OnPing(int /*signal*/) {}

// Sleeps for `span` while another thread interrupts the sleep with SIGUSR1 every millisecond,
// after one SIGTERM when `quit`. Prints how the sleep ended: "slept the whole span" only when
// it said so and the monotonic clock saw at least `atLeastMs` go by meanwhile.
[[noreturn]] void SleepPinged(timespec span, bool quit, long atLeastMs) {
  alarm(120);  // a sleep that never ends ends the child, not the test
  for (const int sig : kQuitSignals) signal(sig, SIG_DFL);
  CatchQuitSignals();
  struct sigaction ping {};
  ping.sa_handler = OnPing;
  sigemptyset(&ping.sa_mask);
  sigaction(SIGUSR1, &ping, nullptr);  // no SA_RESTART: the sleep returns EINTR

  std::atomic<bool> done{false};
  const pthread_t sleeper = pthread_self();
  std::thread pinger([&] {
    if (quit) kill(getpid(), SIGTERM);
    const timespec pace = {0, 1000 * 1000};
    // Until the sleep ends: a ping that comes before it starts interrupts nothing.
    while (!done) {
      pthread_kill(sleeper, SIGUSR1);
      nanosleep(&pace, nullptr);
    }
  });
  timespec start {}, end {};
  if (clock_gettime(CLOCK_MONOTONIC, &start) != 0) Fail("no monotonic clock");
  const bool whole = SleepUnlessQuit(span);
  if (clock_gettime(CLOCK_MONOTONIC, &end) != 0) Fail("no monotonic clock");
  done = true;
  pinger.join();
  const double sleptMs =
      (end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
  if (!whole) {
    std::fprintf(stderr, "cut short\n");
  } else if (sleptMs < static_cast<double>(atLeastMs)) {
    std::fprintf(stderr, "said the span was whole after %.1f ms, wanted %ld\n", sleptMs, atLeastMs);
  } else {
    std::fprintf(stderr, "slept the whole span\n");
  }
  std::_Exit(0);
}

TEST(QuitSignals, TheLoopsSleepEndsEarlyOnlyOnAQuitOrARefusedSpan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    timespec span;
    bool quit;
    long atLeastMs;  // of the span, on the monotonic clock, for a sleep that says it was whole
    const char* ends;
  };
  // A sleep never ends before its span: the bound is half of it, which no load of the machine
  // can undercut, while a sleep that gave up at the first stray signal lasts a few milliseconds.
  const Case cases[] = {
      {"other signals interrupt it: it sleeps on", {0, 200 * 1000 * 1000}, false, 100,
       "slept the whole span"},
      {"a quit signal cuts a long sleep short", {600, 0}, true, 0, "cut short"},
      {"a span nanosleep refuses (EINVAL) is not retried", {0, 1000 * 1000 * 1000}, false, 0,
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(SleepPinged(c.span, c.quit, c.atLeastMs), testing::ExitedWithCode(0), c.ends);
  }
}

}  // namespace
