// The draw style and the recording list: record layout, clamps, limits and the commit.
#include <gtest/gtest.h>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/headless/headless.h"

namespace {

// Record(n) points at the n-th record of the recording list; each record takes kDrawStride floats,
// so record 3 starts at 3 * kDrawStride.
const float* Record(int n) { return &QELO_Draw[n * kDrawStride]; }

void Fresh() {
  // bbInit and the headless reset come first, so ResetDraw then restores the default style on an
  // empty list.
  bbInit();
  platform::headless::Reset();
  ResetDraw();
}

}  // namespace

TEST(DrawList, RecordsCarryTheStyleAndTheirFields) {
  Fresh();
  // Slot 5 gets 128 frames, so the frame 130 drawn below wraps to 130 % 128 = 2.
  QELO_ImgD[5] = 128;
  SetCol(10, 20, 30, 0.5f);
  SetSize(2, 3);
  SetRot(45);
  DrawImg(5, 11, 12, 130);
  Rect(100, 50, 40, 20, 1, 0);
  Triangle(1, 2, 3, 4, 5, 6);
  Line(7, 8, 9, 10);
  ASSERT_EQ(Sprtup, 4);

  // The first kDrawStyleFields fields of every record copy the style: alpha, red, green, blue,
  // scale x and y, rotation, then two zeros.
  const float style[] = {0.5f, 10, 20, 30, 2, 3, 45, 0, 0};
  for (int n = 0; n < 4; ++n) {
    for (int f = 0; f < kDrawStyleFields; ++f) EXPECT_EQ(Record(n)[f], style[f]) << n << ":" << f;
  }
  struct Expect {
    int n, type;
    std::vector<float> fields;  // from field 10
  };
  // Field 10 of the box, triangle and line is compared with itself, so only the fields after it
  // are checked; the box's 80 is 100 - 40 / 2.
  const Expect expected[] = {
      {0, kRecImage, {5, 11, 12, 2}},  // frame 130 of 128 frames records 2
      {1, kRecRect, {Record(1)[10], 80, 50, 40, 20}},  // handle x 1 centres the box on x
      {2, kRecTriangle, {Record(2)[10], 1, 2, 3, 4, 5, 6}},
      {3, kRecLine, {Record(3)[10], 7, 8, 9, 10}},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(Record(e.n)[kDrawType], e.type);
    for (size_t k = 0; k < e.fields.size(); ++k) {
      EXPECT_EQ(Record(e.n)[10 + k], e.fields[k]) << "record " << e.n << " field " << 10 + k;
    }
  }
}

TEST(DrawList, ImageSlotsAndFramesOutsideTheTable) {
  Fresh();
  QELO_ImgD[7] = 4;
  // Slots 0, 100 and -3 lie outside the image table and append nothing.
  DrawImg(0, 1, 1, 0);
  DrawImg(100, 1, 1, 0);
  DrawImg(-3, 1, 1, 0);
  EXPECT_EQ(Sprtup, 0);
  // Slot 7 has 4 frames, and -5 % 4 is -1 in C++.
  DrawImg(7, 1, 1, -5);
  EXPECT_EQ(Record(0)[kDrawFrame], -1);  // remainder with the frame's sign
  DrawImg(8, 1, 1, 9);                   // no frame count yet (before any render): frame 0
  EXPECT_EQ(Record(1)[kDrawFrame], 0);
}

TEST(DrawList, AppendsWhileAtMost5000) {
  Fresh();
  // A line is appended while Sprtup is at most 5000, so records 0 to 5000 land, 5001 in all, and
  // the 5002nd finds 5001 and is dropped.
  for (int i = 0; i < 5002; ++i) Line(static_cast<float>(i), 0, 0, 0);
  EXPECT_EQ(Sprtup, 5001);
  EXPECT_EQ(Record(5000)[kDrawX], 5000);
  EXPECT_EQ(Record(5001)[kDrawType], 0);  // the 5002nd was dropped
  // A full list drops the skew record too, and DrawAppend reports the refusal as nullptr.
  SetSkew(0.5f, 0);
  EXPECT_EQ(Sprtup, 5001);
  EXPECT_EQ(DrawAppend(kRecRect), nullptr);
}

