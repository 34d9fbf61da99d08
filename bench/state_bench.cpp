// ============================================================================================
// state_bench.cpp — the saved state's costs: Save as the update pays it (building a full state
// and handing it to the store), reading one back (LoadFromText, no file), the file store's own
// load, and scrambling one score request's payload.
//
// USAGE
//   build/bench/state_bench [--benchmark_filter=...]
//
// The state folder is a fresh temporary one (XDG_DATA_HOME). Save runs at the end of a game and
// when an overlay closes, never per update; BM_Save says what it adds to that one update. The
// file itself is written by the store's writer thread: each timed Save is followed, untimed, by
// waiting for that write, since a game's saves lie far apart.
// ============================================================================================
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <vector>

#include "core/globals.h"
#include "core/state.h"
#include "online/online.h"
#include "platform/platform.h"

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

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Save as the update that ends a game sees it: each call timed on its own, with the median, the
// 99th percentile and the largest in microseconds beside the mean, both on the clock and in the
// calling thread's processor time (which a machine busy with other work does not inflate).
void BM_Save(benchmark::State& state) {
  FilledGame();
  std::vector<double> us, cpuUs;
  us.reserve(1 << 16);
  cpuUs.reserve(1 << 16);
  for (auto _ : state) {
    const double cpuStart = ThreadCpuUs();
    const auto start = std::chrono::steady_clock::now();
    Save();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                           start).count());
    cpuUs.push_back(ThreadCpuUs() - cpuStart);
    state.PauseTiming();
    LoadState();  // the write finished before the next save, as between two games
    state.ResumeTiming();
  }
  for (auto* times : {&us, &cpuUs}) std::sort(times->begin(), times->end());
  auto at = [](const std::vector<double>& v, double q) {
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["p50_us"] = at(us, 0.5);
  state.counters["p99_us"] = at(us, 0.99);
  state.counters["max_us"] = us.back();
  state.counters["cpu_p50_us"] = at(cpuUs, 0.5);
  state.counters["cpu_p99_us"] = at(cpuUs, 0.99);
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
