// The OpenAL backend on a real OpenAL Soft context with its "null" output (mixes in real time,
// plays to nowhere): channels, music, the focus pause, and a machine with no device at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/openal/openal.h"

namespace {

namespace al = platform::openal;
using State = al::ChannelState;

const std::string kTune = std::string(CG_DATA_DIR) + "/530/sfx/agenda.ogg";

// One second of a quiet 16-bit mono tone: long enough to still play while a test looks.
std::unique_ptr<Sound> MakeSound() {
  auto s = std::make_unique<Sound>();
  s->pcm.channels = 1;
  s->pcm.bitsPerSample = 16;
  s->pcm.sampleRate = 8000;
  for (int i = 0; i < 8000; ++i) {
    const int v = (i % 16 < 8) ? 800 : -800;
    s->pcm.data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    s->pcm.data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  al::Upload(s.get());
  return s;
}

class AudioOpenAl : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    al::Shutdown();
    if (!al::Ready()) GTEST_FAIL() << "OpenAL Soft's null output did not open";
  }
  void TearDown() override { al::Shutdown(); }
};

TEST_F(AudioOpenAl, EffectChannelsPlayAndStop) {
  const std::unique_ptr<Sound> sound = MakeSound();
  ASSERT_NE(sound->buffer, 0u);
  al::PlaySound(sound.get(), 0, 0);
  al::PlaySound(sound.get(), kEffectChannels - 1, 1);
  al::SetChannelRate(0, 3.0f);
  al::SetChannelVolume(0, 0.5f);
  al::SetChannelPan(0, -1.0f);
  EXPECT_EQ(al::State(0), State::kPlaying);
  EXPECT_EQ(al::State(kEffectChannels - 1), State::kPlaying);
  EXPECT_EQ(al::State(1), State::kStopped);
  al::StopChannel(0);
  EXPECT_EQ(al::State(0), State::kStopped);
  // Playing again restarts the channel with the new sound.
  al::PlaySound(sound.get(), 0, 0);
  EXPECT_EQ(al::State(0), State::kPlaying);
  // Channels outside 0..31 and a null sound are ignored.
  al::PlaySound(sound.get(), kEffectChannels, 0);
  al::PlaySound(sound.get(), -1, 0);
  al::PlaySound(nullptr, 2, 0);
  al::StopChannel(99);
  al::SetChannelVolume(-5, 1.0f);
  EXPECT_EQ(al::State(2), State::kStopped);
  EXPECT_EQ(al::State(kEffectChannels), State::kStopped);
}

// Focus loss pauses exactly what plays; focus return plays on exactly those.
TEST_F(AudioOpenAl, FocusPausesAndPlaysOnWhatPlayed) {
  const std::unique_ptr<Sound> sound = MakeSound();
  al::PlaySound(sound.get(), 0, 1);
  al::PlaySound(sound.get(), 1, 1);
  al::StopChannel(1);
  al::Focus(false);
  EXPECT_EQ(al::State(0), State::kPaused);
  EXPECT_EQ(al::State(1), State::kStopped);
  al::Focus(false);  // a repeated loss changes nothing
  EXPECT_EQ(al::State(0), State::kPaused);
  al::Focus(true);
  EXPECT_EQ(al::State(0), State::kPlaying);
  EXPECT_EQ(al::State(1), State::kStopped);
  al::Focus(true);  // nor does a repeated return
  EXPECT_EQ(al::State(0), State::kPlaying);
}

// The game's own pause of the music outlasts a focus return; a resume while the window is away
// waits for the focus.
TEST_F(AudioOpenAl, FocusAndTheGamesMusicPause) {
  const std::unique_ptr<Sound> sound = MakeSound();
  al::PlaySound(sound.get(), 0, 1);
  ASSERT_EQ(al::PlayMusic(kTune, 1), 0) << kTune;
  al::PauseMusic();  // as PauseTune does when the pause menu opens
  ASSERT_EQ(al::State(al::kMusicChannel), State::kPaused);
  al::Focus(false);
  al::Focus(true);
  EXPECT_EQ(al::State(0), State::kPlaying);
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPaused);

  al::ResumeMusic();
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPlaying);
  al::Focus(false);
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPaused);
  al::ResumeMusic();  // no sound while the window is away ...
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPaused);
  al::Focus(true);    // ... it plays on when the focus returns
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPlaying);

  // Paused by the game while the focus was away: stays paused at the return.
  al::Focus(false);
  al::PauseMusic();
  al::Focus(true);
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPaused);
  EXPECT_EQ(al::State(0), State::kPlaying);
}

