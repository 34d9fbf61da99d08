// sprites.cpp — the play pictures: 530/gfx.png (36 x 36 x 49) and 530/tile.png (12 x 12 x 25).
//
// gfx: frame 0 the enemy (a red-eyed crawler seen from above, drawn upright and only wobbled
// by the game), frame 1 the pickup (a glowing gem whose halo keeps it faintly visible in the
// dark), frame 2 the player (the lantern bearer from above, facing up), the rest variations
// of the three. All are drawn in their own colours: the game draws them white, with alpha
// following the light.
//
// tile: cells lie 8 units apart and their 12 x 12 tiles overlap by 2 pixels on every side,
// so each tile is opaque over its middle 8 x 8 and fades at the margin. Frame 0 is the floor,
// frame 1 the wall; the pairs at 5, 10, 15 and 20 are the same stones in the flash of a shot
// (20 brightest, shown first, then 15, 5 and 10 as the flash dies).
#include <string>

#include "assetgen.h"
#include "canvas.h"
#include "motifs.h"

namespace assetgen {
namespace {

// ---- gfx ------------------------------------------------------------------------------------

void MakeGfx(const std::string& data) {
  Canvas s = Canvas::Sheet(36, 36, 49, 7);
  const CrawlerLook crawlers[4] = {
      RedCrawler(),
      {Hex(0x182a30), Hex(0x4a9aa0), Hex(0xffa020), 12},
      {Hex(0x301818), Hex(0xa05a48), Hex(0xff3060), 13},
      {Hex(0x20242c), Hex(0x7080a0), Hex(0xc040ff), 14},
  };
  const Rgba gems[4] = {Hex(0x40e8ff), Hex(0xffb030), Hex(0xff4070), Hex(0x70ff80)};
  const Rgba cloaks[4] = {Hex(0x34406c), Hex(0x4a3456), Hex(0x2c4a3e), Hex(0x544034)};
  for (int f = 0; f < 49; ++f) {
    s.BeginFrame(f);
    int variant = (f / 3) % 4;
    switch (f % 3) {
      case 0: DrawCrawler(s, 18, 19, 1.0f, crawlers[variant]); break;
      case 1: DrawGem(s, 18, 18, 8.5f, gems[variant]); break;
      case 2: DrawBearer(s, 18, 20, 1.0f, cloaks[variant]); break;
    }
  }
  s.BeginWhole();
  s.WritePng(data + "/530/gfx.png");
}

// ---- tile -----------------------------------------------------------------------------------

constexpr int kTile = 12;

// Alpha of the overlapping margin: opaque over the cell's 8 x 8, fading over the outer 2.
float TileEdge(float x, float y) {
  float dx = std::max(0.0f, std::fabs(x - 6.0f) - 4.0f), dy = std::max(0.0f, std::fabs(y - 6.0f) - 4.0f);
  return 1.0f - 0.6f * Clamp01(std::max(dx, dy) / 2.0f);
}

Rgba FloorColour(float x, float y) {
  float n = Fbm(x * 0.45f, y * 0.45f, 301, 3);
  Rgba c = Mix(Hex(0x8a6a4a), Hex(0xc09a6c), n);
  // Worn joints along the cell's edge.
  float jx = std::min(std::fabs(x - 2.0f), std::fabs(x - 10.0f)), jy = std::min(std::fabs(y - 2.0f), std::fabs(y - 10.0f));
  float joint = Clamp01(1.2f - std::min(jx, jy));
  return Scaled(c, 1.0f - 0.35f * joint);
}

Rgba WallColour(float x, float y) {
  float n = Fbm(x * 0.6f + 40, y * 0.6f, 302, 3);
  Rgba c = Mix(Hex(0xc8b08c), Hex(0xfff0cc), n);
  // A bevelled block: light from the upper left.
  float bevel = 0;
  if (x < 3.5f || y < 3.5f) bevel += 0.22f;
  if (x > 8.5f || y > 8.5f) bevel -= 0.3f;
  return Scaled(c, 1.0f + bevel);
}

void MakeTile(const std::string& data) {
  Canvas s = Canvas::Sheet(kTile, kTile, 25, 5);
  // Flash strength of each offset: 20 first and brightest, then 15, 5, 10.
  const float flash[5] = {0.0f, 0.3f, 0.15f, 0.45f, 0.65f};
  const Rgba flashColour = Hex(0xfff2c8);
  for (int f = 0; f < 25; ++f) {
    s.BeginFrame(f);
    int group = f / 5;
    bool wall = (f % 5) == 1;
    s.PaintAll([&](float x, float y) {
      Rgba c = wall ? WallColour(x, y) : FloorColour(x, y);
      c = Mix(c, flashColour, flash[group]);
      return WithAlpha(c, TileEdge(x, y));
    });
  }
  s.BeginWhole();
  s.WritePng(data + "/530/tile.png");
}

}  // namespace

void MakeSprites(const std::string& data) {
  MakeGfx(data);
  MakeTile(data);
}

}  // namespace assetgen
