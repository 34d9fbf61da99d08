// The game's sound calls as the framework's audio sees them (recorded by the headless backend):
// channel rotation, the pitch draw, clamps of rates and volumes, and the music state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/sound.h"
#include "core/state.h"
#include "platform/headless/headless.h"
#include "platform/openal/openal.h"
#include "platform/platform.h"

namespace {

using platform::headless::Call;
using platform::headless::Calls;

Sound g_effect;  // stands in for a loaded effect

// The generator's next value, computed from Seed without drawing.
double NextU() { return static_cast<double>((Seed * 1664525u + 1013904223u) >> 8) / 16777216.0; }

std::vector<Call> Ops(const std::string& op) {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.op == op) out.push_back(c);
  return out;
}

class Sfx : public testing::Test {
 protected:
  void SetUp() override {
    bbInit();
    platform::headless::Reset();
    QELO_GameNum = 530;
    QELO_Set[kSetSfxVolume] = 7;
    QELO_Set[kSetMusicVolume] = 7;
    for (int n : {0, 2, 90, 95, 96, 99}) QELO_SFX[n] = &g_effect;
  }
  // The stand-in is not the game's to free: the slots are emptied before the next fresh start.
  void TearDown() override {
    for (Sound*& sound : QELO_SFX) sound = nullptr;
  }
};

TEST_F(Sfx, ThirtyThreeEffectsRotateThroughTheChannels) {
  for (int i = 0; i < 33; ++i) PlaySFX(2, 1.0f);
  const std::vector<Call> plays = Ops("PlaySound");
  ASSERT_EQ(plays.size(), 33u);
  for (int i = 0; i < 33; ++i) {
    const int want = (i + 1) % 32;  // 1, 2, ... 31, 0, then 1 again
    EXPECT_EQ(plays[i].args[0], want) << "effect " << i;
    EXPECT_EQ(plays[i].ref, &g_effect);
    EXPECT_EQ(plays[i].args[1], 0);  // flags
  }
  EXPECT_EQ(QELO_LChan, 1);
  // Each effect stops its channel, plays, then sets rate, volume and pan on that same channel.
  const std::vector<std::string> order = {"StopChannel", "PlaySound", "SetChannelRate",
                                          "SetChannelVolume", "SetChannelPan"};
  ASSERT_EQ(Calls().size(), 33u * order.size());
  for (size_t k = 0; k < Calls().size(); ++k) {
    EXPECT_EQ(Calls()[k].op, order[k % order.size()]);
    EXPECT_EQ(Calls()[k].args[0], static_cast<float>(((k / order.size()) + 1) % 32));
  }
}

TEST_F(Sfx, EmptySlotStillDrawsButTakesNoChannel) {
  QELO_LChan = 7;
  const uint32_t before = Seed;
  PlaySFX(3);  // nothing loaded in slot 3
  EXPECT_EQ(Seed, before * 1664525u + 1013904223u);  // exactly one generator step
  EXPECT_EQ(QELO_LChan, 7);
  EXPECT_TRUE(Calls().empty());
  // Out of the table: the same, and nothing read outside it.
  PlaySFX(100);
  PlaySFX(-1, 1.0f);
  EXPECT_EQ(QELO_LChan, 7);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Sfx, PitchDrawAndRateClamps) {
  struct Case {
    int n;
    float rate;
    bool draws;
    float want;  // < 0: 0.7 + 0.6 u of the draw
  };
  const Case cases[] = {
      {2, -1.0f, true, -1.0f},  {90, -1.0f, true, -1.0f}, {95, -1.0f, true, 1.0f},
      {99, -1.0f, true, 1.0f},  {2, 1.0f, false, 1.0f},   {2, 5.0f, false, 3.0f},
      {2, 0.1f, false, 0.4f},   {96, 2.5f, false, 2.5f},  {2, -7.0f, false, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.n << " rate " << c.rate);
    platform::headless::ClearCalls();
    const uint32_t before = Seed;
    const float drawn = static_cast<float>(0.7 + 0.6 * NextU());
    PlaySFX(c.n, c.rate);
    EXPECT_EQ(Seed != before, c.draws);
    const std::vector<Call> rates = Ops("SetChannelRate");
    ASSERT_EQ(rates.size(), 1u);
    if (c.want < 0) {
      EXPECT_FLOAT_EQ(rates[0].args[1], drawn);
      EXPECT_GE(rates[0].args[1], 0.7f);
      EXPECT_LT(rates[0].args[1], 1.3f);
    } else {
      EXPECT_FLOAT_EQ(rates[0].args[1], c.want);
    }
  }
}

