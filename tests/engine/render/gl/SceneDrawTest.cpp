// The real game scene drawn by the renderer: the title screen and a race, as a player sees them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIInput.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "render/gl/GlTestContext.h"
#include "render/gl/PngPicture.h"
#include "support/TempPrefs.h"

namespace {

constexpr int kSceneWidth = 270;
constexpr int kSceneHeight = 480;

// Pictures go to KORVANE_SHOTS (a folder) when it is set, so they can be looked at.
class SceneDrawTest : public ::testing::Test {
 protected:
  SceneDrawTest() : context_(false, kSceneWidth, kSceneHeight), prefs_("scene-draw") {}

  void SetUp() override {
    ASSERT_TRUE(context_.Ready()) << context_.Error();
    engine_.emplace(engine::EngineOptions{.prefsPath = prefs_.path, .seed = 1});
    const std::uint32_t seed = 1;
    Korvane::InstallHeadlessPlatform(*engine_, KORVANE_ASSETS_DIR, &seed);
    const auto assets = Korvane::GameSceneAssets::Load(KORVANE_ASSETS_DIR);
    engine_->GetScene().Load([&](engine::Scene& scene) { refs_ = Korvane::BuildFullGameScene(scene, assets); });
    renderer_ = engine::Renderer::Create({.gles = false, .assetsDir = KORVANE_ASSETS_DIR});
    ASSERT_NE(renderer_, nullptr);
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_->Step(0.02f);
  }

  Picture Shot(const std::string& name) {
    renderer_->Draw(*engine_, kSceneWidth, kSceneHeight);
    return TakeShot(name, prefs_.path, [&](const std::filesystem::path& file) { return renderer_->SaveScreenshot(file); });
  }

  GlTestContext context_;
  TempPrefs prefs_;
  std::optional<engine::Engine> engine_;
  Korvane::GameSceneRefs refs_;
  std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(SceneDrawTest, TheRaceShowsTheTrackAndThePlayersRacer) {
  Steps(25);
  Shot("title");
  auto& input = engine_->Get<engine::UIInput>();
  input.Tap(*refs_.appStartButton);
  Steps(50);
  input.Tap(*refs_.gameStartButton);
  for (int i = 0; i < 2000 && !refs_.player->PlayerMoveSwitch; ++i) Steps(1);
  Steps(100);
  const Picture race = Shot("race");
  // The player's orange is somewhere in the lower half, where the chase camera frames it.
  int orange = 0;
  for (int y = kSceneHeight / 2; y < kSceneHeight; ++y)
    for (int x = 0; x < kSceneWidth; ++x) {
      const auto* px = race.At(x, y);
      if (px[0] > 180 && px[1] > 70 && px[1] < 170 && px[2] < 60) ++orange;
    }
  EXPECT_GT(orange, 20);
}

}  // namespace