TEST_F(AudioOpenAl, MusicPlaysStopsAndFailsCleanly) {
  ASSERT_EQ(al::PlayMusic(kTune, 1), 0) << kTune;
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPlaying);
  al::SetMusicVolume(0.6993f);
  al::StopMusic();
  EXPECT_EQ(al::State(al::kMusicChannel), State::kStopped);
  al::ResumeMusic();  // a stopped tune does not start again by a resume
  EXPECT_EQ(al::State(al::kMusicChannel), State::kStopped);
  al::PauseMusic();
  EXPECT_EQ(al::State(al::kMusicChannel), State::kStopped);

  // A tune that fails to load stops the old one and leaves the channel silent.
  ASSERT_EQ(al::PlayMusic(kTune, 0), 0);
  EXPECT_EQ(al::PlayMusic(kTune + ".missing", 1), -1);
  EXPECT_EQ(al::State(al::kMusicChannel), State::kStopped);
  ASSERT_EQ(al::PlayMusic(kTune, 0), 0);
  EXPECT_EQ(al::PlayMusic(std::string(CG_DATA_DIR) + "/common/096.wav", 1), -1);  // not a tune
  EXPECT_EQ(al::State(al::kMusicChannel), State::kStopped);
  // And the next good tune plays again.
  ASSERT_EQ(al::PlayMusic(kTune, 1), 0);
  EXPECT_EQ(al::State(al::kMusicChannel), State::kPlaying);
}

// Headless, the tune is only checked: the result the game ignores is still right.
TEST(AudioHeadless, PlayMusicSaysWhetherTheTuneLoads) {
  platform::headless::Reset();
  EXPECT_EQ(PlayMusic(u"530/sfx/agenda.ogg", 1), 0);
  EXPECT_EQ(PlayMusic(u"530/sfx/none.ogg", 1), -1);
  EXPECT_EQ(PlayMusic(u"common/096.wav", 1), -1);
  ASSERT_EQ(platform::headless::CountOps("PlayMusic"), 3);
  EXPECT_EQ(platform::headless::Calls()[0].text, "530/sfx/agenda.ogg");
}

// No OpenAL output at all: every call does nothing, sounds still load, tunes still decode.
// OpenAL Soft reads its choice of output once per process, so the machine without a device is
// played out in a fresh process of its own; each broken promise adds to the exit status.
int PlayWithoutADevice() {
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  al::Shutdown();
  int broken = 0;
  broken += al::Ready() ? 1 : 0;
  const std::unique_ptr<Sound> sound = MakeSound();
  broken += sound->buffer != 0u ? 1 : 0;
  al::PlaySound(sound.get(), 0, 0);
  al::SetChannelRate(0, 1.2f);
  al::SetChannelVolume(0, 0.7f);
  al::SetChannelPan(0, 0.0f);
  al::StopChannel(0);
  broken += al::State(0) != State::kStopped ? 1 : 0;
  broken += al::PlayMusic(kTune, 1) != 0 ? 1 : 0;  // checked, not played
  broken += al::PlayMusic("/nonexistent/tune.ogg", 1) != -1 ? 1 : 0;
  al::PauseMusic();
  al::ResumeMusic();
  al::SetMusicVolume(0.5f);
  al::Focus(false);
  al::Focus(true);
  broken += al::State(al::kMusicChannel) != State::kStopped ? 1 : 0;
  al::Shutdown();
  return broken;
}

TEST(AudioOpenAlSilent, NoDeviceRunsSilent) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(PlayWithoutADevice()), testing::ExitedWithCode(0), "");
}

}  // namespace
