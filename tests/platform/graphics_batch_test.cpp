// The renderer's CPU side: where the vertices of each drawing operation land, and how the
// operations are grouped into draw calls. No GL context is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gl/batch.h"

namespace {
using platform::gl::Batch;
using platform::gl::BatchSink;
using platform::gl::Matrix;
using platform::gl::Run;
using platform::gl::TexelRef;
using platform::gl::Vertex;

constexpr unsigned kWhiteTexture = 7;

// Keeps every fill the batch hands over.
struct RecordingSink : BatchSink {
  std::vector<Vertex> vertices;
  std::vector<Run> runs;
  std::vector<uint32_t> clears;
  int fills = 0;
  void Clear(uint32_t rgba) override {
    EXPECT_EQ(fills, 0) << "cleared after drawing";
    clears.push_back(rgba);
  }
  void DrawFill(const Vertex* v, int quads, const Run* r, int runCount) override {
    const int base = static_cast<int>(vertices.size()) / 4;
    vertices.insert(vertices.end(), v, v + 4 * quads);
    for (int i = 0; i < runCount; ++i) {
      Run run = r[i];
      run.firstQuad += base;
      runs.push_back(run);
    }
    ++fills;
  }
};

// A sheet of 4 x 2 frames of 32 x 16 with its handle at the frame's centre, white and
// translucent like most sprites (opaque frames draw in runs of their own).
Image MakeSheet(unsigned texture) {
  std::vector<unsigned char> pixels(128 * 32 * 4, 255);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 200;
  Image image;
  EXPECT_TRUE(platform::gl::BuildImage(image, pixels.data(), 128, 32, 32, 16, 8, 1));
  image.white.texture = texture;
  return image;
}

struct BatchTest : testing::Test {
  void SetUp() override { batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480); }
  std::unique_ptr<Batch> owner = std::make_unique<Batch>();  // a whole fill: too big for the stack
  Batch& batch = *owner;
  RecordingSink sink;
};

void ExpectCorners(const std::vector<Vertex>& v, size_t quad, const float (&xy)[8]) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(v[4 * quad + k].x, xy[2 * k], 1e-3) << "corner " << k;
    EXPECT_NEAR(v[4 * quad + k].y, xy[2 * k + 1], 1e-3) << "corner " << k;
  }
}

