#include "GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UIStateMachine.h"

namespace {

std::filesystem::path Assets() { return KORVANE_ASSETS_DIR; }

TEST(GameScene, StartsWithoutAnErrorLine) {
  const auto prefs = std::filesystem::temp_directory_path() / "korvane-scene-test-prefs.json";
  std::filesystem::remove(prefs);
  engine::Engine engine({.prefsPath = prefs, .seed = 1});
  Korvane::InstallHeadlessPlatform(engine, Assets());
  const Korvane::GameSceneAssets assets = Korvane::GameSceneAssets::Load(Assets());
  engine::LogCapture log;
  Korvane::GameSceneRefs refs;
  engine.GetScene().Load([&](engine::Scene& scene) { refs = Korvane::BuildFullGameScene(scene, assets); });
  for (int i = 0; i < 100; ++i) engine.Step(0.02f);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  ASSERT_TRUE(refs.screens);
  EXPECT_EQ(refs.screens->CurrentState(), "AppStart");
  std::filesystem::remove(prefs);
}

}  // namespace
