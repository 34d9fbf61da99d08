// font.cpp — the bitmap font common/bandwidth.png: 128 frames of 64 x 64, frame n showing the
// character with code n + 32.
//
// The text routine places each glyph with its frame's centre on the pen and then moves the
// pen by the character's advance: 22 units for most characters, 9 to 18 for the narrow ones
// (i, l, punctuation, brackets), 24 for the blank. Each glyph is drawn in an advance cell
// that starts 20 pixels left of the pen, frame x 12 to 12 + advance, centred in it, so
// narrow and wide letters are spaced evenly ("il", "Hello").
//
// That cell puts a full-width letter's middle at frame (23, 39): the name entry draws each
// letter's frame 8 units right of and 8 above its box's nominal centre, and the box itself
// (30 units from 16 left and above) is centred 1 unit left of and above that point, so the
// letter sits in the middle of its box. The text routine's measure would centre a line on
// its point with the cell 3 pixels further left; at the scales the game draws text that is
// at most a few pixels, where a letter off the middle of its box shows at once.
//
// Vertically the capitals are centred 7 pixels below the frame's middle, about 25 pixels
// high, descenders still inside the frame. The < and > are centred 2 pixels below it
// (kArrowsMid): the name entry turns them by 90 degrees into its up and down arrows, which
// turns their height below the frame's middle into a distance to the right of the box they
// point at (whose middle is 1 unit left of the arrows' own), while in a line the > marks the
// chosen menu row beside the capitals of its label. Centred on the frame's middle the arrows
// would stand exactly over their box but the menu's > would float above its label; at the
// capitals' middle the arrows would stand a third of a box to the right. Between the two,
// the arrows stand 3 units right of the middle of their box and the > hangs from the top of
// the capitals (a < or > in a name stands as much above the middle of its box). The glyphs are white (the draw colour tints
// them) with a thin dark rim, and heavier than the face's bold (kWeight): the credits' list
// and the scores to beat draw them at a quarter of their size, where a thinner stroke fades
// into its rim. The extra weight stops where it would leave less than kOpenCounter pixels of
// paper between two strokes, or the small levels of the texture fill the counters: the zero
// would read as an 8 and "mm" as a block. For the same reason the zero has no dot in its
// hollow, and it is a narrow oval beside a round O, with the D narrower still. The weight
// eases off with the width of the paper, never from one pixel to the next along a stroke,
// so the strokes' edges stay smooth (StrokeGrowth).
//
// Frames 96..111 are joypad prompts, 112..127 keyboard keys, for the escape letters
// J K L I U O Q E F W S A D (in that order from 96 and from 112); 109 and 110 are the dimmed
// face buttons and shoulder buttons that blink in place of a prompt, and 104 (F) is the
// plain direction pad that blinks for W, S, A and D.
#include <cstring>
#include <string>

#include "assetgen.h"
#include "canvas.h"
#include "typeface.h"