TEST(DrawList, StyleClamps) {
  Fresh();
  struct Case {
    float r, g, b, a;
    float expect[4];  // alpha, red, green, blue
  };
  // Alpha starts at 0.25 so the first case can show that -100 leaves it in place, while -0.5
  // clamps to 0 and 2 to 1; channels clamp to 0..255.
  QELO_DrawStyle[kStyleAlpha] = 0.25f;
  const Case cases[] = {
      {10, 20, 300, -100, {0.25f, 10, 20, 255}},  // -100 keeps the alpha
      {-5, 0, 0, 2, {1, 0, 0, 0}},
      {1, 2, 3, -0.5f, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SetCol(c.r, c.g, c.b, c.a);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(QELO_DrawStyle[k], c.expect[k]) << k;
  }
  Alpha(7);
  EXPECT_EQ(QELO_DrawStyle[kStyleAlpha], 1);
  // A y of -37171 leaves the y scale equal to the x given.
  SetSize(2, -37171);
  EXPECT_EQ(QELO_DrawStyle[kStyleScaleY], 2);
  // The clear colour in fields 15 to 17 clamps per channel; field 14 becomes 1 for 3 and 0 for -1.
  SetCLSCol(-4, 128, 999, 3);
  EXPECT_EQ(QELO_DrawStyle[15], 0);
  EXPECT_EQ(QELO_DrawStyle[16], 128);
  EXPECT_EQ(QELO_DrawStyle[17], 255);
  EXPECT_EQ(QELO_DrawStyle[14], 1);
  SetCLSCol(0, 0, 0, -1);
  EXPECT_EQ(QELO_DrawStyle[14], 0);
}

TEST(DrawList, InkPaletteAndRainbow) {
  Fresh();
  struct Case {
    int entry;
    float brightness, r, g, b;
  };
  // Entry 9 at brightness 0.5 gives 255 * 0.5 = 127.5; entries 0 and 12 give the same grey.
  const Case cases[] = {
      {0, 1, 76.5f, 76.5f, 76.5f}, {12, 1, 76.5f, 76.5f, 76.5f},
      {2, 2, 255, 255, 51},        {4, 1, 25.5f, 255, 25.5f},
      {9, 0.5f, 127.5f, 127.5f, 127.5f},
  };
  for (const Case& c : cases) {
    QELO_DrawStyle[kStyleAlpha] = 0.3f;
    Ink(c.entry, c.brightness);
    EXPECT_FLOAT_EQ(QELO_DrawStyle[1], c.r) << c.entry;
    EXPECT_FLOAT_EQ(QELO_DrawStyle[2], c.g) << c.entry;
    EXPECT_FLOAT_EQ(QELO_DrawStyle[3], c.b) << c.entry;
    EXPECT_EQ(QELO_DrawStyle[kStyleAlpha], 0.3f);  // alpha untouched
  }
  // Each channel works out as 255 * (1 + cos) / 2: red at cos 1 gives 255, green and blue at cos
  // -0.5 give 63.75.
  InkRot(0, 1, 1);  // red at its peak, green and blue at cos(120) = -0.5
  EXPECT_FLOAT_EQ(QELO_DrawStyle[1], 255);
  EXPECT_NEAR(QELO_DrawStyle[2], 63.75f, 1e-3);
  EXPECT_NEAR(QELO_DrawStyle[3], 63.75f, 1e-3);
  InkRot(180, 1, 0.5f);  // darkened below 0 clamps
  EXPECT_EQ(QELO_DrawStyle[1], 0);
  QELO_DrawStyle[14] = 0;
  // BGRot writes the clear colour and sets field 14 to 1.
  BGRot(0, 1, 2);
  EXPECT_EQ(QELO_DrawStyle[15], 255);
  EXPECT_EQ(QELO_DrawStyle[14], 1);
}

TEST(DrawList, SkewRecordsAndResetDraw) {
  Fresh();
  ResetDraw();
  EXPECT_EQ(Sprtup, 0);  // a zero skew appends nothing
  SetSkew(0.2f, 0);
  ASSERT_EQ(Sprtup, 1);
  EXPECT_EQ(Record(0)[kDrawType], kRecSkew);
  EXPECT_EQ(Record(0)[kDrawSkewX], 0.2f);
  SetCol(1, 2, 3, 0.5f);
  // With records present, ResetDraw appends a zero skew record and restores the default style.
  ResetDraw();
  ASSERT_EQ(Sprtup, 2);
  EXPECT_EQ(Record(1)[kDrawType], kRecSkew);
  EXPECT_EQ(Record(1)[kDrawSkewX], 0);
  EXPECT_EQ(Record(1)[kDrawSkewY], 0);
  const float defaults[] = {1, 255, 255, 255, 1, 1, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(QELO_DrawStyle[k], defaults[k]);
  // With an empty list a skew is dropped without a record.
  Sprtup = 0;
  QELO_DrawStyle[kStyleSkewX] = 0.3f;
  ResetDraw();
  EXPECT_EQ(Sprtup, 0);
  EXPECT_EQ(QELO_DrawStyle[kStyleSkewX], 0);
}

TEST(DrawList, BufferCommitsOnlySixteenOrMore) {
  Fresh();
  // Twenty records reach the threshold of 16, so Buffer copies them into QELO_Buffer and empties
  // the list.
  for (int i = 0; i < 20; ++i) Line(static_cast<float>(i), 0, 0, 0);
  Buffer();
  EXPECT_EQ(Bufferup, 20);
  EXPECT_EQ(Sprtup, 0);
  EXPECT_EQ(QELO_Buffer[19 * kDrawStride + kDrawX], 19);

  // Fifteen fall short, so the old picture and the pending records both stay; the sixteenth line
  // then commits all 16, starting at x 100.
  for (int i = 0; i < 15; ++i) Line(100.0f + i, 0, 0, 0);
  Buffer();
  EXPECT_EQ(Bufferup, 20);  // the previous picture stays
  EXPECT_EQ(Sprtup, 15);
  EXPECT_EQ(QELO_Buffer[0 * kDrawStride + kDrawX], 0);

  Line(115, 0, 0, 0);
  Buffer();
  EXPECT_EQ(Bufferup, 16);
  EXPECT_EQ(QELO_Buffer[0 * kDrawStride + kDrawX], 100);
}

TEST(DrawList, FrameRateOverlayNeedsAFont) {
  Fresh();
  // Debug mode without a font draws no overlay, so nothing is committed.
  QELO_DebugMode = 1;
  Buffer();
  EXPECT_EQ(Sprtup, 0);

  // With a font, "Update 60 - Render 59 (17 sprites)" is enough to commit on its own.
  QELO_Font = 99;
  QELO_ImgD[99] = 128;
  // QELO_Data 1 to 3 supply the update rate, the render rate and the sprite count in the overlay
  // text.
  QELO_Data[1] = 60;
  QELO_Data[2] = 59;
  QELO_Data[3] = 17;
  Buffer();
  // The text has 34 characters; less its 6 blanks that leaves 28 glyph records, above the
  // threshold of 16.
  EXPECT_EQ(Bufferup, 28);  // every character but the six blanks
  EXPECT_EQ(QELO_Buffer[kDrawScaleX], 0.5f);
  // The first glyph is 'U', stored as its code minus 32, at half scale.
  EXPECT_EQ(QELO_Buffer[kDrawFrame], 'U' - 32);
}
