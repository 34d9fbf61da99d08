// ============================================================================================
// lantern_bench.cpp — how bright the lantern shows the floor in play: the grey levels of lit
// floor, of walls and of the dark, over many frames of real play in the real window.
//
// USAGE (under a display, e.g. Xvfb + Mesa llvmpipe as the end-to-end tests run):
//   Xvfb :9 -screen 0 1920x1080x24 &
//   DISPLAY=:9 LIBGL_ALWAYS_SOFTWARE=1 build/bench/lantern_bench [WIDTH HEIGHT [FRAMES
//       [TILE.png ...]]]
// (640 x 480 and 400 measured frames by default). Each TILE.png (another version of
// 530/tile.png) is measured on the very same frames as the game's own tiles, so versions of the
// art compare without the luck of the play. Run one at a time: a second window on the display
// takes the focus, and the game stops updating while it has lost it.
//
// The game runs as `crumbleguard` does (same loop, same window, a fresh saved state). A probe
// after every render starts a game on the highlighted difficulty (Space, as a player does),
// walks the player toward one random point of the level after another, and starts another
// game after each ending. Every 5th render of play, once the clear colour has eased to black,
// is drawn again from the committed list for each version of the tiles: as it is, with the
// floor tiles alone and with the wall tiles alone. A pixel counts as lit floor where the floor
// tiles drew something, no wall tile reaches it and nothing else lies over it (the frame
// equals the floor pass there); walls likewise; the dark is every pixel no tile reaches. Grey
// is the Rec. 601 luma of the window's pixel, 0..255. It prints the median, 90th and 99th
// percentile of each, and the share of the window each covers.
// With LANTERN_BENCH_SHOTS=folder it also writes every 50th measured frame as each version of
// the tiles shows it (WIDTHxHEIGHT_frame_version.png, version 0 the game's own), for a look
// side by side. It is a harness for reading figures, not a test.
// ============================================================================================
#include <GLFW/glfw3.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/mygame.h"
#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/gl/renderer.h"
#include "platform/glfw/backend.h"
#include "platform/internal.h"
#include "real_game.h"
#include "world/layout.h"

