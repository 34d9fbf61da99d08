// Setters of feature flags and modes, and the window / full-screen switch.
#pragma once

// The setters from here to SetSet are kept as part of the game's kit; nothing in this game calls
// them (start-up gives the flags their values, the screens write the mode directly).
int AllowName(int v);
int ShowQuitButton(int v);
int SetOUYA(int v);  // the console variant: the quit button shown, no mouse control
int AllowMouseAnalogue(int v);
int MixControls(int v);
// Sets the game mode, and the difficulty when type >= 0.
int Goto(int mode, int type);
// Settings slot i (0..249) set to v; v -3717 reads the slot instead.
int SetSet(int i, int v);

// Full screen at the desktop's size, or back to the 640 x 480 window.
int FullscreenFlip();
