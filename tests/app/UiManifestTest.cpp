// Every sprite and font name the real scene uses is one the UI manifest has.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "GameScene.h"
#include "audio/MasterVolumeToggleEx.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteManifest.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "race/PlayerController.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

using namespace Korvane;

namespace {

// Builds the full game scene on a headless platform, plays it from the opening screen into a race,
// and checks the names its widgets carry against the UI manifest. The constructor sets up engine
// and scene; Collect can then run at any stage and adds to two sets, which the test compares with
// the manifest at the end. Collecting at several stages catches names that change as the game
// runs.
struct UiManifestTest : ::testing::Test {
  // The process id keeps test processes running at the same time from sharing one preferences
  // file.
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("korvane-manifest-test-" + std::to_string(::getpid()) + ".json");
  // Optional, so the constructor can delete an old preferences file before the engine exists, and
  // the destructor can end the engine before deleting the file again.
  std::optional<engine::Engine> engine;
  GameSceneRefs refs;
  const engine::SpriteManifest manifest =
      engine::SpriteManifest::Load(std::filesystem::path(KORVANE_ASSETS_DIR) / "ui" / "manifest.json");
  // Each name with the object that uses it, for the failure message.
  std::set<std::pair<std::string, std::string>> sprites, fonts;

  UiManifestTest() {
    std::filesystem::remove(prefs);
    engine.emplace(engine::EngineOptions{.prefsPath = prefs, .seed = 1});
    InstallHeadlessPlatform(*engine, KORVANE_ASSETS_DIR);
    const GameSceneAssets assets = GameSceneAssets::Load(KORVANE_ASSETS_DIR);
    engine->GetScene().Load([&](engine::Scene& scene) { refs = BuildFullGameScene(scene, assets); });
  }
  ~UiManifestTest() override {
    engine.reset();
    std::filesystem::remove(prefs);
  }
  void Steps(int count) {
    // Steps(25) advances the game by 25 x 0.02 = 0.5, Steps(50) by 1.
    for (int i = 0; i < count; ++i) engine->Step(0.02f);
  }
  // Every widget, shown or not, and the names the UI code keeps to put on them later.
  void Collect(const std::string& when) {
    for (const auto& object : engine->GetScene().Objects()) {
      if (!object->IsAlive()) continue;
      const std::string where = when + ": " + object->Name();
      // The stage is part of the entry, so one sprite seen on one object at two stages counts
      // twice.
      if (const auto* image = object->GetComponent<engine::Image>()) sprites.insert({image->sprite, where});
      if (const auto* text = object->GetComponent<engine::Text>()) fonts.insert({text->font, where});
      if (const auto* buttons = object->GetComponent<TransformButtonManager>()) {
        for (const auto& name : buttons->Transform_Enable) sprites.insert({name, where + " (Transform_Enable)"});
        for (const auto& name : buttons->Transform_Disable) sprites.insert({name, where + " (Transform_Disable)"});
      }
      if (const auto* ui = object->GetComponent<UIManager>()) {
        // Listed by hand: a sprite name added to UIManager has to be added here to be collected
        // from it.
        for (const std::string* name : {&ui->Sprite_SoundOn, &ui->Sprite_SoundOff, &ui->Sprite_VibrateOn,
                                        &ui->Sprite_VibrateOff, &ui->Sprite_BoosterBG, &ui->Sprite_TransformBG})
          sprites.insert({*name, where + " (UIManager)"});
      }
      if (const auto* volume = object->GetComponent<MasterVolumeToggleEx>()) {
        sprites.insert({volume->VolumeIamge, where + " (VolumeIamge)"});
        sprites.insert({volume->MuteIamge, where + " (MuteIamge)"});
      }
    }
  }
};

TEST_F(UiManifestTest, EverySpriteAndFontTheSceneUsesResolves) {
  Collect("built");
  Steps(25);
  engine->Get<engine::UIInput>().Tap(*refs.appStartButton);
  Steps(50);
  Collect("title");
  engine->Get<engine::UIInput>().Tap(*refs.gameStartButton);
  // Ends as soon as PlayerMoveSwitch is set; the limit of 2000 steps keeps the test from hanging
  // if it never is.
  for (int i = 0; i < 2000 && !refs.player->PlayerMoveSwitch; ++i) Steps(1);
  Steps(50);
  Collect("race");
  // Without this, an empty walk would leave the loops below nothing to check and they would pass.
  // It counts pairs of name and place, not distinct names.
  ASSERT_GT(sprites.size(), 20u) << "the walk found the widgets";
  // EXPECT rather than ASSERT, so one run reports every missing name.
  for (const auto& [name, where] : sprites) EXPECT_NE(manifest.Sprite(name), nullptr) << "sprite \"" << name << "\" of " << where;
  for (const auto& [name, where] : fonts) EXPECT_NE(manifest.Font(name), nullptr) << "font \"" << name << "\" of " << where;
  // And the files it names are there.
  for (const auto& [name, font] : manifest.Fonts())
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KORVANE_ASSETS_DIR) / font.file)) << name;
}

}  // namespace
