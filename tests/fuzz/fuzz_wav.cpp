// Fuzz target: the WAVE reader behind LoadSound on arbitrary file bytes. Whatever it accepts
// must hold whole frames of a format the audio layer plays.
#include <cstdlib>

#include "platform/openal/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::wav::Pcm pcm;
  if (!platform::wav::Parse(data, size, &pcm)) return 0;
  const bool playable = (pcm.channels == 1 || pcm.channels == 2) &&
                        (pcm.bitsPerSample == 8 || pcm.bitsPerSample == 16) &&
                        pcm.sampleRate >= 1 && pcm.sampleRate <= platform::wav::kMaxSampleRate &&
                        pcm.Frames() >= 1 && pcm.data.size() % pcm.BytesPerFrame() == 0 &&
                        pcm.data.size() <= size;
  if (!playable) std::abort();
  return 0;
}
