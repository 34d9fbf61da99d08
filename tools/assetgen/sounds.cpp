// sounds.cpp — the effects, 16-bit mono WAV at 44.1 kHz, each short and faded at both ends:
//   530/sfx/001  a gem picked up (two bright chimes, played at its own pitch)
//   530/sfx/002  the lantern ready to flash again (a soft rising ting)
//   530/sfx/003  the lantern's flash, the shot (a burst that sweeps down)
//   530/sfx/004  the flash tried with no charge left (a dry double click)
//   530/sfx/005  caught by a crawler (a low crunching growl, at its own pitch)
//   530/sfx/010..013  a crawler hit, four variants (short squelches of different colour)
//   530/sfx/014  a crawler destroyed (a crunch, a falling squeal, crumbling chips)
//   common/095   a soft whoosh (loaded with the others, not played by this game)
//   common/096   the loading and end-of-game gong
//   common/098   the menu highlight tick
//   common/099   the menu choice
// The game plays most effects at a random rate between 0.7 and 1.3, so each is one clear
// gesture that still reads when pitched up or down.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "assetgen.h"
#include "synth.h"

namespace assetgen {

void WriteWav(const std::string& path, std::vector<float> samples, float peak, float fadeIn) {
  float top = 1e-6f;
  for (float v : samples) top = std::max(top, std::fabs(v));
  const size_t n = samples.size();
  const size_t fadeInN = std::min<size_t>(n / 4, static_cast<size_t>(fadeIn * kSampleRate) + 1);
  const size_t fadeOut = std::min<size_t>(n / 4, kSampleRate / 100);  // 10 ms
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    float g = peak / top;
    if (i < fadeInN) g *= static_cast<float>(i) / fadeInN;
    if (i >= n - fadeOut) g *= static_cast<float>(n - 1 - i) / fadeOut;
    float v = std::clamp(samples[i] * g, -1.0f, 1.0f);
    pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.put(v & 255).put((v >> 8) & 255).put((v >> 16) & 255).put((v >> 24) & 255); };
  auto u16 = [&](uint16_t v) { out.put(v & 255).put((v >> 8) & 255); };
  const uint32_t dataBytes = static_cast<uint32_t>(n * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int16_t v : pcm) u16(static_cast<uint16_t>(v));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// White noise from a seeded generator, -1..1.
struct Noise {
  Rng rng;
  explicit Noise(uint32_t seed) : rng(seed) {}
  float Next() { return rng.Unit() * 2.0f - 1.0f; }
};

// A struck bell-like tone: a sine with a quickly fading inharmonic partial.
void Chime(Sound& s, float start, double hz, float length, float level) {
  Phase a, b, c;
  s.Add(start, length, [&](float t) {
    float env = Pluck(t, 0.002f, length * 0.35f);
    return level * env * (SineAt(a.Step(hz)) + 0.35f * std::exp(-t * 18) * SineAt(b.Step(hz * 2.76)) +
                          0.2f * std::exp(-t * 6) * SineAt(c.Step(hz * 2.0)));
  });
}

Sound Pickup() {
  Sound s(0.5f);
  Chime(s, 0.0f, NoteHz(88), 0.3f, 0.6f);   // E6
  Chime(s, 0.07f, NoteHz(95), 0.42f, 0.7f);  // B6
  return s;
}

Sound CoolDownReady() {
  Sound s(0.28f);
  Phase p, q;
  s.Add(0, 0.28f, [&](float t) {
    double hz = 520 + 380 * Clamp01(t / 0.05f);
    float env = Pluck(t, 0.004f, 0.07f);
    return env * (0.7f * TriangleAt(p.Step(hz)) + 0.3f * SineAt(q.Step(hz * 2)));
  });
  return s;
}

Sound Shot() {
  Sound s(0.45f);
  Noise n(31);
  Svf f;
  Phase thump, zap;
  s.Add(0, 0.45f, [&](float t) {
    float cutoff = 3800.0f * std::exp(-t * 9.0f) + 300.0f;
    f.Run(n.Next(), cutoff, 0.6f);
    float burst = f.band * Pluck(t, 0.003f, 0.11f) * 1.3f;
    float body = SineAt(thump.Step(170 * std::exp(-t * 6.0) + 50)) * Pluck(t, 0.002f, 0.09f);
    float chirp = SawAt(zap.Step(2400 * std::exp(-t * 22.0) + 300), 0.02) * Pluck(t, 0.001f, 0.03f) * 0.35f;
    return burst + 0.8f * body + chirp;
  });
  return s;
}

Sound EmptyClick() {
  Sound s(0.09f);
  Noise n(41);
  Svf f;
  Phase ping;
  s.Add(0, 0.09f, [&](float t) {
    f.Run(n.Next(), 3000, 0.5f);
    float click = f.high * (Pluck(t, 0.0005f, 0.004f) + 0.7f * Pluck(t - 0.035f, 0.0005f, 0.004f));
    float tone = SineAt(ping.Step(1800)) * 0.3f * (Pluck(t, 0.0005f, 0.012f) + Pluck(t - 0.035f, 0.0005f, 0.01f));
    return click + tone;
  });
  return s;
}

Sound Caught() {
  Sound s(1.1f);
  Noise n(51);
  OnePole lp;
  Svf growl;
  Phase saw, sub, wobble;
  s.Add(0, 1.1f, [&](float t) {
    double hz = 95 * std::exp(-t * 0.9) + 38 + 6 * SineAt(wobble.Step(11));
    float g = SawAt(saw.Step(hz), hz / kSampleRate);
    growl.Run(g, 600 + 900 * std::exp(-t * 3), 0.3f);
    float voice = std::tanh(growl.low * 2.5f) * Pluck(t, 0.01f, 0.45f);
    float crunch = lp.Low(n.Next(), 1400) * Pluck(t, 0.002f, 0.12f) * 2.0f;
    float low = SineAt(sub.Step(55 * std::exp(-t * 1.5))) * Pluck(t, 0.005f, 0.4f);
    return 0.7f * voice + crunch + 0.6f * low;
  });
  return s;
}

// One of the four hit variants: a squelch of noise at `centre` Hz over a falling tone.
Sound Hit(uint32_t seed, float centre, double fromHz, double toHz, float length) {
  Sound s(length);
  Noise n(seed);
  Svf f;
  Phase p;
  s.Add(0, length, [&](float t) {
    f.Run(n.Next(), centre * (1.0f + 0.6f * std::exp(-t * 30)), 0.35f);
    float squelch = f.band * Pluck(t, 0.002f, length * 0.22f) * 1.4f;
    double hz = toHz + (fromHz - toHz) * std::exp(-t * 25.0);
    float tone = TriangleAt(p.Step(hz)) * Pluck(t, 0.002f, length * 0.3f) * 0.7f;
    return squelch + tone;
  });
  return s;
}

Sound Kill() {
  Sound s(0.8f);
  Noise n(71);
  Rng chips(72);
  OnePole lp;
  Phase squeal;
  s.Add(0, 0.8f, [&](float t) {
    float crunch = lp.Low(n.Next(), 2500 * std::exp(-t * 4) + 200) * Pluck(t, 0.002f, 0.15f) * 2.2f;
    double hz = 1100 * std::exp(-t * 5.0) + 120;
    float sq = SawAt(squeal.Step(hz), hz / kSampleRate) * Pluck(t, 0.005f, 0.18f) * 0.35f;
    return crunch + sq;
  });
  // Crumbling chips falling after the burst.
  for (int i = 0; i < 9; ++i) {
    float at = 0.12f + chips.Range(0, 0.55f);
    double hz = chips.Range(1200, 3200);
    Phase p;
    s.Add(at, 0.04f, [&](float t) { return SineAt(p.Step(hz)) * Pluck(t, 0.0005f, 0.008f) * 0.35f; });
  }
  return s;
}

Sound Whoosh() {
  Sound s(0.55f);
  Noise n(95);
  Svf f;
  s.Add(0, 0.55f, [&](float t) {
    float x = t / 0.55f;
    f.Run(n.Next(), 400 + 2200 * std::sin(kPi * x), 1.2f);
    return f.band * std::sin(kPi * x) * 1.5f;
  });
  return s;
}

Sound Gong() {
  Sound s(2.2f);
  const double base = 98.0;  // G2
  const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  const float levels[] = {1.0f, 0.5f, 0.45f, 0.25f, 0.15f};
  const float decays[] = {0.9f, 0.6f, 0.45f, 0.3f, 0.2f};
  for (int k = 0; k < 5; ++k) {
    Phase p;
    s.Add(0, 2.2f, [&](float t) {
      float beat = 1.0f + 0.15f * std::sin(2 * kPi * 1.7f * t + k);
      return levels[k] * beat * Pluck(t, 0.004f, decays[k]) * SineAt(p.Step(base * ratios[k]));
    });
  }
  Noise n(96);
  OnePole lp;
  s.Add(0, 0.05f, [&](float t) { return lp.Low(n.Next(), 1500) * Pluck(t, 0.001f, 0.01f) * 0.8f; });
  return s;
}

Sound MenuTick() {
  Sound s(0.07f);
  Phase p;
  Noise n(98);
  s.Add(0, 0.07f, [&](float t) {
    return SineAt(p.Step(1250)) * Pluck(t, 0.001f, 0.018f) + n.Next() * Pluck(t, 0.0005f, 0.002f) * 0.4f;
  });
  return s;
}

Sound MenuChoose() {
  Sound s(0.32f);
  Phase a, b, c, d;
  s.Add(0, 0.14f, [&](float t) {
    return Pluck(t, 0.002f, 0.05f) * (SineAt(a.Step(NoteHz(76))) + 0.3f * SineAt(b.Step(NoteHz(88))));
  });
  s.Add(0.08f, 0.24f, [&](float t) {
    return Pluck(t, 0.002f, 0.08f) * (SineAt(c.Step(NoteHz(83))) + 0.3f * SineAt(d.Step(NoteHz(95))));
  });
  return s;
}

}  // namespace