TEST_F(BatchTest, SpriteCornersFollowHandleRotationScaleAndMatrix) {
  Image sheet = MakeSheet(3);
  struct Case {
    const char* what;
    Matrix matrix;
    float x, y, rotation, sx, sy;
    float corners[8];  // top-left, top-right, bottom-right, bottom-left of the frame
  };
  const Case cases[] = {
      {"centred on the point", {1, 0, 0, 1, 0, 0}, 100, 50, 0, 1, 1,
       {84, 42, 116, 42, 116, 58, 84, 58}},
      {"scaled about the handle", {1, 0, 0, 1, 0, 0}, 100, 50, 0, 2, 0.5f,
       {68, 46, 132, 46, 132, 54, 68, 54}},
      // Positive rotation turns anticlockwise on the y-down screen: the frame's right edge ends
      // up on top.
      {"rotated 90 degrees", {1, 0, 0, 1, 0, 0}, 100, 50, 90, 1, 1,
       {92, 66, 92, 34, 108, 34, 108, 66}},
      {"under a scaling matrix with an offset", {2, 0, 0, 3, 10, 20}, 100, 50, 0, 1, 1,
       {178, 146, 242, 146, 242, 194, 178, 194}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
    batch.SetMatrix(c.matrix);
    batch.Sprite(sheet, c.x, c.y, c.rotation, c.sx, c.sy, 0);
    batch.Flush();
    ASSERT_EQ(sink.vertices.size(), 4u);
    ExpectCorners(sink.vertices, 0, c.corners);
  }
}

TEST_F(BatchTest, FramesAreCutLeftToRightWrappingRows) {
  Image sheet = MakeSheet(3);
  batch.Sprite(sheet, 0, 0, 0, 1, 1, 5);  // second row, second column
  batch.Flush();
  ASSERT_EQ(sink.vertices.size(), 4u);
  const double texW = sheet.texWidth, texH = sheet.texHeight;
  EXPECT_NEAR(sink.vertices[0].u / 65535.0 * texW, 32.5, 0.01);
  EXPECT_NEAR(sink.vertices[0].v / 65535.0 * texH, 16.5, 0.01);
  EXPECT_NEAR(sink.vertices[2].u / 65535.0 * texW, 63.5, 0.01);
  EXPECT_NEAR(sink.vertices[2].v / 65535.0 * texH, 31.5, 0.01);
}

TEST_F(BatchTest, TransformAppliesBeforeTheCurrentMatrix) {
  batch.SetMatrix({2, 0, 0, 2, 5, 7});
  batch.Transform({0, 1, -1, 0, 10, 0});  // a quarter turn, then a shift of 10 along x
  batch.Rect(1, 0, 0, 0);
  batch.Flush();
  ASSERT_FALSE(sink.vertices.empty());
  // (1, 0) -> quarter turn (0, 1) -> +10 (10, 1) -> x2 (20, 2) -> +offset (25, 9)
  EXPECT_NEAR(sink.vertices[0].x, 25, 1e-4);
  EXPECT_NEAR(sink.vertices[0].y, 9, 1e-4);
}

TEST_F(BatchTest, OneDrawCallPerRunOfTextureAndBlend) {
  Image a = MakeSheet(3), b = MakeSheet(4);
  batch.Rect(0, 0, 5, 5);                // before any image: the white texture
  batch.Sprite(a, 0, 0, 0, 1, 1, 0);     // texture 3
  batch.Sprite(a, 0, 0, 0, 1, 1, 1);
  batch.Rect(0, 0, 5, 5);                // shapes join the open run
  batch.Line(0, 0, 5, 5);
  batch.Sprite(b, 0, 0, 0, 1, 1, 0);     // texture 4
  batch.SetBlend(1);
  batch.Sprite(b, 0, 0, 0, 1, 1, 0);     // texture 4, additive
  batch.Oval(0, 0, 4, 4);                // still texture 4, additive
  batch.SetBlend(0);
  batch.Sprite(b, 0, 0, 0, 1, 1, 0);
  batch.Flush();

  struct Want {
    unsigned texture;
    int blend, quads;
  };
  const Want want[] = {{kWhiteTexture, 0, 1}, {3, 0, 4}, {4, 0, 1}, {4, 1, 7}, {4, 0, 1}};
  ASSERT_EQ(sink.runs.size(), std::size(want));
  int first = 0;
  for (size_t i = 0; i < sink.runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sink.runs[i].texture, want[i].texture);
    EXPECT_EQ(sink.runs[i].blend, want[i].blend);
    EXPECT_EQ(sink.runs[i].quadCount, want[i].quads);
    EXPECT_EQ(sink.runs[i].firstQuad, first);
    first += sink.runs[i].quadCount;
  }
  EXPECT_EQ(batch.DrawCalls(), 5);
  // Shapes inside a sprite run sample that texture's white texel.
  EXPECT_EQ(sink.vertices[4 * 3].u, a.white.u);
  EXPECT_EQ(sink.vertices[4 * 3].v, a.white.v);
}

