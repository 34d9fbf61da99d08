// ============================================================================================
// quit_signals.cpp — the quit signals' handler and the sleep it cuts short (see
// quit_signals.h). Owns the quit flag: the handler sets it, the game's thread reads it.
// ============================================================================================
#include "platform/glfw/quit_signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace platform::glfw {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Set by the handler on whichever thread the signal lands, read by the game's thread: an atomic
// for the two threads, lock-free so that a handler may write it.
static_assert(std::atomic<int>::is_always_lock_free, "the quit flag is written by a handler");
std::atomic<int> g_quitAsked{0};

// Notes the quit and gives each quit signal it catches back its default action, so that the
// next one ends the program even while the way out waits; those started ignored stay ignored.
// sigaction is safe to call here; errno is kept for the code the signal interrupted.
void OnQuitSignal(int /*signal*/) {
  const int savedErrno = errno;
  g_quitAsked.store(1, std::memory_order_relaxed);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (const int sig : kQuitSignals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == OnQuitSignal) {
      sigaction(sig, &fallback, nullptr);
    }
  }
  errno = savedErrno;
}

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  // The three wait while the handler runs: one that comes meanwhile takes its default action
  // once the handler has put it back.
  sigemptyset(&action.sa_mask);
  for (const int sig : kQuitSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;  // other threads' calls carry on
  for (const int sig : kQuitSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

bool QuitAsked() { return g_quitAsked.load(std::memory_order_relaxed) != 0; }

bool SleepUnlessQuit(timespec span) {
  for (;;) {
    if (QuitAsked()) return false;
    if (nanosleep(&span, &span) == 0) return true;  // `span` keeps what is left
    if (errno != EINTR) return false;                // a span nanosleep does not take
  }
}

}  // namespace platform::glfw
