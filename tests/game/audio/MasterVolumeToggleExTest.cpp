/*
 * Checks the mute button of the settings screen: a toggle whose on state means that the master
 * channel is muted, with an icon that shows which. Each test starts an engine over a temporary
 * preferences file, builds the button and steps one frame so that the component can hook itself to
 * the toggle. After that it changes either the toggle or the mixer and looks at the other side and
 * at the icon. The order StartEngine, Build, Step matters, because a stored record must be on disk
 * before the engine exists and the component's fields must be filled in before its first frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "audio/MasterVolumeToggleEx.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The settings screen's mute button: a toggle with its check mark, the icon image beside it and
// the component that ties them to the master channel.
struct MasterVolumeToggleExTest : ::testing::Test {
  // Declared before the engine, so it is destroyed after it and the path stays valid for as long
  // as the engine runs.
  TempPrefs prefs{"korvane-mute"};
  // Optional, so that StartEngine can write the stored record first and construct the engine
  // afterwards.
  std::optional<engine::Engine> engine;
  engine::Toggle* toggle = nullptr;
  engine::Image* checkMark = nullptr;
  engine::Image* icon = nullptr;
  MasterVolumeToggleEx* mute = nullptr;

  // The master record stored before the engine starts, as a previous session left it.
  void StartEngine(std::optional<std::string> storedMaster = std::nullopt) {
    if (storedMaster) {
      // A separate store on the same path. Save puts the record on disk, where the engine's own
      // preferences can read it at start.
      engine::Prefs store(prefs.path);
      store.SetString(engine::AudioMixer::kMasterKey, *storedMaster);
      ASSERT_TRUE(store.Save());
    }
    engine.emplace(engine::EngineOptions{.prefsPath = prefs.path, .seed = 1});
    // The silent backend takes the place of real sound output, so the tests need no audio device.
    engine->Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  }
  void Build() {
    engine::GameObject* button = engine->GetScene().CreateGameObject("MuteToggle");
    toggle = button->AddComponent<engine::Toggle>();
    engine::GameObject* check = engine->GetScene().CreateGameObject("Checkmark");
    check->GetTransform().SetParent(&button->GetTransform());
    checkMark = check->AddComponent<engine::Image>();
    toggle->graphic = engine::Handle<engine::Graphic>(checkMark);
    engine::GameObject* image = engine->GetScene().CreateGameObject("Icon");
    image->GetTransform().SetParent(&button->GetTransform());
    icon = image->AddComponent<engine::Image>();
    mute = button->AddComponent<MasterVolumeToggleEx>();
    // Filled in after AddComponent and before the caller's first Step, which is when the component
    // first shows its state.
    mute->VolumeIamge = "speaker";
    mute->MuteIamge = "speaker_muted";
    mute->toggleImage = engine::Handle<engine::Image>(icon);
  }
};

// One stored master record and what the button must show for it; nullopt means that nothing was
// ever saved.
struct StartCase {
  const char* name;
  std::optional<std::string> stored;
  bool muted;
  const char* sprite;
};

class ToggleStartTest : public MasterVolumeToggleExTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ToggleStartTest, ShowsTheStoredMasterStateFromTheFirstFrame) {
  StartEngine(GetParam().stored);
  Build();
  engine->Step(0.02f);

  // On means muted: the toggle follows the stored state, not the other way round, so starting up
  // must not change the master.
  EXPECT_EQ(toggle->IsOn(), GetParam().muted);
  EXPECT_EQ(icon->sprite, GetParam().sprite);
  EXPECT_EQ(engine::AudioMixer::Master().IsMuted(), GetParam().muted);
  // The sprite alone shows the state.
  EXPECT_EQ(toggle->graphic, nullptr);
}

// An empty store must behave like an unmuted one. The Unmuted case also carries a volume of 0.5,
// which must not be taken for a mute.
INSTANTIATE_TEST_SUITE_P(Stored, ToggleStartTest,
                         ::testing::Values(StartCase{"Nothing", std::nullopt, false, "speaker"},
                                           StartCase{"Muted", R"({"isMuted":true,"volume":1.0})", true,
                                                     "speaker_muted"},
                                           StartCase{"Unmuted", R"({"isMuted":false,"volume":0.5})", false, "speaker"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterVolumeToggleExTest, FlippingTheToggleMutesAndUnmutesTheMasterAndSwapsTheIcon) {
  StartEngine();
  Build();
  engine->Step(0.02f);

  toggle->SetIsOn(true);
  EXPECT_TRUE(engine::AudioMixer::Master().IsMuted());
  EXPECT_EQ(icon->sprite, "speaker_muted");

  toggle->SetIsOn(false);
  EXPECT_FALSE(engine::AudioMixer::Master().IsMuted());
  EXPECT_EQ(icon->sprite, "speaker");
}

TEST_F(MasterVolumeToggleExTest, ReadingIsOnRefreshesTheIconFromTheMaster) {
  StartEngine();
  Build();
  engine->Step(0.02f);
  engine::AudioMixer::Master().SetMuted(true);
  // Changing the mixer directly does not go through the toggle, so the icon is still the old one.
  // The ASSERT makes sure that the refresh below has something to do.
  ASSERT_EQ(icon->sprite, "speaker");

  EXPECT_TRUE(mute->IsOn());
  EXPECT_EQ(icon->sprite, "speaker_muted");
}

TEST_F(MasterVolumeToggleExTest, TheMuteIsKeptByTheMixerAndLeavesTheSoundSwitchAlone) {
  StartEngine();
  Build();
  engine->Step(0.02f);
  toggle->SetIsOn(true);
  // The pause is what the test relies on to get the preferences written to the file.
  engine->SendApplicationPause(true);

  // Opened afresh from the path, so it sees what reached the disk and not what the engine holds in
  // memory.
  const engine::Prefs saved(prefs.path);
  EXPECT_EQ(saved.GetString(engine::AudioMixer::kMasterKey), R"({"isMuted":true,"volume":1.0})");
  EXPECT_FALSE(saved.HasKey("SoundState"));
}

TEST_F(MasterVolumeToggleExTest, WithoutAToggleBesideItTheComponentSaysSo) {
  StartEngine();
  // Must exist before the Step, since the message is logged while the component starts.
  engine::LogCapture log;
  engine->GetScene().CreateGameObject("Loose")->AddComponent<MasterVolumeToggleEx>();
  engine->Step(0.02f);
  EXPECT_THAT(log.Errors(), ElementsAre("MasterVolumeToggle on \"Loose\" has no Toggle beside it"));
}

TEST_F(MasterVolumeToggleExTest, WithoutAnImageTheMuteStillWorks) {
  StartEngine();
  Build();
  // An empty handle stands for a button without an icon; the component has to skip the sprite and
  // still mute the master.
  mute->toggleImage.Reset();
  engine->Step(0.02f);
  toggle->SetIsOn(true);
  EXPECT_TRUE(engine::AudioMixer::Master().IsMuted());
}

TEST_F(MasterVolumeToggleExTest, ARemovedComponentNoLongerListensToTheToggle) {
  StartEngine();
  Build();
  engine->Step(0.02f);
  // Only the component goes; its object and the toggle stay. A listener left behind would run on a
  // destroyed component at the next flip.
  engine->GetScene().DestroyImmediate(mute);

  toggle->SetIsOn(true);

  EXPECT_FALSE(engine::AudioMixer::Master().IsMuted());
  EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
}

}  // namespace
