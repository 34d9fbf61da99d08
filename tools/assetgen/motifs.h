// motifs.h — the game's recurring figures, drawn at any size so that the play sprites, the
// menu icons, the title artwork and the loading emblem show the same crawler, gem, lantern
// and lantern bearer.
//
// Every motif takes its centre and a scale k: at k = 1 it has the size of the 36 x 36 play
// sprite (crawler about 30 pixels across, gem 15, bearer 24).
#pragma once

#include <cstdint>

#include "canvas.h"

namespace assetgen {

struct CrawlerLook {
  Rgba shell, rim, eye;
  uint32_t seed;
  // A bright outline round the body, for the play sprites that the game shows dimmed in the
  // dark. Pictures drawn at full brightness (the title artwork) leave it out: there it would
  // only ring whatever the menus draw over the crawler.
  bool lightRim = false;
};
// The standard red-eyed crawler.
CrawlerLook RedCrawler();

// A crawler from above, head up.
void DrawCrawler(Canvas& s, float cx, float cy, float k, const CrawlerLook& look);
// A cut gem with its glow; r is the gem's radius in pixels.
void DrawGem(Canvas& s, float cx, float cy, float r, Rgba colour);
// The lantern bearer from above, facing up, the lantern held forward.
void DrawBearer(Canvas& s, float cx, float cy, float k, Rgba cloak);
// A hanging lantern seen from the side, lit; `size` is its body's height in pixels.
void DrawLantern(Canvas& s, float cx, float cy, float size, float glow);
// The shield with the lantern: the author's mark. `size` is the shield's half height.
void DrawEmblem(Canvas& s, float cx, float cy, float size);

}  // namespace assetgen
