// ============================================================================================
// widgets.h — what the menus share: the abstract control slots they read, their press latches,
// and the small helpers every action goes through.
//
// A screen asks every control with the five-bank sum, so any device drives any screen. Every
// action calls LockKeys, which sets every latch, so at most one action happens per update and a
// control still held when a screen opens does nothing until it has been released.
// ============================================================================================
#pragma once
#include "core/controls.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/sound.h"

namespace screens {

// Control slots (kCtlUp, kCtlButton1, kCtlMenu, ...) come from core/controls_layout.h and the
// draw-style slots (kStyleScaleX, ...) from core/drawlist.h.

// Press latches (kKdisMenu, kKdisPauseMenu, kKdisPauseKey, kMdisPointer) come from
// core/controls_layout.h too.

// ---- Sounds --------------------------------------------------------------------------------
constexpr int kSfxMove = 98;    // a highlight or value moves; the toy's ball bounces
constexpr int kSfxChoose = 99;  // an entry acts, a screen opens or closes
constexpr int kSfxBanner = 96;  // the end banner's closing sound

// ---- Images --------------------------------------------------------------------------------
constexpr int kImgMenuArt = 68;
constexpr int kImgLogo = 69;
constexpr int kImgStars = 74;
constexpr int kImgScoreboard = 82;
constexpr int kImgIcons = 90;
constexpr int kImgRings = 91;

// Frames of the icon strip.
constexpr int kIconPause = 0;
constexpr int kIconQuit = 1;
constexpr int kIconResume = 3;
constexpr int kIconHighlight = 6;
constexpr int kIconCorner = 10;
constexpr int kIconBack = 11;
constexpr int kIconCogMiddle = 12;
constexpr int kIconCogBack = 13;
constexpr int kIconCogFront = 14;

// True while the control slot is held on any device.
inline bool Held(int slot) { return PlayKey(slot) != 0.0f; }

inline bool MenuLatchFree() { return kdis[kKdisMenu] == 0; }

// An action of a menu: every latch is set and the sound plays.
inline void MenuAction(int sfx) {
  LockKeys();
  PlaySFX(sfx);
}

// Two half-screen triangles over the screen, in (bright, bright, 0) below the diagonal and
// (bright, bright / 2, 0) above it, at alpha 0.75. They meet along the diagonal from the top
// left to the bottom right when shift is 0 and part by |shift| each way otherwise (the lower one
// moves by shift, the upper one by -shift). The title menu and the end banner draw them.
void Curtains(float shift, float bright);

}  // namespace screens
