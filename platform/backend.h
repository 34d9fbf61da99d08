// ============================================================================================
// backend.h — what differs between the real desktop and its headless twin, behind one interface.
//
// PURPOSE
//   The interface of platform.h is implemented once (app.cpp, window.cpp, graphics.cpp,
//   audio.cpp); where the real window and the tests' backend must differ, those files ask the
//   backend chosen at start. The desktop backend (desktop_backend.cpp: GLFW window, GL
//   renderer, OpenAL audio) is the choice unless headless::Enable() picks the twin
//   (headless/headless.cpp) before anything else runs. Nothing branches on which one it is.
//
// THE TWIN
//   Both feed the same batch (gl/batch.h) during a render; the twin's sink records the fills
//   instead of drawing them, and the twin keeps a trace of every graphics and audio call as the
//   game made it. The desktop backend keeps no trace.
// ============================================================================================
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// What DesktopMode reports when there is no display to ask.
constexpr DisplayMode kNoDisplayDesktop{1920, 1080};

class Backend {
 public:
  virtual ~Backend() = default;

  // ---- Life ---------------------------------------------------------------------------------
  // Opens the device, calls OnCreate and runs the main loop until the program ends.
  [[noreturn]] virtual void Run() = 0;
  // Ends the program with `status`; `message` (UTF-8) is the reason, empty for a plain quit.
  [[noreturn]] virtual void Quit(int status, const std::string& message) = 0;
  virtual int Millisecs() = 0;

  // ---- Window -------------------------------------------------------------------------------
  virtual void SetWindow(int width, int height, int flags) = 0;
  virtual DisplayMode Desktop() = 0;
  // The drawable size in pixels; left as it is when there is no window to ask.
  virtual void FramebufferSize(int& width, int& height) = 0;

  // ---- Graphics -----------------------------------------------------------------------------
  // A picture just decoded (premultiplied, cut into frames): its texture is due at the next
  // render. Around each render the backend opens the batch for the drawing calls
  // (SetDrawingBatch, internal.h).
  virtual void AdoptImage(Image* image) = 0;
  // A picture about to be freed: nothing may point at it afterwards, and its texture goes.
  virtual void ForgetImage(Image* image) = 0;

  // ---- Audio --------------------------------------------------------------------------------
  // A sound just parsed from its file.
  virtual void AdoptSound(Sound* sound) = 0;
  // A sound about to be freed: a channel still playing it stops, and its samples go.
  virtual void ForgetSound(Sound* sound) = 0;
  virtual void PlaySound(Sound* sound, int channel, int flags) = 0;
  virtual void StopChannel(int channel) = 0;
  virtual void SetChannelVolume(int channel, float volume) = 0;
  virtual void SetChannelPan(int channel, float pan) = 0;
  virtual void SetChannelRate(int channel, float rate) = 0;
  // `file` is an OS path. 0, or -1 when the tune cannot be read.
  virtual int PlayMusic(const std::string& file, int flags) = 0;
  virtual void StopMusic() = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  // The window lost (false) or regained (true) the focus.
  virtual void AudioFocus(bool focused) = 0;

  // ---- Network ------------------------------------------------------------------------------
  // True when score requests may reach only this machine (the tests' loopback server).
  virtual bool LoopbackOnly() = 0;

  // ---- Trace --------------------------------------------------------------------------------
  // One graphics or audio call as the game made it: its name, numeric arguments in order, the
  // Image or Sound passed, a path. Called only when Tracing(), so a backend that keeps no trace
  // pays one test of a flag per call.
  virtual void Trace(const char* /*op*/, const float* /*args*/, int /*count*/,
                     const void* /*ref*/, std::u16string_view /*text*/) {}
  bool Tracing() const { return tracing_; }

 protected:
  constexpr explicit Backend(bool tracing) : tracing_(tracing) {}

 private:
  bool tracing_;
};

namespace chosen {
extern Backend* backend;  // set once at start (UseBackend)
}

// The backend chosen at start.
inline Backend& TheBackend() { return *chosen::backend; }
// Chooses `backend` for the rest of the run; called once, before anything uses the platform.
void UseBackend(Backend& backend);

// Hands one call of the game's to the chosen backend's trace, if it keeps one.
inline void Trace(const char* op, const float* args, int count, const void* ref = nullptr,
                  std::u16string_view text = {}) {
  Backend& backend = TheBackend();
  if (backend.Tracing()) backend.Trace(op, args, count, ref, text);
}
inline void Trace(const char* op, std::initializer_list<float> args, const void* ref = nullptr,
                  std::u16string_view text = {}) {
  Trace(op, args.begin(), static_cast<int>(args.size()), ref, text);
}

}  // namespace platform
