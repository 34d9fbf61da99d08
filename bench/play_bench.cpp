// ============================================================================================
// play_bench.cpp — the cost of one update of play (MyGame::Game and the particle pass) on the
// hardest difficulty, in the worst case, against the 16.7 ms of one update.
//
// USAGE
//   build/bench/play_bench [--benchmark_filter=...]
//
// The level is built by the game start itself (800 x 600, difficulty 3: 17 enemies). Before
// every timed update all enemies are woken and their cells lit so each one steers, is drawn and
// would be hit, and the particle ring is refilled to 250 live records. The argument picks the
// distance field's phase that this update runs (1 to 4). The "Shot" variant fires in every
// update with every enemy on its last hit point, so each update also throws 16 particles per
// enemy and relocates all 17. The counter allocs/update counts heap allocations made inside the
// timed updates (global operator new), and must read 0.
// ============================================================================================
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "alloc_counter.h"
#include "app/mygame.h"
#include "core/controls_layout.h"
#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "world/layout.h"
#include "world/world.h"

using bench::g_allocs;

namespace {

void StartHardGame() {
  static bool enabled = false;
  if (!enabled) {
    setenv("CRUMBLEGUARD_DATA", CG_DATA_DIR, 0);
    platform::headless::Enable();
    enabled = true;
  }
  platform::headless::Reset();
  platform::headless::SetRecording(false);
  bbInit();
  bbMain();
  jscrw = 800;
  jscrh = 600;
  QELO_MixControls = 1;
  QELO_GameType = 3;
  TheGame()->GotoGame();
}

// Every enemy awake and on a fully lit cell; the particle ring full of long-lived sparks.
void WorstCase(bool lastHitPoint) {
  for (int k = 0; k < kObjSlots; ++k) {
    float* o = obj + kObjStride * k;
    if (o[kObjType] != kObjEnemy) continue;
    o[kObjAwake] = 1.0f;
    o[kObjSpeed] = 1.0f;  // kills add speed; keep every enemy's step inside the lit block
    if (lastHitPoint) o[kObjHits] = 1.0f;
    const int cx = static_cast<int>(o[kObjX] / 8), cy = static_cast<int>(o[kObjY] / 8);
    for (int y = cy - 1; y <= cy + 1; ++y)  // lit wherever this update's step takes it
      for (int x = cx - 1; x <= cx + 1; ++x)
        if (world::InCells(x, y)) grid[world::CellIndex(x, y) + kCellLight] = 1.0f;
  }
  for (int r = 0; r < kPartRing; ++r) {
    float* p = part + kPartStride * r;
    if (p[kPartKind] == 0.0f) ThrowParticle(400, 300, 1 + r % 5, 1 + r % 9, r * 1.44f, 0.1f);
  }
  Sprtup = 0;
}

void RunUpdates(benchmark::State& state, bool shot) {
  StartHardGame();
  const float phase = static_cast<float>(state.range(0));
  long allocs = 0, updates = 0;
  double tally = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WorstCase(shot);
    plr[kPlrSeekPhase] = phase - 1.0f;  // Seek runs this phase
    plr[kPlrX] = 400.0f;  // keep the player where the level was cleared for them
    plr[kPlrY] = 300.0f;
    QELO_EndofGame = 0;
    if (shot) {
      plr[kPlrAmmo] = 12.0f;
      kdis[kKdisFireCool] = 0;
      kdis[kKdisFire] = 0;
      QELO_Control[kCtlButton1] = 1.0f;
    }
    const long before = g_allocs.load(std::memory_order_relaxed);
    const float tallyBefore = plr[kPlrTally];
    state.ResumeTiming();

    TheGame()->Game();
    DoParticles();

    state.PauseTiming();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    tally += plr[kPlrTally] - tallyBefore;
    ++updates;
    state.ResumeTiming();
  }
  state.counters["allocs/update"] = static_cast<double>(allocs) / static_cast<double>(updates);
  state.counters["hits+kills/update"] = tally / static_cast<double>(updates);
}

void BM_PlayUpdate(benchmark::State& state) { RunUpdates(state, false); }
void BM_PlayUpdateShot(benchmark::State& state) { RunUpdates(state, true); }

}  // namespace

BENCHMARK(BM_PlayUpdate)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayUpdateShot)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
