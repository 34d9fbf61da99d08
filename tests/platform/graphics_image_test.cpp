// Loading pictures (headless: decoded and cut into frames, no texture) and what the drawing
// calls record.
#include <gtest/gtest.h>
#include <stb_image_write.h>  // the encoder comes compiled in libstb

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/image.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {
namespace hl = platform::headless;

// A folder of its own with PNGs written for one test.
struct ImageLoadTest : testing::Test {
  void SetUp() override {
    hl::Reset();
    char tmpl[] = "/tmp/cg-image-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  std::u16string WritePng(const std::string& name, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
    const std::string path = dir + "/" + name;
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
    return platform::FromUtf8(path);
  }
  std::string dir;
};

TEST_F(ImageLoadTest, HeadlessLoadKeepsTheFramesButCreatesNoTexture) {
  Image* image = LoadImage(WritePng("sheet.png", 64, 32), 16, 16, 7, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ImageFrameCount(image), 7);
  EXPECT_FLOAT_EQ(image->handleX, 8);
  EXPECT_FLOAT_EQ(image->handleY, 8);
  EXPECT_EQ(image->white.texture, 0u);
  EXPECT_TRUE(image->pixels.empty());
}

TEST_F(ImageLoadTest, RelativePathsAreLookedUpInTheDataFolder) {
  WritePng("strip.png", 32, 8);
  const char* old = std::getenv("CRUMBLEGUARD_DATA");
  const std::string saved = old ? old : "";
  setenv("CRUMBLEGUARD_DATA", dir.c_str(), 1);
  Image* image = LoadImage(u"strip.png", 8, 8, 4, 0);
  setenv("CRUMBLEGUARD_DATA", saved.c_str(), 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ImageFrameCount(image), 4);
  EXPECT_FLOAT_EQ(image->handleX, 0);  // flags 0: top-left handle
}

TEST_F(ImageLoadTest, MissingOrCorruptFilesGiveNoImage) {
  EXPECT_EQ(LoadImage(platform::FromUtf8(dir + "/none.png"), 8, 8, 1, 1), nullptr);
  const std::string bad = dir + "/bad.png";
  FILE* f = std::fopen(bad.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\x89PNG\r\n\x1a\n but then nothing sensible", f);
  std::fclose(f);
  EXPECT_EQ(LoadImage(platform::FromUtf8(bad), 8, 8, 1, 1), nullptr);
}

TEST_F(ImageLoadTest, FramesThatDoNotFitEndTheProgram) {
  const std::u16string path = WritePng("small.png", 64, 32);
  struct Case {
    int fw, fh, frames;
  };
  // 4 frames a row and 2 rows fit: the ninth frame, or a frame wider than the picture, does not.
  for (const Case c : {Case{16, 16, 9}, Case{65, 8, 1}, Case{16, 33, 1}}) {
    try {
      LoadImage(path, c.fw, c.fh, c.frames, 1);
      ADD_FAILURE() << "no error for " << c.fw << " x " << c.fh << " x " << c.frames;
    } catch (const hl::ExitRequest& e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.message, "Image frame outside surface");
    }
  }
  EXPECT_NE(LoadImage(path, 16, 16, 8, 1), nullptr);  // exactly full
}

TEST(ImageBuild, PremultipliesAndAddsTheWhiteRows) {
  const unsigned char pixels[2 * 1 * 4] = {200, 100, 50, 128, 10, 20, 30, 0};
  Image image;
  ASSERT_TRUE(platform::gl::BuildImage(image, pixels, 2, 1, 1, 1, 2, 1));
  ASSERT_EQ(image.texHeight, 1 + platform::gl::kWhiteRows);
  const std::vector<unsigned char> first(image.pixels.begin(), image.pixels.begin() + 8);
  EXPECT_EQ(first, (std::vector<unsigned char>{100, 50, 25, 128, 0, 0, 0, 0}));
  // The row under the picture is transparent, the white texel is white.
  EXPECT_EQ(image.pixels[2 * 4 + 3], 0);
  const int wx = static_cast<int>(image.white.u / 65535.0 * image.texWidth);
  const int wy = static_cast<int>(image.white.v / 65535.0 * image.texHeight);
  EXPECT_GE(wy, 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(image.pixels[(wy * image.texWidth + wx) * 4 + k], 255);
}

TEST(HeadlessDrawing, DrawImageRecordsOnlyFramesOfARealImage) {
  hl::Reset();
  Image image;
  image.frames = 3;
  DrawImage(nullptr, 1, 2, 0, 1, 1, 0);
  DrawImage(&image, 1, 2, 0, 1, 1, 3);
  DrawImage(&image, 1, 2, 0, 1, 1, -1);
  EXPECT_EQ(hl::CountOps("DrawImage"), 0);
  DrawImage(&image, 1, 2, 45, 2, 3, 2);
  ASSERT_EQ(hl::CountOps("DrawImage"), 1);
  EXPECT_EQ(hl::Calls().back().args, (std::vector<float>{1, 2, 45, 2, 3, 2}));
  EXPECT_EQ(hl::Calls().back().ref, &image);
}

TEST(HeadlessWindow, ValidateTakesTheSizeOfTheLastSetDeviceWindow) {
  hl::Reset();
  SetDeviceWindow(1920, 1080, 1);
  EXPECT_EQ(DeviceWidth(), 640);  // not before validation
  ValidateDeviceWindow(false);
  EXPECT_EQ(DeviceWidth(), 1920);
  EXPECT_EQ(DeviceHeight(), 1080);
  SetDeviceWindow(640, 480, 6);
  ValidateDeviceWindow(false);
  EXPECT_EQ(DeviceWidth(), 640);
  EXPECT_EQ(DeviceHeight(), 480);
}

}  // namespace
