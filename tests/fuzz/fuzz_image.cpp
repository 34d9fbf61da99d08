// Fuzz target: what LoadImage does with a picture file, on arbitrary bytes: the PNG decoder,
// then the cutting into frames with its check that the frames fit. The first four bytes choose
// the frame width, height, count and handle flags the game asks for (sizes up to 128, where 0
// means the whole picture); the rest is the file. Frames that are accepted must lie inside the
// texture.
#include <stb_image.h>

#include <cstdlib>

#include "platform/gl/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kChoices = 4;
  if (size < kChoices) return 0;
  const int frameWidth = data[0] % 129, frameHeight = data[1] % 129;
  const int frames = data[2] % 64, flags = data[3] & 1;
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(data + kChoices, static_cast<int>(size - kChoices),
                                              &width, &height, &channels, 4);
  if (rgba == nullptr) return 0;
  Image image;
  const bool fits = platform::gl::BuildImage(image, rgba, width, height, frameWidth, frameHeight,
                                             frames, flags);
  stbi_image_free(rgba);
  if (!fits) return 0;
  const size_t texels = static_cast<size_t>(image.texWidth) * image.texHeight;
  if (image.pixels.size() != texels * 4 || static_cast<int>(image.frameRects.size()) != image.frames)
    std::abort();
  for (const platform::gl::FrameRect& r : image.frameRects) {
    if (r.right > r.left && (r.left < 0 || r.top < 0 || r.right > image.frameWidth ||
                             r.bottom > image.frameHeight || r.u0 > r.u1 || r.v0 > r.v1))
      std::abort();
  }
  return 0;
}
