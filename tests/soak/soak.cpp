// ============================================================================================
// soak.cpp — the headless game driven by random input for many updates across many games.
//
// USAGE
//   soak [updates] [seed]      (defaults: 1,000,000 updates, seed 1)
//
// Presses and releases the game's control keys, moves and clicks the pointer and pushes the
// joypad sticks at random, so the game wanders through menus, options, name entry, credits,
// play, pause and the end banner. A quit request (the title's Quit) starts a fresh program.
// Every 10% it prints the resident memory; it fails when memory keeps growing after warm-up.
// ============================================================================================
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/mygame.h"
#include "core/globals.h"
#include "platform/headless/headless.h"
#include "support/state_home.h"

namespace {

long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * 4;
}

// The keys a player uses: arrows, WASD, fire and menu buttons, Enter, Escape, letters.
const int kKeys[] = {37, 38, 39, 40, 87, 65, 83, 68, 90, 88, 67, 86, 66, 78, 32, 13, 27, 8, 46, 192};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

void StartProgram() {
  bbInit();
  bbMain();
  platform::headless::Create(TheGame());
}

}  // namespace

int main(int argc, char** argv) {
  const long updates = argc > 1 ? std::atol(argv[1]) : 1000000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1u;
  std::unique_ptr<testsupport::StateHome> home;  // removed when the run ends
  if (!std::getenv("XDG_DATA_HOME")) home = std::make_unique<testsupport::StateHome>("cg-soak");
  setenv("CRUMBLEGUARD_SCORE_HOST", "127.0.0.1:9", 0);  // the discard port: refused at once

  // Every restart decodes the pictures again. By default the allocator raises its threshold for
  // giving large blocks their own mapping each time such a block is freed, and later pictures
  // then land in the heap, whose freed room it keeps: the resident size after a few restarts
  // swung by up to 40 MB from run to run with no byte more in use. A fixed threshold returns a
  // freed picture to the system, so the resident size follows what the game holds.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  platform::headless::Enable();
  platform::headless::SetRecording(false);
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };

  bool held[kKeyCount] = {};
  StartProgram();
  long restarts = 0, games = 0, warmKiB = 0, peakAfterWarm = 0;
  int lastMode = 0;
  for (long u = 0; u < updates; ++u) {
    // Input for this update: a key goes down now and then and is let go again soon, so the
    // menus' press latches clear and the game moves on through its screens.
    for (size_t k = 0; k < kKeyCount; ++k) {
      if (held[k] ? chance(25) : chance(1)) {
        held[k] = !held[k];
        platform::headless::SetKey(kKeys[k], held[k]);
      }
    }
    if (chance(3)) platform::headless::SetMouse(static_cast<float>(rng() % 640), static_cast<float>(rng() % 480));
    if (chance(2)) platform::headless::SetMouseButton(chance(30));
    // A stick is pushed now and then and springs back to the centre soon after.
    for (int unit = 0; unit < 2; ++unit) {
      if (chance(1)) {
        platform::headless::SetJoyConnected(unit, true);
        platform::headless::SetJoyAxis(unit, 0, (rng() % 200) / 100.0f - 1.0f, (rng() % 200) / 100.0f - 1.0f);
      } else if (chance(8)) {
        platform::headless::SetJoyAxis(unit, 0, 0.0f, 0.0f);
      }
    }
    if (chance(1)) {
      const int button = static_cast<int>(rng() % 15);
      platform::headless::SetJoyButton(0, button, true);
      platform::headless::SetJoyButton(0, (button + 1 + static_cast<int>(rng() % 14)) % 15, false);
    }
    if (chance(5)) {
      for (int button = 0; button < 15; ++button) platform::headless::SetJoyButton(0, button, false);
    }
    if (chance(1) && chance(10)) platform::headless::SetDevice(chance(50) ? 1280 : 640, chance(50) ? 720 : 480);

    try {
      platform::headless::Turn(TheGame(), 1);
    } catch (const platform::headless::ExitRequest& exit) {
      if (exit.status != 0) {
        std::fprintf(stderr, "soak: the game stopped with \"%s\" at update %ld\n", exit.message.c_str(), u);
        return 1;
      }
      ++restarts;
      StartProgram();
    }
    if (QELO_GameMode == kModePlay && lastMode != kModePlay) ++games;
    lastMode = QELO_GameMode;

    if (updates >= 10 && u % (updates / 10) == 0) {
      const long kib = ResidentKiB();
      std::printf("soak: update %ld  games %ld  restarts %ld  mode %d  overlay %d  resident %ld KiB\n", u,
                  games, restarts, QELO_GameMode, QELO_OptCred, kib);
      std::fflush(stdout);
      if (u >= updates / 5 && warmKiB == 0) warmKiB = kib;
      if (warmKiB != 0 && kib > peakAfterWarm) peakAfterWarm = kib;
    }
  }
  const long finalKiB = ResidentKiB();
  std::printf("soak: done, %ld updates, %ld games, %ld restarts, resident %ld KiB (after warm-up %ld KiB)\n",
              updates, games, restarts, finalKiB, warmKiB);
  // Memory must not keep growing once the game has warmed up; allow 8 MiB of slack for caches.
  // (The address sanitizer keeps freed blocks in quarantine, so its resident size grows anyway.)
#if defined(__SANITIZE_ADDRESS__)
  const bool checkMemory = false;
#else
  const bool checkMemory = true;
#endif
  if (checkMemory && warmKiB != 0 && finalKiB > warmKiB + 8192) {
    std::fprintf(stderr, "soak: memory grew from %ld to %ld KiB\n", warmKiB, finalKiB);
    return 1;
  }
  return 0;
}
