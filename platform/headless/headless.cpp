// ============================================================================================
// headless.cpp — the test backend (see headless.h): the twin of the desktop backend, with a
// manual clock, scripted input and focus, a trace of the calls and a recording batch sink.
//
// [SECTION] The twin      HeadlessBackend: what it does instead of GLFW, GL and OpenAL
// [SECTION] Set-up        Enable, Reset
// [SECTION] Scripting     clock, input, device, focus
// [SECTION] Records       the trace of calls, the last frame
// [SECTION] Main loop     Create, Turn
// ============================================================================================
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/backend.h"
#include "platform/focus.h"
#include "platform/http.h"
#include "platform/internal.h"
#include "platform/openal/openal.h"

namespace platform::headless {
namespace {

// Module state: the clock, the records, the render, the focus.
struct HeadlessState {
  bool active = false;
  bool recording = true;
  int time = 0;
  double timeFraction = 0.0;
  std::vector<Call> calls;
  Frame frame;
  std::unique_ptr<gl::Batch> batch;  // a whole fill of vertices: allocated at the first render
  Image white;                        // the 1 x 1 texture of shapes drawn before any picture
  std::vector<Image*> untextured;     // pictures loaded since the last render
  unsigned nextTexture = kFirstImageTexture;
  FocusLatch focus;
};
HeadlessState H;

// ============================================================================================
// [SECTION] The twin
// ============================================================================================

// Keeps what the batch hands over, as the GL renderer would draw it.
class RecordingSink final : public gl::BatchSink {
 public:
  void Clear(uint32_t rgba) override {
    if (H.recording) H.frame.clears.push_back(rgba);
  }
  void DrawFill(const gl::Vertex* vertices, int quads, const gl::Run* runs,
                int runCount) override {
    ++H.frame.fills;
    if (!H.recording) return;
    const int base = static_cast<int>(H.frame.vertices.size()) / 4;
    H.frame.vertices.insert(H.frame.vertices.end(), vertices, vertices + 4 * quads);
    for (int i = 0; i < runCount; ++i) {
      gl::Run run = runs[i];
      run.firstQuad += base;
      H.frame.runs.push_back(run);
    }
  }
};
RecordingSink g_sink;

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() : Backend(true) {}
  [[noreturn]] void Run() override {
    std::fprintf(stderr, "crumbleguard: the headless backend has no main loop\n");
    std::exit(1);
  }
  [[noreturn]] void Quit(int status, const std::string& message) override {
    throw ExitRequest{status, message};
  }
  int Millisecs() override { return H.time; }

  // No window: the size set is what ValidateDeviceWindow takes.
  void SetWindow(int /*width*/, int /*height*/, int /*flags*/) override {}
  DisplayMode Desktop() override { return kNoDisplayDesktop; }
  void FramebufferSize(int& /*width*/, int& /*height*/) override {}

  // No texture to upload: the pixels go at once, the frames stay, and the name comes at the
  // next render.
  void AdoptImage(Image* image) override {
    std::vector<unsigned char>().swap(image->pixels);
    H.untextured.push_back(image);
  }
  void ForgetImage(Image* image) override {
    H.untextured.erase(std::remove(H.untextured.begin(), H.untextured.end(), image),
                       H.untextured.end());
  }

  // Silent: the samples stay in the Sound for the tests to look at.
  void AdoptSound(Sound* /*sound*/) override {}
  void ForgetSound(Sound* /*sound*/) override {}
  void PlaySound(Sound* /*sound*/, int /*channel*/, int /*flags*/) override {}
  void StopChannel(int /*channel*/) override {}
  void SetChannelVolume(int /*channel*/, float /*volume*/) override {}
  void SetChannelPan(int /*channel*/, float /*pan*/) override {}
  void SetChannelRate(int /*channel*/, float /*rate*/) override {}
  int PlayMusic(const std::string& file, int /*flags*/) override {
    return openal::MusicReadable(file) ? 0 : -1;  // checked, not decoded
  }
  void StopMusic() override {}
  void PauseMusic() override {}
  void ResumeMusic() override {}
  void SetMusicVolume(float /*volume*/) override {}
  void AudioFocus(bool /*focused*/) override {}

  bool LoopbackOnly() override { return true; }

