// What the screen tests share: a fresh game with stand-in asset tables, one update's scripted
// controls and pointer written straight into the control table and the pointer table (as the
// per-update sampling leaves them), and readers of the draw list and the sounds played.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/draw.h"
#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/openal/openal.h"
#include "platform/platform.h"

namespace screens_test {

// One update's input: the controls held (keyboard bank) and the pointer (touch slot 0).
struct Input {
  bool up = false, down = false, b1 = false, b2 = false, b3 = false, menu = false;
  bool ptr = false;
  float x = 0.0f, y = 0.0f;
};

inline Input Nothing() { return {}; }
inline Input Up() { Input i; i.up = true; return i; }
inline Input Down() { Input i; i.down = true; return i; }
inline Input B1() { Input i; i.b1 = true; return i; }
inline Input B2() { Input i; i.b2 = true; return i; }
inline Input Menu() { Input i; i.menu = true; return i; }
inline Input Ptr(float x, float y) { Input i; i.ptr = true; i.x = x; i.y = y; return i; }

// A glyph run of the font as the draw list holds it: the characters (blanks are not drawn),
// where its first glyph stands and the style it was drawn in.
struct DrawnText {
  std::string text;
  float x, y, red, green, blue, alpha, scale;
};

struct Record {
  int type, slot, frame;
  float x, y, alpha, red, green, blue, scaleX, scaleY, rot;
  int index;
};

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbInit();
    platform::headless::Reset();
    // Stand-ins for what loading fills: frame counts and sizes of the image slots, the font.
    for (int s = 1; s < 100; ++s) {
      QELO_ImgD[s] = 128;
      QELO_ImgW[s] = 128.0f;
      QELO_ImgH[s] = 128.0f;
    }
    QELO_Font = 99;
    // Stand-ins for the three effects the screens play, told apart by their address.
    static Sound effects[3];
    QELO_SFX[96] = &effects[0];
    QELO_SFX[98] = &effects[1];
    QELO_SFX[99] = &effects[2];
  }
  // The stand-ins are not the game's to free: the slots are emptied before the next fresh start.
  void TearDown() override {
    for (Sound*& sound : QELO_SFX) sound = nullptr;
  }

  // Begins an update: an empty draw list, a reset style, no recorded calls, and `in` sampled.
  void Begin(const Input& in) {
    Sprtup = 0;
    ResetDraw();
    platform::headless::ClearCalls();
    const struct {
      int slot;
      bool held;
    } controls[] = {{0, in.up}, {8, in.down}, {10, in.b1}, {11, in.b2}, {12, in.b3}, {20, in.menu}};
    for (const auto& c : controls) {
      for (int bank = 0; bank < 5; ++bank) QELO_Control[100 * bank + c.slot] = 0.0f;
      QELO_Control[c.slot] = c.held ? 1.0f : 0.0f;
    }
    for (int i = 0; i < 10; ++i) QELO_Touch[10 * i] = 0.0f;
    QELO_Touch[0] = QELO_Touch[100] = in.ptr ? 1.0f : 0.0f;
    if (in.ptr) {
      QELO_Touch[1] = QELO_Touch[101] = in.x;
      QELO_Touch[2] = QELO_Touch[102] = in.y;
    }
    mdAll = in.ptr ? 1 : 0;
    mx = static_cast<int>(in.x);
    my = static_cast<int>(in.y);
    if (!in.ptr) mdis[0] = 0;  // the sampling releases the pointer latch
  }

  // Times effect n was started since the update began.
  int Sounds(int n) const {
    int count = 0;
    for (const auto& c : platform::headless::Calls())
      if (c.op == "PlaySound" && c.ref == QELO_SFX[n]) ++count;
    return count;
  }
  int AnySound() const { return Sounds(98) * 1000 + Sounds(99) * 10000 + Sounds(96) * 10; }

  static std::vector<Record> Records() {
    std::vector<Record> out;
    for (int n = 0; n < Sprtup; ++n) {
      const float* r = &QELO_Draw[20 * n];
      out.push_back({static_cast<int>(r[9]), static_cast<int>(r[10]), static_cast<int>(r[13]),
                     r[11], r[12], r[0], r[1], r[2], r[3], r[4], r[5], r[6], n});
    }
    return out;
  }
  static std::vector<Record> Images(int slot) {
    std::vector<Record> out;
    for (const auto& r : Records())
      if (r.type == 1 && r.slot == slot) out.push_back(r);
    return out;
  }
  static std::vector<Record> OfType(int type) {
    std::vector<Record> out;
    for (const auto& r : Records())
      if (r.type == type) out.push_back(r);
    return out;
  }

  // Consecutive glyphs on one line in one colour make one run.
  static std::vector<DrawnText> Texts() {
    std::vector<DrawnText> out;
    int last = -2;
    for (const auto& r : Records()) {
      if (r.type != 1 || r.slot != QELO_Font) continue;
      const bool joins = !out.empty() && r.index == last + 1 && out.back().y == r.y &&
                         out.back().red == r.red && out.back().green == r.green &&
                         out.back().blue == r.blue;
      if (!joins) out.push_back({"", r.x, r.y, r.red, r.green, r.blue, r.alpha, r.scaleX});
      out.back().text += static_cast<char>(r.frame + 32);
      last = r.index;
    }
    return out;
  }
  static bool HasText(const std::string& text) {
    for (const auto& t : Texts())
      if (t.text == text) return true;
    return false;
  }
  static std::optional<DrawnText> Find(const std::string& text) {
    for (const auto& t : Texts())
      if (t.text == text) return t;
    return std::nullopt;
  }
};

}  // namespace screens_test
