// The WAV reader behind LoadSound: what it accepts, what it refuses, and that no damaged file
// makes it read outside what it was given (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/openal/openal.h"
#include "platform/openal/wav.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Byte by byte: GCC 12 at -O3 takes a range insert from a string literal for an overflow.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavLayout {
  unsigned format = 1, channels = 1, rate = 22050, bits = 16;
  int blockAlign = -1;     // -1: the right value
  std::uint32_t frames = 100;
  int dataSizeDelta = 0;   // claimed data size minus the bytes written
  bool extraChunk = false; // an odd-sized "LIST" chunk before "fmt "
};

// A RIFF WAVE file as a writer would make it, with the faults a case asks for.
Bytes MakeWav(const WavLayout& s) {
  const unsigned frameBytes = s.channels * s.bits / 8;
  const std::uint32_t dataBytes = s.frames * frameBytes;
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // the RIFF size is not trusted; left 0 as some writers do
  PutTag(b, "WAVE");
  if (s.extraChunk) {
    PutTag(b, "LIST");
    Put32(b, 3);
    PutTag(b, "abc");  // 3 bytes and the pad byte (the literal's closing zero)
  }
  PutTag(b, "fmt ");
  const bool extensible = s.format == 0xFFFE;
  Put32(b, extensible ? 40 : 16);
  Put16(b, s.format);
  Put16(b, s.channels);
  Put32(b, s.rate);
  Put32(b, s.rate * frameBytes);
  Put16(b, s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : frameBytes);
  Put16(b, s.bits);
  if (extensible) {
    Put16(b, 22);
    Put16(b, s.bits);
    Put32(b, s.channels == 2 ? 3 : 4);
    Put16(b, 1);  // sub-format: PCM
    for (int i = 0; i < 14; ++i) b.push_back(static_cast<std::uint8_t>(i));
  }
  PutTag(b, "data");
  Put32(b, static_cast<std::uint32_t>(static_cast<std::int64_t>(dataBytes) + s.dataSizeDelta));
  for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
  return b;
}

bool Parse(const Bytes& b, platform::wav::Pcm* pcm) {
  return platform::wav::Parse(b.data(), b.size(), pcm);
}

TEST(AudioWav, AcceptsPcmShapes) {
  struct Case {
    const char* name;
    WavLayout layout;
    int frames;
  };
  WavLayout mono16, mono8, stereo16, stereo8, ext, padded, ragged;
  mono8.bits = 8;
  stereo16.channels = 2;
  stereo8.channels = 2;
  stereo8.bits = 8;
  ext.format = 0xFFFE;
  ext.channels = 2;
  padded.extraChunk = true;
  ragged.dataSizeDelta = -1;  // a half frame at the end is dropped, the rest kept
  const Case cases[] = {{"16-bit mono", mono16, 100},   {"8-bit mono", mono8, 100},
                        {"16-bit stereo", stereo16, 100}, {"8-bit stereo", stereo8, 100},
                        {"extensible", ext, 100},       {"odd chunk before fmt", padded, 100},
                        {"ragged end", ragged, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::wav::Pcm pcm;
    ASSERT_TRUE(Parse(MakeWav(c.layout), &pcm));
    EXPECT_EQ(pcm.channels, static_cast<int>(c.layout.channels));
    EXPECT_EQ(pcm.bitsPerSample, static_cast<int>(c.layout.bits));
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.Frames(), c.frames);
    EXPECT_EQ(pcm.data.size(), static_cast<size_t>(c.frames * pcm.BytesPerFrame()));
  }
  // The samples come through unchanged.
  platform::wav::Pcm pcm;
  ASSERT_TRUE(Parse(MakeWav(mono8), &pcm));
  EXPECT_EQ(pcm.data[0], 0);
  EXPECT_EQ(pcm.data[3], 21);
}

