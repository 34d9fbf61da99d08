// Asset loaders and the loading screen: fill the image and sound slot tables during loading.
#pragma once
#include "core/globals.h"

// ---- Loading (QELO_Loader counts the step the next update performs) -------------------------
constexpr int kLoaderLastStep = 61;  // the update of this step ends loading (QELO_Loader = 0)

// Sets the slot's frame count and size, then loads "<game number>/<name>.png" (slots up to 69)
// or "common/<name>.png" (slots 70 and above) into QELO_Img[slot], null when it fails. Returns 0.
int LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frames);
// Loads the bitmap font's 128 glyphs of 64 x 64 into the slot and makes it QELO_Font. Returns 0.
int LoadFont(int slot, const String& name);
// Loads effect number `file` (the slot's own number when -1) into QELO_SFX[slot]: 0..9 from
// "<game>/sfx/00n.wav", 10..69 from "<game>/sfx/0nn.wav", 70..99 from "common/0nn.wav"; any
// other number, or a file that fails, leaves the slot null. Returns 0.
int LoadSFX(int slot, int file);
// Frees every loaded picture and sound and empties all their slots (bbInit's fresh start).
void ReleaseAssets();

// The application object's loading step (MyGame inherits it, app/mygame.h).
class GameLoading {
 public:
  // Runs loading step QELO_Loader, moves on to the next (0 after the last), then draws the
  // loading picture.
  int LoadScreen();
};
