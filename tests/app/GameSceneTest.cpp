#include "GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

using namespace Korvane;

namespace {

// The full scene on a fresh engine with its own preferences file.
struct GameSceneTest : ::testing::Test {
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("korvane-scene-test-" + std::to_string(::getpid()) + ".json");
  std::optional<engine::Engine> engine;
  GameSceneRefs refs;
  engine::LogCapture log;

  GameSceneTest() {
    std::filesystem::remove(prefs);
    engine.emplace(engine::EngineOptions{.prefsPath = prefs, .seed = 1});
    InstallHeadlessPlatform(*engine, KORVANE_ASSETS_DIR);
    const GameSceneAssets assets = GameSceneAssets::Load(KORVANE_ASSETS_DIR);
    engine->GetScene().Load([&](engine::Scene& scene) { refs = BuildFullGameScene(scene, assets); });
  }
  ~GameSceneTest() override {
    engine.reset();
    std::filesystem::remove(prefs);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine->Step(0.02f);
  }
  std::string FirstError() const { return log.Errors().empty() ? std::string() : log.Errors().front(); }
};

TEST_F(GameSceneTest, StartsWithoutAnErrorLineOnTheAppStartScreen) {
  Steps(100);
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
  ASSERT_TRUE(refs.screens);
  EXPECT_EQ(refs.screens->CurrentState(), "AppStart");
  EXPECT_FALSE(GameManager::Instance()->GamePlayingState);
}

TEST_F(GameSceneTest, ThreeRacersInTheirLanesWithNineFormsAndPassingThroughEachOther) {
  Steps(1);
  struct Racer {
    const char* name;
    engine::GameObject* root;
    std::size_t models;
    float laneX;
  };
  const Racer racers[] = {
      {"Player", &refs.player->GetGameObject(), refs.player->Objects.size(), kPlayerLaneX},
      {"AI_1", &refs.ai1->GetGameObject(), refs.ai1->Objects.size(), kAI1LaneX},
      {"AI_2", &refs.ai2->GetGameObject(), refs.ai2->Objects.size(), kAI2LaneX},
  };
  for (const Racer& r : racers) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.root->Name(), r.name);
    EXPECT_EQ(r.models, 9u);
    EXPECT_FLOAT_EQ(r.root->GetTransform().Position().x, r.laneX);
    const auto* box = r.root->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Layer(), kRacerLayer);
  }
  EXPECT_EQ(refs.ai1->AI_Name, AI_Type::AI_1);
  EXPECT_EQ(refs.ai2->AI_Name, AI_Type::AI_2);
  EXPECT_TRUE(engine->Get<engine::PhysicsWorld>().GetIgnoreLayerCollision(kRacerLayer, kRacerLayer));
}

TEST_F(GameSceneTest, TapsLeadFromTheAppStartScreenIntoARace) {
  auto& input = engine->Get<engine::UIInput>();
  Steps(10);
  ASSERT_TRUE(input.Tap(*refs.appStartButton));
  EXPECT_EQ(refs.screens->CurrentState(), "Title");
  Steps(50);
  ASSERT_TRUE(input.Tap(*refs.gameStartButton));
  EXPECT_EQ(refs.screens->CurrentState(), "InGame");
  EXPECT_TRUE(GameManager::Instance()->GamePlayingState);
  // The opening spin runs behind the blocker: a tap on a transform button does not get through.
  EXPECT_FALSE(input.Tap(*refs.centerButton));
  for (int i = 0; i < 200 && !refs.player->PlayerMoveSwitch; ++i) Steps(1);
  EXPECT_TRUE(refs.player->PlayerMoveSwitch) << "the spin ends and the racers are released";
  EXPECT_EQ(refs.transformButtons->SelectedButton, ButtonType::LEFT);
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
}

TEST_F(GameSceneTest, TheScreenGraphHasEveryTrigger) {
  Steps(1);
  // AppStart -> Title -> InGame -> Result -> Title -> InGame -> Title.
  for (const char* trigger : {UIManager::kTriggerTitleFromAppStart, UIManager::kTriggerInGameFromTitle,
                              UIManager::kTriggerResultFromInGame, UIManager::kTriggerTitleFromResult,
                              UIManager::kTriggerInGameFromTitle, UIManager::kTriggerTitleFromInGame}) {
    SCOPED_TRACE(trigger);
    EXPECT_TRUE(refs.screens->SetTrigger(trigger));
  }
  EXPECT_EQ(refs.screens->CurrentState(), "Title");
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
}

}  // namespace
