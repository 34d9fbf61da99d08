// Loading pictures (headless: decoded and cut into frames, no texture until a render) and what
// the drawing calls record and draw.
#include <gtest/gtest.h>
#include <stb_image_write.h>  // the encoder comes compiled in libstb

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/image.h"
#include "support/sampled_level.h"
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
  // A whole PNG file of a w x h picture, as bytes.
  static std::string PngBytes(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                     static_cast<size_t>(size));
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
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

// Refused files load no picture and never crash; each is named on one line of standard error.
TEST_F(ImageLoadTest, MissingCorruptOrNonPngFilesGiveNoImage) {
  int files = 0;
  auto refused = [&](const std::string& bytes, const std::string& what) {
    const std::string path = dir + "/bad" + std::to_string(++files) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The reader first on its own: a crash in it reports to the real standard error.
    platform::gl::DecodedPicture picture;
    EXPECT_FALSE(platform::gl::DecodePngFile(path, &picture)) << what;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadImage(platform::FromUtf8(path), 1, 1, 1, 1), nullptr) << what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
    EXPECT_NE(err.find(path), std::string::npos) << what << ": " << err;
  };
  EXPECT_EQ(LoadImage(platform::FromUtf8(dir + "/none.png"), 8, 8, 1, 1), nullptr);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a PNG signature and then nothing sensible", "\x89PNG\r\n\x1a\n but then nothing sensible"},
      // A damaged PNM header that crashed the image library's PNM reader.
      {"a damaged PNM picture", std::string("P62\x0c" "60442\x0c" "604$42ATD")},
      // A PNG header claiming 100000 x 100000 pixels (40 GB decoded), with no pixels behind it.
      {"a PNG header of a huge picture",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0"
                   "\0\0\0\0\0\0\0\0IDAT\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82",
                   57)},
      // A 3 x 3 picture whose pixel chunk claims a gigabyte the file does not hold.
      {"a chunk longer than the file",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x03\x08\x06\0\0\0"
                   "\0\0\0\0\x40\0\0\0IDAT\x08\xd7\x63\x60\0\0\0\0IEND\xae\x42\x60\x82",
                   57)},
      {"a whole BMP picture", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0"
                                          "\1\0\x18\0\0\0\0\0\4\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                                          "\xff\x80\x40\0", 58)},
  };
  for (const Case& c : cases) refused(c.bytes, c.what);
  // A real picture without its end chunk, cut 1 to 4 bytes into the checksum of its last
  // chunk: the pixel data is all there, the chunk is not.
  const std::string whole = PngBytes(3, 3);
  constexpr size_t kEndChunk = 12;
  for (size_t cut = 1; cut <= 4; ++cut) {
    refused(whole.substr(0, whole.size() - kEndChunk - cut),
            "cut " + std::to_string(cut) + " bytes into the last checksum");
  }
}

// The widest and tallest picture taken is 4096 pixels a side: a damaged header must not make
// the decoder ask for more.
TEST_F(ImageLoadTest, PicturesUpTo4096PixelsASideAreTaken) {
  struct Case {
    int w, h;
    bool taken;
  } cases[] = {{4096, 1, true}, {4097, 1, false}, {1, 4096, true}, {1, 4097, false}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    testing::internal::CaptureStderr();  // a refused picture is named there
    Image* image = LoadImage(WritePng(name, c.w, c.h), 1, 1, 1, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image != nullptr, c.taken) << c.w << " x " << c.h;
    FreeImage(image);
  }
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
      // One line: the game's message, then the picture and why it does not fit.
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.message.rfind("Image frame outside surface: ", 0), 0u) << e.message;
      EXPECT_NE(e.message.find(platform::FixDataPath(path) + " is 64 x 32 pixels"), std::string::npos)
          << e.message;
      EXPECT_EQ(e.message.find('\n'), std::string::npos);
    }
  }
  EXPECT_NE(LoadImage(path, 16, 16, 8, 1), nullptr);  // exactly full
}