  void Trace(const char* op, const float* args, int count, const void* ref,
             std::u16string_view text) override {
    if (!H.recording) return;  // long runs allocate nothing per update
    H.calls.push_back(Call{op, std::vector<float>(args, args + count), ref,
                           text.empty() ? std::string() : ToUtf8(std::u16string(text))});
  }
};
HeadlessBackend g_twin;

// The real renderer's RendererBegin / RendererEnd, with the recording sink in place of GL.
void BeginRender() {
  if (!H.batch) {
    H.batch = std::make_unique<gl::Batch>();
    const unsigned char white[4] = {255, 255, 255, 255};
    gl::BuildImage(H.white, white, 1, 1, 1, 1, 1, 0);
    H.white.white.texture = kWhiteTexture;
  }
  for (Image* image : H.untextured) image->white.texture = H.nextTexture++;
  H.untextured.clear();
  H.frame.clears.clear();
  H.frame.vertices.clear();
  H.frame.runs.clear();
  H.frame.fills = 0;
  H.batch->Begin(&g_sink, H.white.white, DeviceWidth(), DeviceHeight());
  SetDrawingBatch(H.batch.get());
}

void EndRender() {
  SetDrawingBatch(nullptr);
  H.batch->Flush();
}

// Ends the render also when the game quits from inside it (ExitRequest).
struct RenderScope {
  RenderScope() { BeginRender(); }
  ~RenderScope() { EndRender(); }
};

}  // namespace

// ============================================================================================
// [SECTION] Set-up
// ============================================================================================

void Enable() {
  UseBackend(g_twin);
  H.active = true;
  Reset();
}
bool Active() { return H.active; }

void Reset() {
  ResetInput();
  DropAsyncEvents();
  H.calls.clear();
  H.frame = Frame{};
  H.recording = true;
  H.time = 0;
  H.timeFraction = 0.0;
  H.focus = FocusLatch{};
  H.focus.hadFocus = true;
  SetDeviceSize(640, 480);
}

// ============================================================================================
// [SECTION] Scripting
// ============================================================================================

void SetTime(int ms) { H.time = ms; }
void AdvanceTime(int ms) { SetTime(H.time + ms); }

void SetKey(int code, bool down) { KeyEvent(code, down); }
void TapKey(int code) {
  KeyEvent(code, true);
  KeyEvent(code, false);
}
void SetMouse(float x, float y) {
  Input().mouseX = x;
  Input().mouseY = y;
  Input().touchX[0] = x;
  Input().touchY[0] = y;
}
void SetMouseButton(bool down) {
  KeyEvent(1, down);
  Input().touchDown[0] = down;
}
void SetTouch(int index, bool down, float x, float y) {
  if (index < 0 || index >= kMaxTouches) return;
  Input().touchDown[index] = down;
  Input().touchX[index] = x;
  Input().touchY[index] = y;
}
void SetJoyConnected(int unit, bool connected) {
  if (unit < 0 || unit >= kMaxJoypads) return;
  Input().joyConnected[unit] = connected;
}
void SetJoyAxis(int unit, int stick, float x, float y) {
  if (unit < 0 || unit >= kMaxJoypads || stick < 0 || stick > 1) return;
  Input().joyAxis[unit][stick * 2] = x;
  Input().joyAxis[unit][stick * 2 + 1] = y;
}
void SetJoyButton(int unit, int button, bool down) {
  if (unit < 0 || unit >= kMaxJoypads || button < 0 || button >= kJoyButtonStride) return;
  KeyEvent(kJoyButtonBase + kJoyButtonStride * unit + button, down);
}

void SetDevice(int width, int height) { SetDeviceSize(width, height); }

void SetFocus(bool focused) { H.focus.Changed(focused); }

// ============================================================================================
// [SECTION] Records
// ============================================================================================

std::vector<Call>& Calls() { return H.calls; }
void ClearCalls() { H.calls.clear(); }
void Record(Call call) {
  if (H.recording) H.calls.push_back(std::move(call));
}
void SetRecording(bool on) { H.recording = on; }
bool Recording() { return H.recording; }
int CountOps(const std::string& op) {
  return static_cast<int>(std::count_if(H.calls.begin(), H.calls.end(),
                                        [&](const Call& c) { return c.op == op; }));
}

const Frame& LastFrame() { return H.frame; }

// ============================================================================================
// [SECTION] Main loop
// ============================================================================================

void Create(App* app) {
  if (app) app->OnCreate();
}

void Turn(App* app, int updates) {
  if (!app) return;
  // Graphics calls of earlier renders are dropped; audio calls too, so a test sees one turn.
  H.calls.clear();
  {
    RenderScope render;
    app->OnRender();
  }
  const bool suspended = H.focus.suspended;
  if (!suspended && H.focus.TakeResume()) app->OnResume();
  for (int i = 0; i < updates; ++i) {
    H.timeFraction += 1000.0 / std::max(1, UpdateRate());
    const int whole = static_cast<int>(H.timeFraction);
    H.timeFraction -= whole;
    AdvanceTime(whole);
    if (suspended) continue;  // the loop renders, but nothing moves
    LatchKeyHits();
    app->OnUpdate();
  }
}

}  // namespace platform::headless