namespace assetgen {
namespace {

constexpr int kFrame = 64;
constexpr float kCentre = 32.0f;
constexpr float kEm = 34.0f;          // em size of the glyphs in pixels
constexpr float kCellLeft = 12.0f;    // frame x where a character's advance cell starts
constexpr float kWeight = 0.9f;       // pixels added to each side of a stroke
constexpr float kRim = 1.4f;          // width of the dark rim round a glyph
constexpr float kOpenCounter = 4.0f;  // pixels of paper kept between two strokes
constexpr float kEdgeFront = 1.5f;    // the edge takes the room of the paper this far in front
constexpr float kRoomSlack = 0.5f;    // how far the measured distance may fall short
constexpr float kZeroWidth = 0.85f;   // the zero's width against the face's
constexpr float kDWidth = 0.9f;       // the D's width against the face's
constexpr float kRoundMargin = 2.0f;  // the O's ink is this much narrower than its cell
constexpr float kCapsMid = 39.0f;     // frame y of the middle of the capitals
constexpr float kArrowsMid = 34.0f;   // frame y of the middle of < and >
constexpr int kPromptDrop = 5;        // prompts sit this much below the frame's middle, with the text

// Advance of a character in the game's table (units = pixels at scale 1).
int AdvanceOf(int code) {
  if (code == ' ') return 24;
  if (std::strchr("!',.:;`l|", code)) return 9;
  if (code == '"') return 17;
  if (std::strchr("()[]", code)) return 15;
  if (code == '*') return 23;
  if (code == 'i') return 11;
  if (std::strchr("j{}", code)) return 18;
  return 22;
}

// Narrow characters come from the proportional face, whose thin letters fit their cells.
bool UsesProportional(int code) { return AdvanceOf(code) < 22 && code != ' '; }

// The room of the paper at each pixel: the radius of the widest empty disc that covers it,
// which is half the width of the counter the pixel lies in and large in the open paper round
// the glyph, capped at `enough`. A disc is taken to reach kRoomSlack further than the distance
// at its centre says, as the distance is measured from pixel centres and may fall short by
// that much. Ink is covered by no disc and has no room.
std::vector<float> PaperRoom(const std::vector<float>& sd, int w, int h, float enough) {
  std::vector<float> room(sd.size(), 0.0f);
  for (int qy = 0; qy < h; ++qy)
    for (int qx = 0; qx < w; ++qx) {
      // A pixel further than `enough` + 1 from q also lies in a disc round a point of paper
      // nearer to it, so the search stops there.
      const float r = std::min(sd[static_cast<size_t>(qy) * w + qx], enough + 1.0f);
      if (r <= 0) continue;
      const float value = std::min(r, enough);
      const float reach = r + kRoomSlack;
      const int span = static_cast<int>(reach);
      for (int y = std::max(qy - span, 0); y <= std::min(qy + span, h - 1); ++y)
        for (int x = std::max(qx - span, 0); x <= std::min(qx + span, w - 1); ++x) {
          if ((x - qx) * (x - qx) + (y - qy) * (y - qy) > reach * reach) continue;
          float& at = room[static_cast<size_t>(y) * w + x];
          at = std::max(at, value);
        }
    }
  return room;
}

// How far the edge moves out at each pixel when the strokes are grown by `weight`: the full
// weight where there is room, less in a narrow counter, so that the paper between two strokes
// stays kOpenCounter wide (a counter narrower than that already keeps its width).
//
// A pixel on or near the edge takes the room of the paper kEdgeFront pixels in front of the
// edge, along the distance's slope, not its own. A disc covers an edge pixel only at its rim,
// where a fraction of a pixel decides, so the edge pixels' own room switches between full and
// none from one pixel to the next along a stroke and the edge steps in and out with it (dark
// nicks along the strokes); the paper in front lies well inside the discs of its counter, and
// its room changes only as the counter's width does.
std::vector<float> StrokeGrowth(const std::vector<float>& sd, int w, int h, float weight) {
  const std::vector<float> room = PaperRoom(sd, w, h, kOpenCounter * 0.5f + weight);
  auto at = [&](const std::vector<float>& f, int x, int y) {
    return f[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
  };
  std::vector<float> growth(sd.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      float r = room[i];
      const float gx = at(sd, x + 1, y) - at(sd, x - 1, y), gy = at(sd, x, y + 1) - at(sd, x, y - 1);
      const float slope = std::hypot(gx, gy);
      if (sd[i] < kEdgeFront && slope > 0) {
        // Bilinear room at the point kEdgeFront - sd pixels further out.
        const float step = (kEdgeFront - sd[i]) / slope;
        const float fx = x + gx * step, fy = y + gy * step;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float ax = fx - x0, ay = fy - y0;
        r = (at(room, x0, y0) * (1 - ax) + at(room, x0 + 1, y0) * ax) * (1 - ay) +
            (at(room, x0, y0 + 1) * (1 - ax) + at(room, x0 + 1, y0 + 1) * ax) * ay;
      }
      growth[i] = std::clamp(r - kOpenCounter * 0.5f, 0.0f, weight);
    }
  return growth;
}

// White glyph with a dark rim and a soft shadow, from a coverage mask of the frame, its
// strokes grown by up to `weight` pixels on each side (StrokeGrowth).
void PaintLettering(Canvas& sheet, const Mask& m, Rgba fill, Rgba fillLow, float rim, float weight) {
  std::vector<float> sd = DistanceToMask(m);
  std::vector<float> growth = StrokeGrowth(sd, m.w, m.h, weight);
  for (size_t i = 0; i < sd.size(); ++i) sd[i] -= growth[i];
  sheet.PaintAll([&](float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    float d = sd[static_cast<size_t>(iy) * m.w + ix];
    float inside = Clamp01(0.5f - d);
    float shadowD = d;
    if (ix > 0 && iy > 0) shadowD = std::min(d, sd[static_cast<size_t>(iy - 1) * m.w + ix - 1] + 0.5f);
    float rimA = Clamp01(rim + 0.5f - d) * 0.9f;
    float shadowA = Clamp01((rim + 2.0f - shadowD) / 2.0f) * 0.35f;
    Rgba dark = Hex(0x0b0810);
    float a = std::max(rimA, shadowA);
    Rgba out = WithAlpha(dark, a);
    if (inside > 0) {
      Rgba f = Mix(fill, fillLow, Clamp01((y - 24.0f) / 30.0f));
      out = Mix(out, WithAlpha(f, 1.0f), inside);
      out.a = std::max(a, inside);
    }
    return out;
  });
}

// ---- Control glyphs -------------------------------------------------------------------------

enum class Pad { kFace, kShoulder, kTrigger, kDpad, kBlank };

// Joypad prompt. `lit` picks the part shown pressed: face 0 A (bottom), 1 B (right), 2 X (left),
// 3 Y (top); shoulder/trigger 0 left, 1 right; dpad 0 up, 1 down, 2 left, 3 right; -1 none.
void DrawPadGlyph(Canvas& s, Pad kind, int lit) {
  const Rgba rim = Hex(0x0b0810, 0.9f), body = Hex(0x6a6578), dim = Hex(0x4a4656);
  const float c = kCentre;
  if (kind == Pad::kFace || kind == Pad::kBlank) {
    const Rgba colours[4] = {Hex(0x52e06a), Hex(0xff5a4a), Hex(0x4aa8ff), Hex(0xffd84a)};
    const float off[4][2] = {{0, 12}, {12, 0}, {-12, 0}, {0, -12}};
    for (int i = 0; i < 4; ++i) {
      float bx = c + off[i][0], by = c + off[i][1];
      bool on = i == lit;
      float r = on ? 8.5f : 6.5f;
      s.FillSdf([&](float x, float y) { return SdCircle(x, y, bx, by, r + 1.6f); }, rim);
      s.Paint(0, 0, kFrame, kFrame, [&](float x, float y) {
        Rgba col = on ? colours[i] : (kind == Pad::kBlank ? body : dim);
        float shade = 1.0f - 0.35f * Clamp01((y - by + r) / (2 * r));
        return WithAlpha(Scaled(col, shade), Coverage(SdCircle(x, y, bx, by, r)));
      });
      if (on)
        s.FillSdf([&](float x, float y) { return SdCircle(x, y, bx - 2.5f, by - 2.5f, 2.2f); },
                  Hex(0xffffff, 0.8f));
    }
    return;
  }
  if (kind == Pad::kShoulder || kind == Pad::kTrigger) {
    for (int i = 0; i < 2; ++i) {
      bool on = i == lit;
      float bx = i == 0 ? c - 12 : c + 12;
      auto sd = [&](float x, float y) {
        if (kind == Pad::kShoulder) return SdRoundBox(x, y, bx, c, 10, 6, 5);
        return SdRoundBox(x, y, bx, c, 7, 11, 5);  // triggers stand upright
      };
      s.FillSdf([&](float x, float y) { return sd(x, y) - 1.6f; }, rim);
      s.FillSdf(sd, on ? Hex(0xffffff) : dim);
      if (on) {
        s.FillSdf([&](float x, float y) { return SdBox(x, y, bx, c + (kind == Pad::kShoulder ? 3.0f : 6.0f), 5, 1.2f); },
                  Hex(0x2a2636));
      }
    }
    return;
  }
  // Direction pad: a cross with the lit arm bright.
  auto cross = [&](float x, float y) {
    return std::min(SdRoundBox(x, y, c, c, 7, 19, 2.5f), SdRoundBox(x, y, c, c, 19, 7, 2.5f));
  };
  s.FillSdf([&](float x, float y) { return cross(x, y) - 1.6f; }, rim);
  s.FillSdf(cross, body);
  const float arm[4][2] = {{0, -12}, {0, 12}, {-12, 0}, {12, 0}};
  if (lit >= 0) {
    float ax = c + arm[lit][0], ay = c + arm[lit][1];
    s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, ax, ay, 6, 6, 2); }, Hex(0xffffff));
  }
  s.FillSdf([&](float x, float y) { return SdCircle(x, y, c, c, 3.5f); }, Hex(0x2a2636));
}

