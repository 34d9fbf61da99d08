// music.cpp — the tune 530/sfx/agenda.ogg: a moody dungeon loop in D minor, 24 bars of 4/4 at
// 90 beats a minute (64 seconds), stereo 44.1 kHz Ogg Vorbis.
//
// Voices: a plucked saw bass, a slow detuned pad on the chords, a bell melody with a
// dotted-eighth echo, a soft heartbeat drum, a faint metallic tick and water dripping in the
// dark, all in a small stone-room reverb.
//
// The loop is seamless: every note is written into a circular buffer of exactly the loop's
// length, so a tail that rings past the end comes back in at the start; the echo and the
// reverb run over the loop twice and the second pass is kept, so their state at the start is
// the state they had at the end. The last sample therefore runs smoothly into the first.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <vorbis/vorbisenc.h>

#include "assetgen.h"
#include "synth.h"

namespace assetgen {
namespace {

constexpr int kBpm = 90;
constexpr int kBeat = kSampleRate * 60 / kBpm;  // 29400 samples, exact
constexpr int kBars = 24;
constexpr int kLoop = kBeat * 4 * kBars;        // 64 seconds

// A stereo circular buffer of the loop's length.
struct Track {
  std::vector<float> l, r;
  Track() : l(kLoop, 0.0f), r(kLoop, 0.0f) {}
  // Adds f(t) (t in seconds from the note's start) for `length` seconds from sample `at`,
  // wrapping round the loop, with a pan of -1 (left) .. 1 (right).
  template <class F>
  void Add(long at, float length, float pan, F f) {
    long n = static_cast<long>(length * kSampleRate);
    float gl = std::sqrt(0.5f * (1.0f - pan)), gr = std::sqrt(0.5f * (1.0f + pan));
    for (long i = 0; i < n; ++i) {
      float v = f(static_cast<float>(i) / kSampleRate);
      size_t k = static_cast<size_t>(((at + i) % kLoop + kLoop) % kLoop);
      l[k] += v * gl;
      r[k] += v * gr;
    }
  }
};

// Chords, one per bar: root MIDI note (octave 3) and whether the third is minor.
struct Chord {
  int root;
  bool minor;
};
const Chord kChords[kBars] = {
    {50, true}, {50, true}, {46, false}, {46, false}, {55, true}, {55, true}, {57, false}, {57, false},   // Dm Dm Bb Bb Gm Gm A A
    {50, true}, {53, false}, {48, false}, {55, true}, {46, false}, {53, false}, {55, true}, {57, false}, // Dm F C Gm Bb F Gm A
    {50, true}, {50, true}, {46, false}, {46, false}, {55, true}, {57, false}, {50, true}, {57, false},  // Dm Dm Bb Bb Gm A Dm A
};

// Melody notes: bar, beat within the bar, length in beats, MIDI note.
struct Note {
  int bar;
  float beat, length;
  int pitch;
};
std::vector<Note> Melody() {
  // The eight-bar theme, heard in bars 1-8 and again (varied at its end) in bars 17-24.
  const Note theme[] = {
      {0, 0, 1, 69},   {0, 1, 1, 74},   {0, 2, 1.5f, 77}, {0, 3.5f, 0.5f, 76},
      {1, 0, 2, 74},   {1, 3, 1, 69},
      {2, 0, 1, 77},   {2, 1, 1, 74},   {2, 2, 1.5f, 70}, {2, 3.5f, 0.5f, 72},
      {3, 0, 3, 74},
      {4, 0, 1, 79},   {4, 1, 1, 77},   {4, 2, 1, 74},    {4, 3, 1, 70},
      {5, 0, 1.5f, 74}, {5, 1.5f, 0.5f, 72}, {5, 2, 2, 70},
      {6, 0, 1, 69},   {6, 1, 1, 73},   {6, 2, 1, 76},    {6, 3, 1, 79},
      {7, 0, 2, 76},   {7, 2, 1, 73},   {7, 3, 1, 69},
  };
  // The middle eight: longer, higher notes.
  const Note middle[] = {
      {8, 0, 4, 77},
      {9, 0, 2, 81},   {9, 2, 1, 79},   {9, 3, 1, 77},
      {10, 0, 3, 76},  {10, 3, 1, 79},
      {11, 0, 4, 74},
      {12, 0, 1, 74},  {12, 1, 1, 77},  {12, 2, 2, 82},
      {13, 0, 2, 81},  {13, 2, 2, 77},
      {14, 0, 1, 79},  {14, 1, 1, 77},  {14, 2, 1, 74},   {14, 3, 1, 70},
      {15, 0, 2, 73},  {15, 2, 2, 76},
  };
  std::vector<Note> out;
  for (const Note& n : theme) out.push_back(n);
  for (const Note& n : middle) out.push_back(n);
  for (const Note& n : theme) {
    if (n.bar >= 6) continue;  // the return ends differently
    Note m = n;
    m.bar += 16;
    out.push_back(m);
  }
  const Note ending[] = {
      {21, 0, 1, 69}, {21, 1, 1, 73}, {21, 2, 2, 76},
      {22, 0, 1, 74}, {22, 1, 1, 77}, {22, 2, 2, 81},
      {23, 0, 1, 79}, {23, 1, 1, 76}, {23, 2, 1, 73}, {23, 3, 1, 69},
  };
  for (const Note& n : ending) out.push_back(n);
  return out;
}

long At(int bar, float beat) { return static_cast<long>(bar) * 4 * kBeat + static_cast<long>(beat * kBeat); }

void Bass(Track& t) {
  // Per bar: root (dotted quarter), root (eighth), fifth (quarter), octave (quarter).
  const float beats[] = {0, 1.5f, 2, 3};
  const float lengths[] = {1.5f, 0.5f, 1, 1};
  const int steps[] = {0, 0, 7, 12};
  for (int bar = 0; bar < kBars; ++bar)
    for (int k = 0; k < 4; ++k) {
      double hz = NoteHz(kChords[bar].root - 12 + steps[k]);
      float len = lengths[k] * kBeat / kSampleRate;
      Phase p, sub;
      Svf f;
      t.Add(At(bar, beats[k]), len + 0.25f, 0.0f, [&](float s) {
        float env = Pluck(s, 0.006f, 0.35f) * (s < len ? 1.0f : std::exp(-(s - len) / 0.05f));
        float v = SawAt(p.Step(hz), hz / kSampleRate) * 0.6f + SineAt(sub.Step(hz)) * 0.6f;
        f.Run(v, 250 + 900 * std::exp(-s * 8), 0.7f);
        return f.low * env * 0.42f;
      });
    }
}

void Pad(Track& t) {
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kChords[bar];
    const int tones[] = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + 12};
    const float barSeconds = 4.0f * kBeat / kSampleRate;
    for (int k = 0; k < 4; ++k) {
      double hz = NoteHz(tones[k]);
      float pan = (k % 2 ? 0.35f : -0.35f);
      Phase a, b;
      Svf f;
      t.Add(At(bar, 0), barSeconds + 1.2f, pan, [&](float s) {
        float env = Clamp01(s / 0.7f) * (s < barSeconds ? 1.0f : std::exp(-(s - barSeconds) / 0.35f));
        float v = SawAt(a.Step(hz * 1.003), hz / kSampleRate) + SawAt(b.Step(hz * 0.997), hz / kSampleRate);
        f.Run(v, 700 + 300 * std::sin(s * 1.3f + k), 1.0f);
        return f.low * env * 0.05f;
      });
    }
  }
}