// Pictures read ahead come out exactly as LoadImage reads them itself, each cut as asked, a
// missing one as no image and one whose frames do not fit ends the program when it is asked
// for, not before. A file named twice is decoded once: deleting it after the first image was
// taken does not lose the second. Ask for them out of order: each waits only for its own.
TEST_F(ImageLoadTest, PrefetchedPicturesAreTheOnesLoadImageReads) {
  const std::u16string sheet = WritePng("sheet.png", 64, 32);
  const std::u16string other = WritePng("other.png", 32, 32);
  const std::u16string missing = platform::FromUtf8(dir + "/none.png");
  PrefetchImages({{sheet, 16, 16, 8, 1}, {other, 8, 8, 16, 0}, {missing, 8, 8, 1, 1},
                  {other, 32, 32, 2, 1}, {sheet, 64, 32, 1, 0}});

  Image* second = LoadImage(other, 8, 8, 16, 0);
  Image* first = LoadImage(sheet, 16, 16, 8, 1);
  ASSERT_EQ(std::remove(platform::ToUtf8(sheet).c_str()), 0);
  Image* whole = LoadImage(sheet, 64, 32, 1, 0);
  EXPECT_EQ(LoadImage(missing, 8, 8, 1, 1), nullptr);
  EXPECT_THROW(LoadImage(other, 32, 32, 2, 1), hl::ExitRequest);

  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(whole, nullptr) << "the shared file was read a second time";
  WritePng("sheet.png", 64, 32);  // the same picture again, read without a prefetch
  struct Case {
    Image* got;
    std::u16string path;
    int fw, fh, frames, flags;
  };
  for (const Case& c : {Case{first, sheet, 16, 16, 8, 1}, Case{second, other, 8, 8, 16, 0},
                        Case{whole, sheet, 64, 32, 1, 0}}) {
    const Image* want = LoadImage(c.path, c.fw, c.fh, c.frames, c.flags);
    SCOPED_TRACE(c.fw);
    EXPECT_EQ(c.got->frames, want->frames);
    EXPECT_EQ(c.got->frameWidth, want->frameWidth);
    EXPECT_EQ(c.got->texHeight, want->texHeight);
    EXPECT_EQ(c.got->handleX, want->handleX);
    ASSERT_EQ(c.got->frameRects.size(), want->frameRects.size());
    for (size_t f = 0; f < want->frameRects.size(); ++f) {
      EXPECT_EQ(c.got->frameRects[f].u1, want->frameRects[f].u1);
      EXPECT_EQ(c.got->frameRects[f].opaque, want->frameRects[f].opaque);
    }
  }
}

// A turn's render goes through the real batch: the opening full-window rectangle becomes the
// clear, sprites of one sheet and a shape between them share a draw call, another sheet under
// another blend opens the next, and a picture gets its texture at its first render.
TEST_F(ImageLoadTest, ATurnRendersThroughTheRealBatch) {
  struct Painter : App {
    Image* a = nullptr;
    Image* b = nullptr;
    int OnRender() override {
      SetColor(10, 20, 30);
      DrawRect(0, 0, 640, 480);
      SetColor(255, 255, 255);
      DrawImage(a, 100, 50, 0, 1, 1, 0);
      DrawRect(5, 5, 2, 2);
      DrawImage(a, 200, 50, 0, 1, 1, 1);
      SetBlend(1);
      DrawImage(b, 300, 60, 0, 1, 1, 0);
      return 0;
    }
  } painter;
  painter.a = LoadImage(WritePng("a.png", 32, 16), 16, 16, 2, 1);
  painter.b = LoadImage(WritePng("b.png", 16, 16), 16, 16, 1, 1);
  ASSERT_TRUE(painter.a && painter.b);
  EXPECT_EQ(painter.a->white.texture, 0u);  // not before the next render

  hl::Turn(&painter, 0);
  const hl::Frame& frame = hl::LastFrame();
  EXPECT_EQ(frame.clears, (std::vector<uint32_t>{0xff1e140au}));  // premultiplied, opaque
  const unsigned a = painter.a->white.texture, b = painter.b->white.texture;
  EXPECT_GE(a, hl::kFirstImageTexture);
  EXPECT_NE(a, b);
  ASSERT_EQ(frame.runs.size(), 2u);
  struct Expected {
    unsigned texture;
    int blend, firstQuad, quadCount;
  };
  const Expected runs[] = {{a, 0, 0, 3}, {b, 1, 3, 1}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame.runs[i].texture, runs[i].texture);
    EXPECT_EQ(frame.runs[i].blend, runs[i].blend);
    EXPECT_EQ(frame.runs[i].firstQuad, runs[i].firstQuad);
    EXPECT_EQ(frame.runs[i].quadCount, runs[i].quadCount);
  }
  ASSERT_EQ(frame.vertices.size(), 16u);
  // Each sprite's quad is centred on the point its handle was drawn at.
  const float centres[][3] = {{0, 100, 50}, {2, 200, 50}, {3, 300, 60}};
  for (const auto& c : centres) {
    const platform::gl::Vertex* v = &frame.vertices[4 * static_cast<size_t>(c[0])];
    EXPECT_FLOAT_EQ((v[0].x + v[1].x + v[2].x + v[3].x) / 4, c[1]) << "quad " << c[0];
    EXPECT_FLOAT_EQ((v[0].y + v[1].y + v[2].y + v[3].y) / 4, c[2]) << "quad " << c[0];
  }
  // The trace keeps every call as the game made it; outside a render only the trace sees one.
  EXPECT_EQ(hl::CountOps("DrawImage"), 3);
  EXPECT_EQ(hl::CountOps("DrawRect"), 2);
  DrawRect(0, 0, 10, 10);
  EXPECT_EQ(hl::CountOps("DrawRect"), 3);
  EXPECT_EQ(frame.vertices.size(), 16u);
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

