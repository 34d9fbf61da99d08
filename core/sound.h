// Sound effects on 32 rotating channels, and the game's music.
#pragma once
#include "core/globals.h"

// ---- QELO_MusicPlaying -------------------------------------------------------------------------
constexpr int kMusicStopped = 0;
constexpr int kMusicOn = 1;
constexpr int kMusicPaused = 2;

// Plays effect n on the next effect channel. rate -1 draws a pitch of 0.7..1.3 (always one
// random draw; effects above 90 then take 1.0); rate is clamped to 0.4..3, vol to 0..0.99, pan
// to -1..1; the gain is vol x effects volume (QELO_Set[kSetSfxVolume], clamped to 0..10 in
// place) x 0.1.
// An empty slot plays nothing and takes no channel.
void PlaySFX(int n, float rate = -1.0f, float vol = 0.99f, float pan = 0.0f);
// Plays "<game number>/sfx/<name>.ogg" on the music channel (loop 1 repeats it); "-1" means the
// last tune; an empty name does nothing.
void PlayTune(const String& name, int loop);
void StopTune();
void PauseTune();   // playing -> paused; otherwise nothing
void ResumeTune();  // paused -> playing; otherwise nothing
