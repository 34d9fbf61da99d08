// The renderer: screen scale and virtual size, clear, base transform, and the replay of the
// committed list, checked through the headless backend's recorded graphics calls.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "core/draw.h"
#include "core/drawlist.h"
#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using platform::headless::Call;
using platform::headless::Calls;

// Each test starts here so that globals, recorded calls and the draw list left by an earlier test
// cannot leak in. The clear alpha is written last, after the other resets have run.
void Fresh(int w = 800, int h = 600) {
  bbInit();
  platform::headless::Reset();
  platform::headless::SetDevice(w, h);
  ResetDraw();
  QELO_DrawStyle[kStyleClearAlpha] = 1;
}

void Render() {
  // Dropping the recorded calls first means Calls() holds only this render's calls.
  platform::headless::ClearCalls();
  RenderWorld(0);
}

// The calls after the clear rectangle and the base transform: the replay itself.
std::vector<Call> Replay() {
  // The first SetBlend closes the prelude, so everything after it is replay. Without any SetBlend,
  // i ends at calls.size(), and the min() keeps the start at end(), which gives an empty vector.
  const auto& calls = Calls();
  size_t i = 0;
  while (i < calls.size() && calls[i].op != "SetBlend") ++i;
  return std::vector<Call>(calls.begin() + static_cast<long>(std::min(i + 1, calls.size())),
                           calls.end());
}

// Gives the first recorded call with this op, or nullptr when the render never made it.
const Call* First(const std::string& op) {
  for (const Call& c : Calls()) {
    if (c.op == op) return &c;
  }
  return nullptr;
}

// A 64 x 32 picture cut into two 32 x 32 frames, written once to a temporary file.
// A fresh picture each call: put in a slot, it belongs to the game, and the next bbInit frees it.
Image* TwoFrameImage() {
  const testsupport::TempDir dir("cg-render-test");
  // An empty path means no temporary directory was made. The caller's ASSERT_NE then fails the
  // test.
  if (dir.path().empty()) return nullptr;
  const std::string file = dir.path() + "/two.png";
  // Every byte is 200. Rows are 64 pixels of 4 bytes, which is the stride passed below.
  std::vector<unsigned char> rgba(64 * 32 * 4, 200);
  stbi_write_png(file.c_str(), 64, 32, 4, rgba.data(), 64 * 4);
  // The last four arguments cut the 64 x 32 picture into the two 32 x 32 frames the frame-count
  // check expects.
  return LoadImage(platform::FromUtf8(file), 32, 32, 2, 1);
}

void Commit() {
  while (Sprtup < kCommitMin) Line(0, 0, 0, 0);
  Buffer();
}

}  // namespace

