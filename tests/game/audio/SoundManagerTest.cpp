/*
 * Drives the sound manager through a real engine and a silent audio backend, then checks what it
 * asked of its sources from the backend's recorded events and the sources' own state. The fixture
 * builds a scene with a game manager, the sound manager and four child sources. Set-up happens in
 * the first engine step, so stored preferences and source handles have to be in place before it.
 * Most tests call a request method and compare the event list, where order matters. The on/off
 * switch, the race flag and the music ramp are the shared state that decides whether a request has
 * an effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/GameEnums.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "race/GameManager.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using engine::AudioEvent;
using engine::AudioSource;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = engine::AudioRequest;

namespace {

// A tenth of a second of silence named after its sound, so events tell which clip played.
engine::AudioClipPtr Clip(const std::string& name) {
  // 2205 samples on one channel at 22050 Hz give 2205 / 22050 = 0.1 s.
  return engine::AudioClip::FromSamples(name, std::vector<float>(2205, 0.0f), 1, 22050);
}

// The sound manager with its four sources as children, clips named after their SoundType, and a
// game manager that says whether a race is running. The music starts at its scene volume, 1.
struct SoundManagerTest : ::testing::Test {
  // Has to stay above the engine: members are built in declaration order and the engine's options
  // read prefs.path. Destruction runs in reverse, so the engine is gone before the preferences
  // are.
  TempPrefs prefs{"korvane-sound"};
  std::optional<engine::Engine> engine{std::in_place, engine::EngineOptions{.prefsPath = prefs.path, .seed = 1}};
  // The mixer takes ownership of the backend; this is a plain pointer to the same object and must
  // not be used once the engine is gone.
  engine::SilentBackend* recorder =
      &engine->Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  GameManager* game = nullptr;
  SoundManager* sound = nullptr;
  AudioSource* music = nullptr;
  AudioSource* sfx = nullptr;
  AudioSource* loop = nullptr;
  AudioSource* booster = nullptr;

  // The time scale is static, so it outlives the engine. A test that leaves it at 0 would
  // otherwise freeze the ramps of the tests that run after it in the same process.
  ~SoundManagerTest() override { engine::Time::SetTimeScale(1.0f); }

  // Adds a source on its own child object of the parent. The effects and loop sources get no clip
  // here: effects arrive as one-shots, and the loop's clip is set by the request that starts it.
  AudioSource* Source(engine::GameObject& parent, const std::string& name, float volume, bool looping,
                      engine::AudioClipPtr clip = nullptr) {
    engine::GameObject* object = engine->GetScene().CreateGameObject(name);
    object->GetTransform().SetParent(&parent.GetTransform());
    auto* source = object->AddComponent<AudioSource>();
    source->SetVolume(volume);
    source->SetLoop(looping);
    source->SetClip(std::move(clip));
    return source;
  }

  // Builds the scene; with start, runs the first frame (the set-up) and forgets its events.
  void Build(bool start = true) {
    game = engine->GetScene().CreateGameObject("GameManager")->AddComponent<GameManager>();
    engine::GameObject* root = engine->GetScene().CreateGameObject("Sound");
    sound = root->AddComponent<SoundManager>();
    music = Source(*root, "BGM", 1.0f, true, Clip("BGM"));
    sfx = Source(*root, "SFX", 0.8f, false);
    loop = Source(*root, "Loop", 0.5f, true);
    booster = Source(*root, "Booster", 0.6f, true, Clip("BOOSTER"));
    // The handles must be set before the first step, because set-up logs an error for each one
    // that is missing.
    sound->Audio_BGM = engine::Handle<AudioSource>(music);
    sound->Audio_SFX = engine::Handle<AudioSource>(sfx);
    sound->Looping_Audio = engine::Handle<AudioSource>(loop);
    sound->Booster_Audio = engine::Handle<AudioSource>(booster);
    // Clips are pushed in SoundType order, so the clip at position i belongs to type i. Tests that
    // pass a bare number, such as 12 for COIN, depend on this order.
    for (int type = 0; type < kSoundTypeCount; ++type)
      sound->ResourceSounds.push_back(Clip(SoundBank::ClipName(static_cast<SoundType>(type))));
    if (start) {
      // This step also advances the music ramp by its first 0.02 s, so after Build() the music is
      // at 0.997 rather than 1. Later timings in the tests count this step in.
      engine->Step(0.02f);
      recorder->ClearEvents();
    }
  }
  void StoreSoundState(int value) { engine->GetPrefs().SetInt("SoundState", value); }
  // Adding 0.5 rounds to the nearest whole number of steps, since a float division can land just
  // under it: 0.98 / 0.02 has to give 49 steps, not 48.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine->Step(0.02f);
  }
  const std::vector<AudioEvent>& Events() const { return recorder->Events(); }
  // Puts the music at rest at its title level, with no ramp running.
  void SettleMusic() {
    // The ramp takes two seconds, so 2.1 s runs past its end.
    Seconds(2.1f);
    recorder->ClearEvents();
  }
};

// ---- the switch -------------------------------------------------------------------------------

struct StoredSwitchCase {
  const char* name;
  // Empty means the key is never written, which is a different case from a stored 0.
  std::optional<int> stored;
  bool on;
};

class SoundSwitchTest : public SoundManagerTest, public ::testing::WithParamInterface<StoredSwitchCase> {};

TEST_P(SoundSwitchTest, IsOnExactlyWhenTheStoredValueIsOne) {
  // The value is stored before the first step because that is when the switch is read. The cases
  // show that a missing key counts as on, while numbers other than 1, such as 2 or -1, count as
  // off.
  if (GetParam().stored) StoreSoundState(*GetParam().stored);
  Build(false);
  engine->Step(0.02f);

  EXPECT_EQ(sound->SoundState, GetParam().on);
  EXPECT_EQ(music->IsPlaying(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundSwitchTest,
                         ::testing::Values(StoredSwitchCase{"Missing", std::nullopt, true},
                                           StoredSwitchCase{"One", 1, true}, StoredSwitchCase{"Zero", 0, false},
                                           StoredSwitchCase{"Two", 2, false}, StoredSwitchCase{"MinusOne", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, RequestsBeforeTheSetUpAreIgnoredBecauseTheSwitchReadsOff) {
  Build(false);
  // With the race flag on, the loop request cannot be turned away for being outside a race, which
  // leaves the switch as the reason that nothing is recorded.
  game->GamePlayingState = true;

  sound->OnSFXPlaySound(static_cast<int>(SoundType::COIN));
  sound->OnPlayLoopingSound(1);
  sound->OnBoosterSound_Control(true);
  sound->OnPlayBGM();

  EXPECT_FALSE(sound->SoundState);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(SoundManagerTest, SetUpBuildsTheFormVolumes) {
  Build();
  // The position in the list is the form's value, so form 0 plays at 0.3 and form 8 at 0.25.
  EXPECT_THAT(sound->TransformVolumeList, ElementsAre(0.3f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f, 0.55f, 0.4f, 0.25f));
}

TEST_F(SoundManagerTest, TogglingFlipsPersistsAndAppliesTheSwitch) {
  Build();
  // The ramp has to be over first, so that the toggle's events hold no volume change and the
  // volume compared at the end is a level at rest.
  SettleMusic();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(static_cast<int>(SoundType::CAR));
  sound->OnBoosterSound_Control(true);
  recorder->ClearEvents();

  sound->OnSoundControl();

  EXPECT_FALSE(sound->SoundState);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine->GetPrefs().GetInt("SoundState", -1), 0);
  // The music is paused so that it can resume where it was, while both loops are stopped and need
  // a new request to play again.
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Pause, music->Voice()}, AudioEvent{R::Stop, loop->Voice()},
                                    AudioEvent{R::Stop, booster->Voice()}));

  recorder->ClearEvents();
  const float volume = music->Volume();
  sound->OnSoundControl();

  // Back on: only the music returns, where it was, and without a ramp.
  EXPECT_TRUE(sound->SoundState);
  EXPECT_EQ(engine->GetPrefs().GetInt("SoundState", -1), 1);
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Resume, music->Voice()}));
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_FALSE(booster->IsPlaying());
  // Half a second is long enough for a ramp started by the toggle to show up as a changed volume.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(music->Volume(), volume);
}

TEST_F(SoundManagerTest, TheSwitchAndTheMasterMuteAreIndependent) {
  Build();
  // The switch is flipped off and on again under the mute, so it ends where it began, on and
  // stored as 1. Neither flip may lift the mute, and the mute may not alter the switch or its
  // stored value.
  engine::AudioMixer::Master().SetMuted(true);
  sound->OnSoundControl();
  EXPECT_TRUE(engine::AudioMixer::Master().IsMuted());
  sound->OnSoundControl();
  EXPECT_TRUE(engine::AudioMixer::Master().IsMuted());

  engine::AudioMixer::Master().SetMuted(false);
  EXPECT_TRUE(sound->SoundState);
  EXPECT_EQ(engine->GetPrefs().GetInt("SoundState", -1), 1);
}

TEST_F(SoundManagerTest, WritingThePropertyAloneNeitherStoresNorTouchesASource) {
  Build();
  // Only OnSoundControl() stores the switch and acts on the sources. Tests use this direct write
  // to put the manager in the off state while its loops go on playing. The missing key also shows
  // that set-up does not write its default back.
  sound->SoundState = false;
  EXPECT_FALSE(engine->GetPrefs().HasKey("SoundState"));
  EXPECT_TRUE(music->IsPlaying());
}

// ---- music ----------------------------------------------------------------------------------

TEST_F(SoundManagerTest, SetUpPlaysTheMusicAndRampsItToTheTitleLevelInTwoSeconds) {
  Build(false);
  engine->Step(0.02f);
  // The first step both starts the music and moves the ramp: 0.02 s of 2 s is 0.01 of the way from
  // 1.0 to 0.7, which gives 1 - 0.3 * 0.01 = 0.997.
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, music->Voice(), "BGM", 1.0f, true},
                                    AudioEvent{R::Volume, music->Voice(), "", 1.0f - 0.3f * 0.01f}));
  EXPECT_FLOAT_EQ(sound->BGM_ControlStartValue, 1.0f);
  EXPECT_FLOAT_EQ(sound->BGM_ControlEndValue, 0.7f);

  // 49 steps on top of the one above make 50 * 0.02 = 1 s, half of the ramp, so the volume is
  // midway between 1.0 and 0.7.
  Seconds(0.98f);  // one second into the ramp
  EXPECT_NEAR(music->Volume(), 0.85f, 1e-4f);
  EXPECT_NEAR(sound->BGM_AccumTime, 1.0f, 1e-4f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.7f);
  EXPECT_FALSE(sound->BGMRamp().IsActive());
}

TEST_F(SoundManagerTest, ASecondRampReplacesTheFirstFromWhereItHadGot) {
  Build();
  Seconds(0.98f);
  ASSERT_NEAR(music->Volume(), 0.85f, 1e-4f);

  // Passing false aims at 0.3. The new ramp starts from the volume reached so far, 0.85, with its
  // clock back at zero, so the music does not jump.
  sound->OnBGMSoundControl(false);
  EXPECT_NEAR(sound->BGM_ControlStartValue, 0.85f, 1e-4f);
  EXPECT_FLOAT_EQ(sound->BGM_ControlEndValue, 0.3f);
  EXPECT_FLOAT_EQ(sound->BGM_AccumTime, 0.0f);

  // Halfway through the second ramp the volume is (0.85 + 0.3) / 2 = 0.575. After 1.98 s it is
  // 0.85 - 0.55 * 0.99 = 0.3055, still just above the target.
  Seconds(1.0f);
  EXPECT_NEAR(music->Volume(), 0.575f, 1e-4f);
  Seconds(0.98f);
  EXPECT_GT(music->Volume(), 0.3f);  // the second ramp lasts its own two seconds
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.3f);
}

TEST_F(SoundManagerTest, ARampStandsStillWhileTheGameIsPaused) {
  Build();
  // With the step in Build() this makes 0.5 s of ramp, a quarter of the way.
  Seconds(0.48f);
  const float reached = music->Volume();

  engine::Time::SetTimeScale(0.0f);
  // The engine keeps stepping, but at time scale 0 the ramp's clock gains nothing. After the pause
  // another 0.5 s brings the ramp to one second in all, hence 0.85 and not the target.
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(music->Volume(), reached);
  EXPECT_TRUE(sound->BGMRamp().IsActive());

  engine::Time::SetTimeScale(1.0f);
  Seconds(0.5f);
  EXPECT_NEAR(music->Volume(), 0.85f, 1e-4f);
}

struct SwitchOffMidwayCase {
  const char* name;
  // True goes through OnSoundControl(), false writes SoundState directly; the ramp has to notice
  // either one.
  bool throughTheButton;
  bool paused;
};

class RampSwitchedOffTest : public SoundManagerTest, public ::testing::WithParamInterface<SwitchOffMidwayCase> {};

TEST_P(RampSwitchedOffTest, EndsAtTheTarget) {
  Build();
  Seconds(0.5f);
  if (GetParam().paused) engine::Time::SetTimeScale(0.0f);
  if (GetParam().throughTheButton)
    sound->OnSoundControl();
  else
    sound->SoundState = false;
  // One step is enough to finish the ramp, though only about a quarter of it has run. It jumps to
  // 0.7 instead of staying partway, and does so at time scale 0 as well, so the finish cannot
  // depend on time passing.
  engine->Step(0.02f);

  EXPECT_FLOAT_EQ(music->Volume(), 0.7f);
  EXPECT_FALSE(sound->BGMRamp().IsActive());
}

INSTANTIATE_TEST_SUITE_P(Ways, RampSwitchedOffTest,
                         ::testing::Values(SwitchOffMidwayCase{"Button", true, false},
                                           SwitchOffMidwayCase{"ButtonWhilePaused", true, true},
                                           SwitchOffMidwayCase{"Property", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, WithSoundOffTheMusicIsNeitherStartedNorRamped) {
  StoreSoundState(0);
  Build();
  sound->OnPlayBGM();
  sound->OnBGMSoundControl(false);
  Seconds(2.5f);

  EXPECT_THAT(Events(), IsEmpty());
  // The music keeps its scene volume of 1, because neither set-up nor the explicit request started
  // a ramp.
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, PlayingTheMusicAgainLeavesItAlone) {
  Build();
  sound->OnPlayBGM();
  // A restart would show as a second Play event. No step runs after Build(), so the active ramp
  // adds no volume events here.
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_TRUE(music->IsPlaying());
}

// ---- effects --------------------------------------------------------------------------------

struct EffectCase {
  const char* name;
  int type;
  // Empty selects the call without a volume argument, which plays at the source's own volume.
  std::optional<float> volume;
  const char* clip;  // null: nothing plays
  float expected;    // SFX source volume 0.8 x the one-shot's scale
};

class EffectTest : public SoundManagerTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, PlaysTheClipOfTheTypeOnceOnTheEffectsSource) {
  const EffectCase& c = GetParam();
  Build();
  // Captures the log to show that a type outside the clip list is ignored without an error. The
  // list ends at 21, so 22 is the first type past it.
  engine::LogCapture log;
  if (c.volume)
    sound->OnSFXPlaySound(c.type, *c.volume);
  else
    sound->OnSFXPlaySound(c.type);

  if (c.clip)
    EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::OneShot, sfx->Voice(), c.clip, c.expected}));
  else
    EXPECT_THAT(Events(), IsEmpty());
  EXPECT_THAT(log.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, EffectTest,
                         ::testing::Values(EffectCase{"Click", 10, std::nullopt, "UI_CLICK", 0.8f},
                                           EffectCase{"CrowdAtSourceVolume", 20, std::nullopt, "CROWD_VICTROY", 0.8f},
                                           EffectCase{"CoinAtHalf", 12, 0.5f, "COIN", 0.4f},
                                           EffectCase{"FireworkAtFull", 19, 1.0f, "ENDING_FIREWORK", 0.8f},
                                           EffectCase{"LastType", 21, std::nullopt, "CROWD_FAIL", 0.8f},
                                           EffectCase{"Negative", -1, std::nullopt, nullptr, 0.0f},
                                           EffectCase{"PastTheEnd", 22, 1.0f, nullptr, 0.0f},
                                           EffectCase{"FarOut", 1000, std::nullopt, nullptr, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, EffectsOverlapAndNeedTheSwitchOn) {
  Build();
  // Both one-shots go to the same voice with no stop between them, so the second does not cut off
  // the first. Their levels are 0.8 * 1.0 and 0.8 * 0.5.
  sound->OnSFXPlaySound(13, 1.0f);
  sound->OnSFXPlaySound(12, 0.5f);
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::OneShot, sfx->Voice(), "COIN_EXPLOSION", 0.8f},
                                    AudioEvent{R::OneShot, sfx->Voice(), "COIN", 0.4f}));

  recorder->ClearEvents();
  sound->SoundState = false;
  sound->OnSFXPlaySound(12);
  sound->OnSFXPlaySound(12, 0.5f);
  EXPECT_THAT(Events(), IsEmpty());
}

// ---- the form loop and the booster -------------------------------------------------------------

class FormLoopTest : public SoundManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(FormLoopTest, PlaysTheFormsClipAtTheFormsVolume) {
  const int form = GetParam();
  // Indexed by the form's value. If kTransformerTypeCount grows past nine, this table needs a new
  // entry too, or volumes[form] reads past its end.
  const float volumes[] = {0.3f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f, 0.55f, 0.4f, 0.25f};
  Build();
  game->GamePlayingState = true;

  // The form's value is its sound type; the volume argument does not change the loop's level.
  sound->OnPlayLoopingSound(static_cast<int>(ToSoundType(static_cast<TransformerType>(form))), 0.5f);

  EXPECT_EQ(loop->Clip()->Name(), SoundBank::ClipName(static_cast<SoundType>(form)));
  EXPECT_FLOAT_EQ(loop->Volume(), volumes[form]);
  EXPECT_TRUE(loop->IsPlaying());
  // Fatal on purpose: calling back() on an empty list would be undefined. Only the last event is
  // compared, so changes made to the source before it starts playing are left open.
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().back(), (AudioEvent{R::Play, loop->Voice(), loop->Clip()->Name(), volumes[form], true}));
}

INSTANTIATE_TEST_SUITE_P(Forms, FormLoopTest, ::testing::Range(0, kTransformerTypeCount));

TEST_F(SoundManagerTest, AFormChangeReplacesTheLoop) {
  Build();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(1);
  // No stop is needed between the two requests: the second swaps in the clip and the volume of
  // form 5.
  sound->OnPlayLoopingSound(5);

  EXPECT_EQ(loop->Clip()->Name(), "WATER");
  EXPECT_FLOAT_EQ(loop->Volume(), 0.7f);
  EXPECT_TRUE(loop->IsPlaying());
}

class OutsideARaceTest : public SoundManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OutsideARaceTest, ALoopRequestStopsBothLoopsWhateverTheSwitch) {
  Build();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(1);
  sound->OnBoosterSound_Control(true);
  // The switch is set only after both loops have started, because starting them needs it on.
  sound->SoundState = GetParam();
  game->GamePlayingState = false;
  recorder->ClearEvents();

  sound->OnPlayLoopingSound(2);

  // The booster stops before the form loop. The requested type 2 is never loaded, so the loop
  // source still holds the CAR clip.
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Stop, booster->Voice()}, AudioEvent{R::Stop, loop->Voice()}));
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_FALSE(booster->IsPlaying());
  EXPECT_EQ(loop->Clip()->Name(), "CAR");
}

INSTANTIATE_TEST_SUITE_P(Switch, OutsideARaceTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SoundOn" : "SoundOff"); });

TEST_F(SoundManagerTest, ALoopRequestWithoutAGameManagerCountsAsOutsideARace) {
  Build();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(1);
  sound->OnBoosterSound_Control(true);
  // From here on the game pointer dangles and must not be used. The next request finds no game
  // manager and stops both loops, just as it does when the race flag is off.
  engine->GetScene().DestroyImmediate(&game->GetGameObject());

  sound->OnPlayLoopingSound(2);

  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_FALSE(booster->IsPlaying());
  EXPECT_EQ(loop->Clip()->Name(), "CAR");
}

TEST_F(SoundManagerTest, ALoopRequestDuringARaceDoesNothingWithSoundOffOrABadType) {
  Build();
  game->GamePlayingState = true;
  // The first two requests fail on the type alone, one below the range and one just past it, with
  // the switch still on. The third has a valid type and fails on the switch.
  sound->OnPlayLoopingSound(-1);
  sound->OnPlayLoopingSound(kSoundTypeCount);
  sound->SoundState = false;
  sound->OnPlayLoopingSound(1);

  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(loop->Clip(), nullptr);
}

TEST_F(SoundManagerTest, ALoopOfATypeWithoutAFormVolumePlaysAtTheRequestedVolume) {
  Build();
  game->GamePlayingState = true;
  // BOOSTER lies outside the nine form volumes, so the volume argument is used here, whereas a
  // real form overrides it.
  sound->OnPlayLoopingSound(static_cast<int>(SoundType::BOOSTER), 0.45f);
  EXPECT_EQ(loop->Clip()->Name(), "BOOSTER");
  EXPECT_FLOAT_EQ(loop->Volume(), 0.45f);
}

TEST_F(SoundManagerTest, TheBoosterLoopFollowsTheBoosterOnlyWithSoundOn) {
  Build();
  // The race flag is never set in this test: unlike the form loop, the booster loop depends on the
  // switch alone. It plays at its source's volume of 0.6.
  sound->OnBoosterSound_Control(true);
  sound->OnBoosterSound_Control(false);
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, booster->Voice(), "BOOSTER", 0.6f, true},
                                    AudioEvent{R::Stop, booster->Voice()}));

  recorder->ClearEvents();
  sound->OnBoosterSound_Control(true);
  sound->SoundState = false;
  sound->OnBoosterSound_Control(false);  // the switch is off: the booster loop is left as it is
  sound->OnBoosterSound_Control(true);
  EXPECT_THAT(Events(), ElementsAre(AudioEvent{R::Play, booster->Voice(), "BOOSTER", 0.6f, true}));
  EXPECT_TRUE(booster->IsPlaying());
}

TEST_F(SoundManagerTest, StoppingTheLoopsActsEvenWithSoundOff) {
  Build();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(3);
  sound->OnBoosterSound_Control(true);
  // With the switch off, OnBoosterSound_Control(false) would leave the booster playing;
  // OnStopLoopingAudio() does not look at the switch.
  sound->SoundState = false;

  sound->OnStopLoopingAudio();

  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_FALSE(booster->IsPlaying());
}

// ---- pause ----------------------------------------------------------------------------------

struct PauseCase {
  const char* name;
  // These two say which loops are playing when the pause begins.
  bool formLoop;
  bool boosterLoop;
};

class PauseTest : public SoundManagerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, PausesTheLoopsAndResumesOnlyThoseThatWerePlaying) {
  const PauseCase& c = GetParam();
  Build();
  game->GamePlayingState = true;
  if (c.formLoop) sound->OnPlayLoopingSound(6);
  if (c.boosterLoop) sound->OnBoosterSound_Control(true);
  recorder->ClearEvents();

  sound->OnPauseStopAudio();

  // The pause notes in these flags which loops it interrupted, and the resume reads them. Without
  // them, a loop that was silent before the pause could not be told from one that was paused.
  EXPECT_EQ(sound->LoopingAudioState, c.formLoop);
  EXPECT_EQ(sound->BoosterAudioState, c.boosterLoop);
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_FALSE(booster->IsPlaying());
  EXPECT_TRUE(music->IsPlaying());  // the music plays on through the pause, at its level
  // No step has run since Build(), so the ramp still stands at its first value, 0.997.
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f - 0.3f * 0.01f);

  recorder->ClearEvents();
  sound->OnPausePlayAudio();

  std::vector<AudioEvent> resumed;
  // The booster resumes before the form loop, so the expected list is filled in that order.
  if (c.boosterLoop) resumed.push_back(AudioEvent{R::Resume, booster->Voice()});
  if (c.formLoop) resumed.push_back(AudioEvent{R::Resume, loop->Voice()});
  EXPECT_EQ(Events(), resumed);
  EXPECT_EQ(loop->IsPlaying(), c.formLoop);
  EXPECT_EQ(booster->IsPlaying(), c.boosterLoop);
  EXPECT_EQ(sound->LoopingAudioState, c.formLoop);  // the flags stay
  EXPECT_EQ(sound->BoosterAudioState, c.boosterLoop);
}

INSTANTIATE_TEST_SUITE_P(Loops, PauseTest,
                         ::testing::Values(PauseCase{"Both", true, true}, PauseCase{"FormOnly", true, false},
                                           PauseCase{"BoosterOnly", false, true}, PauseCase{"None", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, WithSoundOffThePauseRemembersNothingAndResumesNothing) {
  Build();
  game->GamePlayingState = true;
  sound->OnPlayLoopingSound(6);
  // The first pause sets the form loop's flag. The second, with the switch off, has to clear it,
  // or the resume further down would bring the loop back.
  sound->OnPauseStopAudio();
  sound->SoundState = false;
  sound->OnPauseStopAudio();
  EXPECT_FALSE(sound->LoopingAudioState);
  EXPECT_FALSE(sound->BoosterAudioState);

  sound->SoundState = true;
  recorder->ClearEvents();
  sound->OnPausePlayAudio();
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(SoundManagerTest, MissingSourcesAreReportedAndRequestsStillReturnQuietly) {
  engine::LogCapture log;
  engine::GameObject* root = engine->GetScene().CreateGameObject("Sound");
  sound = root->AddComponent<SoundManager>();
  engine->Step(0.02f);
  // The match is exact and in order: one error per missing source, and none for the game manager
  // that this scene also lacks.
  EXPECT_THAT(log.Errors(), ElementsAre("SoundManager on \"Sound\": Audio_BGM is not set",
                                        "SoundManager on \"Sound\": Audio_SFX is not set",
                                        "SoundManager on \"Sound\": Looping_Audio is not set",
                                        "SoundManager on \"Sound\": Booster_Audio is not set"));

  sound->OnSFXPlaySound(1);
  sound->OnBoosterSound_Control(true);
  sound->OnPauseStopAudio();
  sound->OnPausePlayAudio();
  sound->OnStopLoopingAudio();
  // Called twice so that both directions of the switch run without sources; it ends on, so the
  // ramp request after it is not turned away by the switch.
  sound->OnSoundControl();
  sound->OnSoundControl();
  sound->OnBGMSoundControl(false);
  EXPECT_THAT(Events(), IsEmpty());
}

}  // namespace
