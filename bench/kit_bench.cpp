// ============================================================================================
// kit_bench.cpp — the drawing kit's own costs: recording and committing a full draw list,
// laying out a line of text, filling the controls, and the renderer's replay loop.
//
// USAGE
//   ALSOFT_DRIVERS=null build/bench/kit_bench [--benchmark_filter=...]
//
// Runs without a window and without the headless backend, so the framework's drawing calls
// are no-ops outside a render: BM_ReplayFullList measures the replay loop itself (the field
// reads, the kind switch and the image checks) over 4999 records, not the GPU; no picture is
// loaded, so its image records stop at the empty-slot check. The GL cost of
// the same list in a real window is measured by the platform's render benchmark. The counter
// allocs/iter counts heap allocations inside the timed loop (global operator new), and must
// read 0 for the recording, the controls and the replay.
// ============================================================================================
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/controls.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/platform.h"

using bench::g_allocs;

namespace {

void Fresh() {
  bbInit();
  ResetDraw();
  QELO_Font = 99;
  for (int slot = 0; slot < kImageSlotsDrawn; ++slot) QELO_ImgD[slot] = 128;
}

// A busy update's worth of records: mostly images, with every other kind mixed in.
void RecordFullList() {
  Sprtup = 0;
  for (int i = 0; Sprtup <= kDrawAppendMax; ++i) {
    switch (i % 8) {
      case 0: Rect(i % 800, i % 600, 16, 16, 1, 1); break;
      case 1: Line(0, 0, i % 800, i % 600); break;
      case 2: Triangle(0, 0, 10, 0, 5, 8); break;
      default: DrawImg(1 + i % 98, i % 800, i % 600, i); break;
    }
  }
}

void Report(benchmark::State& state, long allocs) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_RecordAndCommitFullList(benchmark::State& state) {
  Fresh();
  const long before = g_allocs.load();
  for (auto _ : state) {
    RecordFullList();
    Buffer();
    benchmark::DoNotOptimize(Bufferup);
  }
  Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_RecordAndCommitFullList);

void BM_ReplayFullList(benchmark::State& state) {
  Fresh();
  RecordFullList();
  Buffer();
  const long before = g_allocs.load();
  for (auto _ : state) {
    Bufferup = kReplayMax;
    RenderWorld(0);
    benchmark::DoNotOptimize(QELO_Data[3]);
  }
  Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_ReplayFullList);

void BM_TextLine(benchmark::State& state) {
  Fresh();
  const String line = u"Update 60 - Render 59 (1234 sprites)";
  const long before = g_allocs.load();
  for (auto _ : state) {
    Sprtup = 0;
    benchmark::DoNotOptimize(Text(16, 400, line, 1, 1, 0, 0));
  }
  Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_TextLine);

void BM_UpdateWorld(benchmark::State& state) {
  Fresh();
  const long before = g_allocs.load();
  for (auto _ : state) {
    UpdateWorld();
    benchmark::DoNotOptimize(QELO_Control[21]);
  }
  Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_UpdateWorld);

}  // namespace

BENCHMARK_MAIN();
