// ============================================================================================
// audio.cpp — sound effects and music: the interface of platform.h.
//
// Real window: every call goes to the OpenAL backend (openal/openal.h), which opens the device
// on first use and stays silent without one.
// Headless: no AL call at all. Sounds are still read and parsed (so tests see what loading
// does), the music file is still checked, and every call is recorded for the tests:
//   "LoadSound" (text: the path as the game gave it, ref: the Sound or null),
//   "PlaySound" (channel, flags; ref), "StopChannel", "SetChannelVolume", "SetChannelPan",
//   "SetChannelRate" (channel, value), "PlayMusic" (flags; text: the path), "StopMusic",
//   "PauseMusic", "ResumeMusic", "SetMusicVolume" (volume), "AudioSuspend", "AudioResume".
// ============================================================================================
#include <initializer_list>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "platform/openal/openal.h"

namespace {
namespace al = platform::openal;

// Builds the record only while recording, so long headless runs allocate nothing per update.
void Rec(const char* op, std::initializer_list<float> args, const void* ref = nullptr,
         const std::string& text = {}) {
  if (platform::headless::Recording()) platform::headless::Record({op, args, ref, text});
}

float F(int v) { return static_cast<float>(v); }

int g_liveSounds = 0;  // loaded and not yet freed
}  // namespace

Sound* LoadSound(const std::u16string& path) {
  auto sound = std::make_unique<Sound>();
  if (!platform::wav::ReadFile(platform::FixDataPath(path), &sound->pcm)) sound.reset();
  if (sound) {
    const platform::wav::Pcm& pcm = sound->pcm;
    sound->frames = pcm.Frames();
    sound->channels = pcm.channels;
    sound->bitsPerSample = pcm.bitsPerSample;
    sound->sampleRate = pcm.sampleRate;
  }
  if (sound) ++g_liveSounds;
  if (platform::Headless()) {
    Rec("LoadSound", {}, sound.get(), platform::ToUtf8(path));
    return sound.release();  // owned by the platform until FreeSound
  }
  if (sound) {
    al::Upload(sound.get());
    std::vector<std::uint8_t>().swap(sound->pcm.data);  // the device holds the samples now
  }
  return sound.release();
}

void FreeSound(Sound* sound) {
  if (sound == nullptr) return;
  if (!platform::Headless()) al::Release(sound);
  delete sound;
  --g_liveSounds;
}

void PlaySound(Sound* sound, int channel, int flags) {
  if (platform::Headless()) return Rec("PlaySound", {F(channel), F(flags)}, sound);
  al::PlaySound(sound, channel, flags);
}

void StopChannel(int channel) {
  if (platform::Headless()) return Rec("StopChannel", {F(channel)});
  al::StopChannel(channel);
}

void SetChannelVolume(int channel, float v) {
  if (platform::Headless()) return Rec("SetChannelVolume", {F(channel), v});
  al::SetChannelVolume(channel, v);
}

void SetChannelPan(int channel, float p) {
  if (platform::Headless()) return Rec("SetChannelPan", {F(channel), p});
  al::SetChannelPan(channel, p);
}

void SetChannelRate(int channel, float r) {
  if (platform::Headless()) return Rec("SetChannelRate", {F(channel), r});
  al::SetChannelRate(channel, r);
}

int PlayMusic(const std::u16string& path, int flags) {
  const std::string file = platform::FixDataPath(path);
  if (platform::Headless()) {
    Rec("PlayMusic", {F(flags)}, nullptr, platform::ToUtf8(path));
    return al::MusicReadable(file) ? 0 : -1;  // checked, not decoded
  }
  return al::PlayMusic(file, flags);
}

void StopMusic() {
  if (platform::Headless()) return Rec("StopMusic", {});
  al::StopMusic();
}

void PauseMusic() {
  if (platform::Headless()) return Rec("PauseMusic", {});
  al::PauseMusic();
}

void ResumeMusic() {
  if (platform::Headless()) return Rec("ResumeMusic", {});
  al::ResumeMusic();
}

void SetMusicVolume(float v) {
  if (platform::Headless()) return Rec("SetMusicVolume", {v});
  al::SetMusicVolume(v);
}

namespace platform {
void AudioFocus(bool focused) {
  if (Headless()) return Rec(focused ? "AudioResume" : "AudioSuspend", {});
  openal::Focus(focused);
}
}  // namespace platform

namespace platform::headless {
int LiveSounds() { return g_liveSounds; }
}  // namespace platform::headless