TEST_F(BatchTest, OpaqueFramesAtFullAlphaDrawWithoutBlending) {
  // Frame 0 of 16 x 8 is opaque; frame 1 is too but for one pixel at alpha 254.
  std::vector<unsigned char> pixels(32 * 8 * 4, 255);
  pixels[(3 * 32 + 20) * 4 + 3] = 254;
  Image image;
  ASSERT_TRUE(platform::gl::BuildImage(image, pixels.data(), 32, 8, 16, 8, 2, 1));
  image.white.texture = 3;
  struct Case {
    const char* what;
    int frame;
    float alpha;
    int blend;
    int runBlend;
  };
  const Case cases[] = {
      {"opaque frame, full alpha", 0, 1, 0, platform::gl::kBlendReplace},
      {"opaque frame, faded", 0, 0.99f, 0, 0},
      {"opaque frame, additive", 0, 1, 1, 1},
      {"one translucent pixel", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
    batch.SetAlpha(c.alpha);
    batch.SetBlend(c.blend);
    batch.Sprite(image, 100, 100, 30, 2, 2, c.frame);
    batch.Rect(0, 0, 5, 5);  // a shape after it blends as set
    batch.Flush();
    ASSERT_EQ(sink.runs.size(), c.runBlend == c.blend ? 1u : 2u);
    EXPECT_EQ(sink.runs.front().blend, c.runBlend);
    EXPECT_EQ(sink.runs.back().blend, c.blend);
  }
}

TEST_F(BatchTest, QuadsWhollyOutsideTheFrameAreLeftOut) {
  Image sheet = MakeSheet(3);  // frames of 32 x 16, handle at the centre
  struct Case {
    const char* what;
    bool sprite;
    float x, y;
    bool drawn;
  };
  const Case cases[] = {
      {"sprite reaching 1 pixel in from the left", true, -15, 100, true},
      {"sprite ending on the left edge", true, -16, 100, false},
      {"sprite below the bottom", true, 300, 488, false},
      {"sprite over the bottom edge", true, 300, 487, true},
      {"rectangle from the right edge on", false, 640, 10, false},
      {"rectangle starting 1 pixel in", false, 639, 10, true},
      {"rectangle above the top", false, 10, -10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
    if (c.sprite) {
      batch.Sprite(sheet, c.x, c.y, 0, 1, 1, 0);
    } else {
      batch.Rect(c.x, c.y, 10, 10);
    }
    batch.Flush();
    EXPECT_EQ(sink.vertices.size(), c.drawn ? 4u : 0u);
  }
}

// A frame that repeats the last one shown need not be drawn; any difference in what it would
// draw, in the window's size, or a frame too big for one fill, draws it. A frame of nothing but
// its clear (no quad at all, as the game's first frames are) is kept and recognised too.
TEST_F(BatchTest, OnlyAFrameRepeatingTheOneShownIsRecognised) {
  Image sheet = MakeSheet(3);
  platform::gl::ShownFrame shown;
  auto frame = [&](int width, float alpha, int sprites, bool clearOnly) {
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, width, 480);
    batch.SetColor(40, 80, 120);
    batch.Rect(-10, -10, 700, 500);  // the clear
    if (clearOnly) return;
    batch.SetAlpha(alpha);
    for (int i = 0; i < sprites; ++i) batch.Sprite(sheet, 100, 100, 0, 1, 1, i % 8);
    batch.Rect(10, 10, 50, 20);
  };
  struct Case {
    const char* what;
    int width;
    float alpha;
    int sprites;
    bool clearOnly;
    bool repeats;
  };
  const int huge = platform::gl::kBatchQuads + 1;
  const Case cases[] = {
      {"a first frame of nothing but its clear", 640, 1, 0, true, false},
      {"the same clear again", 640, 1, 0, true, true},
      {"first frame with quads", 640, 1, 3, false, false},
      {"the same again", 640, 1, 3, false, true},
      {"a colour changed", 640, 0.5f, 3, false, false},
      {"the same again", 640, 0.5f, 3, false, true},
      {"one quad more", 640, 0.5f, 4, false, false},
      {"a wider window", 700, 0.5f, 4, false, false},
      {"only the clear after quads", 700, 0.5f, 0, true, false},
      {"more than one fill", 700, 0.5f, huge, false, false},
      {"the same big one", 700, 0.5f, huge, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame(c.width, c.alpha, c.sprites, c.clearOnly);
    EXPECT_EQ(shown.Repeats(batch), c.repeats);
    shown.Keep(batch);
    batch.Flush();
  }
  frame(700, 0.5f, 4, false);
  shown.Keep(batch);
  batch.Flush();
  frame(700, 0.5f, 4, false);
  shown.Forget();  // the window's picture was lost
  EXPECT_FALSE(shown.Repeats(batch));
}

TEST_F(BatchTest, AFullBufferIsDrawnAndRefilledWithoutLosingQuads) {
  const int total = platform::gl::kBatchQuads + 10;
  for (int i = 0; i < total; ++i) batch.Rect(static_cast<float>(i % 640), static_cast<float>(i / 640), 1, 1);
  batch.Flush();
  EXPECT_EQ(sink.fills, 2);
  ASSERT_EQ(sink.vertices.size(), static_cast<size_t>(total) * 4);
  EXPECT_FLOAT_EQ(sink.vertices[4 * (total - 1)].x, static_cast<float>((total - 1) % 640));
  EXPECT_FLOAT_EQ(sink.vertices[4 * (total - 1)].y, static_cast<float>((total - 1) / 640));
  EXPECT_EQ(batch.Quads(), total);
}

TEST_F(BatchTest, ColoursArePremultipliedAndClamped) {
  struct Case {
    float r, g, b, a;
    uint8_t want[4];
  };
  const Case cases[] = {
      {255, 255, 255, 1, {255, 255, 255, 255}},
      {200, 100, 50, 0.5f, {100, 50, 25, 128}},
      {300, -5, NAN, 2, {255, 0, 0, 255}},
      {255, 255, 255, -1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
    batch.SetColor(c.r, c.g, c.b);
    batch.SetAlpha(c.a);
    batch.Rect(0, 0, 1, 1);
    batch.Flush();
    ASSERT_EQ(sink.vertices.size(), 4u);
    uint8_t got[4];
    std::memcpy(got, &sink.vertices[0].rgba, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], c.want[k]) << c.r << " " << c.a << " byte " << k;
  }
}

TEST_F(BatchTest, FramesOutsideTheImageDrawNothing) {
  Image sheet = MakeSheet(3);
  for (int frame : {-1, 8, 1000}) batch.Sprite(sheet, 0, 0, 0, 1, 1, frame);
  batch.Flush();
  EXPECT_TRUE(sink.vertices.empty());
}

TEST_F(BatchTest, OvalPerimeterLiesOnTheEllipse) {
  batch.SetMatrix({2, 0, 0, 2, 0, 0});
  batch.Oval(10, 20, 60, 40);  // centre (40, 40), radii 30 x 20, doubled on the screen
  batch.Flush();
  ASSERT_GE(sink.vertices.size(), 4u * platform::gl::kOvalMinSegments / 2);
  for (size_t i = 0; i < sink.vertices.size(); ++i) {
    const float ex = (sink.vertices[i].x - 80) / 60, ey = (sink.vertices[i].y - 80) / 40;
    const float r = std::sqrt(ex * ex + ey * ey);
    if (i % 4 == 0) {
      EXPECT_NEAR(r, 0, 1e-4);  // each quad starts at the centre
    } else {
      EXPECT_NEAR(r, 1, 1e-3);
    }
  }
  // The fan closes: the last point is the first one.
  EXPECT_NEAR(sink.vertices.back().x, sink.vertices[1].x, 1e-3);
  EXPECT_NEAR(sink.vertices.back().y, sink.vertices[1].y, 1e-3);
}

TEST_F(BatchTest, PolygonsAreFansOfTriangles) {
  const float triangle[6] = {0, 0, 10, 0, 0, 10};
  batch.Poly(triangle, 6);
  const float pentagon[10] = {0, 0, 10, 0, 12, 8, 5, 12, -2, 8};
  batch.Poly(pentagon, 10);
  batch.Poly(triangle, 4);  // fewer than three corners: nothing
  batch.Flush();
  ASSERT_EQ(sink.vertices.size(), 4u * 3);  // 1 quad for the triangle, 2 for the pentagon
  // The triangle's quad repeats its last corner.
  EXPECT_EQ(sink.vertices[2].x, sink.vertices[3].x);
  EXPECT_EQ(sink.vertices[2].y, sink.vertices[3].y);
}

TEST_F(BatchTest, LinesAreOnePixelWideWhateverTheMatrix) {
  batch.SetMatrix({3, 0, 0, 3, 0, 0});
  batch.Line(0, 10, 20, 10);  // on the screen: (0, 30) to (60, 30)
  batch.Flush();
  ASSERT_EQ(sink.vertices.size(), 4u);
  const float corners[8] = {0, 30.5f, 60, 30.5f, 60, 29.5f, 0, 29.5f};
  ExpectCorners(sink.vertices, 0, corners);
}

TEST_F(BatchTest, AnOpaqueFullScreenRectangleFirstBecomesTheClear) {
  struct Case {
    const char* what;
    float alpha;
    int blend;
    float x, y, w, h;
    uint32_t clear;  // the one clear of the frame
    int quads;       // quads drawn
  };
  const Case cases[] = {
      {"the game's clear", 1, 0, -128, -128, 896, 736, 0xff285078u, 0},
      {"exactly the window", 1, 0, 0, 0, 640, 480, 0xff285078u, 0},
      {"translucent", 0.5f, 0, -128, -128, 896, 736, 0xff000000u, 1},
      {"additive", 1, 1, -128, -128, 896, 736, 0xff000000u, 1},
      {"one pixel short", 1, 0, 0, 0, 639, 480, 0xff000000u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink = RecordingSink{};
    batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
    batch.SetColor(120, 80, 40);
    batch.SetAlpha(c.alpha);
    batch.SetBlend(c.blend);
    batch.Rect(c.x, c.y, c.w, c.h);
    batch.Flush();
    ASSERT_EQ(sink.clears.size(), 1u);
    EXPECT_EQ(sink.clears[0], c.clear);
    EXPECT_EQ(static_cast<int>(sink.vertices.size()) / 4, c.quads);
  }
  // Only the first drawing of a frame can be the clear.
  sink = RecordingSink{};
  batch.Begin(&sink, TexelRef{kWhiteTexture, 1, 1}, 640, 480);
  batch.Rect(0, 0, 1, 1);
  batch.Rect(0, 0, 640, 480);
  batch.Flush();
  EXPECT_EQ(sink.clears, (std::vector<uint32_t>{0xff000000u}));
  EXPECT_EQ(sink.vertices.size(), 8u);
}

TEST_F(BatchTest, SpritesDrawOnlyTheVisiblePartOfTheirFrame) {
  // Frame 0 of 16 x 8 has one opaque pixel at (10, 5); frame 1 is empty.
  std::vector<unsigned char> pixels(32 * 8 * 4, 0);
  pixels[(5 * 32 + 10) * 4 + 3] = 255;
  Image image;
  ASSERT_TRUE(platform::gl::BuildImage(image, pixels.data(), 32, 8, 16, 8, 2, 1));
  image.white.texture = 3;
  batch.Sprite(image, 100, 100, 0, 2, 2, 0);
  batch.Sprite(image, 100, 100, 0, 2, 2, 1);
  batch.Flush();
  ASSERT_EQ(sink.vertices.size(), 4u);
  // The pixel and a one-pixel margin: frame pixels 9..12 x 4..7, about the handle (8, 4), x2.
  const float corners[8] = {102, 100, 108, 100, 108, 106, 102, 106};
  ExpectCorners(sink.vertices, 0, corners);
  // Texture coordinates keep the whole frame's mapping: frame pixel p lies at 0.5 + p * 15 / 16.
  EXPECT_NEAR(sink.vertices[0].u / 65535.0 * 32, 0.5 + 9 * 15.0 / 16, 0.01);
  EXPECT_NEAR(sink.vertices[2].u / 65535.0 * 32, 0.5 + 12 * 15.0 / 16, 0.01);
  EXPECT_NEAR(sink.vertices[2].v / 65535.0 * image.texHeight, 0.5 + 7 * 7.0 / 8, 0.01);
}

}  // namespace
