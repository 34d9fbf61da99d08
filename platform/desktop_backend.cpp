// ============================================================================================
// desktop_backend.cpp — the real backend: the GLFW window and main loop, the GL renderer, OpenAL
// audio, the steady clock, the whole network. The backend of every run that does not pick the
// headless twin.
//
// DEPENDENCIES
//   glfw/backend.h, gl/renderer.h, openal/openal.h.
// ============================================================================================
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/gl/renderer.h"
#include "platform/glfw/backend.h"
#include "platform/openal/openal.h"

namespace platform {
namespace {
namespace al = openal;

const auto g_start = std::chrono::steady_clock::now();  // the program's start, for Millisecs
constexpr int kOwnMappingBytes = 256 << 10;  // allocations from this size on get their own mapping

class DesktopBackend final : public Backend {
 public:
  constexpr DesktopBackend() : Backend(false) {}
  [[noreturn]] void Run() override {
    // A picture's pixels (up to megabytes) are freed once uploaded. Mapped on their own they go
    // back to the system when freed; glibc would otherwise raise its mapping threshold after
    // the first large free and keep the later ones in its free lists for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    glfw::Run();
  }

  [[noreturn]] void Quit(int status, const std::string& message) override {
    if (!message.empty()) std::fprintf(stderr, "crumbleguard: %s\n", message.c_str());
    std::fflush(nullptr);
    // A plain quit stops the sound and closes the audio device first: the driver drains and a
    // wave-file output gets its final header. That takes a few milliseconds; a device that was
    // never opened is not opened for it.
    if (status == 0) al::Shutdown();
    // Then at once: no destructors, no atexit handlers, no saving.
    _exit(status);
  }

  int Millisecs() override {
    const auto elapsed = std::chrono::steady_clock::now() - g_start;
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  void SetWindow(int width, int height, int flags) override {
    if (glfw::HasWindow()) glfw::SetWindow(width, height, flags);
  }
  DisplayMode Desktop() override {
    return glfw::HasWindow() ? glfw::Desktop() : kNoDisplayDesktop;
  }
  void FramebufferSize(int& width, int& height) override {
    if (glfw::HasWindow()) glfw::FramebufferSize(width, height);
  }

  void AdoptImage(Image* image) override { gl::QueueTexture(image); }
  void ForgetImage(Image* image) override { gl::RetireTexture(image); }

  void AdoptSound(Sound* sound) override {
    al::Upload(sound);
    std::vector<std::uint8_t>().swap(sound->pcm.data);  // the device holds the samples now
  }
  void ForgetSound(Sound* sound) override { al::Release(sound); }
  void PlaySound(Sound* sound, int channel, int flags) override {
    al::PlaySound(sound, channel, flags);
  }
  void StopChannel(int channel) override { al::StopChannel(channel); }
  void SetChannelVolume(int channel, float v) override { al::SetChannelVolume(channel, v); }
  void SetChannelPan(int channel, float p) override { al::SetChannelPan(channel, p); }
  void SetChannelRate(int channel, float r) override { al::SetChannelRate(channel, r); }
  int PlayMusic(const std::string& file, int flags) override { return al::PlayMusic(file, flags); }
  void StopMusic() override { al::StopMusic(); }
  void PauseMusic() override { al::PauseMusic(); }
  void ResumeMusic() override { al::ResumeMusic(); }
  void SetMusicVolume(float v) override { al::SetMusicVolume(v); }
  void AudioFocus(bool focused) override { al::Focus(focused); }

  bool LoopbackOnly() override { return false; }
};

DesktopBackend g_desktop;
}  // namespace

Backend* chosen::backend = &g_desktop;
void UseBackend(Backend& backend) { chosen::backend = &backend; }

}  // namespace platform
