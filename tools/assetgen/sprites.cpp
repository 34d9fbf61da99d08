// sprites.cpp — the play pictures: 530/gfx.png (36 x 36 x 49) and 530/tile.png (12 x 12 x 25).
//
// gfx: frame 0 the enemy (a red-eyed crawler seen from above, drawn upright and only wobbled
// by the game), frame 1 the pickup (a glowing gem whose halo keeps it faintly visible in the
// dark), frame 2 the player (the lantern bearer from above, facing up), the rest variations
// of the three. All are drawn in their own colours: the game draws them white, with alpha
// following the light.
//
// tile: frame 0 the floor, frame 1 the wall; the pairs at 5, 10, 15 and 20 are the same stones
// in the flash of a shot (20 brightest, shown first, then 15, 5 and 10 as the flash dies).
// How the tiles overlap is told at the tile section below.
#include <string>

#include "assetgen.h"
#include "canvas.h"
#include "motifs.h"

namespace assetgen {
namespace {

// ---- gfx ------------------------------------------------------------------------------------

void MakeGfx(const std::string& data) {
  Canvas s = Canvas::Sheet(36, 36, 49, 7);
  CrawlerLook crawlers[4] = {
      RedCrawler(),
      {Hex(0x182a30), Hex(0x4a9aa0), Hex(0xffa020), 12},
      {Hex(0x301818), Hex(0xa05a48), Hex(0xff3060), 13},
      {Hex(0x20242c), Hex(0x7080a0), Hex(0xc040ff), 14},
  };
  for (CrawlerLook& look : crawlers) look.lightRim = true;  // awake crawlers show dimmed in the dark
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
//
// Cells lie 8 units apart and each 12 x 12 tile is drawn on its cell's centre, at the alpha of
// its own cell's light, so a tile's outer 2 pixels lie over its neighbours' cells. Where two
// tiles both cover a pixel their coverage adds up, and any margin painted at a visible alpha
// shows as a bright band round every cell whenever the light is below 1: a checker over the
// lit cone. The renderer also maps a frame's outer texel centres onto the frame's edges (its
// half-texel inset), so texel k lands k x 12 / 11 units from the tile's edge and the picture
// is a little wider than the 8 x 8 it is drawn for.
//
// So each tile's alpha falls off across its cell's edge along a profile (texels 0, 1 and 2,
// mirrored at 9, 10 and 11) for which the tile and its neighbour, each laid over the other,
// add up to nearly the light of one tile all the way across the seam: within 15 % at any
// light for the floor, within 4 % for walls, which stand at full light wherever the cone
// touches them. Its margin takes the colour of the cell's edge.
//
// The floor is quiet stone: faint grain and no joints, since anything marked in one floor tile
// repeats in every cell and reads as a grid. It is a light sandy brown, because the game draws
// it at the alpha of the cell's light and that alpha alone makes it dark: half the lit floor in
// play stands below a third of full light, and a floor painted dark sank there into greys of
// 20 to 40 that vanish on a bright monitor. (Tiles whose margins overlapped at a visible alpha
// gave a cell nearly twice its light, as a checker; tiles that add up to one light need about
// twice the colour to show the floor as bright.) A wall is a raised block, paler still: a
// cream-white top face, white lit edges up and left, a shadowed edge down and right, so that a
// run of walls reads as a row of blocks and a single wall as a stone standing out of the floor.

constexpr int kTile = 12;
constexpr int kCellLo = 2, kCellHi = 10;  // the cell's own pixels: [2, 10) on both axes
constexpr float kFloorEdge[3] = {0.0f, 0.15f, 0.7f};  // alpha of texels 0, 1, 2
constexpr float kWallEdge[3] = {0.0f, 0.35f, 0.9f};

// Coverage of tile pixel (x, y) (pixel centres at .5) along a profile.
float TileCoverage(float x, float y, const float (&edge)[3]) {
  auto along = [&](float v) {
    int k = static_cast<int>(v);
    int fromEdge = std::min(k, kTile - 1 - k);
    return fromEdge < 3 ? edge[fromEdge] : 1.0f;
  };
  return along(x) * along(y);
}

// The cell pixel that the pixel (x, y) of the tile lies on or next to.
float ClampToCell(float v) { return std::clamp(v, kCellLo + 0.5f, kCellHi - 0.5f); }

Rgba FloorColour(float x, float y) {
  x = ClampToCell(x);
  y = ClampToCell(y);
  float grain = HashUnit(static_cast<int>(x), static_cast<int>(y), 301);
  float n = Fbm(x * 0.7f, y * 0.7f, 302, 2);
  return Scaled(Mix(Hex(0xd0ab85), Hex(0xe4bd92), n), 0.97f + 0.06f * grain);
}

Rgba WallColour(float x, float y) {
  x = ClampToCell(x);
  y = ClampToCell(y);
  float n = Fbm(x * 0.6f + 40, y * 0.6f, 303, 2);
  Rgba c = Mix(Hex(0xf6efe0), Hex(0xfef9ee), n);
  // The block's sides, light from the upper left: the outer pixel of each edge.
  float lo = kCellLo + 1.0f, hi = kCellHi - 1.0f;
  if (x > hi || y > hi) return Mix(c, Hex(0x5a4432), 0.5f);
  if (x < lo || y < lo) return Mix(c, Hex(0xffffff), 0.8f);
  return c;
}

void MakeTile(const std::string& data) {
  Canvas s = Canvas::Sheet(kTile, kTile, 25, 5);
  // Flash strength of each offset: 20 first and brightest, then 15, 5, 10. The flash tints
  // floor and walls alike and brightens the walls more, so the maze keeps its shape in it: the
  // floor stays clearly below the walls, which reach white.
  const float flash[5] = {0.0f, 0.3f, 0.15f, 0.45f, 0.65f};
  const float floorGain = 0.1f, wallGain = 0.5f;  // brightening at a flash of 1
  const Rgba flashColour = Hex(0xfff2c8);
  for (int f = 0; f < 25; ++f) {
    s.BeginFrame(f);
    int group = f / 5;
    bool wall = (f % 5) == 1;
    s.PaintAll([&](float x, float y) {
      Rgba c = wall ? WallColour(x, y) : FloorColour(x, y);
      c = Scaled(Mix(c, flashColour, flash[group] * 0.45f),
                 1.0f + (wall ? wallGain : floorGain) * flash[group]);
      return WithAlpha(c, TileCoverage(x, y, wall ? kWallEdge : kFloorEdge));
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