void Bells(Track& t, Track& echoSend) {
  for (const Note& n : Melody()) {
    double hz = NoteHz(n.pitch);
    float len = n.length * kBeat / kSampleRate;
    Phase a, b, c;
    auto voice = [&](float s) {
      float env = Pluck(s, 0.004f, 0.5f + 0.25f * len) * (s < len + 0.4f ? 1.0f : std::exp(-(s - len - 0.4f) / 0.1f));
      return env * (SineAt(a.Step(hz)) + 0.25f * std::exp(-s * 6) * SineAt(b.Step(hz * 3.0)) +
                    0.12f * std::exp(-s * 12) * SineAt(c.Step(hz * 5.4)));
    };
    // The same note goes to the dry track and, softer, to the echo.
    std::vector<float> rendered(static_cast<size_t>((len + 0.9f) * kSampleRate));
    for (size_t i = 0; i < rendered.size(); ++i) rendered[i] = voice(static_cast<float>(i) / kSampleRate);
    size_t i = 0;
    t.Add(At(n.bar, n.beat), len + 0.9f, 0.1f, [&](float) { return i < rendered.size() ? rendered[i++] * 0.16f : 0.0f; });
    i = 0;
    echoSend.Add(At(n.bar, n.beat), len + 0.9f, 0.0f, [&](float) { return i < rendered.size() ? rendered[i++] * 0.1f : 0.0f; });
  }
}

void Drums(Track& t) {
  Rng rng(4401);
  for (int bar = 0; bar < kBars; ++bar)
    for (int beat = 0; beat < 4; ++beat) {
      // Heartbeat on 1 and the "and" of 2; a soft tick on 2 and 4.
      if (beat == 0 || beat == 2) {
        float beatAt = beat == 0 ? 0.0f : 1.5f;
        float level = beat == 0 ? 0.5f : 0.32f;
        Phase p;
        t.Add(At(bar, beatAt), 0.45f, 0.0f, [&](float s) {
          return SineAt(p.Step(48 + 60 * std::exp(-s * 30))) * Pluck(s, 0.003f, 0.16f) * level;
        });
      }
      if (beat == 1 || beat == 3) {
        Svf f;
        float pan = beat == 1 ? -0.5f : 0.5f;
        t.Add(At(bar, static_cast<float>(beat)), 0.12f, pan, [&](float s) {
          f.Run(rng.Unit() * 2 - 1, 6000, 0.3f);
          return f.band * Pluck(s, 0.001f, 0.025f) * 0.05f;
        });
      }
    }
}