void MakeSounds(const std::string& data) {
  const std::string sfx = data + "/530/sfx/";
  WriteWav(sfx + "001.wav", Pickup().s, 0.8f);
  WriteWav(sfx + "002.wav", CoolDownReady().s, 0.55f);
  WriteWav(sfx + "003.wav", Shot().s, 0.85f);
  WriteWav(sfx + "004.wav", EmptyClick().s, 0.6f);
  WriteWav(sfx + "005.wav", Caught().s, 0.9f);
  WriteWav(sfx + "010.wav", Hit(110, 700, 420, 140, 0.2f).s, 0.75f);
  WriteWav(sfx + "011.wav", Hit(111, 1100, 520, 180, 0.18f).s, 0.75f);
  WriteWav(sfx + "012.wav", Hit(112, 480, 300, 90, 0.24f).s, 0.75f);
  WriteWav(sfx + "013.wav", Hit(113, 1600, 640, 260, 0.16f).s, 0.75f);
  WriteWav(sfx + "014.wav", Kill().s, 0.85f);
  const std::string common = data + "/common/";
  WriteWav(common + "095.wav", Whoosh().s, 0.6f);
  // The gong is struck: it reaches full strength within a fraction of a millisecond, so the
  // moment it starts is sharp.
  WriteWav(common + "096.wav", Gong().s, 0.8f, 0.0002f);
  WriteWav(common + "098.wav", MenuTick().s, 0.5f);
  WriteWav(common + "099.wav", MenuChoose().s, 0.6f);
}

}  // namespace assetgen
