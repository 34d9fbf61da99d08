// ============================================================================================
// commit.cpp — the end of every update's drawing: the particle pass, the frame-rate overlay and
// the commit of QELO_Draw into QELO_Buffer/Bufferup, which RenderWorld() replays.
//
// Owns QELO_Buffer and Bufferup, and the frame-statistics counters of QELO_Data that the
// overlay shows (the update and the render each keep one through KitCountPerSecond).
// ============================================================================================
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "platform/platform.h"

namespace {

int (*g_particlePass)() = nullptr;  // installed by the application (DoParticles)


}  // namespace


void SetParticlePass(int (*pass)()) { g_particlePass = pass; }

// Once per update, after the screens: particles, the frame-rate overlay, then the commit. The
// overlay is recorded first, so its glyphs count towards the commit minimum.
int Buffer() {
  if (g_particlePass != nullptr) g_particlePass();

  if (QELO_DebugMode == 1) {
    const int updates = static_cast<int>(QELO_Data[kDataUpdatesLastSecond]);
    const int renders = static_cast<int>(QELO_Data[kDataRendersLastSecond]);
    const int records = static_cast<int>(QELO_Data[kDataRecordsReplayed]);
    ResetDraw();
    QELO_DrawStyle[kStyleScaleX] = QELO_DrawStyle[kStyleScaleY] = 0.5f;
    if (QELO_Font != 0) {
      const String line = u"Update " + NumberText(updates) + u" - Render " + NumberText(renders) +
                          u" (" + NumberText(records) + u" sprites)";
      Text(16.0f, static_cast<float>(jscrh - 32), line, 0.0f, 0.0f, 0.0f, 0.0f);
    }
  }

  if (Sprtup < kCommitMin) return 0;  // the previous picture stays
  Sprtup = std::min(Sprtup, kDrawLen / kDrawStride);
  std::memcpy(QELO_Buffer, QELO_Draw, static_cast<size_t>(Sprtup) * kDrawStride * sizeof(float));
  Bufferup = Sprtup;
  Sprtup = 0;
  return 0;
}

void KitCountPerSecond(int total, int count, int lastSecond, int start) {
  QELO_Data[total] += 1;
  QELO_Data[count] += 1;
  if (std::fabs(Millisecs() - QELO_Data[start]) >= 1000) {
    QELO_Data[lastSecond] = QELO_Data[count];
    QELO_Data[count] = 0;
    QELO_Data[start] = static_cast<float>(Millisecs());
  }
}
