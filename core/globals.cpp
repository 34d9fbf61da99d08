// ============================================================================================
// globals.cpp — storage and start values of every global (see globals.h).
// ============================================================================================
#include "core/globals.h"

#include <algorithm>
#include <cstring>

#include "core/assets.h"

// Static storage means every array is already zero before bbInit runs. bbInit zeroes them again in
// place, so a second call gives a test a fresh game without allocating anything.
int32_t QELO_Scramble[kScrambleLen];
float QELO_DrawStyle[kDrawStyleLen];
float QELO_Draw[kDrawLen];
int32_t QELO_Set[kSetLen];
int32_t QELO_Username[kUsernameLen];
int32_t QELO_Score[kScoreLen];
int32_t kdis[kLatchLen];
int32_t mdis[kLatchLen];
int32_t QELO_MenuPos[kMenuPosLen];
// At 5,500,000 floats this is the largest array, about 22 MB of static storage, and resetting it
// dominates the cost of bbInit.
float grid[kGridLen];
float plr[kPlrLen];
float obj[kObjLen];
float part[kPartLen];
float astar[kStarLen];
String QELO_Cred[kCredLen];
int32_t Joy_Disable[kJoyDisableLen];
int32_t QELO_ImgD[kImgSlots];
float QELO_Data[kDataLen];
float QELO_Buffer[kDrawLen];
Image* QELO_Img[kImgSlots];
float QELO_Touch[kTouchLen];
float QELO_Control[kControlLen];
Sound* QELO_SFX[kSfxSlots];
float QELO_ImgW[kImgSlots];
float QELO_ImgH[kImgSlots];
int32_t QELO_FontKern[kFontKernLen];
int32_t QELO_OnScore[kOnlineLen];
String QELO_OnName[kOnlineLen];
float paused[kPausedLen];

int32_t QELO_GameMode, QELO_OptCred, QELO_Loader, QELO_GameType, QELO_EndofGame, QELO_EndReason,
    QELO_Paused, QELO_AllowName, QELO_Levels, HasQuit, isOuya, QELO_AllowMouseControl,
    QELO_MixControls, QELO_Fullscreen, QELO_DebugMode, QELO_ScreenshotMode;
int32_t Sprtup, Bufferup, jscrw, jscrh, QELO_TargetSize;
float QELO_Scale;
int32_t QELO_Orientation, RealW, RealH, WRealW, WRealH;
float scrx, scry, aimx, aimy, QELO_ScrollX, QELO_ScrollY, QELO_ScrollSpeedX, QELO_ScrollSpeedY;
int32_t QELO_Font, overscan;
int32_t mdAll, mx, my, mwx, mwy, msx, msy, mPadcx, mPadcy;
float mPadx, mPady;
int32_t KeyPadMouse;
int32_t QELO_LChan, QELO_MusicPlaying;
String QELO_LastTune;
uint32_t Seed;
int32_t QELO_Seed, QELO_Partto;
int32_t QELO_LastRank, QELO_LastPlay, QELO_UserIDA, QELO_UserIDB, QELO_GameNum;
String QELO_ScrambleWord;
int32_t QELO_GameVersion, QELO_CanSend, QELO_ForceSend, QELO_WebQueue;
String QELO_WebReceived;
int32_t QELO_OnlineBoard;
int32_t QELO_Creds, QELO_CredTickA, QELO_CredTickB;

namespace {

// The array is taken by reference, so N is deduced and passing a plain pointer will not compile.
// T{} is 0 for numbers, an empty string for String and nullptr for pointers.
template <typename T, size_t N>
void Zero(T (&array)[N]) {
  std::fill(array, array + N, T{});
}

// Advance widths of character codes 32..143 of the bitmap font (entry = code - 32).
void FillFontKern() {
  // Covers the 112 codes 32..143, so code - 32 runs 0..111 and exactly fills QELO_FontKern. For
  // example, 'A' (65) gets the default 22 at entry 33.
  for (int code = 32; code < 32 + kFontKernLen; ++code) {
    int advance = 22;
    switch (code) {
      case ' ': advance = 24; break;
      case '!': case '\'': case ',': case '.': case ':': case ';': case '`': case 'l': case '|':
        advance = 9; break;
      case '"': advance = 17; break;
      case '(': case ')': case '[': case ']': advance = 15; break;
      case '*': advance = 23; break;
      case 'i': advance = 11; break;
      case 'j': case '{': case '}': advance = 18; break;
      // Codes 127..143 get width 0, so they take no space. Every other code not listed above
      // advances 22.
      default: advance = code >= 127 ? 0 : 22; break;
    }
    QELO_FontKern[code - 32] = advance;
  }
}

}  // namespace

