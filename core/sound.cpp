// ============================================================================================
// sound.cpp — the game's sound calls: effects on 32 rotating channels, and the music.
//
// [SECTION] Effects  PlaySFX
// [SECTION] Music    PlayTune, StopTune, PauseTune, ResumeTune
//
// Owns QELO_LChan (the effect channel used last), QELO_MusicPlaying (the game's own music
// state: 0 stopped, 1 playing, 2 paused; the pause screens read it) and QELO_LastTune. Reads
// the effects table QELO_SFX (filled by the loaders) and the two volume settings, which it
// mends in place when they are out of range. The framework's audio does the playing; a loss of
// the window's focus pauses it there without touching QELO_MusicPlaying.
// ============================================================================================
#include "core/sound.h"

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/random.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

constexpr int kSfxFixedPitchAbove = 90;       // effects above this play at their recorded pitch
constexpr float kRateLow = 0.4f, kRateHigh = 3.0f;
constexpr float kVolHigh = 0.99f;
constexpr int kVolumeSteps = 10;               // settings volumes run 0..10
constexpr float kEffectGainPerStep = 0.1f;     // gain = vol x setting x 0.1
constexpr float kMusicGainPerStep = 0.0999f;   // setting 10 plays at 0.999

// Clamps a volume setting to 0..10 in place and returns it.
int MendVolume(int slot) {
  QELO_Set[slot] = std::min(kVolumeSteps, std::max(0, QELO_Set[slot]));
  return QELO_Set[slot];
}

}  // namespace

// ============================================================================================
// [SECTION] Effects
// ============================================================================================

void PlaySFX(int n, float rate, float vol, float pan) {
  if (rate == -1.0f) {
    // The draw is made for every effect, so the generator's sequence does not depend on which
    // effects happen to have a fixed pitch or an empty slot.
    rate = static_cast<float>(0.7 + 0.6 * Rnd());
    if (n > kSfxFixedPitchAbove) rate = 1.0f;
  }
  rate = std::min(kRateHigh, std::max(kRateLow, rate));
  vol = std::min(kVolHigh, std::max(0.0f, vol));
  pan = std::min(1.0f, std::max(-1.0f, pan));
  const int volume = MendVolume(kSetSfxVolume);

  if (n < 0 || n >= kSfxSlots || QELO_SFX[n] == nullptr) return;  // nothing loaded: silent

  QELO_LChan = (QELO_LChan + 1) % kEffectChannels;
  if (QELO_LChan < 0) QELO_LChan += kEffectChannels;
  const int c = QELO_LChan;
  StopChannel(c);
  PlaySound(QELO_SFX[n], c, 0);
  SetChannelRate(c, rate);
  SetChannelVolume(c, vol * static_cast<float>(volume) * kEffectGainPerStep);
  SetChannelPan(c, pan);
}

// ============================================================================================
// [SECTION] Music
// ============================================================================================

void PlayTune(const String& name, int loop) {
  String tune = name;
  if (tune == u"-1" && !QELO_LastTune.empty()) tune = QELO_LastTune;
  if (tune.empty()) return;
  QELO_LastTune = tune;

  const String path = NumberText(QELO_GameNum) + u"/sfx/" + tune + u".ogg";
  if (QELO_MusicPlaying != kMusicStopped) {
    StopMusic();
    QELO_MusicPlaying = kMusicStopped;
  }
  PlayMusic(path, loop);            // a tune that fails to load leaves the channel silent ...
  QELO_MusicPlaying = kMusicOn;     // ... but the state still says playing, so pause works
  SetMusicVolume(static_cast<float>(MendVolume(kSetMusicVolume)) * kMusicGainPerStep);
}

void StopTune() {
  StopMusic();
  QELO_MusicPlaying = kMusicStopped;
}

void PauseTune() {
  if (QELO_MusicPlaying != kMusicOn) return;
  QELO_MusicPlaying = kMusicPaused;
  PauseMusic();
}

void ResumeTune() {
  if (QELO_MusicPlaying != kMusicPaused) return;
  QELO_MusicPlaying = kMusicOn;
  ResumeMusic();
}
