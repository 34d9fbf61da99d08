// ============================================================================================
// text.cpp — bitmap text and the small string helpers the screens build text with.
//
// The font is a strip image in slot QELO_Font (0 while no font is loaded): frame n shows the
// character with code n + 32, frames 96..127 the control-button glyphs. QELO_FontKern holds the
// advance of codes 32..143. Text() records one image record per visible glyph through DrawImg.
//
// [SECTION] Text            Text and its measure, anchor and control glyphs
// [SECTION] String helpers  rstr, Left, Right
// ============================================================================================
#include <cmath>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "platform/platform.h"

namespace {

constexpr char16_t kEscape = 172;      // the next character selects a control glyph
constexpr int kFixedWidthFont = 65;    // a font in this slot advances 64 per character
constexpr int kKernFirst = 32;         // codes 32..141 read the advance table
constexpr int kKernLast = 141;
constexpr int kGlyphMeasure = 30;      // an escape pair counts 30 in the measure
constexpr int kLineHeight = 44;
constexpr float kVisibleMargin = 128;  // glyphs this far off screen are still recorded
constexpr int kBlinkPeriod = 500;      // a joypad prompt flashes 200 ms in every 500 ms
constexpr int kBlinkOn = 200;

// Sine and cosine of whole or fractional degrees, snapped to exact values at multiples of 90 so
// that unrotated text lands on exact positions; elsewhere the kit's double sine.
double SnappedSinDeg(double deg) {
  const double r = std::fmod(deg, 360.0);
  if (r == 0.0) return 0.0;
  if (r == 90.0 || r == -270.0) return 1.0;
  if (r == 180.0 || r == -180.0) return 0.0;
  if (r == 270.0 || r == -90.0) return -1.0;
  return KitSinDeg(deg);
}
double SnappedCosDeg(double deg) { return SnappedSinDeg(deg + 90.0); }

// Frame of the control glyph for the letter after an escape.
int ControlGlyph(char16_t letter) {
  int joypad = letter;
  int blink = -1;
  switch (letter) {
    case u'J': joypad = 96; blink = 109; break;
    case u'K': joypad = 97; blink = 109; break;
    case u'L': joypad = 98; blink = 109; break;
    case u'I': joypad = 99; blink = 109; break;
    case u'U': joypad = 100; blink = 110; break;
    case u'O': joypad = 101; blink = 110; break;
    case u'Q': joypad = 102; break;
    case u'E': joypad = 103; break;
    case u'F': joypad = 104; break;
    case u'W': joypad = 105; blink = 104; break;
    case u'S': joypad = 106; blink = 104; break;
    case u'A': joypad = 107; blink = 104; break;
    case u'D': joypad = 108; blink = 104; break;
    default: break;
  }
  if (KeyPadMouse == 0) return joypad + 16;  // the keyboard's glyphs follow the joypad's
  if (KeyPadMouse == 1 && blink >= 0 && Millisecs() % kBlinkPeriod < kBlinkOn) return blink;
  return joypad;
}

// Monkey-style slice from `from` to the end: a negative start counts from the end.
String SliceFrom(const String& text, int from) {
  const int len = static_cast<int>(text.size());
  if (from < 0) from += len;
  if (from < 0) from = 0;
  if (from >= len) return String();
  return text.substr(static_cast<size_t>(from));
}

}  // namespace

// ============================================================================================
// [SECTION] Text
// ============================================================================================

