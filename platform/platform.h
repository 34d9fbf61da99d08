// ============================================================================================
// platform.h — the framework layer the game stands on, and the only header of it the game
// includes.
//
// PURPOSE
//   Application life cycle, clock and date, window, 2D graphics, image and sound loading, audio
//   channels and music, device input, the saved-state store, HTTP requests and quitting. The
//   game's code calls only what is declared here; GLFW, OpenGL, OpenAL and libcurl live behind
//   it in the backends (platform/glfw, gl, openal, curl). The headless backend
//   (platform/headless) runs the same interface without a window for the tests.
//
// CONVENTIONS
//   Text crosses this interface as UTF-16 (std::u16string), the game's own string type; the
//   backends convert at their edge. Key codes are Windows virtual-key values (letters and digits
//   by their upper-case code, arrows 37..40, F1 112 ... F12 123, Enter 13, mouse left button 1);
//   joypad button b of unit j is key 256 + 32 j + b.
//
// THREADS
//   Everything here is called on the game's one thread. HTTP transfers run on background
//   threads, but their completions are delivered only inside UpdateAsyncEvents(). Pictures
//   asked for ahead (PrefetchImages) are decoded on loader threads and saved states are written
//   on a writer thread; neither calls back into the game.
// ============================================================================================
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Limits -------------------------------------------------------------------------------
constexpr int kMaxKeyCodes = 512;       // key codes 0..511: keyboard, mouse, joypad buttons
constexpr int kMaxJoypads = 4;          // joypad units 0..3
constexpr int kJoyButtonBase = 256;     // joypad button b of unit j is key 256 + 32 j + b
constexpr int kJoyButtonStride = 32;
constexpr int kMaxTouches = 10;         // touch slots 0..9; on the desktop touch 0 follows the mouse
constexpr int kEffectChannels = 32;     // sound-effect channels 0..31 (the music has its own)

// ---- Application -----------------------------------------------------------------------------

// The application base class. The framework calls OnCreate once after the window exists,
// OnUpdate at the fixed update rate, OnRender once per displayed frame, OnResume after every
// return of the focus that followed a loss of it. Every operation returns 0; results are ignored.
class App {
 public:
  virtual ~App() = default;
  virtual int OnCreate() { return 0; }
  virtual int OnResume() { return 0; }
  virtual int OnUpdate() { return 0; }
  virtual int OnRender() { return 0; }
  // Registers this object as the one application; a second registration ends the program with
  // "App has already been created".
  int New();
};

// The registered application, or nullptr.
App* TheApp();

// Fixed update rate in hertz (the game passes 60).
void SetUpdateRate(int hertz);
int UpdateRate();

// Milliseconds since the program started (manual clock in the headless backend).
int Millisecs();

// Local date and time: year, month 1..12, day 1..31, hour, minute, second, milliseconds.
struct DateTime {
  int year, month, day, hour, minute, second, millisecond;
};
DateTime GetDate();

// Ends the program at once. An empty message exits with status 0; any other message is shown on
// standard error and the exit status is 1. Nothing is saved, but a save the game already made
// is waited for until it is on disk (SaveState). (Headless: see headless.h.)
[[noreturn]] void Error(const std::u16string& message);

// ---- Window ---------------------------------------------------------------------------------

// Replaces the window: flags 1 = full screen, 6 = resizable decorated window.
void SetDeviceWindow(int width, int height, int flags);
struct DisplayMode {
  int Width, Height;
};
DisplayMode DesktopMode();
// Re-reads the window's client size into DeviceWidth/DeviceHeight.
void ValidateDeviceWindow(bool notify);
int DeviceWidth();
int DeviceHeight();

// Lets finished asynchronous operations (HTTP requests) deliver their results on this thread.
// Does nothing when called from inside such a delivery.
void UpdateAsyncEvents();

// ---- Graphics ---------------------------------------------------------------------------------
// Drawing happens only inside OnRender. At the start of each render the matrix is the identity,
// the colour white, alpha 1, blend 0. Coordinates are window pixels under the current matrix.

struct Image;  // a picture cut into frames; owned by the platform until FreeImage

// Loads a PNG from the data folder (a relative path is looked up beside the program) and cuts it
// into frameCount frames of frameWidth x frameHeight, left to right, wrapping rows. flags 1 puts
// the handle at each frame's centre. Returns nullptr when the file cannot be loaded (one line on
// standard error names it, or the missing data folder); a picture too small for its frames ends
// the program with "Image frame outside surface: <file> is W x H pixels, too small for ...".
Image* LoadImage(const std::u16string& path, int frameWidth, int frameHeight, int frameCount,
                 int flags);
int ImageFrameCount(const Image* image);
// Releases a picture LoadImage returned (null does nothing); its texture goes at the next render.
void FreeImage(Image* image);

// One picture that LoadImage will be asked for, with the same arguments.
struct ImageRequest {
  std::u16string path;
  int frameWidth, frameHeight, frameCount, flags;
};
// Starts reading these pictures on loader threads, in this order, so that the LoadImage calls
// asking for them later find them decoded, or wait only for the rest of their decode. A file
// named by several requests is read once. A new list replaces the previous one: pictures read
// ahead but never asked for are dropped.
void PrefetchImages(const std::vector<ImageRequest>& requests);

