/*
 * Drives AudioSource through a real engine whose mixer sends its requests to a recording backend,
 * then compares the recorded requests, or the source's own state, with what is expected. A request
 * carries the voice of its source and the effective volume, worked out from source and master
 * settings. Clock time passes only when Steps runs the engine, in steps of 0.125 s that add up
 * exactly in binary, so playback times need no slack. Setting clip and volume before the first
 * Play records nothing, so many tests compare the whole list without clearing it. The AudioClip
 * tests at the end need no engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/core/Log.h"

namespace engine::audio_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AudioSourceTest = AudioFixture;
using R = AudioRequest;

TEST_F(AudioSourceTest, PlayPauseUnPauseStopReachTheBackendInOrder) {
  AudioSource* engineLoop = MakeSource("car", SilentClip("engine", 1.0), 0.5f);
  engineLoop->SetLoop(true);
  // A source has its voice before it first plays. Id 0 means no voice, and master events carry it
  // for that reason.
  const VoiceId v = engineLoop->Voice();
  ASSERT_NE(v, 0);

  engineLoop->Play();
  engineLoop->Pause();
  engineLoop->UnPause();
  engineLoop->Stop();

  // The fields are request, voice, clip, volume, loop and, for master changes, muted. Those left
  // out take their defaults, so a Pause, Resume or Stop that named a clip would fail here.
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "engine", 0.5f, true}, AudioEvent{R::Pause, v},
                                    AudioEvent{R::Resume, v}, AudioEvent{R::Stop, v}));
}

// One mix of source and master settings. The expected value is for Play; the one-shot in the test
// is scaled by a further 0.5.
struct VolumeCase {
  const char* name;
  float sourceVolume;
  bool sourceMute;
  float masterVolume;
  bool masterMuted;
  float expected;
};

// AudioFixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class EffectiveVolumeTest : public AudioFixture, public ::testing::WithParamInterface<VolumeCase> {};

// What reaches the speaker is source volume × master volume, and nothing while either is muted.
TEST_P(EffectiveVolumeTest, PlayAndOneShotCarryTheEffectiveVolume) {
  const VolumeCase& c = GetParam();
  AudioMixer::Master().SetVolume(c.masterVolume);
  AudioMixer::Master().SetMuted(c.masterMuted);
  AudioSource* source = MakeSource("sfx", SilentClip("music", 1.0), c.sourceVolume);
  source->SetMute(c.sourceMute);
  // Setting the master can itself be recorded, so the list is emptied to leave Play and the
  // one-shot at indexes 0 and 1.
  recorder->ClearEvents();

  source->Play();
  source->PlayOneShot(SilentClip("coin", 0.25), 0.5f);

  // A muted or silent source still sends both requests, at volume 0. The assert also keeps the
  // indexing below within the list.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_FLOAT_EQ(Events()[0].volume, c.expected);
  // The one-shot's own scale comes on top: for "Product", 0.5 × 0.5 gives 0.25 for Play and 0.125
  // for the coin.
  EXPECT_FLOAT_EQ(Events()[1].volume, c.expected * 0.5f);
  EXPECT_EQ(Events()[1].clip, "coin");
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, EffectiveVolumeTest,
                         ::testing::Values(VolumeCase{"Full", 1.0f, false, 1.0f, false, 1.0f},
                                           VolumeCase{"Product", 0.5f, false, 0.5f, false, 0.25f},
                                           VolumeCase{"SourceMuted", 0.5f, true, 1.0f, false, 0.0f},
                                           VolumeCase{"MasterMuted", 1.0f, false, 0.5f, true, 0.0f},
                                           VolumeCase{"MasterSilent", 0.8f, false, 0.0f, false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, MutingTheMasterSilencesEverySourceAndUnmutingRestoresThem) {
  AudioSource* music = MakeSource("music", SilentClip("bgm", 4.0), 0.7f);
  // This source has no main clip and only plays one-shots, yet its voice must follow the master
  // too.
  AudioSource* effects = MakeSource("sfx", nullptr, 0.5f);
  AudioSource* idle = MakeSource("idle", SilentClip("never", 1.0));
  music->SetLoop(true);
  music->Play();
  effects->PlayOneShot(SilentClip("coin", 0.25));
  recorder->ClearEvents();

  AudioMixer::Master().SetMuted(true);
  AudioMixer::Master().SetMuted(true);  // no change, nothing to do
  // A one-shot asked for under mute is sent at volume 0 rather than dropped.
  effects->PlayOneShot(SilentClip("coin", 0.25));
  AudioMixer::Master().SetMuted(false);

  // One real master change gives a Master event, then a Volume event for each voice that has
  // played, music before effects. The repeated SetMuted(true) adds nothing, and idle is missing
  // because it never played.
  const VoiceId m = music->Voice(), e = effects->Voice();
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Master, 0, "", 1.0f, false, true}, AudioEvent{R::Volume, m, "", 0.0f},
                                    AudioEvent{R::Volume, e, "", 0.0f}, AudioEvent{R::OneShot, e, "coin", 0.0f},
                                    AudioEvent{R::Master, 0, "", 1.0f, false, false},
                                    AudioEvent{R::Volume, m, "", 0.7f}, AudioEvent{R::Volume, e, "", 0.5f}))
      << "a source that never played is not told";
  EXPECT_TRUE(music->IsPlaying()) << "muting is not stopping";
  EXPECT_FALSE(idle->IsPlaying());
}

// Volume events are sent only when the effective volume changes: 0.6, then 0 on mute, nothing for
// 0.2 while muted, 0.2 on unmute, and 0.2 × 0.5 = 0.1 once the master is halved. Halving a float
// is exact, so the product equals 0.1f.
TEST_F(AudioSourceTest, VolumeAndMuteChangesApplyToWhatIsPlaying) {
  AudioSource* music = MakeSource("music", SilentClip("bgm", 4.0), 0.5f);
  music->SetVolume(0.3f);  // not playing yet: nothing to tell
  music->Play();
  music->SetVolume(0.6f);
  music->SetVolume(0.6f);
  music->SetMute(true);
  music->SetVolume(0.2f);  // still muted: the speaker hears no change
  music->SetMute(false);
  AudioMixer::Master().SetVolume(0.5f);

  const VoiceId v = music->Voice();
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "bgm", 0.3f}, AudioEvent{R::Volume, v, "", 0.6f},
                                    AudioEvent{R::Volume, v, "", 0.0f}, AudioEvent{R::Volume, v, "", 0.2f},
                                    AudioEvent{R::Master, 0, "", 0.5f}, AudioEvent{R::Volume, v, "", 0.1f}));
}

// Out-of-range values are pulled to the nearest limit, not refused, for source and master alike:
// 3.0 and 7.0 become 1, -1.0 and -0.5 become 0.
TEST_F(AudioSourceTest, VolumesAreClampedToZeroToOne) {
  AudioSource* source = MakeSource("s", SilentClip("c", 1.0));
  source->SetVolume(3.0f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_EQ(source->Volume(), 0.0f);
  AudioMixer::Master().SetVolume(7.0f);
  EXPECT_EQ(AudioMixer::Master().Volume(), 1.0f);
  AudioMixer::Master().SetVolume(-0.5f);
  EXPECT_EQ(AudioMixer::Master().Volume(), 0.0f);
}

// Playback time runs on the engine's unscaled clock, so it advances with Engine::Step.
TEST_F(AudioSourceTest, ANonLoopingClipStopsPlayingOnceItsLengthHasPassed) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 0.5));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Three steps make 0.375 s of a 0.5 s clip. The fourth lands exactly on the length, which
  // already counts as finished, and the playback time goes back to 0.
  Steps(3);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.375);
  Steps(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.0);
}

TEST_F(AudioSourceTest, ALoopPlaysOnWithItsTimeWrapping) {
  AudioSource* source = MakeSource("s", SilentClip("engine", 0.5));
  source->SetLoop(true);
  source->Play();
  Steps(13);  // 1.625 s
  EXPECT_TRUE(source->IsPlaying());
  // 1.625 s is three whole passes of 0.5 s with 0.125 s left over.
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.125);
}

TEST_F(AudioSourceTest, PitchShortensTheClip) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 0.5));
  // At pitch 2 the 0.5 s clip lasts 0.25 s on the clock, which is two steps.
  source->SetPitch(2.0f);
  source->Play();
  Steps(1);
  EXPECT_TRUE(source->IsPlaying());
  Steps(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PausedTimeDoesNotCount) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 0.5));
  source->Play();
  Steps(2);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  // Two seconds pass, four times the clip's length, and the position stays at the 0.25 s reached
  // before the pause. The remaining 0.25 s then takes two more steps.
  Steps(16);
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.25);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  Steps(1);
  EXPECT_TRUE(source->IsPlaying());
  Steps(1);
  EXPECT_FALSE(source->IsPlaying());
}

// Sound is not slowed by the game's time scale, just as the speaker is not.
TEST_F(AudioSourceTest, TheTimeScaleDoesNotHoldAClipBack) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 0.5));
  // Game time now stands still, but four steps still move the unscaled clock by 0.5 s, the clip's
  // whole length.
  Time::SetTimeScale(0.0f);
  source->Play();
  Steps(4);
  EXPECT_FALSE(source->IsPlaying());
}

// On a paused source Play acts as UnPause: it sends Resume and keeps the position. On a playing
// one it sends a fresh Play with no Stop before it, and the position returns to 0.
TEST_F(AudioSourceTest, PlayOnAPausedSourceContinuesAndOnAPlayingOneRestarts) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 1.0));
  const VoiceId v = source->Voice();
  source->Play();
  Steps(2);
  source->Pause();
  source->Play();
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.25);
  source->Play();
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.0);
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "horn", 1.0f}, AudioEvent{R::Pause, v},
                                    AudioEvent{R::Resume, v}, AudioEvent{R::Play, v, "horn", 1.0f}));
}

TEST_F(AudioSourceTest, RequestsThatCannotApplyAreIgnored) {
  AudioSource* noClip = MakeSource("empty");
  noClip->Play();
  noClip->Pause();
  noClip->UnPause();  // never paused
  noClip->Stop();     // never played
  AudioSource* stopped = MakeSource("s", SilentClip("horn", 1.0));
  // This source has a clip but was never paused, so UnPause must not start it.
  stopped->UnPause();
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_FALSE(noClip->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreNotTheMainClip) {
  AudioSource* sfx = MakeSource("sfx", nullptr, 0.8f);
  sfx->PlayOneShot(SilentClip("coin", 0.25), 0.5f);
  sfx->PlayOneShot(SilentClip("coin", 0.25));
  EXPECT_FALSE(sfx->IsPlaying());
  // Stop is sent even though IsPlaying is false, because one-shots went out on this voice. A
  // source that never made a sound sends no Stop.
  sfx->Stop();
  const VoiceId v = sfx->Voice();
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::OneShot, v, "coin", 0.4f}, AudioEvent{R::OneShot, v, "coin", 0.8f},
                                    AudioEvent{R::Stop, v}))
      << "Stop ends the one-shots too";
}

TEST_F(AudioSourceTest, AOneShotWithoutAClipLogsOneError) {
  AudioSource* sfx = MakeSource("sfx");
  // The error quotes the name of the game object, so the log shows which source was at fault.
  LogCapture log;
  sfx->PlayOneShot(nullptr);
  EXPECT_THAT(log.Errors(), ElementsAre("PlayOneShot on the audio source of \"sfx\" was given no clip"));
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsWhatWasPlaying) {
  AudioSource* loop = MakeSource("form", SilentClip("car", 1.0));
  const VoiceId v = loop->Voice();
  loop->SetLoop(true);
  loop->Play();
  loop->SetClip(loop->Clip());  // the same clip: nothing happens
  // A different clip sends one Stop and does not start by itself. The loop flag outlives the
  // change, as the second Play event shows.
  loop->SetClip(SilentClip("boat", 1.0));
  EXPECT_FALSE(loop->IsPlaying());
  loop->Play();
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "car", 1.0f, true}, AudioEvent{R::Stop, v},
                                    AudioEvent{R::Play, v, "boat", 1.0f, true}));
}

TEST_F(AudioSourceTest, ADisabledSourceIsStoppedAndIgnoresRequests) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 1.0));
  const VoiceId v = source->Voice();
  source->Play();
  // Disabling sends the Stop; the Play and PlayOneShot that follow leave no event.
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  source->PlayOneShot(SilentClip("coin", 0.25));
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "horn", 1.0f}, AudioEvent{R::Stop, v}));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  GameObject* object = engine->GetScene().CreateGameObject("radio");
  // MakeSource would not do here, since it builds an active object. The object must be inactive
  // while the clip and the flag are set, because activation is what reads them.
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  source->SetClip(SilentClip("song", 1.0));
  source->SetPlayOnAwake(true);
  EXPECT_THAT(Events(), IsEmpty());
  object->SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, source->Voice(), "song", 1.0f}));

  // Play-on-awake is off unless asked for, so a source made on an active object stays quiet.
  AudioSource* manual = MakeSource("manual", SilentClip("song", 1.0));
  EXPECT_FALSE(manual->PlayOnAwake()) << "the game starts its sources itself";
  EXPECT_FALSE(manual->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceReleasesItsVoice) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 1.0));
  // The id is saved now because the source is gone by the time the events are compared.
  const VoiceId v = source->Voice();
  const std::size_t voices = engine->Get<AudioMixer>().VoiceCount();
  source->Play();
  engine->GetScene().DestroyImmediate(&source->GetGameObject());
  // The voice is stopped before it is released, and the mixer then counts one voice fewer.
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, v, "horn", 1.0f}, AudioEvent{R::Stop, v},
                                    AudioEvent{R::Release, v}));
  EXPECT_EQ(engine->Get<AudioMixer>().VoiceCount(), voices - 1);
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayback) {
  AudioSource* original = MakeSource("s", SilentClip("horn", 1.0), 0.25f);
  original->SetLoop(true);
  original->SetPitch(1.5f);
  original->SetMute(true);
  original->Play();
  GameObject* copy = engine->GetScene().Instantiate(original->GetGameObject());
  auto* source = copy->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  // Each source needs a voice of its own; with a shared one, stopping the copy would stop the
  // original too.
  EXPECT_NE(source->Voice(), original->Voice());
  EXPECT_NE(source->Voice(), 0);
  // The original is playing at this point, but the copy starts out stopped.
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Clip(), original->Clip());
  EXPECT_EQ(source->Volume(), 0.25f);
  EXPECT_TRUE(source->Loop());
  EXPECT_EQ(source->Pitch(), 1.5f);
  EXPECT_TRUE(source->Mute());
}

TEST_F(AudioSourceTest, SwappingTheBackendStopsWhatWasPlaying) {
  AudioSource* source = MakeSource("s", SilentClip("horn", 1.0));
  source->Play();
  // The fixture's recorder and Events() still refer to the backend being replaced, so what follows
  // is read from the new one. The source counts as stopped and needs a new Play to be heard there.
  SilentBackend& next = engine->Get<AudioMixer>().UseBackend(std::make_unique<SilentBackend>());
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_THAT(next.Events(), ElementsAre(AudioEvent{R::Play, source->Voice(), "horn", 1.0f}));
}

TEST(AudioClipTest, FromSamplesKeepsTheLayoutAndLength) {
  // Samples are interleaved: 2 × 11025 values in two channels are 11025 frames, and 11025 / 22050
  // Hz is 0.5 s.
  const auto stereo = AudioClip::FromSamples("hit", std::vector<float>(2 * 11025, 0.25f), 2, 22050);
  EXPECT_EQ(stereo->Name(), "hit");
  EXPECT_EQ(stereo->Channels(), 2);
  EXPECT_EQ(stereo->Frequency(), 22050);
  EXPECT_EQ(stereo->FrameCount(), 11025u);
  EXPECT_DOUBLE_EQ(stereo->Length(), 0.5);

  // 16-bit samples are divided by 32768, so 16384 becomes 0.5 and -32768 exactly -1, while the
  // largest, 32767, stays just below 1.
  const std::vector<std::int16_t> pcm{0, 16384, -32768, 32767};
  const auto mono = AudioClip::FromSamples("pcm", pcm, 1, 8000);
  EXPECT_THAT(mono->Samples(), ElementsAre(0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f));
  EXPECT_NE(mono->Id(), stereo->Id());
}

TEST(AudioClipTest, FromSamplesRejectsABadLayout) {
  // Refused are samples that do not fill whole frames (4 in 3 channels, 3 in 2), zero channels,
  // and rates of 0 and 999999 Hz.
  struct Case {
    std::size_t samples;
    int channels;
    int rate;
  };
  for (const Case& c : {Case{4, 3, 8000}, Case{4, 0, 8000}, Case{3, 2, 8000}, Case{4, 1, 0}, Case{4, 1, 999999}}) {
    EXPECT_THROW(AudioClip::FromSamples("bad", std::vector<float>(c.samples), c.channels, c.rate),
                 std::invalid_argument)
        << c.samples << " samples, " << c.channels << " channels, " << c.rate << " Hz";
  }
}

}  // namespace
}  // namespace engine::audio_test
