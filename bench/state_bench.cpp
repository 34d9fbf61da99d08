// ============================================================================================
// state_bench.cpp — the saved state's costs: building and storing a full state (Save, with the
// store's fsync), reading one back (LoadFromText, no file), the file store's own load, and
// scrambling one score request's payload.
//
// USAGE
//   build/bench/state_bench [--benchmark_filter=...]
//
// The state folder is a fresh temporary one (XDG_DATA_HOME), so the figures of BM_Save depend
// on the file system under /tmp. Save runs at the end of a game and when an overlay closes,
// never per update; these numbers say how long that one update takes.
// ============================================================================================
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "core/qelo.h"

namespace {

void FilledGame() {
  static bool once = [] {
    static char dir[] = "/tmp/cg-bench-state-XXXXXX";
    if (mkdtemp(dir) != nullptr) setenv("XDG_DATA_HOME", dir, 1);
    return true;
  }();
  (void)once;
  bbInit();
  SetGameNumber(530);
  SetScrambleWord(u"Mhcdtr lirh Irvrw qyl vij XxxJ.  Usme dwu hXC lb HroXl icg.");
  for (int i = 0; i < kSavedSettings; ++i) QELO_Set[i] = i;
  for (int k = 0; k < kScoreLen; ++k) QELO_Score[k] = k * 37 % 100000;  // a long-played store
  for (int i = 0; i < 13; ++i) QELO_Username[i] = 33 + i;
  QELO_UserIDA = 20261212;
  QELO_UserIDB = 93015123;
}

// Save as the update that ends a game sees it: each call timed on its own, with the median, the
// 99th percentile and the largest in microseconds beside the mean.
void BM_Save(benchmark::State& state) {
  FilledGame();
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Save();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                           start).count());
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
  state.SetLabel(std::to_string(LoadState().size()) + " characters");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_LoadFromText(benchmark::State& state) {
  FilledGame();
  Save();
  const String text = LoadState();
  for (auto _ : state) LoadFromText(text);
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMicrosecond);

void BM_LoadStateFile(benchmark::State& state) {
  FilledGame();
  Save();
  for (auto _ : state) benchmark::DoNotOptimize(LoadState());
}
BENCHMARK(BM_LoadStateFile)->Unit(benchmark::kMicrosecond);

void BM_ScrambleAndEscapePayload(benchmark::State& state) {
  FilledGame();
  const String payload = MyUserID() + u"{" + MyName() + u"{0530{0001{0000{1{2{3{4{5{6{QELO{";
  for (auto _ : state) benchmark::DoNotOptimize(EscapeMarkers(Scramble(payload)));
}
BENCHMARK(BM_ScrambleAndEscapePayload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
