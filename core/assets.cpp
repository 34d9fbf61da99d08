// ============================================================================================
// assets.cpp — the asset tables and the loading screen.
//
// [SECTION] Loaders         LoadImg, LoadFont, LoadSFX, ReleaseAssets
// [SECTION] Loading steps   the table of what each step loads, GameLoading::LoadScreen
// [SECTION] Loading picture the background, the falling logo tiles, "Loading" between dots
//
// Owns the slot tables QELO_Img, QELO_ImgD, QELO_ImgW, QELO_ImgH, QELO_SFX and QELO_Font, which
// only the loaders write, and the loading counter QELO_Loader after start-up. Assets are loaded
// one step per update; loading a slot again frees what it held, and so does a fresh start
// (bbInit), so restarting the game in the same process keeps one set. The first step has the
// platform read every picture ahead, so each later step only takes its picture ready. A
// missing or broken file leaves its slot null and loading goes on: the renderer skips empty
// image slots and PlaySFX skips empty sounds.
// ============================================================================================
#include "core/assets.h"

#include <string>
#include <vector>

#include "core/draw.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/menu_slots.h"
#include "core/sound.h"
#include "platform/platform.h"

namespace {

// Slots the loading steps and the loading picture name (the rest stand in the step table).
namespace slots {
constexpr int kGfx = 1, kTile = 2, kMenu = 68, kLogo = 69;
constexpr int kCommonFirst = 70;  // image slots from here on come from common/
constexpr int kLogoTiles = 95;    // common/QELOLogo.png cut into 32 x 32 tiles (loading picture)
constexpr int kLogoWhole = 96;    // the same picture whole
constexpr int kFont = 99;         // common/bandwidth.png: the bitmap font
constexpr int kLoadingSound = 96; // effect slot of the loading sound
}  // namespace slots

constexpr int kSetLoadingStarted = 100;  // settings slot set by the first loading step
constexpr int kFontFrame = 64;           // glyph frames are 64 x 64
constexpr int kFontGlyphs = 128;
constexpr int kHandleCentred = 1;        // LoadImage flags: the handle at each frame's centre

// "common/<name>.png" for the shared slots, "<game number>/<name>.png" for the game's own.
String ImagePath(int slot, const String& name) {
  const String folder = slot >= slots::kCommonFirst ? String(u"common/") : NumberText(QELO_GameNum) + u"/";
  return folder + name + u".png";
}

bool ImageSlot(int slot) { return slot >= 0 && slot < kImgSlots; }

// The slot's old picture or sound is freed before its file is read again: the slot is empty
// meanwhile, so a load that ends the program leaves nothing freed behind in it.
void EmptyImageSlot(int slot) {
  FreeImage(QELO_Img[slot]);
  QELO_Img[slot] = nullptr;
}
void EmptySoundSlot(int slot) {
  FreeSound(QELO_SFX[slot]);
  QELO_SFX[slot] = nullptr;
}

}  // namespace

// ============================================================================================
// [SECTION] Loaders
// ============================================================================================

int LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frames) {
  if (!ImageSlot(slot)) return 0;
  QELO_ImgD[slot] = frames;
  QELO_ImgW[slot] = static_cast<float>(frameWidth);
  QELO_ImgH[slot] = static_cast<float>(frameHeight);
  EmptyImageSlot(slot);
  QELO_Img[slot] = LoadImage(ImagePath(slot, name), frameWidth, frameHeight, frames, kHandleCentred);
  return 0;
}

int LoadFont(int slot, const String& name) {
  if (!ImageSlot(slot)) return 0;
  EmptyImageSlot(slot);
  QELO_Img[slot] = LoadImage(ImagePath(slot, name), kFontFrame, kFontFrame, kFontGlyphs, kHandleCentred);
  QELO_ImgD[slot] = kFontGlyphs;
  QELO_Font = slot;  // set even when the picture is missing: Text then draws from an empty slot
  return 0;
}

int LoadSFX(int slot, int file) {
  if (slot < 0 || slot >= kSfxSlots) return 0;
  const int n = file == -1 ? slot : file;
  EmptySoundSlot(slot);
  String path;
  if (n >= 0 && n <= 9) {
    path = NumberText(QELO_GameNum) + u"/sfx/00" + NumberText(n) + u".wav";
  } else if (n >= 10 && n <= 69) {
    path = NumberText(QELO_GameNum) + u"/sfx/0" + NumberText(n) + u".wav";
  } else if (n >= 70 && n <= 99) {
    path = u"common/0" + NumberText(n) + u".wav";
  } else {
    return 0;  // no such effect file: the slot stays empty
  }
  QELO_SFX[slot] = LoadSound(path);
  return 0;
}

void ReleaseAssets() {
  for (int slot = 0; slot < kImgSlots; ++slot) EmptyImageSlot(slot);
  for (int slot = 0; slot < kSfxSlots; ++slot) EmptySoundSlot(slot);
}

// ============================================================================================
// [SECTION] Loading steps
// ============================================================================================

