// ============================================================================================
// image.cpp — premultiplying a decoded picture and cutting it into frames (no GL here).
// ============================================================================================
#include "platform/gl/image.h"

#include <stb_image.h>  // the decoder itself comes compiled in libstb

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/files.h"

namespace platform::gl {
namespace {
uint16_t TexCoord(double pixels, int size) {
  return static_cast<uint16_t>(std::clamp(pixels / size * 65535.0 + 0.5, 0.0, 65535.0));
}
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;  // far above any picture of ours; larger is refused
}  // namespace

bool DecodePng(const unsigned char* bytes, std::size_t size, DecodedPicture* out) {
  if (size < sizeof kPngSignature || size > static_cast<std::size_t>(INT_MAX) ||
      std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0)
    return false;
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height,
                                              &channels, 4);
  if (rgba == nullptr) return false;
  out->width = width;
  out->height = height;
  out->rgba = {rgba, stbi_image_free};
  return true;
}

bool DecodePngFile(const std::string& path, DecodedPicture* out) {
  std::vector<unsigned char> bytes;
  return ReadFileBytes(path, kMaxPictureFileBytes, &bytes) &&
         DecodePng(bytes.data(), bytes.size(), out);
}

bool BuildImage(Image& image, const unsigned char* rgba, int width, int height, int frameWidth,
                int frameHeight, int frames, int flags) {
  if (width <= 0 || height <= 0) return false;
  if (frameWidth <= 0) frameWidth = width;
  if (frameHeight <= 0) frameHeight = height;
  if (frames < 1) frames = 1;
  const int perRow = width / frameWidth;
  if (perRow < 1) return false;
  const int rows = (frames + perRow - 1) / perRow;
  if (static_cast<long long>(rows) * frameHeight > height) return false;

  image.frameWidth = frameWidth;
  image.frameHeight = frameHeight;
  image.frames = frames;
  image.handleX = (flags & 1) ? frameWidth * 0.5f : 0.0f;
  image.handleY = (flags & 1) ? frameHeight * 0.5f : 0.0f;
  image.width = width;
  image.height = height;
  image.texWidth = width;
  image.texHeight = height + kWhiteRows;

  const size_t pictureBytes = static_cast<size_t>(width) * height * 4;
  image.pixels.assign(static_cast<size_t>(image.texWidth) * image.texHeight * 4, 0);
  for (size_t i = 0; i < pictureBytes; i += 4) {
    const unsigned a = rgba[i + 3];
    image.pixels[i] = static_cast<unsigned char>((rgba[i] * a + 127) / 255);
    image.pixels[i + 1] = static_cast<unsigned char>((rgba[i + 1] * a + 127) / 255);
    image.pixels[i + 2] = static_cast<unsigned char>((rgba[i + 2] * a + 127) / 255);
    image.pixels[i + 3] = static_cast<unsigned char>(a);
  }
  // Row `height` stays transparent; the rows below it are white.
  std::fill(image.pixels.begin() + static_cast<long>(pictureBytes + width * 4), image.pixels.end(),
            static_cast<unsigned char>(255));
  image.white.texture = 0;
  image.white.u = TexCoord(0.5, image.texWidth);
  image.white.v = TexCoord(height + kWhiteRows * 0.5 + 0.5, image.texHeight);

  // A frame's pixels span its texture rectangle minus half a texel on each side, so that
  // filtering never reaches into the neighbouring frame of the sheet; a trimmed part keeps that
  // same mapping.
  const double insetX = frameWidth > 1 ? 0.5 : 0.0, insetY = frameHeight > 1 ? 0.5 : 0.0;
  const double stretchX = (frameWidth - 2 * insetX) / frameWidth;
  const double stretchY = (frameHeight - 2 * insetY) / frameHeight;
  image.frameRects.resize(frames);
  for (int f = 0; f < frames; ++f) {
    const int fx = (f % perRow) * frameWidth;
    const int fy = (f / perRow) * frameHeight;
    int minX = frameWidth, minY = frameHeight, maxX = -1, maxY = -1;
    unsigned char leastAlpha = 255;
    for (int y = 0; y < frameHeight; ++y) {
      const unsigned char* row = &rgba[(static_cast<size_t>(fy + y) * width + fx) * 4];
      for (int x = 0; x < frameWidth; ++x) {
        leastAlpha = std::min(leastAlpha, row[x * 4 + 3]);
        if (row[x * 4 + 3] == 0) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
    FrameRect& r = image.frameRects[f];
    if (maxX < 0) {
      r = FrameRect{0, 0, 0, 0, 0, 0, 0, 0, false};
      continue;
    }
    r.opaque = leastAlpha == 255;
    r.left = static_cast<float>(std::max(0, minX - 1));
    r.top = static_cast<float>(std::max(0, minY - 1));
    r.right = static_cast<float>(std::min(frameWidth, maxX + 2));
    r.bottom = static_cast<float>(std::min(frameHeight, maxY + 2));
    r.u0 = TexCoord(fx + insetX + r.left * stretchX, image.texWidth);
    r.v0 = TexCoord(fy + insetY + r.top * stretchY, image.texHeight);
    r.u1 = TexCoord(fx + insetX + r.right * stretchX, image.texWidth);
    r.v1 = TexCoord(fy + insetY + r.bottom * stretchY, image.texHeight);
  }
  return true;
}

}  // namespace platform::gl
