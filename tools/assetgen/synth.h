// synth.h — the sound kit of the generator: oscillators, filters, envelopes and the WAV
// writer shared by the effects and the tune. Every noise source is a seeded generator, so a
// sound comes out the same on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"  // Rng, kPi

namespace assetgen {

constexpr int kSampleRate = 44100;

// A mono sound being built, samples -1..1.
struct Sound {
  std::vector<float> s;
  explicit Sound(float seconds) : s(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}
  size_t Size() const { return s.size(); }
  // Adds f(t) over [start, start + length) seconds.
  template <class F>
  void Add(float start, float length, F f) {
    size_t a = static_cast<size_t>(std::max(0.0f, start) * kSampleRate);
    size_t b = std::min(s.size(), static_cast<size_t>((start + length) * kSampleRate));
    for (size_t i = a; i < b; ++i) s[i] += f(static_cast<float>(i) / kSampleRate - start);
  }
};

// ---- Oscillators --------------------------------------------------------------------------------

// A phase accumulator; Step advances by a frequency in Hz and returns the phase 0..1.
struct Phase {
  double p = 0;
  double Step(double hz) {
    p += hz / kSampleRate;
    p -= std::floor(p);
    return p;
  }
};
inline float SineAt(double phase) { return static_cast<float>(std::sin(2 * M_PI * phase)); }
// A sawtooth with the step smoothed (polyBLEP), so that low notes do not alias harshly.
inline float SawAt(double phase, double dt) {
  double v = 2 * phase - 1;
  if (phase < dt) {
    double t = phase / dt;
    v -= t + t - t * t - 1;
  } else if (phase > 1 - dt) {
    double t = (phase - 1) / dt;
    v -= t * t + t + t + 1;
  }
  return static_cast<float>(v);
}
inline float TriangleAt(double phase) { return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase); }
// MIDI note number to Hz.
inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---- Filters ------------------------------------------------------------------------------------

// Chamberlin state-variable filter: low, band and high outputs of one input sample.
struct Svf {
  float low = 0, band = 0;
  float high = 0;
  void Run(float in, float cutoffHz, float q) {
    float f = 2.0f * std::sin(kPi * std::min(cutoffHz, kSampleRate * 0.16f) / kSampleRate);
    low += f * band;
    high = in - low - q * band;
    band += f * high;
  }
};
struct OnePole {
  float y = 0;
  float Low(float in, float cutoffHz) {
    float a = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kSampleRate);
    y += a * (in - y);
    return y;
  }
};

// ---- Envelopes ----------------------------------------------------------------------------------

// Rises over `attack` seconds, then falls exponentially with time constant `decay`.
inline float Pluck(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// ---- Output -------------------------------------------------------------------------------------

// Scales to `peak`, fades in over `fadeIn` seconds and out over the last 10 ms (no click at
// either end), and writes a RIFF WAV file of 16-bit mono PCM at kSampleRate. Throws on
// failure.
void WriteWav(const std::string& path, std::vector<float> samples, float peak, float fadeIn = 0.002f);


}  // namespace assetgen
