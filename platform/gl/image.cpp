// ============================================================================================
// image.cpp — premultiplying a decoded picture, cutting it into frames and building its mipmap
// levels (no GL here).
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
// The widest and tallest picture accepted: twice the side of our largest (the 2048 x 2048 menu
// picture).
constexpr int kMaxPictureSide = 4096;

int RoundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

// Transparent texels between a cell's content and each of its edges (the cell's size when it
// is empty), and whether every texel of the cell is at full alpha.
struct Margins {
  int left, top, right, bottom;
  bool opaque;
};

Margins CellMargins(const unsigned char* rgba, int width, int cellX, int cellY, int cellW,
                    int cellH) {
  int minX = cellW, minY = cellH, maxX = -1, maxY = -1;
  unsigned char leastAlpha = 255;
  for (int y = 0; y < cellH; ++y) {
    const unsigned char* row = &rgba[(static_cast<size_t>(cellY + y) * width + cellX) * 4];
    for (int x = 0; x < cellW; ++x) {
      leastAlpha = std::min(leastAlpha, row[x * 4 + 3]);
      if (row[x * 4 + 3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return Margins{cellW, cellH, cellW, cellH, false};
  return Margins{minX, minY, cellW - 1 - maxX, cellH - 1 - maxY, leastAlpha == 255};
}

// How many levels (level 0 included) a sheet can have without one frame's picture reaching
// into the next one's. A frame is drawn from its content plus one texel; at level n filtering
// reads texels whose blocks of 2^n x 2^n reach up to 1.5 x 2^n texels beyond that, so each
// level needs that much emptiness between the contents of two neighbouring frames (the
// picture's own edges are clamped and need none; a strip of the picture too narrow for a frame
// counts as content right at the edge). Frame sizes must also divide into the level's blocks.
// `cells` holds the margins of every whole frame-sized cell of the picture, row by row.
int SheetLevels(const std::vector<Margins>& cells, int width, int height, int frameWidth,
                int frameHeight) {
  const int cols = width / frameWidth, rows = height / frameHeight;
  int gap = 1 << 30;  // the least emptiness between two neighbouring contents
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Margins& m = cells[static_cast<size_t>(r) * cols + c];
      if (c + 1 < cols) gap = std::min(gap, m.right + cells[static_cast<size_t>(r) * cols + c + 1].left);
      else if (width % frameWidth != 0) gap = std::min(gap, m.right);
      if (r + 1 < rows) gap = std::min(gap, m.bottom + cells[static_cast<size_t>(r + 1) * cols + c].top);
      else if (height % frameHeight != 0) gap = std::min(gap, m.bottom);
    }
  int levels = 1;
  while (levels < kMaxMipLevels) {
    const int block = 1 << levels;  // texels of level 0 in one texel of the next level
    if (frameWidth % block != 0 || frameHeight % block != 0) break;
    if (1 + 1.5 * block > gap) break;
    ++levels;
  }
  return levels;
}

// Appends levels 1 .. image.levels - 1 to image.pixels, each the 2 x 2 average of the one
// before. The white rows serve only untextured shapes, which always sample level 0, so every
// texel of a smaller level that reaches below the picture stays transparent instead of
// spreading white into the frames of the bottom row.
void AppendMipLevels(Image& image) {
  size_t from = 0;
  int w = image.texWidth, h = image.texHeight;
  for (int level = 1; level < image.levels; ++level) {
    const int nw = w / 2, nh = h / 2;
    const size_t to = image.pixels.size();
    image.pixels.resize(to + static_cast<size_t>(nw) * nh * 4, 0);
    for (int y = 0; y < nh; ++y) {
      if (((y + 1) << level) > image.height) break;
      for (int x = 0; x < nw; ++x) {
        const unsigned char* a = &image.pixels[from + (static_cast<size_t>(2 * y) * w + 2 * x) * 4];
        const unsigned char* b = a + static_cast<size_t>(w) * 4;
        unsigned char* out = &image.pixels[to + (static_cast<size_t>(y) * nw + x) * 4];
        for (int k = 0; k < 4; ++k)
          out[k] = static_cast<unsigned char>((a[k] + a[k + 4] + b[k] + b[k + 4] + 2) / 4);
      }
    }
    from = to;
    w = nw;
    h = nh;
  }
}

// True when every chunk of the PNG file, up to its end chunk, lies inside the file. The image
// library grows its buffer to the lengths the chunks claim before it finds the bytes missing, so
// a damaged length would cost gigabytes.
bool ChunksFitInFile(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t kLength = 4, kType = 4, kCrc = 4;
  std::size_t at = sizeof kPngSignature;
  while (size - at >= kLength + kType + kCrc) {
    const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                               std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (length > size - at - (kLength + kType + kCrc)) return false;
    if (std::memcmp(bytes + at + kLength, "IEND", kType) == 0) return true;
    at += kLength + kType + length + kCrc;
  }
  return false;  // no end chunk: the file was cut short
}
}  // namespace

bool DecodePng(const unsigned char* bytes, std::size_t size, DecodedPicture* out) {
  if (size < sizeof kPngSignature || size > static_cast<std::size_t>(INT_MAX) ||
      std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0 || !ChunksFitInFile(bytes, size))
    return false;
  int width = 0, height = 0, channels = 0;
  // The header's size is checked before anything is decoded: a damaged one must not make the
  // decoder ask for gigabytes.
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) == 0 ||
      width > kMaxPictureSide || height > kMaxPictureSide)
    return false;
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
  const int cellRows = height / frameHeight;
  std::vector<Margins> cells(static_cast<size_t>(perRow) * cellRows);
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i] = CellMargins(rgba, width, static_cast<int>(i % perRow) * frameWidth,
                           static_cast<int>(i / perRow) * frameHeight, frameWidth, frameHeight);
  image.levels = SheetLevels(cells, width, height, frameWidth, frameHeight);
  // The texture's sides are whole blocks of the smallest level, so that every level's texels
  // line up with the frames.
  const int block = 1 << (image.levels - 1);
  image.texWidth = RoundUp(width, block);
  image.texHeight = RoundUp(height + kWhiteRows, block);

  image.pixels.assign(static_cast<size_t>(image.texWidth) * image.texHeight * 4, 0);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = &rgba[static_cast<size_t>(y) * width * 4];
    unsigned char* out = &image.pixels[static_cast<size_t>(y) * image.texWidth * 4];
    for (int x = 0; x < width * 4; x += 4) {
      const unsigned a = in[x + 3];
      out[x] = static_cast<unsigned char>((in[x] * a + 127) / 255);
      out[x + 1] = static_cast<unsigned char>((in[x + 1] * a + 127) / 255);
      out[x + 2] = static_cast<unsigned char>((in[x + 2] * a + 127) / 255);
      out[x + 3] = static_cast<unsigned char>(a);
    }
  }
  // Row `height` stays transparent; the rows below it are white.
  std::fill(image.pixels.begin() + static_cast<long>(height + 1) * image.texWidth * 4,
            image.pixels.end(), static_cast<unsigned char>(255));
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
    const Margins& m = cells[static_cast<size_t>(f)];
    FrameRect& r = image.frameRects[f];
    if (m.left == frameWidth) {  // nothing visible
      r = FrameRect{0, 0, 0, 0, 0, 0, 0, 0, false};
      continue;
    }
    // Opaque only when filtering cannot reach past the frame: with smaller levels, texels of a
    // neighbour's empty margin could blend into its edge.
    r.opaque = m.opaque && image.levels == 1;
    r.left = static_cast<float>(std::max(0, m.left - 1));
    r.top = static_cast<float>(std::max(0, m.top - 1));
    r.right = static_cast<float>(std::min(frameWidth, frameWidth - m.right + 1));
    r.bottom = static_cast<float>(std::min(frameHeight, frameHeight - m.bottom + 1));
    r.u0 = TexCoord(fx + insetX + r.left * stretchX, image.texWidth);
    r.v0 = TexCoord(fy + insetY + r.top * stretchY, image.texHeight);
    r.u1 = TexCoord(fx + insetX + r.right * stretchX, image.texWidth);
    r.v1 = TexCoord(fy + insetY + r.bottom * stretchY, image.texHeight);
  }
  AppendMipLevels(image);
  return true;
}

}  // namespace platform::gl