namespace {

// One image and at most one sound per step, image first.
struct ImageStep {
  int step;
  int slot;
  const char16_t* name;
  int frameWidth, frameHeight, frames;
  int sfx;  // effect slot loaded after the image, -1 none
};

constexpr ImageStep kImageSteps[] = {
    {2, slots::kLogoTiles, u"QELOLogo", 32, 32, 1024, slots::kLoadingSound},
    {30, slots::kLogoWhole, u"QELOLogo", 1024, 1024, 1, 98},
    {31, 70, u"part-shapefull", 32, 32, 16, 99},
    {32, 71, u"parts_shape", 32, 32, 16, 95},
    {33, 72, u"parts_smoke", 32, 32, 16, -1},
    {34, 73, u"parts_cluster", 32, 32, 16, -1},
    {35, 74, u"parts_stars", 32, 32, 16, -1},
    {36, 80, u"Buttons", 64, 64, 16, -1},
    {37, 90, u"icons", 128, 128, 16, -1},
    {38, 91, u"circle", 256, 256, 4, -1},
    {39, slots::kLogo, u"logo", 1024, 512, 1, -1},
    {40, slots::kMenu, u"menu", 1024, 1024, 4, -1},
    {41, 81, u"options", 68, 68, 49, -1},
    {42, 82, u"scoreboard", 256, 256, 1, -1},
    {43, slots::kTile, u"tile", 12, 12, 25, -1},
    {44, slots::kGfx, u"gfx", 36, 36, 49, -1},
};

constexpr int kFontStep = 1;
constexpr int kLoadingSoundStep = 5;  // plays the loading sound loaded by steps 1 and 2
// The game's own effects, one per step from step 45 on.
constexpr int kSfxStepFirst = 45;
constexpr int kGameEffects[] = {2, 3, 10, 11, 12, 13, 14, 1, 4, 5};
constexpr int kGameEffectCount = static_cast<int>(sizeof kGameEffects / sizeof kGameEffects[0]);

// Every picture of the table, the font first, in the order of their steps: the platform reads
// them ahead on its loader threads, so that a step finds its picture decoded instead of
// spending the update decoding it (the menu sheet alone would take several updates' time).
void PrefetchLoadingPictures() {
  std::vector<ImageRequest> pictures;
  pictures.push_back({ImagePath(slots::kFont, u"bandwidth"), kFontFrame, kFontFrame, kFontGlyphs,
                      kHandleCentred});
  for (const ImageStep& s : kImageSteps) {
    pictures.push_back({ImagePath(s.slot, s.name), s.frameWidth, s.frameHeight, s.frames,
                        kHandleCentred});
  }
  PrefetchImages(pictures);
}

void RunLoadStep(int step) {
  if (step == kFontStep) {
    PrefetchLoadingPictures();
    QELO_Set[kSetLoadingStarted] = 1;
    LoadFont(slots::kFont, u"bandwidth");
    LoadSFX(slots::kLoadingSound, -1);
    return;
  }
  if (step == kLoadingSoundStep) {
    PlaySFX(slots::kLoadingSound);
    return;
  }
  for (const ImageStep& s : kImageSteps) {
    if (s.step != step) continue;
    LoadImg(s.slot, s.name, s.frameWidth, s.frameHeight, s.frames);
    if (s.sfx >= 0) LoadSFX(s.sfx, -1);
    return;
  }
  if (step >= kSfxStepFirst && step < kSfxStepFirst + kGameEffectCount) {
    LoadSFX(kGameEffects[step - kSfxStepFirst], -1);
  }
}

// ============================================================================================
// [SECTION] Loading picture
// ============================================================================================

constexpr float kBackRed = 180.0f, kBackGreen = 160.0f, kBackBlue = 120.0f;
constexpr float kBackMargin = 128.0f;  // the background overhangs the virtual screen by this
constexpr int kLogoTilesAcross = 32;   // the logo is 32 x 32 tiles of 32 pixels ...
constexpr float kLogoTileScale = 0.5f; // ... drawn 16 units wide
constexpr double kLogoFirstTile = 239.85;  // centre of tile (0, 0) left of and above the middle
constexpr double kLogoTileStep = 15.99;
constexpr int kTilesFrom = 3;          // tiles show once the counter is past 2
constexpr float kTextRise = 64.0f;     // "Loading" sits this far above the bottom edge

void DrawLoadingPicture(int loader) {
  ResetDraw();
  SetCol(kBackRed, kBackGreen, kBackBlue, 1.0f);
  Rect(-kBackMargin, -kBackMargin, static_cast<float>(jscrw) + 2 * kBackMargin,
       static_cast<float>(jscrh) + 2 * kBackMargin);
  ResetDraw();

  if (loader >= kTilesFrom) {
    SetSize(kLogoTileScale, kLogoTileScale);
    const int cx = jscrw / 2, cy = jscrh / 2;
    for (int i = 0; i < kLogoTilesAcross; ++i) {
      for (int j = 0; j < kLogoTilesAcross; ++j) {
        // Each tile falls from above: the bottom rows land first, left tiles slightly earlier.
        const double t = 30.0 - (j - 0.3 * i) * 0.25 - loader;
        const double drop = t > 0.0 ? 5.0 * t * t : 0.0;
        const double x = cx - kLogoFirstTile + kLogoTileStep * i;
        const double y = cy - kLogoFirstTile + kLogoTileStep * j - drop;
        DrawImg(slots::kLogoTiles, static_cast<float>(x), static_cast<float>(y), i + kLogoTilesAcross * j);
      }
    }
  }

  ResetDraw();
  if (QELO_Font != 0) {
    const String dots = rstr(u"", loader % 4 + 1, u".");
    Text(static_cast<float>(jscrw / 2), static_cast<float>(jscrh) - kTextRise,
         dots + u"Loading" + dots, 1.0f, 1.0f);
  }
}

}  // namespace

int GameLoading::LoadScreen() {
  RunLoadStep(QELO_Loader);
  if (QELO_Loader >= kLoaderLastStep) {
    QELO_Loader = 0;
  } else if (QELO_Loader > 0) {
    ++QELO_Loader;
    QELO_MenuPos[kMenuArtSlide] = -64;  // the title art starts its slide from off screen
  }
  DrawLoadingPicture(QELO_Loader);
  return 0;
}
