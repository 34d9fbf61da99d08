// ============================================================================================
// audio.cpp — sound effects and music: the interface of platform.h.
//
// Sounds are read and parsed here (platform/openal/wav.h), then handed to the backend: the real
// one uploads them to OpenAL, which opens the device on first use and stays silent without one;
// the headless twin keeps the samples and makes no AL call at all. Every call goes to the trace
// first, then to the backend.
// ============================================================================================
#include <memory>

#include "platform/backend.h"
#include "platform/headless/headless.h"  // LiveSounds, counted here for the tests
#include "platform/internal.h"
#include "platform/openal/openal.h"

namespace {
using platform::TheBackend;
using platform::Trace;

float F(int v) { return static_cast<float>(v); }

int g_liveSounds = 0;  // loaded and not yet freed
}  // namespace

Sound* LoadSound(const std::u16string& path) {
  auto sound = std::make_unique<Sound>();
  const std::string file = platform::FixDataPath(path);
  if (!platform::wav::ReadFile(file, &sound->pcm)) {
    platform::ReportUnusableFile(file, "a PCM WAV sound");
    sound.reset();
  }
  if (sound) {
    const platform::wav::Pcm& pcm = sound->pcm;
    sound->frames = pcm.Frames();
    sound->channels = pcm.channels;
    sound->bitsPerSample = pcm.bitsPerSample;
    sound->sampleRate = pcm.sampleRate;
  }
  if (sound) ++g_liveSounds;
  Trace("LoadSound", {}, sound.get(), path);
  if (sound) TheBackend().AdoptSound(sound.get());
  return sound.release();  // owned by the platform until FreeSound
}

void FreeSound(Sound* sound) {
  if (sound == nullptr) return;
  TheBackend().ForgetSound(sound);
  delete sound;
  --g_liveSounds;
}

void PlaySound(Sound* sound, int channel, int flags) {
  Trace("PlaySound", {F(channel), F(flags)}, sound);
  TheBackend().PlaySound(sound, channel, flags);
}

void StopChannel(int channel) {
  Trace("StopChannel", {F(channel)});
  TheBackend().StopChannel(channel);
}

void SetChannelVolume(int channel, float v) {
  Trace("SetChannelVolume", {F(channel), v});
  TheBackend().SetChannelVolume(channel, v);
}

void SetChannelPan(int channel, float p) {
  Trace("SetChannelPan", {F(channel), p});
  TheBackend().SetChannelPan(channel, p);
}

void SetChannelRate(int channel, float r) {
  Trace("SetChannelRate", {F(channel), r});
  TheBackend().SetChannelRate(channel, r);
}

int PlayMusic(const std::u16string& path, int flags) {
  Trace("PlayMusic", {F(flags)}, nullptr, path);
  const std::string file = platform::FixDataPath(path);
  const int result = TheBackend().PlayMusic(file, flags);
  if (result != 0) platform::ReportUnusableFile(file, "an Ogg Vorbis tune");
  return result;
}

void StopMusic() {
  Trace("StopMusic", {});
  TheBackend().StopMusic();
}

void PauseMusic() {
  Trace("PauseMusic", {});
  TheBackend().PauseMusic();
}

void ResumeMusic() {
  Trace("ResumeMusic", {});
  TheBackend().ResumeMusic();
}

void SetMusicVolume(float v) {
  Trace("SetMusicVolume", {v});
  TheBackend().SetMusicVolume(v);
}

namespace platform {
void AudioFocus(bool focused) {
  Trace(focused ? "AudioResume" : "AudioSuspend", {});
  TheBackend().AudioFocus(focused);
}
}  // namespace platform

namespace platform::headless {
int LiveSounds() { return g_liveSounds; }
}  // namespace platform::headless
