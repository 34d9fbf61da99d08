// ============================================================================================
// wav.h — the RIFF WAVE reader behind LoadSound.
//
// PURPOSE
//   Turns the bytes of a ".wav" file into interleaved PCM samples that an OpenAL buffer takes as
//   they are. Data files are outside input: every length read from the file is checked against
//   the bytes actually there, and anything that does not add up is refused (the sound's slot
//   stays empty), never read past.
//
// ACCEPTED
//   Format tag 1 (PCM), or 0xFFFE (extensible) whose sub-format is PCM; 1 or 2 channels; 8-bit
//   (unsigned) or 16-bit (signed little-endian) samples; a rate of 1..384000 Hz; at least one
//   whole sample frame. Chunks other than "fmt " and "data" are skipped (odd sizes are padded).
//   A data chunk that claims more bytes than the file holds is refused as truncated.
// ============================================================================================
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::wav {

constexpr std::size_t kMaxFileBytes = 256u << 20;  // larger files are refused unread
constexpr int kMaxSampleRate = 384000;

struct Pcm {
  int channels = 0;       // 1 mono, 2 stereo (interleaved left, right)
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)
  int sampleRate = 0;     // frames per second
  std::vector<std::uint8_t> data;  // whole frames only

  int BytesPerFrame() const { return channels * bitsPerSample / 8; }
  int Frames() const { return BytesPerFrame() > 0 ? static_cast<int>(data.size()) / BytesPerFrame() : 0; }
};

// Parses a whole WAVE file held in memory. False (and `out` untouched) when it is not one we
// accept.
bool Parse(const std::uint8_t* bytes, std::size_t size, Pcm* out);

// Reads and parses the file at `path` (an OS path). False when it is missing, unreadable, too
// large or not accepted by Parse.
bool ReadFile(const std::string& path, Pcm* out);

}  // namespace platform::wav