// Keyboard key: a light key cap with the letter in dark ink.
void DrawKeyGlyph(Canvas& s, const Typeface& mono, char letter) {
  const float c = kCentre;
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, c, c + 1, 21, 21, 6); }, Hex(0x0b0810, 0.9f));
  s.Paint(0, 0, kFrame, kFrame, [&](float x, float y) {
    float d = SdRoundBox(x, y, c, c - 1, 19, 19, 5);
    Rgba col = Mix(Hex(0xf4f0ea), Hex(0xb8b2c0), Clamp01((y - 12) / 40));
    return WithAlpha(col, Coverage(d));
  });
  s.FillSdf([&](float x, float y) { return SdRoundBox(x, y, c, c + 16, 18, 2.5f, 2.5f); }, Hex(0x8a8494, 0.9f));
  if (!letter) return;
  Mask m(kFrame, kFrame);
  float scale = mono.ScaleForEm(30);
  float x0, y0, x1, y1;
  mono.GlyphBox(letter, scale, x0, y0, x1, y1);
  mono.AddGlyph(m, letter, scale, c - (x0 + x1) * 0.5f, c - 2 - (y0 + y1) * 0.5f);
  s.PaintAll([&](float x, float y) { return WithAlpha(Hex(0x241e30), m.Sample(x, y)); });
}