// Lays `text` out after one prefixed blank, anchored on (x, y) by alignX (0 starts, 1 centres,
// 2 ends there) and alignY (0 hangs below, 1 centres, 2 sits above), rotated by the style's
// rotation and waved when waveAmplitude > 0. Returns the pen's x after the last character.
int Text(float x, float y, const String& text, float alignX, float alignY, float wavePhase,
         float waveAmplitude) {
  if (QELO_Font == 0) return 0;
  const bool fixedWidth = QELO_Font == kFixedWidthFont;
  const double ang = std::trunc(QELO_DrawStyle[kStyleRot]);  // towards zero, whole degrees
  const float sx = QELO_DrawStyle[kStyleScaleX];
  const float sy = QELO_DrawStyle[kStyleScaleY];
  const int len = static_cast<int>(text.size()) + 1;  // with the prefixed blank
  auto at = [&](int i) -> char16_t { return i == 0 ? u' ' : text[static_cast<size_t>(i - 1)]; };

  // Measure every character but the last.
  int width = 0;
  for (int i = 0; i < len - 1; ++i) {
    const char16_t c = at(i);
    int advance = 0;
    if (c == kEscape) {
      advance = kGlyphMeasure;
      ++i;  // the letter of the pair
    } else if (fixedWidth) {
      advance = 64;
    } else if (c >= kKernFirst && c <= kKernLast) {
      advance = QELO_FontKern[c - kKernFirst];
    }
    width = KitTrunc(width + advance * sx);
  }

  // Anchor.
  const double halfW = width * 0.5 * alignX;
  const double x0 = x + SnappedSinDeg(-90.0 - ang) * halfW;
  const double y0 = y - SnappedCosDeg(-90.0 - ang) * halfW;
  const float x1 =
      static_cast<float>(x0 + kLineHeight * sx * SnappedSinDeg(-ang) * (alignY - 1) / 2);
  const float y1 =
      static_cast<float>(y0 - kLineHeight * sy * SnappedCosDeg(-ang) * (alignY - 1) / 2);

  const float stepX = static_cast<float>(SnappedSinDeg(90.0 - ang));
  const float stepY = static_cast<float>(SnappedCosDeg(90.0 - ang));
  const float lo = -kVisibleMargin - overscan;
  float px = x1, py = y1;
  int lines = 0;
  for (int i = 0; i < len; ++i) {
    const char16_t c = at(i);
    int a = 0;
    if (fixedWidth) {
      a = 32;
    } else if (c >= kKernFirst && c <= kKernLast) {
      a = QELO_FontKern[c - kKernFirst] - 28;
    }
    int frame = c - 32;

    if (c == kEscape && i + 1 < len) {
      ++i;
      frame = ControlGlyph(at(i));
      a = 28;
    } else if (c == u'\\' && i + 1 < len && at(i + 1) == u'n') {
      // Line break: the next line starts below x1, nothing is drawn for the pair.
      ++lines;
      ++i;
      px = static_cast<float>(x1 + (a + 28) * sy * lines * SnappedSinDeg(180.0 - ang) +
                              (a + 44) * sx * SnappedSinDeg(90.0 - ang));
      py = static_cast<float>(y1 - (a + 44) * sy * lines * SnappedCosDeg(180.0 - ang));
      continue;
    }

    if (frame >= 1 && frame <= 127 && px > lo && px < jscrw + kVisibleMargin + overscan &&
        py > lo && py < jscrh + kVisibleMargin + overscan) {
      float gy = py;
      if (waveAmplitude > 0.0f) {
        gy = static_cast<float>(py + waveAmplitude * SnappedSinDeg(px * 0.5 + wavePhase));
      }
      DrawImg(QELO_Font, px, gy, frame);
    }

    if (c != 0) {  // code 0 neither draws nor moves the pen
      px += (a + 28) * sx * stepX;
      py -= (a + 21) * sx * stepY;
    }
  }
  return KitTrunc(px);
}

// ============================================================================================
// [SECTION] String helpers
// ============================================================================================

String rstr(const String& text, int n, const String& pad) {
  String field;
  field.reserve(pad.size() * 24 + text.size());
  for (int k = 0; k < 24; ++k) field += pad;
  field += text;
  return Right(field, n);
}

String Left(const String& text, int n) {
  const int len = static_cast<int>(text.size());
  int to = n < 0 ? len + n : n;
  if (to <= 0) return String();
  if (to >= len) return text;
  return text.substr(0, static_cast<size_t>(to));
}

String Right(const String& text, int n) { return SliceFrom(text, -n); }