// Take 1366 x 768: the scale is 1366 / 800 = 1.7075, and the virtual height is 768 / 1.7075 ≈
// 449.8, cut to 449. For 1000 x 100 the scale is 1.25 and the height is 80.
TEST(Render, ScaleAndVirtualScreenFollowTheWindow) {
  struct Case {
    int w, h;
    float scale;
    int jw, jh;
  };
  const Case cases[] = {
      {640, 480, 0.8f, 800, 600},   {1280, 720, 1.6f, 800, 450}, {1920, 1080, 2.4f, 800, 450},
      {600, 800, 1.0f, 600, 800},   {1366, 768, 1.7075f, 800, 449}, {800, 800, 1.0f, 800, 800},
      {1000, 100, 1.25f, 800, 80},
  };
  for (const Case& c : cases) {
    Fresh(c.w, c.h);
    Render();
    EXPECT_FLOAT_EQ(QELO_Scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(jscrw, c.jw) << c.w << "x" << c.h;
    EXPECT_EQ(jscrh, c.jh) << c.w << "x" << c.h;
    EXPECT_EQ(RealW, c.w);
    EXPECT_EQ(WRealH, c.h);
  }
}

// The first render still sees the 800 x 600 default, so only the second render picks up the
// portrait window.
TEST(Render, OrientationFollowsThePreviousRender) {
  Fresh(600, 800);
  Render();
  EXPECT_EQ(QELO_Orientation, 0);  // 800 x 600 before the first render
  Render();
  EXPECT_EQ(QELO_Orientation, 1);
}

TEST(Render, MinimisedWindowKeepsTheLastScale) {
  Fresh(1280, 720);
  Render();
  // A zero width, a zero height, or both must leave the 1280 x 720 results in place.
  for (auto size : {std::pair{0, 0}, std::pair{1280, 0}, std::pair{0, 720}}) {
    platform::headless::SetDevice(size.first, size.second);
    Render();
    EXPECT_FLOAT_EQ(QELO_Scale, 1.6f);
    EXPECT_EQ(jscrw, 800);
    EXPECT_EQ(jscrh, 450);
  }
  // Minimised from the start: the defaults stay.
  Fresh(0, 0);
  Render();
  EXPECT_EQ(jscrw, 800);
  EXPECT_EQ(jscrh, 600);
}

TEST(Render, OptionsOverlayLaysOutAgainst800) {
  // With a target size of 640, the scale is 1280 / 640 = 2.0. The options overlay then puts the
  // layout back on 800.
  Fresh(1280, 720);
  QELO_TargetSize = 640;
  Render();
  EXPECT_FLOAT_EQ(QELO_Scale, 2.0f);
  EXPECT_EQ(jscrw, 640);
  QELO_OptCred = kOverlayOptions;
  Render();
  EXPECT_FLOAT_EQ(QELO_Scale, 1.6f);
  EXPECT_EQ(jscrw, 800);
  EXPECT_EQ(jscrh, 450);
}

TEST(Render, ClearColourAndPause) {
  Fresh(640, 480);
  // Style slots 11 to 14 give the clear colour and its alpha, as the first two recorded calls
  // show.
  QELO_DrawStyle[11] = 10;
  QELO_DrawStyle[12] = 20;
  QELO_DrawStyle[13] = 30;
  QELO_DrawStyle[14] = 0.5f;
  Render();
  const auto& calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, "SetColor");
  EXPECT_EQ(calls[0].args, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(calls[1].op, "SetAlpha");
  EXPECT_EQ(calls[1].args, (std::vector<float>{0.5f}));
  EXPECT_EQ(calls[2].op, "DrawRect");
  EXPECT_EQ(calls[2].args, (std::vector<float>{-128, -128, 896, 736}));

  // While paused, the clear is black and fully opaque, whatever the style slots say.
  QELO_Paused = 1;
  Render();
  EXPECT_EQ(Calls()[0].args, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(Calls()[1].args, (std::vector<float>{1}));
}

// Overscan n scales the matrix by 1 − 2n/101 and shifts by n/80 of the virtual size. For n = 5 at
// 800 x 600, the shift is 800 × 5 / 80 = 50 and 600 × 5 / 80 = 37.5.
TEST(Render, OverscanShrinksAndShiftsThePicture) {
  struct Case {
    int w, h, overscan;
    std::vector<float> matrix, transform;
  };
  const float s5 = 1.0f * (1.0f - 10.0f / 101.0f);
  const Case cases[] = {
      {800, 600, 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}},
      {800, 600, 5, {s5, 0, 0, s5, 0, 0}, {1, 0, 0, 1, 50, 37.5f}},
      {1280, 720, 10, {1.6f * (1 - 20.0f / 101), 0, 0, 1.6f * (1 - 20.0f / 101), 0, 0},
       {1, 0, 0, 1, 100, 56.25f}},
  };
  for (const Case& c : cases) {
    Fresh(c.w, c.h);
    QELO_Set[21] = c.overscan;
    Render();
    const Call* m = First("SetMatrix");
    const Call* t = First("Transform");
    ASSERT_TRUE(m && t);
    ASSERT_EQ(m->args.size(), 6u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_FLOAT_EQ(m->args[k], c.matrix[k]) << c.overscan << " matrix " << k;
      EXPECT_FLOAT_EQ(t->args[k], c.transform[k]) << c.overscan << " transform " << k;
    }
  }
}

// Every record replays as SetAlpha and SetColor followed by its own calls. Blend mode 3 gives
// SetBlend 0 then SetBlend 1, while mode 0 gives a single SetBlend 0.
TEST(Render, ReplaysEachRecordKind) {
  Fresh(800, 600);
  SetCol(1, 2, 3, 0.5f);
  Rect(10, 20, 30, 40, 0, 0);
  Triangle(1, 2, 3, 4, 5, 6);
  Line(7, 8, 9, 10);
  // The if skips writing when DrawAppend gives no record.
  if (float* oval = DrawAppend(kRecOval)) {
    oval[kDrawX] = 11;
    oval[kDrawY] = 12;
    oval[kDrawW] = 13;
    oval[kDrawH] = 14;
  }
  if (float* blend = DrawAppend(kRecBlend)) blend[kDrawBlendMode] = 3;
  if (float* blend = DrawAppend(kRecBlend)) blend[kDrawBlendMode] = 0;
  // A skew of 0.25 on x and 0.5 on y shows up in the matrix below as 0.5 in the second entry and
  // 0.25 in the third.
  SetSkew(0.25f, 0.5f);
  Commit();
  Render();

  const auto replay = Replay();
  std::vector<std::string> ops;
  for (const Call& c : replay) ops.push_back(c.op);
  const std::vector<std::string> head = {
      "SetAlpha", "SetColor", "DrawRect",                             // rect
      "SetAlpha", "SetColor", "DrawPoly",                             // triangle
      "SetAlpha", "SetColor", "DrawLine",                             // line
      "SetAlpha", "SetColor", "DrawOval",                             // oval
      "SetAlpha", "SetColor", "SetBlend", "SetBlend",                 // additive
      "SetAlpha", "SetColor", "SetBlend",                             // back to alpha
      "SetAlpha", "SetColor", "SetMatrix",                            // skew
  };
  ASSERT_GE(ops.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + head.size()), head);
  EXPECT_EQ(replay[0].args, (std::vector<float>{0.5f}));
  EXPECT_EQ(replay[1].args, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(replay[2].args, (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(replay[5].args, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(replay[8].args, (std::vector<float>{7, 8, 9, 10}));
  EXPECT_EQ(replay[11].args, (std::vector<float>{11, 12, 13, 14}));
  EXPECT_EQ(replay[14].args, (std::vector<float>{0}));
  EXPECT_EQ(replay[15].args, (std::vector<float>{1}));
  EXPECT_EQ(replay[18].args, (std::vector<float>{0}));
  // The skew replaces the base matrix: x' = scale x + skew x y, y' = skew y x + scale y.
  EXPECT_EQ(replay[21].args, (std::vector<float>{1, 0.5f, 0.25f, 1, 0, 0}));
}

TEST(Render, SkipsImageRecordsThatNameNoFrame) {
  Fresh(800, 600);
  struct Bad {
    float slot, frame;
  };
  // Slot 3 holds no image; 150 and -1 lie outside the table; NaN is no slot at all.
  const Bad bad[] = {{3, 0}, {150, 0}, {-1, 0}, {1e9f, 0}, {std::nanf(""), 0}, {3, -1}};
  for (const Bad& b : bad) {
    if (float* rec = DrawAppend(kRecImage)) {
      rec[kDrawSlot] = b.slot;
      rec[kDrawX] = rec[kDrawY] = 5;
      rec[kDrawFrame] = b.frame;
    }
  }
  Commit();
  Render();
  EXPECT_EQ(platform::headless::CountOps("DrawImage"), 0);
  // One SetAlpha comes from the clear and one from each committed record, padding lines included.
  // Skipped image records still set their colour.
  EXPECT_EQ(platform::headless::CountOps("SetAlpha"), 1 + Bufferup);  // colour still set
}

TEST(Render, DrawsImageRecordsOfLoadedFrames) {
  Fresh(800, 600);
  Image* image = TwoFrameImage();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(ImageFrameCount(image), 2);
  QELO_Img[3] = image;
  // Only frames 0 and 1 of the picture exist, so the 5 in the table cannot make frames 2 to 4
  // draw.
  QELO_ImgD[3] = 5;  // a frame table that claims more frames than the picture has
  SetSize(2, 3);
  SetRot(30);
  // Each frame sits 10 apart on x, so the drawn list shows which frames got through: x 0 and 10.
  for (int frame = 0; frame < 5; ++frame) DrawImg(3, 10.0f * frame, 7, frame);
  Commit();
  Render();
  std::vector<std::vector<float>> drawn;
  for (const Call& c : Calls()) {
    if (c.op == "DrawImage") {
      EXPECT_EQ(c.ref, image);
      drawn.push_back(c.args);
    }
  }
  // x, y, rotation, scale x, scale y, frame; frames 2..4 name no frame of the picture.
  const std::vector<std::vector<float>> expected = {{0, 7, 30, 2, 3, 0}, {10, 7, 30, 2, 3, 1}};
  EXPECT_EQ(drawn, expected);
}

TEST(Render, ReplaysAtMost4999AndRepairsFrameCounts) {
  Fresh(800, 600);
  QELO_ImgD[4] = -2;
  // Of the 5001 committed lines, the replay draws 4999, cuts Bufferup to that count and stores it
  // in QELO_Data[3].
  for (int i = 0; i < 5001; ++i) Line(static_cast<float>(i), 0, 0, 0);
  Buffer();
  ASSERT_EQ(Bufferup, 5001);
  Render();
  EXPECT_EQ(platform::headless::CountOps("DrawLine"), 4999);
  EXPECT_EQ(Bufferup, 4999);
  EXPECT_EQ(QELO_Data[3], 4999);
  // Counts below 1 are raised to 1, whether negative (slot 4) or zero (slot 0).
  EXPECT_EQ(QELO_ImgD[4], 1);
  EXPECT_EQ(QELO_ImgD[0], 1);
  EXPECT_EQ(QELO_ImgD[100], 0);  // only slots 0..99
}

TEST(Render, CountsRendersPerSecondAndEasesTheScroll) {
  Fresh(800, 600);
  platform::headless::SetTime(1000);
  // The clock starts at 0, so a render at 1000 ms closes the first second with one render.
  Render();  // a second since the start: this render closes it
  EXPECT_EQ(QELO_Data[2], 1);
  for (int i = 0; i < 30; ++i) Render();
  platform::headless::SetTime(2100);
  Render();
  // The window closed at 2100 holds 31 renders: 30 in the loop and the closing one. QELO_Data[49]
  // counts all 32 renders so far.
  EXPECT_EQ(QELO_Data[2], 31);
  EXPECT_EQ(QELO_Data[9], 0);
  EXPECT_EQ(QELO_Data[7], 2100);
  EXPECT_EQ(QELO_Data[49], 32);

  scrx = 80;
  aimx = 0;
  scry = -16;
  aimy = 0;
  // Each render moves the scroll an eighth of the way to its aim. x goes from 80 to 70, a step of
  // 10 recorded in QELO_ScrollX, and y goes from −16 to −14.
  Render();
  EXPECT_EQ(scrx, 70);
  EXPECT_EQ(QELO_ScrollX, 10);
  EXPECT_EQ(scry, -14);
}

TEST(Render, ResetsTheStyleAfterTheReplay) {
  Fresh(800, 600);
  SetCol(1, 2, 3, 0.1f);
  // Alpha and red go back to 1 and 255 after the replay, so one frame's colour does not carry into
  // the next.
  Render();
  EXPECT_EQ(QELO_DrawStyle[kStyleAlpha], 1);
  EXPECT_EQ(QELO_DrawStyle[kStyleRed], 255);
}
