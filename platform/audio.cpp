// ============================================================================================
// audio.cpp — sound effects and music. Headless: every call is recorded.
// ============================================================================================
#include "platform/headless/headless.h"
#include "platform/internal.h"

struct Sound {
  int samples = 0;
};

namespace {
void Rec(const char* op, std::vector<float> args, const void* ref = nullptr, std::string text = {}) {
  if (platform::Headless()) platform::headless::Record({op, std::move(args), ref, std::move(text)});
}
}  // namespace

Sound* LoadSound(const std::u16string& /*path*/) { return nullptr; }
void PlaySound(Sound* sound, int channel, int flags) {
  Rec("PlaySound", {static_cast<float>(channel), static_cast<float>(flags)}, sound);
}
void StopChannel(int channel) { Rec("StopChannel", {static_cast<float>(channel)}); }
void SetChannelVolume(int channel, float v) { Rec("SetChannelVolume", {static_cast<float>(channel), v}); }
void SetChannelPan(int channel, float p) { Rec("SetChannelPan", {static_cast<float>(channel), p}); }
void SetChannelRate(int channel, float r) { Rec("SetChannelRate", {static_cast<float>(channel), r}); }
int PlayMusic(const std::u16string& path, int flags) {
  Rec("PlayMusic", {static_cast<float>(flags)}, nullptr, platform::ToUtf8(path));
  return -1;
}
void StopMusic() { Rec("StopMusic", {}); }
void PauseMusic() { Rec("PauseMusic", {}); }
void ResumeMusic() { Rec("ResumeMusic", {}); }
void SetMusicVolume(float v) { Rec("SetMusicVolume", {v}); }

namespace platform {
void AudioFocus(bool focused) { Rec(focused ? "AudioResume" : "AudioSuspend", {}); }
}  // namespace platform
