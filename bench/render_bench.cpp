// ============================================================================================
// render_bench.cpp — frame time of the game's renderer on a full committed draw list.
//
// A small harness, not a test: run it by hand under a display (Xvfb + Mesa llvmpipe):
//   Xvfb :9 -screen 0 1920x1080x24 &  DISPLAY=:9 LIBGL_ALWAYS_SOFTWARE=1 build/bench/render_bench
// (an optional argument sets the number of measured frames, 400 by default).
// In a 1280 x 720 window (virtual screen 800 x 450), RenderWorld replays 4999 committed records:
//   sprites   image records: sprites of 16 to 48 units cut from a 512 x 512 sheet of 32 x 32
//             frames, each with its own frame, rotation, colour and alpha 0.4..1
//   mixed     the same with a fifth of the records rectangles and a tenth lines
//   per-draw  the sprites list, but every other sprite from a second copy of the sheet: the
//             texture changes at every record, so each sprite costs a draw call of its own (the
//             renderer without batching, for comparison)
// The three lists take turns frame by frame, so a machine busy with other work slows them alike.
// It prints the median and 99th percentile time per frame (replay, GL drawing finished with
// glFinish, and the present), the processor time per frame of the whole process (every
// rasteriser thread), the draw calls per frame, and the heap allocations made during one frame
// (malloc, calloc and realloc of the whole process, counted by the hooks below).
// ============================================================================================
#include <GLFW/glfw3.h>
#include <stb_image_write.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/gl/renderer.h"
#include "platform/glfw/backend.h"
#include "platform/platform.h"

// ---- Allocation counting: every heap allocation of the process while `g_counting` is on ----
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace
extern "C" void* malloc(size_t n) {
  if (g_counting) ++g_allocations;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  if (g_counting) ++g_allocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  if (g_counting) ++g_allocations;
  return __libc_realloc(p, n);
}

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSheetSlot = 1;
constexpr int kCopySlot = 2;  // the same sheet again: a second texture
constexpr int kSheetSize = 512, kFrameSize = 32;
constexpr int kFrames = (kSheetSize / kFrameSize) * (kSheetSize / kFrameSize);
constexpr int kWarmUpFrames = 30;
int g_measuredFrames = 400;  // the first argument overrides it

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the whole process (every rasteriser thread) in milliseconds: unlike the
// wall-clock time it hardly changes when other programs load the machine.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

uint32_t g_seed = 12345;
float Random(float lo, float hi) {
  g_seed = g_seed * 1664525u + 1013904223u;
  return lo + (hi - lo) * static_cast<float>(g_seed >> 8) / 16777216.0f;
}

// A sheet of soft-edged blobs, one shade per frame, written as PNG and loaded as the game does.
void LoadSheet(const std::string& path) {
  std::vector<unsigned char> rgba(kSheetSize * kSheetSize * 4);
  for (int y = 0; y < kSheetSize; ++y) {
    for (int x = 0; x < kSheetSize; ++x) {
      const float fx = static_cast<float>(x % kFrameSize) - 15.5f;
      const float fy = static_cast<float>(y % kFrameSize) - 15.5f;
      const float d = std::sqrt(fx * fx + fy * fy);
      const int frame = (y / kFrameSize) * (kSheetSize / kFrameSize) + x / kFrameSize;
      unsigned char* p = &rgba[(y * kSheetSize + x) * 4];
      p[0] = static_cast<unsigned char>(128 + frame / 2);
      p[1] = static_cast<unsigned char>(255 - frame);
      p[2] = static_cast<unsigned char>(frame);
      p[3] = static_cast<unsigned char>(std::clamp((15.5f - d) * 64.0f, 0.0f, 255.0f));
    }
  }
  stbi_write_png(path.c_str(), kSheetSize, kSheetSize, 4, rgba.data(), kSheetSize * 4);
  for (int slot : {kSheetSlot, kCopySlot}) {
    QELO_Img[slot] = LoadImage(platform::FromUtf8(path), kFrameSize, kFrameSize, kFrames, 1);
    QELO_ImgD[slot] = kFrames;
    QELO_ImgW[slot] = QELO_ImgH[slot] = kFrameSize;
    if (QELO_Img[slot] == nullptr) {
      std::fprintf(stderr, "render_bench: cannot load %s\n", path.c_str());
      std::exit(1);
    }
  }
}

enum class ListKind { kSprites, kMixed, kPerDraw };

// A committed list of kReplayMax records (see the top of the file).
std::vector<float> MakeList(ListKind kind) {
  std::vector<float> list(static_cast<size_t>(kReplayMax) * kDrawStride);
  const bool mixed = kind == ListKind::kMixed;
  g_seed = 12345;
  for (int i = 0; i < kReplayMax; ++i) {
    float* r = &list[static_cast<size_t>(i) * kDrawStride];
    std::fill(r, r + kDrawStride, 0.0f);
    r[kDrawAlpha] = Random(0.4f, 1.0f);
    r[kDrawRed] = Random(0, 255);
    r[kDrawGreen] = Random(0, 255);
    r[kDrawBlue] = Random(0, 255);
    const float size = Random(16, 48);
    r[kDrawScaleX] = r[kDrawScaleY] = size / kFrameSize;
    r[kDrawRot] = Random(0, 360);
    const float x = Random(0, 800), y = Random(0, 450);
    if (mixed && i % 5 == 0) {
      r[kDrawType] = kRecRect;
      r[kDrawX] = x;
      r[kDrawY] = y;
      r[kDrawW] = size;
      r[kDrawH] = Random(8, 40);
    } else if (mixed && i % 10 == 3) {
      r[kDrawType] = kRecLine;
      r[kDrawX] = x;
      r[kDrawY] = y;
      r[kDrawX2] = x + Random(-100, 100);
      r[kDrawY2] = y + Random(-100, 100);
    } else {
      r[kDrawType] = kRecImage;
      r[kDrawSlot] = (kind == ListKind::kPerDraw && i % 2 == 1) ? kCopySlot : kSheetSlot;
      r[kDrawX] = x;
      r[kDrawY] = y;
      r[kDrawFrame] = static_cast<float>(static_cast<int>(Random(0, kFrames)) % kFrames);
    }
  }
  return list;
}

