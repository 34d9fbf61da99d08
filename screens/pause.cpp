// ============================================================================================
// pause.cpp — the pause menu: three turning rings, the floating word "Paused", the paddle toy
// and a column of three icon buttons (quit, resume, options) on the left edge.
//
// [SECTION] Decoration   rings and title
// [SECTION] Paddle toy   spin, paddle, serve, contact, trail, counter
// [SECTION] Buttons      the column, its keys, its actions and its slide
//
// Owns QELO_MenuPos kMenuPauseSel, kMenuPauseX, kMenuPauseIdle, kMenuPauseCog (core/menu_slots.h)
// and the toy's float array `paused` (screens/screens.h); InGame resets the column's x, its idle
// count and the rally whenever play is not paused. kdis[kKdisPauseMenu] is this screen's press
// latch.
//
// The toy advances the shared random generator at every contact, bounce and serve, so the
// generator's state after a pause depends on how the toy was played.
// ============================================================================================
#include <algorithm>
#include <cmath>
#include <string>

#include "core/controls.h"
#include "core/controls_layout.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/menu_slots.h"
#include "core/random.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/widgets.h"

using namespace screens;

namespace {

// The toy's circle, centred right of the middle.
float CircleX() { return static_cast<float>(jscrw - 256); }
float CircleY() { return static_cast<float>(jscrh) * 0.5f; }
// The point of bearing `deg` (clockwise from straight up) on the circle.
float OnCircleX(float deg) { return CircleX() + kToyRadius * KitSinDegF(deg); }
float OnCircleY(float deg) { return CircleY() - kToyRadius * KitCosDegF(deg); }

float& Trail(int i, int field) { return paused[kToyTrail + kToyTrailStride * i + field]; }
constexpr int kTrailBearing = 0;
constexpr int kTrailSpin = 1;
constexpr int kTrailHue = 2;

constexpr int kPaddleHalf = 16;       // squares either side of the paddle's middle, 1 degree apart
constexpr float kContactReach = 10.0f;
constexpr float kContactCooldown = 20.0f;
constexpr float kTurnRate = 4.0f;     // paddle degrees per update at full deflection
constexpr float kSpinPush = 0.25f;
constexpr float kSpinFriction = 0.02f;
constexpr float kSpinMax = 4.0f;

constexpr int kColumnIn = 8;          // slide in, units per update
constexpr int kColumnOut = 4;         // slide out
constexpr int kColumnMin = -64;
constexpr int kColumnMax = 64;
constexpr int kIdleSlideIn = 30;
constexpr int kIdleSlideOut = 580;
constexpr int kIdleMax = 600;

enum PauseOption { kOptQuit = 0, kOptResume = 1, kOptOptions = 2, kOptNone = -1 };

// ============================================================================================
// [SECTION] Decoration
// ============================================================================================

void Rings(int ms) {
  ResetDraw();
  SetCol(255, 255, 255, 0.2f);
  const float t = static_cast<float>(ms);
  SetRot(t / 48.0f);
  DrawImg(kImgRings, CircleX(), CircleY(), 1);
  SetSize(1.5f);
  SetRot(-t / 51.0f);
  DrawImg(kImgRings, CircleX(), CircleY(), 2);
  SetSize(2.0f);
  SetRot(t / 62.0f);
  DrawImg(kImgRings, CircleX(), CircleY(), 1);
}

void FloatingTitle(int ms) {
  ResetDraw();
  static const String paused = u"Paused";
  const float x = CircleX() + 64.0f * KitSinDegF(static_cast<float>(ms / 40));
  const float y = CircleY() - 32.0f * KitCosDegF(static_cast<float>(ms / 30));
  Text(x, y, paused, 1.0f, 1.0f, static_cast<float>(ms) * 0.25f, 16.0f);
}

// ============================================================================================
// [SECTION] Paddle toy
// ============================================================================================

void TurnPaddle() {
  ResetDraw();
  const float stick = ControlX(-1, 0);
  float v = paused[kToySpin] + kSpinPush * stick;
  if (v < 0.0f) v = std::min(0.0f, v + kSpinFriction);
  else if (v > 0.0f) v = std::max(0.0f, v - kSpinFriction);
  paused[kToySpin] = std::clamp(v, -kSpinMax, kSpinMax);
  paused[kToyPaddle] = std::fmod(paused[kToyPaddle] + kTurnRate * stick, 360.0f);
}

// A ball off the screen, or at (0, 0) after InGame's reset, is served again from the centre.
void ServeIfOut() {
  const float bx = paused[kToyBallX];
  const float by = paused[kToyBallY];
  const bool out = bx < -32.0f || by < -32.0f || bx > static_cast<float>(jscrw + 32) ||
                   by > static_cast<float>(jscrh + 32);
  if (!out && !(bx == 0.0f && by == 0.0f)) return;
  paused[kToyServe] = 3.0f;
  paused[kToyBallX] = static_cast<float>(jscrw - 256);
  paused[kToyBallY] = static_cast<float>(jscrh / 2);
  const float a = static_cast<float>(Rnd(0.0f, 360.0f));
  const float p = static_cast<float>(Rnd(1.0f, 2.5f));
  paused[kToyVelX] = p * KitSinDegF(a);
  paused[kToyVelY] = -p * KitCosDegF(a);
  paused[kToyBest] = std::max(paused[kToyBest], paused[kToyRally]);
  paused[kToyRally] = 0.0f;
}

// Sends the ball straight back across the circle along the paddle's middle radius, whatever
// square it touched, and records the bounce in the trail.
void Bounce(float u) {
  const float p = (paused[kToyServe] - 1.5f) + 1.5f * u;
  PlaySFX(kSfxMove);
  const float back = paused[kToyPaddle] + 180.0f;
  paused[kToyVelX] = p * KitSinDegF(back);
  paused[kToyVelY] = -p * KitCosDegF(back);
  paused[kToyServe] += 0.1f;
  paused[kToyRally] += 1.0f;
  const int c = static_cast<int>(paused[kToyRally]);
  if (c >= 1 && c <= kToyTrailMax) {
    const float dx = paused[kToyBallX] - CircleX();
    const float dy = CircleY() - paused[kToyBallY];
    Trail(c, kTrailBearing) = std::atan2(dx, dy) / kDegToRadF;
    Trail(c, kTrailSpin) = 0.5f + static_cast<float>(Rnd());
    Trail(c, kTrailHue) = 20.0f * static_cast<float>(c);
  }
}

// The paddle is 33 small squares one degree apart on the circle. Every square that touches the
// ball takes one random step; the ball bounces at most once per contact, and not again until the
// cool-down has run out.
void PaddleAndContact() {
  const float bx = paused[kToyBallX];
  const float by = paused[kToyBallY];
  for (int k = -kPaddleHalf; k <= kPaddleHalf; ++k) {
    const float deg = paused[kToyPaddle] + static_cast<float>(k);
    const float px = OnCircleX(deg);
    const float py = OnCircleY(deg);
    Rect(px - 4.0f, py - 4.0f, 9.0f, 9.0f);
    if (std::fabs(px - bx) < kContactReach && std::fabs(py - by) < kContactReach) {
      const float u = static_cast<float>(Rnd());
      if (paused[kToyCooldown] < 1.0f) Bounce(u);
      paused[kToyCooldown] = kContactCooldown;
    }
  }
}

void MoveBall() {
  paused[kToyBallX] += paused[kToyVelX];
  paused[kToyBallY] += paused[kToyVelY];
  const float cool = paused[kToyCooldown];
  paused[kToyCooldown] = (cool >= 1.0f && cool <= kContactCooldown) ? cool - 1.0f : -1.0f;
  Rect(paused[kToyBallX] - 6.0f, paused[kToyBallY] - 6.0f, 13.0f, 13.0f);
}

// A rainbow polyline from the centre through the bounce points of this rally; each point turns
// with the spin at its own rate.
void DrawTrail(int ms) {
  float penX = CircleX();
  float penY = CircleY();
  const int count = static_cast<int>(std::min(paused[kToyRally], static_cast<float>(kToyTrailMax)));
  for (int i = 1; i <= count; ++i) {
    InkRot(static_cast<float>(ms / 24) + Trail(i, kTrailHue), 1.0f, 1.0f);
    const float qx = OnCircleX(Trail(i, kTrailBearing));
    const float qy = OnCircleY(Trail(i, kTrailBearing));
    Line(penX, penY, qx, qy);
    penX = qx;
    penY = qy;
    Trail(i, kTrailBearing) += Trail(i, kTrailSpin) * paused[kToySpin] * 0.05f;
  }
}

// "rally:best" in the bottom-right corner.
void Counter() {
  ResetDraw();
  SetSize(0.5f);
  static String text;
  text.clear();
  AppendNumber(text, static_cast<int>(paused[kToyRally]));
  text += u':';
  AppendNumber(text, static_cast<int>(paused[kToyBest]));
  Text(static_cast<float>(jscrw - 8), static_cast<float>(jscrh - 8), text, 2.0f, 2.0f);
}

// ============================================================================================
// [SECTION] Buttons
// ============================================================================================

struct ColumnHits {
  bool quit, resume, options;
};

// The column at x: quit above the middle, resume in it, the turning options icon below, and the
// highlight over the selected one. The buttons answer the pointer wherever the column stands.
ColumnHits Column() {
  ResetDraw();
  SetSize(0.75f);
  const float x = static_cast<float>(QELO_MenuPos[kMenuPauseX]);
  const float h = static_cast<float>(jscrh / 2);
  ColumnHits hits{};
  hits.quit = Button(kImgIcons, x, h - 128.0f, kIconQuit) != 0;
  hits.resume = Button(kImgIcons, x, h, kIconResume) != 0;

  int& cog = QELO_MenuPos[kMenuPauseCog];
  if (QELO_MenuPos[kMenuPauseSel] == kOptOptions) cog = (cog + 1) % 360;
  SetRot(static_cast<float>(cog));
  DrawImg(kImgIcons, x, h + 128.0f, kIconCogBack);
  SetRot(-2.0f * static_cast<float>(cog));
  hits.options = Button(kImgIcons, x, h + 128.0f, kIconCogMiddle) != 0;
  SetRot(4.0f * static_cast<float>(cog));
  DrawImg(kImgIcons, x, h + 128.0f, kIconCogFront);

  SetRot(0.0f);
  SetSize(1.025f);
  Alpha(0.5f);
  DrawImg(kImgIcons, x, h + 128.0f * static_cast<float>(QELO_MenuPos[kMenuPauseSel] - 1),
          kIconHighlight);
  return hits;
}

// Up and down move the highlight one option per press; button 1 or 2 chooses it.
PauseOption Keys() {
  ResetDraw();
  const bool up = Held(kCtlUp);
  const bool down = Held(kCtlDown);
  const bool choose = Held(kCtlButton1) || Held(kCtlButton2);
  int& sel = QELO_MenuPos[kMenuPauseSel];
  if (!up && !down && !choose) kdis[kKdisPauseMenu] = 0;
  if (sel > kOptQuit && up && kdis[kKdisPauseMenu] == 0) {
    kdis[kKdisPauseMenu] = 1;
    sel -= 1;
    QELO_MenuPos[kMenuPauseIdle] = 0;
    PlaySFX(kSfxMove);
  }
  if (sel < kOptOptions && down && kdis[kKdisPauseMenu] == 0) {
    kdis[kKdisPauseMenu] = 1;
    sel += 1;
    QELO_MenuPos[kMenuPauseIdle] = 0;
    PlaySFX(kSfxMove);
  }
  if (kdis[kKdisPauseMenu] == 0 && choose && sel >= kOptQuit && sel <= kOptOptions) {
    return static_cast<PauseOption>(sel);
  }
  return kOptNone;
}

// A pointer on one button and a key choice of another in the same update take both.
void Act(const ColumnHits& hits, PauseOption chosen) {
  if (hits.quit || chosen == kOptQuit) {
    MenuAction(kSfxChoose);
    QELO_Paused = 0;
    if (QELO_EndofGame == 0) {
      QELO_EndofGame = 1;
      QELO_EndReason = 2;  // "Quit" / "Game"; the banner stops the music
    }
  }
  if (hits.resume || chosen == kOptResume) {
    MenuAction(kSfxChoose);
    QELO_Paused = 0;
    if (QELO_MusicPlaying == 2) ResumeTune();
  }
  if (hits.options || chosen == kOptOptions) {
    MenuAction(kSfxChoose);
    QELO_OptCred = kOverlayOptions;  // over the still-open pause
  }
}

// The column slides in when the pause opens, stays while the player is active and slides out
// after 580 idle updates (about 9.7 s); a highlight move or the pointer brings it back.
void SlideColumn() {
  int t = QELO_MenuPos[kMenuPauseIdle];
  int x = QELO_MenuPos[kMenuPauseX];
  if (mdAll != 0) {
    t = 0;
    QELO_MenuPos[kMenuPauseIdle] = 0;
    x += kColumnIn;
  } else if (t < kIdleSlideIn) {
    x += kColumnIn;
  } else if (t > kIdleSlideOut) {
    x -= kColumnOut;
  }
  QELO_MenuPos[kMenuPauseX] = std::clamp(x, kColumnMin, kColumnMax);
  if (t < kIdleMax) QELO_MenuPos[kMenuPauseIdle] = t + 1;
}

}  // namespace

int Pause_Menu() {
  Rings(Millisecs());
  FloatingTitle(Millisecs());

  TurnPaddle();
  SetCol(100, 255, 100, 1.0f);
  ServeIfOut();
  PaddleAndContact();
  MoveBall();
  DrawTrail(Millisecs());
  Counter();

  const ColumnHits hits = Column();
  const PauseOption chosen = Keys();
  Act(hits, chosen);
  SlideColumn();
  return 0;
}