namespace {

constexpr int kSpace = 32;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kTileSlot = 2;
constexpr int kFirstComparedSlot = 3;  // slots the game leaves empty
constexpr int kMaxCompared = 8;
constexpr int kTileKinds = 5;  // floor, wall, then the flash's copies at 5, 10, 15, 20
constexpr int kFloor = 0, kWall = 1;
constexpr int kLongestLeg = 300;  // renders
constexpr float kReached = 12;     // units from a leg's end
constexpr double kPi = 3.14159265358979;
constexpr int kMeasureEvery = 5;
constexpr int kShotEvery = 50;
constexpr int kTapEvery = 90;  // renders between taps of Space outside play

// Key sets of the eight directions.
const std::array<std::array<int, 2>, 8> kDirections = {{{kUp, 0},
                                                        {kUp, kRight},
                                                        {kRight, 0},
                                                        {kRight, kDown},
                                                        {kDown, 0},
                                                        {kDown, kLeft},
                                                        {kLeft, 0},
                                                        {kLeft, kUp}}};

using Histogram = std::array<long, 256>;

// Grey levels seen in play with one version of the tiles.
struct Figures {
  const char* name;
  Histogram floor{}, wall{}, dark{};
  long pixels = 0;
};

struct Probe {
  int width = 640, height = 480, wanted = 400;
  bool sized = false;
  long renders = 0, playRenders = 0, lastTap = 0, legEnd = 0;
  float targetX = 0, targetY = 0;
  bool spaceDown = false;
  int direction = -1, games = 0, measured = 0;
  uint32_t seed = 2026;
  Figures figures{"the game's tiles"};
  std::vector<Figures> compared;  // one per compared tile sheet, in slots from kFirstComparedSlot
  std::vector<unsigned char> full, floorPass, wallPass;
  std::vector<float> list;
};
Probe P;

int Random(int n) {
  P.seed = P.seed * 1664525u + 1013904223u;
  return static_cast<int>((P.seed >> 8) % static_cast<uint32_t>(n));
}

void Hold(int direction) {
  if (P.direction >= 0)
    for (int key : kDirections[P.direction])
      if (key != 0) platform::KeyEvent(key, false);
  P.direction = direction;
  if (direction >= 0)
    for (int key : kDirections[direction])
      if (key != 0) platform::KeyEvent(key, true);
}

// Replays the committed list into the back buffer, with only the tiles of one kind when `kind`
// is 0 or more, and reads the window's pixels.
void Pass(int kind, int tileSlot, std::vector<unsigned char>& out) {
  const int records = Bufferup;
  std::copy(QELO_Buffer, QELO_Buffer + static_cast<size_t>(records) * kDrawStride, P.list.begin());
  for (int i = 0; i < records; ++i) {
    float* r = QELO_Buffer + static_cast<size_t>(i) * kDrawStride;
    const int type = static_cast<int>(r[kDrawType]);
    if (type < kRecImage || type > kRecLine) continue;  // matrix and blend records stay
    const bool tile = type == kRecImage && static_cast<int>(r[kDrawSlot]) == kTileSlot;
    if (tile) r[kDrawSlot] = static_cast<float>(tileSlot);
    if (kind >= 0 && !(tile && static_cast<int>(r[kDrawFrame]) % kTileKinds == kind))
      r[kDrawType] = 0;  // only its colour and alpha are set
  }
  // RenderWorld keeps counters and eases the scroll: the game must not see these extra renders.
  float data[kDataLen];
  std::copy(QELO_Data, QELO_Data + kDataLen, data);
  const float sx = scrx, sy = scry, ssx = QELO_ScrollX, ssy = QELO_ScrollY;
  platform::gl::RendererBegin(P.width, P.height);
  RenderWorld(0);
  platform::gl::RendererForgetShown();
  platform::gl::RendererEnd();
  glReadPixels(0, 0, P.width, P.height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
  std::copy(data, data + kDataLen, QELO_Data);
  scrx = sx;
  scry = sy;
  QELO_ScrollX = ssx;
  QELO_ScrollY = ssy;
  std::copy(P.list.begin(), P.list.begin() + static_cast<size_t>(records) * kDrawStride, QELO_Buffer);
  Bufferup = records;
  platform::gl::RendererForgetShown();  // the window's next frame is drawn afresh
}

int Grey(const unsigned char* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000; }

// Writes the frame as the player saw it with tile sheet `version` (0 the game's own) to the
// folder named by LANTERN_BENCH_SHOTS, every kShotEvery measured frames.
void KeepShot(int version) {
  const char* dir = std::getenv("LANTERN_BENCH_SHOTS");
  if (dir == nullptr || P.measured % kShotEvery != 0) return;
  char path[512];
  std::snprintf(path, sizeof path, "%s/%dx%d_%04d_%d.png", dir, P.width, P.height, P.measured,
                version);
  stbi_flip_vertically_on_write(1);  // GL's rows run bottom to top
  stbi_write_png(path, P.width, P.height, 3, P.full.data(), P.width * 3);
}

void Measure(int tileSlot, Figures& f, int version) {
  Pass(-1, tileSlot, P.full);
  KeepShot(version);
  Pass(kFloor, tileSlot, P.floorPass);
  Pass(kWall, tileSlot, P.wallPass);
  const size_t pixels = static_cast<size_t>(P.width) * P.height;
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned char* all = &P.full[i * 3];
    const unsigned char* fl = &P.floorPass[i * 3];
    const unsigned char* w = &P.wallPass[i * 3];
    const bool floorDrawn = fl[0] | fl[1] | fl[2], wallDrawn = w[0] | w[1] | w[2];
    ++f.pixels;
    if (floorDrawn && !wallDrawn && std::memcmp(all, fl, 3) == 0) ++f.floor[Grey(all)];
    else if (wallDrawn && !floorDrawn && std::memcmp(all, w, 3) == 0) ++f.wall[Grey(all)];
    else if (!floorDrawn && !wallDrawn) ++f.dark[Grey(all)];
  }
}

long Count(const Histogram& h) {
  long n = 0;
  for (long v : h) n += v;
  return n;
}

int Percentile(const Histogram& h, double p) {
  const long n = Count(h);
  long seen = 0;
  for (int v = 0; v < 256; ++v) {
    seen += h[v];
    if (seen > static_cast<long>(p * static_cast<double>(n))) return v;
  }
  return 255;
}

void Report(const char* name, const Histogram& h, long pixels) {
  std::printf("  %-10s median %3d, 90th percentile %3d, 99th %3d (%.1f %% of the window)\n", name,
              Percentile(h, 0.5), Percentile(h, 0.9), Percentile(h, 0.99),
              100.0 * static_cast<double>(Count(h)) / static_cast<double>(pixels));
}

void Finish() {
  std::printf("lantern_bench: %d x %d, %d frames of play measured over %d games\n", P.width,
              P.height, P.measured, P.games);
  auto show = [](const Figures& f) {
    std::printf(" %s\n", f.name);
    Report("lit floor", f.floor, f.pixels);
    Report("walls", f.wall, f.pixels);
    Report("dark", f.dark, f.pixels);
  };
  show(P.figures);
  for (const Figures& f : P.compared) show(f);
  std::fflush(stdout);
  _exit(0);
}

void OnRender(bool /*presented*/) {
  ++P.renders;
  if (!P.sized) {
    SetDeviceWindow(P.width, P.height, 0);
    P.sized = true;
  }
  if (QELO_Loader != 0) return;
  if (QELO_GameMode != kModePlay || QELO_EndofGame != 0) {
    Hold(-1);
    if (P.spaceDown) {  // held for one render, so the next update sees the press
      platform::KeyEvent(kSpace, false);
      P.spaceDown = false;
    } else if (QELO_GameMode == kModeTitle && P.renders - P.lastTap >= kTapEvery) {
      platform::KeyEvent(kSpace, true);
      P.spaceDown = true;
      P.lastTap = P.renders;
    }
    P.playRenders = 0;
    return;
  }
  if (P.playRenders++ == 0) {
    ++P.games;
    P.legEnd = 0;
  }
  // Legs toward random points of the level, as a player explores it: the nearest of the
  // eight directions, chosen again at every render; a leg the walls keep from its end gives up.
  const float px = plr[kPlrX], py = plr[kPlrY];
  if (P.playRenders >= P.legEnd || std::hypot(P.targetX - px, P.targetY - py) < kReached) {
    P.targetX = static_cast<float>(16 + Random(jscrw - 32));
    P.targetY = static_cast<float>(16 + Random(jscrh - 32));
    P.legEnd = P.playRenders + kLongestLeg;
  }
  const double heading = std::atan2(P.targetX - px, -(P.targetY - py)) * 180.0 / kPi;
  const int direction = static_cast<int>(std::lround((heading + 360.0) / 45.0)) % 8;
  if (direction != P.direction) Hold(direction);
  // Measured once the window is at its size and the clear colour has eased to black.
  const float* clear = &QELO_DrawStyle[kStyleClearRed];
  const bool black = clear[0] < 0.5f && clear[1] < 0.5f && clear[2] < 0.5f;
  if (P.playRenders % kMeasureEvery == 0 && black && DeviceWidth() == P.width &&
      DeviceHeight() == P.height) {
    Measure(kTileSlot, P.figures, 0);
    for (size_t i = 0; i < P.compared.size(); ++i)
      Measure(kFirstComparedSlot + static_cast<int>(i), P.compared[i], static_cast<int>(i) + 1);
    if (++P.measured >= P.wanted) Finish();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    P.width = std::atoi(argv[1]);
    P.height = std::atoi(argv[2]);
  }
  if (argc > 3) P.wanted = std::max(1, std::atoi(argv[3]));
  const size_t bytes = static_cast<size_t>(P.width) * P.height * 3;
  P.full.resize(bytes);
  P.floorPass.resize(bytes);
  P.wallPass.resize(bytes);
  P.list.resize(static_cast<size_t>(kDrawLen));

  if (!bench::PrepareRealGame("lantern-bench", OnRender)) return 1;
  for (int i = 4; i < argc && i < 4 + kMaxCompared; ++i) {
    const int slot = kFirstComparedSlot + static_cast<int>(P.compared.size());
    QELO_Img[slot] = LoadImage(platform::FromUtf8(argv[i]), 12, 12, 25, 1);
    QELO_ImgD[slot] = 25;
    if (QELO_Img[slot] == nullptr) {
      std::fprintf(stderr, "lantern_bench: cannot load %s\n", argv[i]);
      return 1;
    }
    P.compared.push_back(Figures{argv[i]});
  }
  platform::Run();
}
