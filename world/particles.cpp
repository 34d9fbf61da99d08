// ============================================================================================
// particles.cpp — the particle ring: effect particles, score pop-ups, and the per-update pass
// that moves, fades, draws and retires them.
//
// Owns part and QELO_Partto. The ring has 250 records; a new particle always takes the place
// after the one used last, live or not, so the oldest give way when more than 250 are alive.
// DoParticles runs once per update from Buffer, after every screen has drawn, so particles lie
// over everything.
// ============================================================================================
#include <cmath>
#include <cstdio>

#include "core/draw.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/random.h"
#include "platform/platform.h"
#include "world/layout.h"
#include "world/world.h"

namespace {

float* NextRecord() {
  QELO_Partto = (QELO_Partto + 1) % kPartRing;
  return part + kPartStride * QELO_Partto;
}

// Per kind: image slot, size and life lost per update.
struct KindLook {
  int slot;
  float size;
  float lifeLoss;
};

constexpr int kImgPartSmoke = 72;  // the smoke kinds
constexpr int kImgPartSpark = 71;  // the spark kinds
constexpr int kImgPartDot = 70;    // everything else

}  // namespace

int ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
  float* p = NextRecord();
  p[kPartKind] = static_cast<float>(kind);
  p[kPartX] = x;
  p[kPartY] = y;
  p[kPartVX] = static_cast<float>(KitSinDeg(angle) * speed);
  p[kPartVY] = static_cast<float>(-KitCosDeg(angle) * speed);
  p[kPartLife] = 1.0f;
  p[kPartAngle] = static_cast<float>(Rnd(0.0f, 360.0f));
  p[kPartSpin] = static_cast<float>(Rnd(-3.0f, 3.0f));
  p[kPartValue] = static_cast<float>(std::floor(Rnd(0.0f, 15.99f)));
  if (kind == kPartKindBounce) {
    p[kPartValue] = static_cast<float>(y + Rnd(-16.0f, 16.0f));  // its floor line
  }
  p[kPartColour] = static_cast<float>(colour);
  return 0;
}

int Gimme(int points, float x, float y, int player) {
  if (x != kGimmeNoPopUp) {
    float* p = NextRecord();
    p[kPartKind] = static_cast<float>(kPartKindScore);
    p[kPartX] = x;
    p[kPartY] = y;
    p[kPartVX] = p[kPartVY] = p[kPartAngle] = p[kPartSpin] = 0.0f;
    p[kPartLife] = 1.0f;
    p[kPartValue] = static_cast<float>(points);
    p[kPartColour] = 3.0f;  // yellow
  }
  if (player >= 1 && player <= 7) {
    float* record = plr + kPlrStride * (player - 1);
    record[kPlrScore] += static_cast<float>(points);
    record[kPlrTally] += 1.0f;
  }
  return 0;
}

int DoParticles() {
  static String number;  // the pop-up text, kept so an update allocates nothing
  ResetDraw();
  for (int r = 0; r < kPartRing; ++r) {
    float* p = part + kPartStride * r;
    if (!(p[kPartKind] > 0.0f)) continue;
    p[kPartX] += p[kPartVX];
    p[kPartY] += p[kPartVY];
    p[kPartAngle] = std::fmod(p[kPartAngle] + p[kPartSpin], 360.0f);
    const float sx = p[kPartX] - scrx, sy = p[kPartY] - scry;

    const int kind = static_cast<int>(p[kPartKind]);
    const float life = p[kPartLife];
    KindLook look{kImgPartDot, 1.0f, 0.02f};
    switch (kind) {
      case kPartKindSmoke:
      case kPartKindSmokeSlow: {
        const bool slow = kind == kPartKindSmokeSlow;
        p[kPartVY] -= static_cast<float>(slow ? Rnd(0.0125f, 0.05f) : Rnd(0.025f, 0.1f));
        p[kPartVX] *= static_cast<float>(Rnd(0.95f, 0.98f));
        const int m = Millisecs();
        p[kPartX] += static_cast<float>(0.3 * KitSinDeg(m / 24 + 35 * r));
        look = {kImgPartSmoke, 5.0f - 4.0f * life, slow ? 0.01f : 0.02f};
        break;
      }
      case kPartKindDrop:
        p[kPartVY] += static_cast<float>(Rnd(0.1f, 0.25f));
        p[kPartVX] *= static_cast<float>(Rnd(0.95f, 0.98f));
        look = {kImgPartDot, 0.3f, 0.02f};
        break;
      case kPartKindBounce:
        p[kPartVY] += static_cast<float>(Rnd(0.15f, 0.3f));
        if (p[kPartY] > p[kPartValue]) p[kPartVY] = static_cast<float>(-Rnd(2.5f, 4.0f));
        p[kPartVX] *= static_cast<float>(Rnd(0.985f, 0.999f));
        look = {kImgPartDot, 0.3f, 0.02f};
        break;
      case kPartKindSpark:
        look = {kImgPartSpark, 0.3f, 0.015f};
        break;
      case kPartKindSparkDrag:
        p[kPartVX] *= static_cast<float>(Rnd(0.92f, 0.96f));
        p[kPartVY] *= static_cast<float>(Rnd(0.92f, 0.96f));
        look = {kImgPartSpark, 0.5f, 0.015f};
        break;
      case kPartKindScore:
        p[kPartVY] -= 0.02f;
        if (p[kPartVY] < -0.35f) p[kPartVY] = -0.35f;
        look = {0, 0.3f, 0.02f};
        break;
      default:
        break;
    }

    Ink(static_cast<int>(p[kPartColour]), 1.0f);
    SetSize(look.size, look.size);
    SetRot(p[kPartAngle]);
    Alpha(life);
    if (kind != kPartKindScore) {
      DrawImg(look.slot, sx, sy, r % 16);
    } else if (QELO_Font != 0) {
      number.clear();
      AppendNumber(number, static_cast<int>(p[kPartValue]));
      Text(sx, sy, number, 1.0f, 1.0f);
    }

    p[kPartLife] -= look.lifeLoss;
    if (p[kPartLife] <= 0.0f) {
      p[kPartLife] = 0.0f;
      p[kPartKind] = 0.0f;
    }
    if (sx < -128.0f || sy < -128.0f || sx > static_cast<float>(jscrw + 128) ||
        sy > static_cast<float>(jscrh + 128))
      p[kPartKind] = 0.0f;
  }
  ResetDraw();
  return 0;
}
