// ============================================================================================
// openal.h — the real audio backend: 32 effect channels and one music channel on OpenAL
// sources, behind the interface of platform.h (audio.cpp forwards to it when not headless).
//
// PURPOSE
//   Opens the output device lazily (the first loaded sound or the first audio call), uploads
//   effects into AL buffers, plays them on one source per channel, decodes a whole ".ogg" tune
//   with stb_vorbis into the music source, and pauses and plays on around a loss of the focus.
//
// CONFIGURATION
//   OpenAL Soft is loaded at run time (libopenal.so.1), so a machine without it, or without any
//   output device, runs the game silent and otherwise unchanged: every call here then does
//   nothing. OpenAL Soft's own settings apply (ALSOFT_DRIVERS, ALSOFT_CONF; the tests use its
//   "null" and "wave" drivers).
//
// DEPENDENCIES
//   OpenAL headers for the types and constants, libdl, stb_vorbis (compiled in libstb).
// ============================================================================================
#pragma once

#include <string>

#include "platform/openal/wav.h"
#include "platform/platform.h"

// A loaded sound effect. The samples stay here while no device holds them (headless runs, a
// silent machine keeps only the shape), so tests can look at what was read.
struct Sound {
  platform::wav::Pcm pcm;
  int frames = 0, channels = 0, bitsPerSample = 0, sampleRate = 0;
  unsigned buffer = 0;  // the AL buffer, 0 when no device
  unsigned device = 0;  // which opening of the device holds that buffer (see Release)
};

namespace platform::openal {

// What a channel is doing, for the focus handling and the tests.
enum class ChannelState { kStopped, kPlaying, kPaused };
constexpr int kMusicChannel = -1;  // ChannelState's name for the music channel

// Opens OpenAL and its device on the first call; true while a device is there.
bool Ready();
// Uploads the effect's samples into an AL buffer (nothing without a device).
void Upload(Sound* sound);
// Deletes the effect's AL buffer, stopping first every channel that holds it.
void Release(Sound* sound);

void PlaySound(const Sound* sound, int channel, int flags);
void StopChannel(int channel);
void SetChannelVolume(int channel, float volume);
void SetChannelPan(int channel, float pan);
void SetChannelRate(int channel, float rate);
// Decodes the whole .ogg at `file` (an OS path) and plays it on the music channel, after
// stopping what played there. 0, or -1 when the file could not be decoded.
int PlayMusic(const std::string& file, int flags);
// Whether the .ogg at `file` opens as a tune (headers only; no device needed).
bool MusicReadable(const std::string& file);
void StopMusic();
void PauseMusic();
void ResumeMusic();
void SetMusicVolume(float volume);
// Focus lost: pause what plays. Focus back: play on exactly what the loss paused.
void Focus(bool focused);

ChannelState State(int channel);  // channel 0..31, or kMusicChannel

// Stops every channel and the music, closes the device and forgets every buffer (a quit,
// tests). Does nothing when the device was never opened; a later call opens it again.
void Shutdown();

}  // namespace platform::openal
