#include "engine/platform/sdl/SdlMixerBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioFixture.h"
#include "engine/core/Log.h"

namespace engine::audio_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

using SdlMixerBackendTest = AudioFixture;

// A short tone, so the device has real samples to convert and mix.
AudioClipPtr Tone(const std::string& name, double seconds, int rate = 22050) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.2f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
  return AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

// SDL's dummy driver opens without any sound hardware, so this runs on every CI machine.
TEST_F(SdlMixerBackendTest, OpensAndPlaysOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  LogCapture log;
  auto& device = engine->Get<AudioMixer>().UseBackend(std::make_unique<SdlMixerBackend>());
  ASSERT_TRUE(device.IsOpen());
  EXPECT_EQ(device.Driver(), "dummy");
  EXPECT_EQ(device.Name(), "sdl_mixer");

  AudioSource* music = MakeSource("music", Tone("bgm", 0.25), 0.5f);
  music->SetLoop(true);
  music->Play();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(device.IsVoiceSounding(music->Voice()));

  // Each clip is dropped by the caller at once, and there are more than the first channel pool.
  // The dummy driver plays in real time, so 5 s clips are all still sounding when counted.
  AudioSource* effects = MakeSource("sfx");
  for (int i = 0; i < 20; ++i) effects->PlayOneShot(Tone("coin", 5.0, 8000), 0.5f);
  EXPECT_EQ(device.SoundingChannels(effects->Voice()), 20);
  effects->Stop();
  EXPECT_EQ(device.SoundingChannels(effects->Voice()), 0);

  music->SetPitch(1.5f);
  music->Play();
  AudioMixer::Master().SetMuted(true);
  music->Pause();
  EXPECT_TRUE(device.IsVoiceSounding(music->Voice())) << "paused is still holding its channel";
  music->UnPause();
  music->Stop();
  EXPECT_FALSE(device.IsVoiceSounding(music->Voice()));
  EXPECT_THAT(log.Lines(), IsEmpty());
}

// A clip prepared ahead is converted once: its plays (at its own pitch) convert nothing more.
TEST_F(SdlMixerBackendTest, APreparedClipIsConvertedOnceAhead) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto& device = engine->Get<AudioMixer>().UseBackend(std::make_unique<SdlMixerBackend>());
  ASSERT_TRUE(device.IsOpen());
  const AudioClipPtr horn = Tone("horn", 0.25);
  EXPECT_EQ(device.ConvertedClips(), 0u);
  device.Prepare(horn);
  device.Prepare(horn);
  EXPECT_EQ(device.ConvertedClips(), 1u);
  AudioSource* source = MakeSource("horn", horn);
  source->Play();
  source->PlayOneShot(horn);
  EXPECT_TRUE(device.IsVoiceSounding(source->Voice()));
  EXPECT_EQ(device.ConvertedClips(), 1u) << "played as prepared";
  source->PlayOneShot(Tone("coin", 0.25));
  EXPECT_EQ(device.ConvertedClips(), 2u) << "a clip not prepared is converted at its first play";
  source->Stop();
}

TEST_F(SdlMixerBackendTest, WithoutAUsableDeviceLogsOneLineAndStaysSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
  LogCapture log;
  auto& device = engine->Get<AudioMixer>().UseBackend(std::make_unique<SdlMixerBackend>());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Name(), "silent");
  ASSERT_THAT(log.Lines(), SizeIs(1));
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  EXPECT_THAT(log.Lines()[0].text, StartsWith("No audio device could be opened ("));

  // The game goes on: the sources keep their state on the engine's clock.
  AudioSource* horn = MakeSource("horn", SilentClip("horn", 0.5));
  horn->Play();
  horn->PlayOneShot(SilentClip("coin", 0.25));
  EXPECT_TRUE(horn->IsPlaying());
  EXPECT_FALSE(device.IsVoiceSounding(horn->Voice()));
  Steps(4);
  EXPECT_FALSE(horn->IsPlaying());
  EXPECT_THAT(log.Lines(), SizeIs(1));
}

TEST_F(SdlMixerBackendTest, OnlyOneHoldsTheDevice) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  SdlMixerBackend first;
  ASSERT_TRUE(first.IsOpen());
  LogCapture log;
  SdlMixerBackend second;
  EXPECT_FALSE(second.IsOpen());
  EXPECT_THAT(log.Infos(), ElementsAre("No audio device could be opened (another audio backend holds the device); "
                                       "the game plays without sound"));
}

}  // namespace
}  // namespace engine::audio_test
