// ============================================================================================
// openal.cpp — the OpenAL backend (see openal.h).
//
// [SECTION] Library       loading OpenAL Soft at run time, the function table
// [SECTION] Device        lazy opening, the 33 sources
// [SECTION] Effects       upload, play, stop, volume, pan, rate
// [SECTION] Music         whole-file decode, play, pause, resume, volume
// [SECTION] Focus         pause and play on around a loss of the window's focus
// ============================================================================================
#include "platform/openal/openal.h"

#include <dlfcn.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>  // the decoder itself comes compiled in libstb

namespace platform::openal {
namespace {

// ============================================================================================
// [SECTION] Library
// ============================================================================================

struct AlLibrary {
  void* handle = nullptr;
  LPALCOPENDEVICE alcOpenDevice;
  LPALCCLOSEDEVICE alcCloseDevice;
  LPALCCREATECONTEXT alcCreateContext;
  LPALCDESTROYCONTEXT alcDestroyContext;
  LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
  LPALGETERROR alGetError;
  LPALGENSOURCES alGenSources;
  LPALDELETESOURCES alDeleteSources;
  LPALGENBUFFERS alGenBuffers;
  LPALDELETEBUFFERS alDeleteBuffers;
  LPALBUFFERDATA alBufferData;
  LPALSOURCEI alSourcei;
  LPALSOURCEF alSourcef;
  LPALSOURCE3F alSource3f;
  LPALGETSOURCEI alGetSourcei;
  LPALSOURCEPLAY alSourcePlay;
  LPALSOURCESTOP alSourceStop;
  LPALSOURCEPAUSE alSourcePause;
};

template <typename Fn>
bool Bind(void* handle, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(dlsym(handle, name));
  return *fn != nullptr;
}

bool LoadLibrary(AlLibrary* al) {
  al->handle = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
  if (al->handle == nullptr) al->handle = dlopen("libopenal.so", RTLD_NOW | RTLD_LOCAL);
  if (al->handle == nullptr) return false;
  void* h = al->handle;
  const bool ok =
      Bind(h, "alcOpenDevice", &al->alcOpenDevice) && Bind(h, "alcCloseDevice", &al->alcCloseDevice) &&
      Bind(h, "alcCreateContext", &al->alcCreateContext) &&
      Bind(h, "alcDestroyContext", &al->alcDestroyContext) &&
      Bind(h, "alcMakeContextCurrent", &al->alcMakeContextCurrent) &&
      Bind(h, "alGetError", &al->alGetError) && Bind(h, "alGenSources", &al->alGenSources) &&
      Bind(h, "alDeleteSources", &al->alDeleteSources) && Bind(h, "alGenBuffers", &al->alGenBuffers) &&
      Bind(h, "alDeleteBuffers", &al->alDeleteBuffers) && Bind(h, "alBufferData", &al->alBufferData) &&
      Bind(h, "alSourcei", &al->alSourcei) && Bind(h, "alSourcef", &al->alSourcef) &&
      Bind(h, "alSource3f", &al->alSource3f) && Bind(h, "alGetSourcei", &al->alGetSourcei) &&
      Bind(h, "alSourcePlay", &al->alSourcePlay) && Bind(h, "alSourceStop", &al->alSourceStop) &&
      Bind(h, "alSourcePause", &al->alSourcePause);
  if (!ok) {
    dlclose(al->handle);
    al->handle = nullptr;
  }
  return ok;
}

// ============================================================================================
// [SECTION] Device
// ============================================================================================

constexpr int kSources = kEffectChannels + 1;  // the effects, then the music
constexpr int kMusicSource = kEffectChannels;

struct AudioState {
  bool tried = false;  // opening is attempted once; a machine without sound stays silent
  AlLibrary al;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint sources[kSources] = {};
  bool focusPaused[kSources] = {};  // paused by a loss of the focus, to play on at its return
  bool focusLost = false;
  ALuint musicBuffer = 0;
  std::string musicFile;  // the tune decoded into musicBuffer
  float musicVolume = 1.0f;
};
AudioState g_audio;
// Counts the openings of the device, so that a buffer of a device closed since is never deleted
// from the one opened after it (buffer names start over with every device).
unsigned g_openings = 0;

void Close();

bool Open() {
  AudioState& a = g_audio;
  if (!LoadLibrary(&a.al)) return false;
  a.device = a.al.alcOpenDevice(nullptr);
  if (a.device == nullptr) return false;
  a.context = a.al.alcCreateContext(a.device, nullptr);
  if (a.context == nullptr || a.al.alcMakeContextCurrent(a.context) == ALC_FALSE) return false;
  a.al.alGetError();
  a.al.alGenSources(kSources, a.sources);
  if (a.al.alGetError() != AL_NO_ERROR) {
    std::fill(std::begin(a.sources), std::end(a.sources), 0u);
    return false;
  }
  ++g_openings;
  // Close the device before the library's own clean-up at exit: the wave writer completes its
  // file header then, and OpenAL does not complain about a device left open.
  static bool closeAtExit = false;
  if (!closeAtExit) closeAtExit = std::atexit(Close) == 0;
  // Channels are not placed in a scene: no distance fall-off, the pan sets the position.
  for (ALuint s : a.sources) {
    a.al.alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    a.al.alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    a.al.alSource3f(s, AL_POSITION, 0.0f, 0.0f, -1.0f);
  }
  return true;
}

void Close() {
  AudioState& a = g_audio;
  if (a.context != nullptr) {
    if (a.sources[0] != 0) {
      for (ALuint s : a.sources) a.al.alSourceStop(s);
      for (ALuint s : a.sources) a.al.alSourcei(s, AL_BUFFER, 0);
      a.al.alDeleteSources(kSources, a.sources);
    }
    if (a.musicBuffer != 0) a.al.alDeleteBuffers(1, &a.musicBuffer);
    a.al.alcMakeContextCurrent(nullptr);
    a.al.alcDestroyContext(a.context);
  }
  if (a.device != nullptr) a.al.alcCloseDevice(a.device);
  // The library stays loaded (a later dlopen only counts up): unloading it under its own mixer
  // thread is not worth the risk. Nothing reopens by itself afterwards: a machine without a
  // device is not asked again on every call.
  const bool tried = a.tried;
  a = AudioState{};
  a.tried = tried;
}

// The source of an effect channel, or 0 when there is none (no device, channel out of range).
ALuint Source(int channel) {
  if (!Ready() || channel < 0 || channel >= kEffectChannels) return 0;
  return g_audio.sources[channel];
}

ALuint MusicSource() { return Ready() ? g_audio.sources[kMusicSource] : 0; }

ALint SourceState(ALuint source) {
  ALint state = AL_STOPPED;
  g_audio.al.alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

float Clamp(float v, float lo, float hi) { return std::isnan(v) ? lo : std::min(hi, std::max(lo, v)); }

}  // namespace

bool Ready() {
  if (!g_audio.tried) {
    g_audio.tried = true;
    if (!Open()) Close();
  }
  return g_audio.sources[0] != 0;
}

void Shutdown() {
  Close();
  g_audio.tried = false;
}

// ============================================================================================
// [SECTION] Effects
// ============================================================================================

void Upload(Sound* sound) {
  if (sound == nullptr || sound->buffer != 0 || !Ready()) return;
  const wav::Pcm& pcm = sound->pcm;
  const ALenum format = pcm.channels == 2 ? (pcm.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                                          : (pcm.bitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
  AlLibrary& al = g_audio.al;
  al.alGetError();
  ALuint buffer = 0;
  al.alGenBuffers(1, &buffer);
  if (al.alGetError() != AL_NO_ERROR) return;
  al.alBufferData(buffer, format, pcm.data.data(), static_cast<ALsizei>(pcm.data.size()), pcm.sampleRate);
  if (al.alGetError() != AL_NO_ERROR) {
    al.alDeleteBuffers(1, &buffer);
    return;
  }
  sound->buffer = buffer;
  sound->device = g_openings;
}

void Release(Sound* sound) {
  if (sound == nullptr || sound->buffer == 0) return;
  const bool open = g_audio.sources[0] != 0;  // never opens the device just to free
  if (open && sound->device == g_openings) {  // else its device is gone, and the buffer with it
    // A buffer still attached to a source cannot be deleted.
    AlLibrary& al = g_audio.al;
    for (int channel = 0; channel < kEffectChannels; ++channel) {
      const ALuint s = g_audio.sources[channel];
      ALint attached = 0;
      al.alGetSourcei(s, AL_BUFFER, &attached);
      if (static_cast<ALuint>(attached) != sound->buffer) continue;
      al.alSourceStop(s);
      al.alSourcei(s, AL_BUFFER, 0);
      g_audio.focusPaused[channel] = false;
    }
    al.alDeleteBuffers(1, &sound->buffer);
  }
  sound->buffer = 0;
}

void PlaySound(const Sound* sound, int channel, int flags) {
  const ALuint s = Source(channel);
  if (s == 0 || sound == nullptr || sound->buffer == 0) return;
  AlLibrary& al = g_audio.al;
  al.alSourceStop(s);
  al.alSourcei(s, AL_BUFFER, static_cast<ALint>(sound->buffer));
  al.alSourcei(s, AL_LOOPING, (flags & 1) != 0 ? AL_TRUE : AL_FALSE);
  al.alSourcePlay(s);
  g_audio.focusPaused[channel] = false;
}

void StopChannel(int channel) {
  const ALuint s = Source(channel);
  if (s == 0) return;
  g_audio.al.alSourceStop(s);
  g_audio.focusPaused[channel] = false;
}

void SetChannelVolume(int channel, float volume) {
  if (const ALuint s = Source(channel)) g_audio.al.alSourcef(s, AL_GAIN, Clamp(volume, 0.0f, 1.0f));
}

void SetChannelPan(int channel, float pan) {
  // A position on the unit circle in front of the listener: -1 hard left, 0 centre, 1 right.
  if (const ALuint s = Source(channel)) {
    const float x = Clamp(pan, -1.0f, 1.0f);
    g_audio.al.alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
  }
}

void SetChannelRate(int channel, float rate) {
  // AL_PITCH must stay above 0; the game passes 0.4..3.
  if (const ALuint s = Source(channel)) g_audio.al.alSourcef(s, AL_PITCH, Clamp(rate, 0.01f, 10.0f));
}

// ============================================================================================
// [SECTION] Music
// ============================================================================================

int PlayMusic(const std::string& file, int flags) {
  StopMusic();
  const ALuint s = MusicSource();
  AlLibrary& al = g_audio.al;
  // Decoding a whole tune takes a good tenth of a second: the same tune again (every game
  // starts it) plays from the buffer already decoded; the stop above put the source back to
  // the tune's beginning.
  if (s != 0 && g_audio.musicBuffer != 0 && g_audio.musicFile == file) {
    al.alSourcei(s, AL_LOOPING, (flags & 1) != 0 ? AL_TRUE : AL_FALSE);
    al.alSourcef(s, AL_GAIN, g_audio.musicVolume);
    al.alSourcePlay(s);
    return 0;
  }
  if (s != 0 && g_audio.musicBuffer != 0) {
    g_audio.musicFile.clear();
    al.alSourcei(s, AL_BUFFER, 0);
    al.alDeleteBuffers(1, &g_audio.musicBuffer);
    g_audio.musicBuffer = 0;
  }
  if (s == 0) return MusicReadable(file) ? 0 : -1;  // silent: only say whether it would load
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &samples);
  if (frames <= 0 || samples == nullptr || (channels != 1 && channels != 2) || rate <= 0) {
    std::free(samples);
    return -1;
  }
  al.alGetError();
  ALuint buffer = 0;
  al.alGenBuffers(1, &buffer);
  if (al.alGetError() == AL_NO_ERROR) {
    al.alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                    static_cast<ALsizei>(static_cast<std::size_t>(frames) * channels * sizeof(short)), rate);
    if (al.alGetError() == AL_NO_ERROR) {
      g_audio.musicBuffer = buffer;
      g_audio.musicFile = file;
      al.alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
      al.alSourcei(s, AL_LOOPING, (flags & 1) != 0 ? AL_TRUE : AL_FALSE);
      al.alSourcef(s, AL_GAIN, g_audio.musicVolume);
      al.alSourcePlay(s);
    } else {
      al.alDeleteBuffers(1, &buffer);
    }
  }
  std::free(samples);
  return 0;
}

bool MusicReadable(const std::string& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (v == nullptr) return false;
  stb_vorbis_close(v);
  return true;
}

void StopMusic() {
  if (const ALuint s = MusicSource()) {
    g_audio.al.alSourceStop(s);
    g_audio.focusPaused[kMusicSource] = false;
  }
}

void PauseMusic() {
  const ALuint s = MusicSource();
  if (s == 0) return;
  g_audio.focusPaused[kMusicSource] = false;  // the game's pause outlasts a focus return
  if (SourceState(s) == AL_PLAYING) g_audio.al.alSourcePause(s);
}

void ResumeMusic() {
  // While the focus is away the music stays paused; the focus return plays it on.
  const ALuint s = MusicSource();
  if (s == 0 || SourceState(s) != AL_PAUSED) return;
  if (g_audio.focusLost) {
    g_audio.focusPaused[kMusicSource] = true;
  } else {
    g_audio.al.alSourcePlay(s);
  }
}

void SetMusicVolume(float volume) {
  g_audio.musicVolume = Clamp(volume, 0.0f, 1.0f);
  if (const ALuint s = MusicSource()) g_audio.al.alSourcef(s, AL_GAIN, g_audio.musicVolume);
}

// ============================================================================================
// [SECTION] Focus
// ============================================================================================

void Focus(bool focused) {
  if (!g_audio.tried) {
    g_audio.focusLost = !focused;  // nothing has played yet; only remember the focus
    return;
  }
  if (!Ready() || focused == !g_audio.focusLost) return;
  g_audio.focusLost = !focused;
  for (int i = 0; i < kSources; ++i) {
    const ALuint s = g_audio.sources[i];
    if (!focused) {
      g_audio.focusPaused[i] = SourceState(s) == AL_PLAYING;
      if (g_audio.focusPaused[i]) g_audio.al.alSourcePause(s);
    } else if (g_audio.focusPaused[i]) {
      g_audio.focusPaused[i] = false;
      if (SourceState(s) == AL_PAUSED) g_audio.al.alSourcePlay(s);
    }
  }
}

ChannelState State(int channel) {
  const ALuint s = channel == kMusicChannel ? MusicSource() : Source(channel);
  if (s == 0) return ChannelState::kStopped;
  switch (SourceState(s)) {
    case AL_PLAYING:
      return ChannelState::kPlaying;
    case AL_PAUSED:
      return ChannelState::kPaused;
    default:
      return ChannelState::kStopped;
  }
}

}  // namespace platform::openal
