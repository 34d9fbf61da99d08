// ============================================================================================
// wav.cpp — the RIFF WAVE reader (see wav.h for what it accepts).
// ============================================================================================
#include "platform/openal/wav.h"

#include "platform/files.h"

namespace platform::wav {
namespace {

constexpr std::size_t kRiffHeader = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeader = 8;  // id, size
constexpr std::size_t kFmtMinimum = 16;  // the PCM part of a "fmt " chunk
constexpr std::size_t kFmtExtensible = 40;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// "fmt " chunk fields, as byte offsets from the start of its body.
constexpr std::size_t kFmtFormat = 0, kFmtChannels = 2, kFmtRate = 4, kFmtBlockAlign = 12,
                      kFmtBits = 14, kFmtSubFormat = 24;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* id) {
  return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

struct Format {
  int channels = 0, bits = 0, rate = 0, blockAlign = 0;
};

bool ReadFormat(const std::uint8_t* body, std::size_t size, Format* f) {
  if (size < kFmtMinimum) return false;
  std::uint16_t tag = U16(body + kFmtFormat);
  if (tag == kFormatExtensible) {
    if (size < kFmtExtensible) return false;
    tag = U16(body + kFmtSubFormat);  // the first two bytes of the sub-format GUID
  }
  if (tag != kFormatPcm) return false;
  f->channels = U16(body + kFmtChannels);
  const std::uint32_t rate = U32(body + kFmtRate);
  f->blockAlign = U16(body + kFmtBlockAlign);
  f->bits = U16(body + kFmtBits);
  if (f->channels != 1 && f->channels != 2) return false;
  if (f->bits != 8 && f->bits != 16) return false;
  if (rate < 1 || rate > static_cast<std::uint32_t>(kMaxSampleRate)) return false;
  f->rate = static_cast<int>(rate);
  return f->blockAlign == f->channels * f->bits / 8;
}

}  // namespace

bool Parse(const std::uint8_t* bytes, std::size_t size, Pcm* out) {
  if (bytes == nullptr || size < kRiffHeader) return false;
  if (!Tag(bytes, "RIFF") || !Tag(bytes + 8, "WAVE")) return false;

  Format format;
  bool haveFormat = false;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;

  // Walk the chunks. `pos` only ever grows by amounts checked against `size - pos`, so no
  // read leaves the buffer and no sum can wrap.
  std::size_t pos = kRiffHeader;
  while (size - pos >= kChunkHeader) {
    const std::uint8_t* head = bytes + pos;
    const std::size_t chunkSize = U32(head + 4);
    pos += kChunkHeader;
    const std::size_t left = size - pos;
    if (Tag(head, "data")) {
      if (chunkSize > left) return false;  // truncated file
      data = bytes + pos;
      dataSize = chunkSize;
      break;  // the samples come after the format; anything later is of no use
    }
    if (chunkSize > left) return false;
    if (Tag(head, "fmt ")) {
      if (!ReadFormat(bytes + pos, chunkSize, &format)) return false;
      haveFormat = true;
    }
    pos += chunkSize;
    if ((chunkSize & 1) != 0 && pos < size) ++pos;  // chunks are padded to an even length
  }
  if (!haveFormat || data == nullptr) return false;

  const std::size_t whole = dataSize - dataSize % static_cast<std::size_t>(format.blockAlign);
  if (whole == 0) return false;
  out->channels = format.channels;
  out->bitsPerSample = format.bits;
  out->sampleRate = format.rate;
  out->data.assign(data, data + whole);
  return true;
}

bool ReadFile(const std::string& path, Pcm* out) {
  std::vector<std::uint8_t> bytes;
  return ReadFileBytes(path, kMaxFileBytes, &bytes) && Parse(bytes.data(), bytes.size(), out);
}

}  // namespace platform::wav