// The joypad prompt of an escape letter.
void DrawPrompt(Canvas& g, char letter) {
  switch (letter) {
    case 'J': DrawPadGlyph(g, Pad::kFace, 0); break;
    case 'K': DrawPadGlyph(g, Pad::kFace, 1); break;
    case 'L': DrawPadGlyph(g, Pad::kFace, 2); break;
    case 'I': DrawPadGlyph(g, Pad::kFace, 3); break;
    case 'U': DrawPadGlyph(g, Pad::kShoulder, 0); break;
    case 'O': DrawPadGlyph(g, Pad::kShoulder, 1); break;
    case 'Q': DrawPadGlyph(g, Pad::kTrigger, 0); break;
    case 'E': DrawPadGlyph(g, Pad::kTrigger, 1); break;
    case 'W': DrawPadGlyph(g, Pad::kDpad, 0); break;
    case 'S': DrawPadGlyph(g, Pad::kDpad, 1); break;
    case 'A': DrawPadGlyph(g, Pad::kDpad, 2); break;
    case 'D': DrawPadGlyph(g, Pad::kDpad, 3); break;
    default: DrawPadGlyph(g, Pad::kDpad, -1); break;  // F: the plain pad, the blink of W S A D
  }
}

}  // namespace

void MakeFont(const std::string& data) {
  Typeface mono(kFontMonoBold), sans(kFontSansBold);
  Canvas sheet = Canvas::Sheet(kFrame, kFrame, 128, 16);
  const Rgba white = Hex(0xffffff), low = Hex(0xd4d0dc);

  // Printable characters 33..126 and the rubout block 127.
  for (int code = 33; code <= 127; ++code) {
    sheet.BeginFrame(code - 32);
    Mask m(kFrame, kFrame);
    float weight = 0.0f;
    if (code == 127) {
      for (int y = 27; y < 52; ++y)
        for (int x = 15; x < 32; ++x) m.Ref(x, y) = 1.0f;
    } else {
      const Typeface& face = UsesProportional(code) ? sans : mono;
      float scale = face.ScaleForEm(kEm);
      float capMid = face.CapHeight() * scale * 0.5f;
      float x0, y0, x1, y1;
      face.GlyphBox(code, scale, x0, y0, x1, y1);
      float cellCentre = kCellLeft + AdvanceOf(code) * 0.5f;
      // The zero and the D are narrower than the face draws them and the O wider, so that the
      // three stay apart in small text; the zero loses its dot, which fills its hollow there.
      float widen = 1.0f;
      if (code == '0') widen = kZeroWidth;
      if (code == 'D') widen = kDWidth;
      if (code == 'O') widen = (AdvanceOf(code) - kRoundMargin) / (x1 - x0);
      float baseline = kCapsMid + capMid;
      if (code == '<' || code == '>') baseline = kArrowsMid - (y0 + y1) * 0.5f;
      face.AddGlyph(m, code, scale, cellCentre - (x0 + x1) * 0.5f * widen, baseline, widen, code == '0');
      // A wide stroke in a narrow cell (the grave accent) gets less, so that the glyph with
      // its rim stays within 2 pixels of its cell on either side.
      weight = std::clamp((AdvanceOf(code) + 4 - (x1 - x0) * widen) * 0.5f - kRim, 0.0f, kWeight);
    }
    PaintLettering(sheet, m, white, low, kRim, weight);
  }

  // Joypad prompts from 96, keyboard keys from 112, by escape letter.
  // Each prompt is drawn centred in a scratch frame and set into the sheet a little lower.
  auto place = [&](int frame, auto draw) {
    Canvas scratch(kFrame, kFrame);
    draw(scratch);
    sheet.BeginFrame(frame);
    sheet.Draw(scratch, 0, kPromptDrop);
  };
  const char letters[] = "JKLIUOQEFWSAD";
  for (int i = 0; i < 13; ++i) {
    char l = letters[i];
    place(96 + i, [&](Canvas& g) { DrawPrompt(g, l); });
    place(112 + i, [&](Canvas& g) { DrawKeyGlyph(g, mono, l); });
  }
  place(109, [&](Canvas& g) { DrawPadGlyph(g, Pad::kBlank, -1); });     // face buttons, none pressed: the blink of J K L I
  place(110, [&](Canvas& g) { DrawPadGlyph(g, Pad::kShoulder, -1); });  // shoulders, none pressed: the blink of U and O
  place(111, [&](Canvas& g) { DrawPadGlyph(g, Pad::kBlank, -1); });     // any other joypad letter: a plain button
  for (int f = 125; f < 128; ++f) place(f, [&](Canvas& g) { DrawKeyGlyph(g, mono, 0); });  // any other key: blank
  sheet.BeginWhole();
  sheet.WritePng(data + "/common/bandwidth.png");
}

}  // namespace assetgen