// Arrays come first, then scalars. The font table is rebuilt last because the Zero call on it
// above leaves every width 0.
int bbInit() {
  Zero(QELO_Scramble);
  Zero(QELO_DrawStyle);
  Zero(QELO_Draw);
  Zero(QELO_Set);
  Zero(QELO_Username);
  Zero(QELO_Score);
  Zero(kdis);
  Zero(mdis);
  Zero(QELO_MenuPos);
  Zero(grid);
  Zero(plr);
  Zero(obj);
  Zero(part);
  Zero(astar);
  Zero(QELO_Cred);
  Zero(Joy_Disable);
  Zero(QELO_ImgD);
  Zero(QELO_Data);
  Zero(QELO_Buffer);
  ReleaseAssets();  // empties QELO_Img and QELO_SFX, freeing what an earlier start loaded
  Zero(QELO_Touch);
  Zero(QELO_Control);
  Zero(QELO_ImgW);
  Zero(QELO_ImgH);
  // This must stay before the FillFontKern call at the end, or the zeroing would wipe the widths
  // it writes.
  Zero(QELO_FontKern);
  Zero(QELO_OnScore);
  Zero(QELO_OnName);
  Zero(paused);

  QELO_GameMode = kModeTitle;
  QELO_OptCred = kOverlayNone;
  // A non-zero loader makes each update run the load screen before the mode dispatch, until the
  // loader reaches 0.
  QELO_Loader = 1;
  QELO_GameType = 0;
  QELO_EndofGame = 0;
  QELO_EndReason = 0;
  QELO_Paused = 0;
  QELO_AllowName = 0;
  QELO_Levels = 3;
  HasQuit = 0;
  isOuya = 0;
  QELO_AllowMouseControl = 1;
  QELO_MixControls = 1;
  QELO_Fullscreen = 0;
  QELO_DebugMode = 0;
  QELO_ScreenshotMode = 0;

  Sprtup = 0;
  Bufferup = 0;
  // This is the default virtual screen size. OnCreate later places the menu slide at jscrw - 32,
  // which is 768 with this value.
  jscrw = 800;
  jscrh = 600;
  QELO_TargetSize = 800;
  // A scale of 0 means nothing has been rendered yet. Pointer sampling treats it as 1 and reads
  // raw pixels until then.
  QELO_Scale = 0.0f;
  QELO_Orientation = 0;
  RealW = RealH = WRealW = WRealH = 0;
  scrx = scry = aimx = aimy = 0.0f;
  QELO_ScrollX = QELO_ScrollY = 0.0f;
  QELO_ScrollSpeedX = QELO_ScrollSpeedY = 8.0f;
  QELO_Font = 0;
  overscan = 0;

  mdAll = mx = my = 0;
  mwx = mwy = msx = msy = 0;
  mPadcx = mPadcy = 0;
  mPadx = mPady = 0.0f;
  KeyPadMouse = 0;

  QELO_LChan = 0;
  QELO_MusicPlaying = 0;
  QELO_LastTune.clear();

  // This is a fixed start state for the generator. NewUser reseeds it from the clock.
  Seed = 1234;
  QELO_Seed = 123456;
  QELO_Partto = 0;

  QELO_LastRank = 0;
  QELO_LastPlay = 0;
  // NewUser adds to QELO_UserIDB rather than assigning it, so the zero set here is what makes its
  // next identity fresh.
  QELO_UserIDA = QELO_UserIDB = 0;
  QELO_GameNum = 0;
  QELO_ScrambleWord = u"Lantern";
  QELO_GameVersion = 1;
  QELO_CanSend = 1;
  QELO_ForceSend = 0;
  QELO_WebQueue = 0;
  QELO_WebReceived.clear();
  QELO_OnlineBoard = 0;

  QELO_Creds = 0;
  QELO_CredTickA = QELO_CredTickB = 0;

  FillFontKern();
  // Always returns 0.
  return 0;
}