void SetColor(float red, float green, float blue);  // 0..255
void SetAlpha(float alpha);                         // 0..1; colours are premultiplied by it
void SetBlend(int blend);                           // 0 premultiplied alpha, 1 additive
// Replaces the matrix: screen x = ix*x + jx*y + tx, screen y = iy*x + jy*y + ty.
void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
// Multiplies the current matrix; the given transform applies to coordinates first.
void Transform(float ix, float iy, float jx, float jy, float tx, float ty);
void DrawRect(float x, float y, float width, float height);
void DrawOval(float x, float y, float width, float height);
void DrawPoly(const float* xy, int count);  // count floats: x1, y1, x2, y2, ...; the game passes 6
void DrawLine(float x1, float y1, float x2, float y2);
// Draws one frame with the image's handle on (x, y), rotated (degrees) and scaled about it.
// A null image or a frame outside the image draws nothing.
void DrawImage(Image* image, float x, float y, float rotation, float scaleX, float scaleY,
               int frame);

// ---- Audio ----------------------------------------------------------------------------------

struct Sound;  // a loaded sound effect; owned by the platform until FreeSound

// Loads a RIFF WAV (PCM 8 or 16 bit, mono or stereo) from the data folder; nullptr on failure,
// which one line on standard error reports, as for pictures.
Sound* LoadSound(const std::u16string& path);
// Releases a sound LoadSound returned (null does nothing); a channel still playing it stops.
void FreeSound(Sound* sound);
void PlaySound(Sound* sound, int channel, int flags);  // a null sound plays nothing
void StopChannel(int channel);
void SetChannelVolume(int channel, float volume);  // 0 silent .. 1 full
void SetChannelPan(int channel, float pan);        // -1 left .. 1 right
void SetChannelRate(int channel, float rate);      // playback-rate factor, 1 = recorded speed
// Stops the music channel, loads the whole .ogg and plays it (looping when flags is 1).
// Returns 0, or -1 when the file failed to load.
int PlayMusic(const std::u16string& path, int flags);
void StopMusic();
void PauseMusic();
void ResumeMusic();
void SetMusicVolume(float volume);  // kept for later tunes too

// ---- Input ----------------------------------------------------------------------------------
// Polled by the framework before each update, so one update sees one snapshot.

bool KeyDown(int code);  // held now
int KeyHit(int code);    // presses since the previous update
bool JoyDown(int button, int unit);
float JoyX(int index, int unit);  // index 0 left stick, 1 right stick; -1..1, right positive
float JoyY(int index, int unit);  // -1..1, a stick pushed up positive
float MouseX();  // window pixels
float MouseY();
bool TouchDown(int index);
float TouchX(int index);
float TouchY(int index);

// ---- Saved state ------------------------------------------------------------------------------

// The string the last SaveState stored, or "" when none was ever stored (or it is unreadable:
// then a line on standard error names the file, and no later save replaces it).
std::u16string LoadState();
// Replaces the stored string whole, atomically. The write happens on a writer thread: this only
// hands the string over and returns 0 (negative when there is nowhere to store it, or the file
// is one LoadState could not read). A newer save replaces one still waiting; LoadState and Error
// wait for the writes handed over. A write that fails keeps the old file and says why on
// standard error.
int SaveState(const std::u16string& state);

// ---- HTTP ----------------------------------------------------------------------------------

class HttpRequest;

// Receives the completion of an HttpRequest, on the game's thread, inside UpdateAsyncEvents().
class IOnHttpRequestComplete {
 public:
  virtual ~IOnHttpRequestComplete() = default;
  virtual int OnHttpRequestComplete(HttpRequest* request) = 0;
};

// One HTTP request: create with New, start with Send. Exactly one completion per Send, with an
// empty answer on any failure. The request object stays valid for the whole run.
class HttpRequest {
 public:
  HttpRequest();
  ~HttpRequest();
  // The request owns its state; a copy would share it and free it twice.
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  HttpRequest* New(const std::u16string& method, const std::u16string& url,
                   IOnHttpRequestComplete* onComplete);
  void Send();
  // The answer's body; "" until completed or on failure.
  std::u16string ResponseText() const { return response_; }
  // HTTP status, or -1 on failure / before completion.
  int Status() const { return status_; }

  struct State;  // backend's private state

 private:
  friend void UpdateAsyncEvents();  // fills in the answer on delivery

  State* state_;
  std::u16string response_;
  int status_ = -1;
};

// The score server's host (and optional ":port"): the build setting, overridden at run time by
// the environment variable CRUMBLEGUARD_SCORE_HOST.
std::u16string ScoreServerHost();

// ---- Main loop --------------------------------------------------------------------------------
namespace platform {

// Opens the 640 x 480 window (or the headless device), calls OnCreate of the registered
// application, then runs the main loop until the program ends. Never returns normally.
[[noreturn]] void Run();

// Text conversion at the platform's edge.
std::string ToUtf8(const std::u16string& text);
std::u16string FromUtf8(const std::string& text);

// The data folder: $CRUMBLEGUARD_DATA when set, else the first folder of
// "<folder of the executable>/data" (the build tree) and "<folder of the executable>/../share/
// crumbleguard" (an install), searched once at start-up (data_folder.h).
std::string DataFolder();
// A relative path made absolute against the data folder; an absolute path stays.
std::string FixDataPath(const std::u16string& path);

}  // namespace platform