void Drips(Track& echoSend) {
  Rng rng(4501);
  for (int i = 0; i < 14; ++i) {
    long at = static_cast<long>(rng.Unit() * kLoop);
    double from = rng.Range(700, 1100), to = from * rng.Range(1.6f, 2.2f);
    float pan = rng.Range(-0.8f, 0.8f);
    Phase p;
    echoSend.Add(at, 0.09f, pan, [&](float s) {
      double hz = from + (to - from) * Clamp01(s / 0.05f);
      return SineAt(p.Step(hz)) * Pluck(s, 0.001f, 0.025f) * 0.22f;
    });
  }
}

// Runs a stereo process over the loop twice and keeps the second pass, so that the state it
// starts the kept pass with is the state the loop ends with.
template <class P>
void Circular(Track& in, Track& out, P process) {
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kLoop; ++i) {
      float l, r;
      process(in.l[i], in.r[i], l, r);
      if (pass == 1) {
        out.l[i] += l;
        out.r[i] += r;
      }
    }
}

// A dotted-eighth ping-pong echo.
void Echo(Track& send, Track& out) {
  const size_t delay = static_cast<size_t>(kBeat * 3 / 4);
  std::vector<float> bl(delay, 0.0f), br(delay, 0.0f);
  size_t pos = 0;
  Circular(send, out, [&](float il, float ir, float& ol, float& orr) {
    float dl = bl[pos], dr = br[pos];
    bl[pos] = il + dr * 0.42f;  // cross-feed: the echo bounces between the sides
    br[pos] = ir + dl * 0.42f;
    pos = (pos + 1) % delay;
    ol = il + dl;
    orr = ir + dr;
  });
}

// A small stone room: four damped combs and two all-passes per side.
void Reverb(Track& in, Track& out, float wet) {
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
    float Run(float x) {
      float y = buf[pos];
      store = y * 0.7f + store * 0.3f;
      buf[pos] = x + store * 0.78f;
      pos = (pos + 1) % buf.size();
      return y;
    }
  };
  struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
    float Run(float x) {
      float b = buf[pos];
      float y = -x + b;
      buf[pos] = x + b * 0.5f;
      pos = (pos + 1) % buf.size();
      return y;
    }
  };
  const size_t combs[4] = {1557, 1617, 1491, 1422}, passes[2] = {225, 556};
  Comb cl[4], cr[4];
  AllPass al[2], ar[2];
  for (int k = 0; k < 4; ++k) {
    cl[k].buf.assign(combs[k] * 2, 0.0f);
    cr[k].buf.assign(combs[k] * 2 + 46, 0.0f);
  }
  for (int k = 0; k < 2; ++k) {
    al[k].buf.assign(passes[k], 0.0f);
    ar[k].buf.assign(passes[k] + 23, 0.0f);
  }
  Circular(in, out, [&](float il, float ir, float& ol, float& orr) {
    float x = (il + ir) * 0.5f * 0.25f;
    float l = 0, r = 0;
    for (int k = 0; k < 4; ++k) {
      l += cl[k].Run(x);
      r += cr[k].Run(x);
    }
    for (int k = 0; k < 2; ++k) {
      l = al[k].Run(l);
      r = ar[k].Run(r);
    }
    ol = il + l * wet;
    orr = ir + r * wet;
  });
}

void EncodeOgg(const std::string& path, const Track& mix) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbis encoder refused its settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Agenda");
  vorbis_comment_add_tag(&vc, "ARTIST", "Crumbleguard");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 530);  // fixed serial number: the same bytes on every run

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  bool ok = true;
  auto flushPages = [&](bool force) {
    ogg_page og;
    while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      ok &= std::fwrite(og.header, 1, og.header_len, out) == static_cast<size_t>(og.header_len);
      ok &= std::fwrite(og.body, 1, og.body_len, out) == static_cast<size_t>(og.body_len);
    }
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  flushPages(true);

  const int chunk = 4096;
  for (int at = 0;; at += chunk) {
    int n = std::max(0, std::min(chunk, kLoop - at));
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      std::memcpy(buf[0], &mix.l[at], sizeof(float) * n);
      std::memcpy(buf[1], &mix.r[at], sizeof(float) * n);
    }
    vorbis_analysis_wrote(&vd, n);  // 0 marks the end of the stream
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flushPages(false);
      }
    }
    if (n == 0) break;
  }
  flushPages(true);
  ok &= std::fclose(out) == 0;
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void MakeMusic(const std::string& data) {
  Track dry, echoSend;
  Bass(dry);
  Pad(dry);
  Drums(dry);
  Bells(dry, echoSend);
  Drips(echoSend);
  Track withEcho = dry;
  Echo(echoSend, withEcho);
  Track mix;
  Reverb(withEcho, mix, 0.35f);
  // Gentle limiting to a fixed peak.
  float peak = 1e-6f;
  for (int i = 0; i < kLoop; ++i) peak = std::max(peak, std::max(std::fabs(mix.l[i]), std::fabs(mix.r[i])));
  const float gain = 0.85f / peak;
  for (int i = 0; i < kLoop; ++i) {
    mix.l[i] *= gain;
    mix.r[i] *= gain;
  }
  EncodeOgg(data + "/530/sfx/agenda.ogg", mix);
}

}  // namespace assetgen