void Commit(const std::vector<float>& list) {
  std::copy(list.begin(), list.end(), QELO_Buffer);
  Bufferup = kReplayMax;
}

struct FrameTimes {
  double replay, draw, present;
  double Total() const { return replay + draw + present; }
};

// One frame as the main loop renders it, timed in three parts.
FrameTimes Frame() {
  const Clock::time_point t0 = Clock::now();
  platform::gl::RendererBegin(kWidth, kHeight);
  RenderWorld(0);
  const Clock::time_point t1 = Clock::now();
  platform::gl::RendererForgetShown();  // always drawn: the frame's cost is what is measured
  platform::gl::RendererEnd();
  glFinish();
  const Clock::time_point t2 = Clock::now();
  platform::glfw::Present();
  const Clock::time_point t3 = Clock::now();
  return FrameTimes{Ms(t1 - t0), Ms(t2 - t1), Ms(t3 - t2)};
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

struct Variant {
  const char* name;
  std::vector<float> list;
  std::vector<double> total, replay, draw, present;
  double cpu = 0;
  long frameAllocations = 0, replayAllocations = 0;
  int drawCalls = 0, quads = 0;
};

// Heap allocations of one whole frame and of the replay alone (the game's and the batch's part,
// which sends nothing to GL until the end of the frame), and the frame's draw calls.
void CountAllocations(Variant& v) {
  Commit(v.list);
  g_allocations = 0;
  g_counting = true;
  Frame();
  g_counting = false;
  v.frameAllocations = g_allocations;
  platform::gl::RendererBegin(kWidth, kHeight);
  g_allocations = 0;
  g_counting = true;
  RenderWorld(0);
  g_counting = false;
  v.replayAllocations = g_allocations;
  platform::gl::RendererForgetShown();
  platform::gl::RendererEnd();
  v.drawCalls = platform::gl::RenderBatch().DrawCalls();
  v.quads = platform::gl::RenderBatch().Quads();
  platform::glfw::Present();
}

void Report(const Variant& v) {
  std::printf("%s\n  per frame: median %.2f ms, p99 %.2f ms (median replay %.2f, GL draw %.2f, "
              "present %.2f); processor time %.2f ms\n"
              "  %d draw calls, %d quads; heap allocations in one frame: %ld (%ld in the replay)\n",
              v.name, Percentile(v.total, 0.5), Percentile(v.total, 0.99),
              Percentile(v.replay, 0.5), Percentile(v.draw, 0.5), Percentile(v.present, 0.5),
              v.cpu / g_measuredFrames, v.drawCalls, v.quads, v.frameAllocations,
              v.replayAllocations);
}

void MeasureAll() {
  Variant variants[] = {
      {"sprites", MakeList(ListKind::kSprites), {}, {}, {}, {}},
      {"mixed: sprites, a fifth rectangles, a tenth lines", MakeList(ListKind::kMixed), {}, {}, {}, {}},
      {"per-draw: sprites, one draw call each (no batching)", MakeList(ListKind::kPerDraw), {}, {}, {}, {}},
  };
  for (Variant& v : variants) {
    Commit(v.list);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    CountAllocations(v);
  }
  for (int i = 0; i < g_measuredFrames; ++i) {
    for (Variant& v : variants) {
      Commit(v.list);
      const double cpu = CpuMs();
      const FrameTimes t = Frame();
      v.cpu += CpuMs() - cpu;
      v.total.push_back(t.Total());
      v.replay.push_back(t.replay);
      v.draw.push_back(t.draw);
      v.present.push_back(t.present);
    }
  }
  for (const Variant& v : variants) Report(v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_measuredFrames = std::max(1, std::atoi(argv[1]));
  bbInit();
  // The clear colour as the game has it once started: opaque, a dark blue.
  QELO_DrawStyle[kStyleClearAlpha] = 1.0f;
  QELO_DrawStyle[kStyleClearRed + 2] = 40.0f;
  platform::glfw::OpenWindow(kWidth, kHeight);
  glfwSwapInterval(0);  // time the renderer, not the display's refresh
  char dir[] = "/tmp/cg-render-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string sheet = std::string(dir) + "/sheet.png";
  LoadSheet(sheet);
  std::remove(sheet.c_str());
  std::remove(dir);

  std::printf("render_bench: %d x %d window, %d records, GL renderer %s\n", kWidth, kHeight,
              kReplayMax, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  MeasureAll();
  return 0;
}
