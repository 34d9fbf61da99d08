// ============================================================================================
// image.h — a loaded picture: its frames, its handle and its texture.
//
// PURPOSE
//   LoadImage decodes a PNG into an Image here (premultiplied, cut into frames); the renderer
//   creates the texture at its next render and frees the pixels. An image lives until FreeImage;
//   its texture is deleted at the render after that.
//
// TEXTURE LAYOUT
//   The picture's own rows, then kWhiteRows extra rows: one transparent row (so that filtering at
//   the picture's bottom edge sees nothing) and white rows. Untextured shapes sample the middle
//   of the white rows, so they can share the draw call of the sprites around them.
//
// MIPMAPS
//   Frames drawn at a fraction of their size (small text, icons) are sampled from smaller
//   levels, each the 2 x 2 average of the one before. A sheet gets only as many levels as the
//   empty space between its frames' contents allows, so that no level lets one frame's picture
//   be filtered into its neighbour's (frames painted to their edges, such as tiles, get none);
//   the texture is widened and heightened to whole blocks of its smallest level.
//   A draw reads one level, bilinearly: the smallest level that is still at least as large as
//   the frame is drawn (kLodBias). So a picture drawn at half its size or larger (the
//   title's logo, the artwork, the icons) shows its full-size pixels, as sharp as without
//   levels, and a smaller one reads a level that is minified by less than half, never a blurred
//   enlargement of a smaller one.
// ============================================================================================
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gl {

constexpr int kWhiteRows = 4;
constexpr int kMaxMipLevels = 5;  // level 0 and four smaller ones, down to 1/16
// Added to GL's level of detail (log2 of texels per pixel) by the renderer's sampler: with the
// nearest level chosen, -0.5 turns GL's rounding to the nearest level into rounding down to the
// larger one.
constexpr float kLodBias = -0.5f;

// A texture and the coordinates (0..65535) of a white texel in it.
struct TexelRef {
  unsigned texture;
  uint16_t u, v;
};

// The part of one frame worth drawing: its pixels that are not fully transparent plus a
// one-pixel margin (so filtering at the edge looks as it would on the whole frame), as a
// rectangle in frame pixels and in texture coordinates (0..65535 over the texture). A frame
// with nothing visible has right <= left and draws nothing. An opaque frame (every pixel at
// full alpha, in a sheet without smaller levels, so filtering stays inside it) covers what lies
// under it completely, so it may be drawn without blending.
struct FrameRect {
  float left, top, right, bottom;
  uint16_t u0, v0, u1, v1;
  bool opaque;
};

}  // namespace platform::gl

struct Image {
  int frameWidth = 0, frameHeight = 0, frames = 0;
  float handleX = 0, handleY = 0;
  int width = 0, height = 0;        // the picture
  int texWidth = 0, texHeight = 0;  // the texture: the picture plus the white rows
  int levels = 1;                   // mipmap levels, level 0 included
  std::vector<platform::gl::FrameRect> frameRects;
  // Premultiplied RGBA of the texture until it is created: level 0, then each smaller level.
  std::vector<unsigned char> pixels;
  platform::gl::TexelRef white{};     // texture name (0 until created) and its white texel
};

namespace platform::gl {

// Straight-alpha RGBA pixels of a decoded picture, rows top to bottom.
struct DecodedPicture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, nullptr};
};

// Decodes a PNG file held in memory. Only PNG: the game's pictures are PNG files, and bytes that
// do not start with the PNG signature never reach the image library's other decoders (whatever
// else lies in a data folder). False when it is not a PNG we can read.
bool DecodePng(const unsigned char* bytes, std::size_t size, DecodedPicture* out);
// The same for the file at `path` (an OS path); false also when it is missing or unreadable.
bool DecodePngFile(const std::string& path, DecodedPicture* out);

// Fills `image` from straight-alpha RGBA pixels: premultiplies them, adds the white rows and cuts
// `frames` (trimmed) frames of frameWidth x frameHeight left to right, wrapping rows (a size of 0 or less
// means the whole picture; fewer than one frame means one). flags 1 puts the handle at the
// frame's centre, else at its top-left corner. False when the frames do not fit in the picture.
bool BuildImage(Image& image, const unsigned char* rgba, int width, int height, int frameWidth,
                int frameHeight, int frames, int flags);

}  // namespace platform::gl
