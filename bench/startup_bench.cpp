// ============================================================================================
// startup_bench.cpp — the real game in its real window, timed from outside the game's code:
// the frames of loading, the processor time of the title at rest, and the resident memory at the
// title and in play, beside a bare window with a GL context.
//
// USAGE (under a display, e.g. Xvfb + Mesa llvmpipe as the end-to-end tests run):
//   Xvfb :9 -screen 0 1280x1024x24 &  DISPLAY=:9 LIBGL_ALWAYS_SOFTWARE=1 build/bench/startup_bench
//   ... build/bench/startup_bench --bare     the bare window alone
//
// The game runs exactly as `crumbleguard` does (same loop, same window, a fresh saved state in a
// temporary folder); a probe called after every render records the times of the buffer swaps
// and, once the title is up, measures and then plays by tapping Space (Start Game, then the
// highlighted difficulty). It prints:
//   loading   the largest gap between two swaps from the first frame to the first title frame,
//             and when that title frame came, against 61 updates after the first frame
//   title     process processor time (every thread, the rasteriser's included) over 10 s at rest,
//             as a share of one core, and the resident memory there
//   play      the resident memory after 3 s of play
// It is a harness for reading figures, not a test: the machine's load moves every number.
// ============================================================================================
#include <GLFW/glfw3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/mygame.h"
#include "core/globals.h"
#include "platform/glfw/backend.h"
#include "platform/internal.h"
#include "real_game.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoadingUpdates = 61;
constexpr double kSettleSeconds = 2.0;   // the title's entries slide in first
constexpr double kTitleSeconds = 10.0;   // processor time is taken over this long at rest
constexpr double kTapEverySeconds = 1.5; // menus slide in before they take a key
constexpr double kPlaySeconds = 3.0;
constexpr int kSpace = 32;
constexpr int kModePlay = 10;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident memory of this process in MiB (VmRSS).
double ResidentMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return static_cast<double>(kib) / 1024.0;
}

enum class Phase { kLoading, kSettle, kTitle, kToPlay, kPlay };

struct Probe {
  Phase phase = Phase::kLoading;
  std::vector<double> swaps;  // loading: every swap time
  std::vector<int> steps;     // and the loading step the game was at
  double phaseStart = 0, cpuStart = 0, lastTap = 0;
  int taps = 0;
  bool spaceDown = false;
};
Probe P;

void Finish(int status) {
  std::fflush(stdout);
  _exit(status);
}

void OnRender(bool presented) {
  const double now = Now();
  switch (P.phase) {
    case Phase::kLoading: {
      if (!presented) return;  // the window kept the same picture
      P.swaps.push_back(now);
      P.steps.push_back(QELO_Loader);
      if (QELO_Loader != 0) return;  // the frame just shown still belongs to loading
      double gap = 0;
      int gapStep = 0;
      for (size_t i = 1; i < P.swaps.size(); ++i) {
        if (P.swaps[i] - P.swaps[i - 1] <= gap) continue;
        gap = P.swaps[i] - P.swaps[i - 1];
        gapStep = P.steps[i];
      }
      const double title = P.swaps.back() - P.swaps.front();
      const double budget = kLoadingUpdates / static_cast<double>(UpdateRate());
      std::printf("loading: %zu frames, largest gap %.1f ms (before the frame of counter %d), "
                  "first title frame after %.1f ms (61 updates = %.1f ms, so %+.1f ms beyond "
                  "them)\n",
                  P.swaps.size(), gap * 1e3, gapStep, title * 1e3, budget * 1e3,
                  (title - budget) * 1e3);
      P.phase = Phase::kSettle;
      P.phaseStart = now;
      return;
    }
    case Phase::kSettle:
      if (now - P.phaseStart < kSettleSeconds) return;
      P.phase = Phase::kTitle;
      P.phaseStart = now;
      P.cpuStart = CpuSeconds();
      return;
    case Phase::kTitle: {
      if (now - P.phaseStart < kTitleSeconds) return;
      const double cpu = CpuSeconds() - P.cpuStart;
      std::printf("title: %.1f %% of one core over %.1f s at rest, resident %.1f MiB\n",
                  100.0 * cpu / (now - P.phaseStart), now - P.phaseStart, ResidentMiB());
      P.phase = Phase::kToPlay;
      P.lastTap = now;
      return;
    }
    case Phase::kToPlay:
      if (QELO_GameMode == kModePlay) {
        P.phase = Phase::kPlay;
        P.phaseStart = now;
        return;
      }
      if (P.spaceDown) {  // held for one frame, so the next update sees the press
        platform::KeyEvent(kSpace, false);
        P.spaceDown = false;
      } else if (now - P.lastTap >= kTapEverySeconds) {
        if (++P.taps > 6) {
          std::printf("play: never reached\n");
          Finish(1);
        }
        platform::KeyEvent(kSpace, true);
        P.spaceDown = true;
        P.lastTap = now;
      }
      return;
    case Phase::kPlay:
      if (now - P.phaseStart < kPlaySeconds) return;
      std::printf("play: resident %.1f MiB after %.1f s\n", ResidentMiB(), now - P.phaseStart);
      Finish(0);
  }
}

// A window like the game's (same size and context hints), cleared and swapped for two seconds.
int BareWindow() {
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  GLFWwindow* window = glfwCreateWindow(640, 480, "bare", nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  const double start = Now();
  while (Now() - start < 2.0) {
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwPollEvents();
    usleep(16000);
  }
  std::printf("bare window: resident %.1f MiB\n", ResidentMiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return BareWindow();

  // A fresh start every run, and the user's own saved state untouched.
  if (!bench::PrepareRealGame("startup-bench", OnRender)) return 1;
  platform::Run();
}
