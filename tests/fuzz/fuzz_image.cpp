// Fuzz target: what LoadImage does with a picture file, on arbitrary bytes: the PNG decoding,
// then the cutting into frames with its check that the frames fit. The first four bytes choose
// the frame width, height, count and handle flags the game asks for (sizes up to 128, where 0
// means the whole picture); the rest is the file. Frames that are accepted must lie inside the
// texture.
#include <cstdlib>

#include "platform/gl/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kChoices = 4;
  if (size < kChoices) return 0;
  const int frameWidth = data[0] % 129, frameHeight = data[1] % 129;
  const int frames = data[2] % 64, flags = data[3] & 1;
  platform::gl::DecodedPicture picture;
  if (!platform::gl::DecodePng(data + kChoices, size - kChoices, &picture)) return 0;
  Image image;
  if (!platform::gl::BuildImage(image, picture.rgba.get(), picture.width, picture.height,
                                frameWidth, frameHeight, frames, flags))
    return 0;
  const size_t texels = static_cast<size_t>(image.texWidth) * image.texHeight;
  // Level 0 of the texture is whole (smaller mipmap levels may follow it).
  if (image.pixels.size() < texels * 4 || static_cast<int>(image.frameRects.size()) != image.frames)
    std::abort();
  for (const platform::gl::FrameRect& r : image.frameRects) {
    if (r.right > r.left && (r.left < 0 || r.top < 0 || r.right > image.frameWidth ||
                             r.bottom > image.frameHeight || r.u0 > r.u1 || r.v0 > r.v1))
      std::abort();
  }
  return 0;
}