TEST(AudioWav, RefusesWhatItCannotPlay) {
  struct Case {
    const char* name;
    WavLayout layout;
  };
  WavLayout floats, bits24, three, zeroRate, badAlign, empty, truncated, hugeClaim;
  floats.format = 3;
  floats.bits = 32;
  bits24.bits = 24;
  three.channels = 3;
  zeroRate.rate = 0;
  badAlign.blockAlign = 4;
  empty.frames = 0;
  truncated.dataSizeDelta = 10;      // claims more samples than the file holds
  hugeClaim.dataSizeDelta = -200 + static_cast<int>(0x7FFFFFF0);  // a wild size field
  const Case cases[] = {{"float samples", floats}, {"24-bit", bits24},
                        {"three channels", three}, {"rate 0", zeroRate},
                        {"block align", badAlign}, {"no frames", empty},
                        {"truncated data", truncated}, {"huge size", hugeClaim}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::wav::Pcm pcm;
    EXPECT_FALSE(Parse(MakeWav(c.layout), &pcm));
  }

  platform::wav::Pcm pcm;
  const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e', '!'};
  EXPECT_FALSE(Parse(garbage, &pcm));
  EXPECT_FALSE(platform::wav::Parse(nullptr, 0, &pcm));
  // A data chunk before any format says nothing about how to play it.
  Bytes noFormat;
  PutTag(noFormat, "RIFF");
  Put32(noFormat, 0);
  PutTag(noFormat, "WAVE");
  PutTag(noFormat, "data");
  Put32(noFormat, 4);
  Put32(noFormat, 0);
  EXPECT_FALSE(Parse(noFormat, &pcm));
}

// Every prefix of a good file and every single damaged byte of its headers: refused or read,
// never a read outside the buffer (each prefix is its own allocation, so the address sanitizer
// sees any overrun).
TEST(AudioWav, DamagedFilesNeverOverrun) {
  WavLayout layout;
  layout.extraChunk = true;
  layout.frames = 8;
  const Bytes good = MakeWav(layout);
  const size_t headerBytes = good.size() - 16;
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes prefix(good.begin(), good.begin() + static_cast<long>(n));
    platform::wav::Pcm pcm;
    if (Parse(prefix, &pcm)) ADD_FAILURE() << "a file cut to " << n << " bytes was accepted";
  }
  for (size_t i = 0; i < headerBytes; ++i) {
    for (std::uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) {
      Bytes bad = good;
      bad[i] = v;
      platform::wav::Pcm pcm;
      if (Parse(bad, &pcm)) {
        EXPECT_LE(pcm.data.size(), good.size());
        EXPECT_EQ(pcm.data.size() % static_cast<size_t>(pcm.BytesPerFrame()), 0u);
      }
    }
  }
}

// LoadSound reads through the data folder, also headless, and gives the shape of what it read.
TEST(AudioWav, LoadSoundReadsFromTheDataFolder) {
  char dir[] = "/tmp/cg-wav-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;
  WavLayout stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.frames = 50;
  const Bytes good = MakeWav(stereo8);
  const Bytes cut(good.begin(), good.end() - 3);
  for (const auto& [name, bytes] : {std::pair{"good.wav", good}, std::pair{"cut.wav", cut}}) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const char* old = std::getenv("CRUMBLEGUARD_DATA");
  const std::string saved = old ? old : "";
  setenv("CRUMBLEGUARD_DATA", dir, 1);
  platform::headless::Reset();

  Sound* sound = LoadSound(u"good.wav");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->frames, 50);
  EXPECT_EQ(sound->channels, 2);
  EXPECT_EQ(sound->bitsPerSample, 8);
  EXPECT_EQ(sound->buffer, 0u);  // headless: no device is touched
  EXPECT_EQ(LoadSound(u"cut.wav"), nullptr);
  EXPECT_EQ(LoadSound(u"missing.wav"), nullptr);
  EXPECT_EQ(LoadSound(platform::FromUtf8(folder + "/good.wav"))->frames, 50);  // absolute path
  EXPECT_EQ(platform::headless::CountOps("LoadSound"), 4);
  EXPECT_EQ(platform::headless::Calls()[0].text, "good.wav");

  setenv("CRUMBLEGUARD_DATA", saved.c_str(), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
