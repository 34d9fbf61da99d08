// A started, fully loaded headless game on the title menu, for the overlay tests (options, name
// entry, credits): opens an overlay as the title menu does, scripts input per update and counts
// the effects that played.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mygame.h"
#include "core/controls.h"
#include "core/globals.h"
#include "core/sound.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace overlaytest {

namespace hl = platform::headless;

// Framework key codes used by the tests.
constexpr int kKeyUp = 38, kKeyDown = 40, kKeyLeft = 37, kKeyRight = 39;
constexpr int kKeyZ = 90;       // button 1
constexpr int kKeyX = 88;       // button 2
constexpr int kKeyC = 67;       // button 3
constexpr int kKeyV = 86;       // button 4
constexpr int kKeyEscape = 27;  // menu
constexpr int kKeyEnter = 13;   // button 1 too, but read on its own by the name entry

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbInit();
    hl::Reset();
    SaveState(u"");  // a first start: no saved state
    bbMain();
    hl::Create(TheGame());
    for (int i = 0; i < 200 && QELO_Loader != 0; ++i) Step();
    ASSERT_EQ(QELO_Loader, 0) << "loading never ended";
    ASSERT_NE(QELO_SFX[98], nullptr);
    ASSERT_NE(QELO_SFX[99], nullptr);
    ASSERT_GT(QELO_Scale, 0.0f);
  }

  // One update (after one render, as the real loop runs them).
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) hl::Turn(TheGame(), 1);
  }

  // What the title menu does when its row for this overlay acts.
  void Open(int overlay, int cursorOrTarget) {
    LockKeys();
    PlaySFX(99);
    QELO_OptCred = overlay;
    QELO_MenuPos[47] = cursorOrTarget;
  }

  void Hold(int key) { hl::SetKey(key, true); }
  void Release(int key) { hl::SetKey(key, false); }
  // Holds the key for one update, then lets it go and runs one more so that latches clear.
  void Press(int key) {
    Hold(key);
    Step();
    Release(key);
    Step();
  }

  // The pointer at a place of the virtual screen.
  void PointAt(float vx, float vy) { hl::SetMouse(vx * QELO_Scale, vy * QELO_Scale); }
  void PointerDown(bool down) { hl::SetMouseButton(down); }

  // Effect n started during the last update.
  int Played(int n) const {
    int count = 0;
    for (const auto& call : hl::Calls()) {
      if (call.op == "PlaySound" && call.ref == QELO_SFX[n]) ++count;
    }
    return count;
  }

  // Piece `index` of the saved-state string ("" when it has fewer pieces).
  static std::u16string SavedPiece(int index) {
    const std::u16string state = LoadState();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
      start = state.find(u'|', start);
      if (start == std::u16string::npos) return u"";
      ++start;
    }
    const size_t end = state.find(u'|', start);
    return end == std::u16string::npos ? u"" : state.substr(start, end - start);
  }
  static int SavedNumber(int index) {
    const std::u16string piece = SavedPiece(index);
    return std::stoi(std::string(piece.begin(), piece.end()));
  }
};

// Saved-state pieces: settings slot s at 1 + s, name code i at 203 + i.
constexpr int kSavedSetting = 1;
constexpr int kSavedName = 203;

}  // namespace overlaytest