// Mipmaps: a sheet of 2 x 2 frames, each a square of its own pure colour at a given place.
struct MipSheet {
  const char* what;
  int frame;        // frames are frame x frame texels
  int x0, x1;       // the square's columns and rows inside its frame: [x0, x1)
  bool wantsLevels; // drawn small it must have smaller levels
};

// Premultiplied texel (x, y) of level n, clamped to the level like the texture's edge mode.
const unsigned char* LevelTexel(const Image& image, int n, int x, int y) {
  size_t offset = 0;
  for (int k = 0; k < n; ++k)
    offset += static_cast<size_t>(image.texWidth >> k) * (image.texHeight >> k) * 4;
  const int w = image.texWidth >> n, h = image.texHeight >> n;
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  return &image.pixels[offset + (static_cast<size_t>(y) * w + x) * 4];
}

TEST(ImageBuild, MipLevelsNeverFilterOneFrameIntoAnother) {
  const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
  const MipSheet sheets[] = {
      {"glyphs: small shapes amid wide empty margins", 32, 12, 20, true},
      {"shapes near the right and bottom edges, above the white rows", 32, 23, 31, true},
      {"tiles painted to their edges", 16, 0, 16, false},
      {"shapes one texel from the edge", 16, 1, 15, false},
  };
  for (const MipSheet& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    const int size = sheet.frame * 2;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int f = 0; f < 4; ++f)
      for (int y = sheet.x0; y < sheet.x1; ++y)
        for (int x = sheet.x0; x < sheet.x1; ++x) {
          unsigned char* p = &rgba[(static_cast<size_t>((f / 2) * sheet.frame + y) * size +
                                    (f % 2) * sheet.frame + x) * 4];
          std::copy(colours[f], colours[f] + 3, p);
          p[3] = 255;
        }
    Image image;
    ASSERT_TRUE(platform::gl::BuildImage(image, rgba.data(), size, size, sheet.frame,
                                         sheet.frame, 4, 1));
    if (sheet.wantsLevels) {
      EXPECT_GE(image.levels, 3);
    } else {
      EXPECT_EQ(image.levels, 1);
    }
    for (int n = 1; n < image.levels; ++n)
      for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("level " + std::to_string(n) + ", frame " + std::to_string(f));
        // Every point the frame is drawn from (its trimmed rectangle, in level-0 texels) reads
        // the 2 x 2 texels of level n around it: none may hold another colour (or the white
        // rows under the picture).
        const platform::gl::FrameRect& r = image.frameRects[f];
        const float fx = (f % 2) * sheet.frame, fy = (f / 2) * sheet.frame;
        for (float v = r.top + 0.5f; v < r.bottom; v += 0.5f)
          for (float u = r.left + 0.5f; u < r.right; u += 0.5f) {
            const float lx = (fx + u) / (1 << n) - 0.5f, ly = (fy + v) / (1 << n) - 0.5f;
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) {
                const unsigned char* t = LevelTexel(image, n, static_cast<int>(std::floor(lx)) + dx,
                                                    static_cast<int>(std::floor(ly)) + dy);
                for (int k = 0; k < 3; ++k) {
                  if (colours[f][k] == 0) {
                    ASSERT_EQ(t[k], 0) << "at " << u << ", " << v;
                  }
                }
              }
          }
        // And the level still shows the frame's square.
        const int mid = (sheet.x0 + sheet.x1) / 2;
        const unsigned char* centre = LevelTexel(image, n, (static_cast<int>(fx) + mid) >> n,
                                                 (static_cast<int>(fy) + mid) >> n);
        EXPECT_GT(centre[3], 0);
      }
  }
}

// The level a draw reads is never an enlargement: drawn at half its size or larger (the logo
// at 0.64 in a 1280 x 720 window, the artwork, the icons) a picture shows its own pixels, and
// smaller it reads the level with between one and two of its texels across a pixel, so the
// picture stays as sharp as the window allows and small text does not alias.
TEST(ImageBuild, DrawsReadTheSmallestLevelNotSmallerThanTheDrawing) {
  constexpr int kLevels = 5;
  for (float scale = 1.25f; scale >= 1.0f / 64; scale *= 0.97f) {  // screen pixels per texel
    SCOPED_TRACE("drawn at " + std::to_string(scale) + " of its size");
    const int level = testsupport::SampledLevel(1.0f / scale, kLevels);
    const float pixelsPerTexel = static_cast<float>(1 << level) * scale;  // of level n
    if (scale >= 0.5f) {
      EXPECT_EQ(level, 0);
    } else if (level < kLevels - 1) {
      EXPECT_LE(pixelsPerTexel, 1.0f + 1e-4f) << "level " << level << " is drawn enlarged";
      EXPECT_GT(pixelsPerTexel, 0.5f - 1e-4f) << "level " << level << " is larger than needed";
    } else {
      EXPECT_LE(pixelsPerTexel, 1.0f + 1e-4f);  // the smallest level: as small as there is
    }
  }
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
