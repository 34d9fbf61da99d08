// ============================================================================================
// prefetch.h — reading pictures ahead on loader threads (prefetch.cpp), for LoadImage.
//
// PURPOSE
//   Decoding a large PNG takes longer than one update (the 2048 x 2048 menu sheet about 80 ms
//   of processor time), so the loading screen would stall on it. PrefetchImages (platform.h)
//   lists what loading will ask for; loader threads read and cut the pictures in that order,
//   each file once however many requests share it, and LoadImage takes the finished image,
//   waiting only when its decode is still under way.
// ============================================================================================
#pragma once

#include <memory>
#include <string>

#include "platform/gl/image.h"

namespace platform {

// What LoadImage is asked for; `file` is the path made absolute (FixDataPath).
struct ImageKey {
  std::string file;
  int frameWidth, frameHeight, frameCount, flags;
};

// A picture read from its file and cut into frames, not yet handed to the backend.
struct DecodedImage {
  std::unique_ptr<Image> image;  // null when the file cannot be read as a picture
  bool fits = true;              // false: the frames do not fit in the picture
  int width = 0, height = 0;     // of the picture
};

// Reads and cuts one picture now, on the calling thread.
DecodedImage ReadImage(const ImageKey& key);

// Takes the prefetched picture for `key` into `out`, waiting for its decode if need be. False
// when no prefetch asked for it (LoadImage then reads it itself).
bool TakePrefetched(const ImageKey& key, DecodedImage& out);

}  // namespace platform