TEST_F(Sfx, VolumeSettingIsMendedInPlace) {
  struct Case {
    int setting;
    float vol, pan;
    int mended;
    float gain, wantPan;
  };
  const Case cases[] = {
      {7, 0.99f, 0.0f, 7, 0.693f, 0.0f},  {10, 0.99f, 0.0f, 10, 0.99f, 0.0f},
      {12, 0.99f, 0.0f, 10, 0.99f, 0.0f}, {-3, 0.99f, 0.0f, 0, 0.0f, 0.0f},
      {0, 0.99f, 0.0f, 0, 0.0f, 0.0f},    {10, 2.0f, 5.0f, 10, 0.99f, 1.0f},
      {10, -1.0f, -5.0f, 10, 0.0f, -1.0f}, {5, 0.5f, 0.25f, 5, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " vol " << c.vol);
    platform::headless::ClearCalls();
    QELO_Set[kSetSfxVolume] = c.setting;
    PlaySFX(2, 1.0f, c.vol, c.pan);
    EXPECT_EQ(QELO_Set[kSetSfxVolume], c.mended);
    ASSERT_EQ(Ops("PlaySound").size(), 1u);  // a silent setting still starts the effect
    EXPECT_NEAR(Ops("SetChannelVolume")[0].args[1], c.gain, 1e-6);
    EXPECT_FLOAT_EQ(Ops("SetChannelPan")[0].args[1], c.wantPan);
  }
  // The setting is mended even when the slot is empty.
  QELO_Set[kSetSfxVolume] = 40;
  PlaySFX(3);
  EXPECT_EQ(QELO_Set[kSetSfxVolume], 10);
}

// ---- Music ---------------------------------------------------------------------------------

TEST_F(Sfx, PlayTuneStartsTheGamesTuneAtTheMusicVolume) {
  PlayTune(u"agenda", 1);
  ASSERT_EQ(Ops("PlayMusic").size(), 1u);
  EXPECT_EQ(Ops("PlayMusic")[0].text, "530/sfx/agenda.ogg");
  EXPECT_EQ(Ops("PlayMusic")[0].args[0], 1);
  EXPECT_EQ(platform::headless::CountOps("StopMusic"), 0);  // nothing played before
  EXPECT_EQ(QELO_MusicPlaying, kMusicOn);
  EXPECT_EQ(QELO_LastTune, u"agenda");
  EXPECT_NEAR(Ops("SetMusicVolume")[0].args[0], 0.6993f, 1e-6);

  // A second tune stops the first before it starts; the setting is mended in place.
  platform::headless::ClearCalls();
  QELO_Set[kSetMusicVolume] = 15;
  PlayTune(u"-1", 0);  // the last tune again, from its start
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].op, "StopMusic");
  EXPECT_EQ(Calls()[1].op, "PlayMusic");
  EXPECT_EQ(Calls()[1].text, "530/sfx/agenda.ogg");
  EXPECT_EQ(Calls()[1].args[0], 0);
  EXPECT_EQ(Calls()[2].op, "SetMusicVolume");
  EXPECT_NEAR(Calls()[2].args[0], 0.999f, 1e-6);
  EXPECT_EQ(QELO_Set[kSetMusicVolume], 10);

  // An empty name changes nothing at all.
  platform::headless::ClearCalls();
  PlayTune(u"", 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(QELO_LastTune, u"agenda");
  EXPECT_EQ(QELO_MusicPlaying, kMusicOn);
}

TEST_F(Sfx, MinusOneBeforeAnyTuneIsTakenAsAName) {
  QELO_Set[kSetMusicVolume] = -4;
  PlayTune(u"-1", 1);
  EXPECT_EQ(Ops("PlayMusic")[0].text, "530/sfx/-1.ogg");
  EXPECT_EQ(QELO_LastTune, u"-1");
  EXPECT_EQ(QELO_MusicPlaying, kMusicOn);  // even though no such file loads
  EXPECT_EQ(QELO_Set[kSetMusicVolume], 0);
  EXPECT_EQ(Ops("SetMusicVolume")[0].args[0], 0.0f);
}

TEST_F(Sfx, MusicStateMachine) {
  struct Step {
    void (*call)();
    const char* op;  // the framework call made, or "" for none
    int state;
  };
  const Step steps[] = {
      {PauseTune, "", kMusicStopped},            // nothing to pause
      {ResumeTune, "", kMusicStopped},           // nothing to resume
      {[] { PlayTune(u"agenda", 1); }, "PlayMusic", kMusicOn},
      {ResumeTune, "", kMusicOn},                // already playing
      {PauseTune, "PauseMusic", kMusicPaused},
      {PauseTune, "", kMusicPaused},             // already paused
      {ResumeTune, "ResumeMusic", kMusicOn},
      {PauseTune, "PauseMusic", kMusicPaused},
      {StopTune, "StopMusic", kMusicStopped},    // a stop works from any state
      {ResumeTune, "", kMusicStopped},
      {StopTune, "StopMusic", kMusicStopped},    // and always reaches the framework
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    platform::headless::ClearCalls();
    s.call();
    EXPECT_EQ(QELO_MusicPlaying, s.state);
    if (*s.op == '\0') {
      EXPECT_TRUE(Calls().empty());
    } else {
      EXPECT_GE(platform::headless::CountOps(s.op), 1);
    }
  }
}

}  // namespace
