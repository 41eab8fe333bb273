/*
 * Runs one gift box show from the drop of the box to the end of the gold count and checks its
 * state at chosen moments. The fixture wires the controller to a box with a lid, two coins with
 * their scatter spots, two particle systems and a counter text, then steps game time by 0.02 s.
 * The test's waits add up, so changing one shifts every later check.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "ui/RewardGoldController.h"

using NuvixLab::RewardGoldController;

namespace {

struct GiftBoxShow : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.seed = 1}};
  RewardGoldController* show = nullptr;
  engine::Text* text = nullptr;
  engine::Transform* icon = nullptr;
  engine::Transform* landing = nullptr;

  void SetUp() override {
    engine.GetScene().Load([&](engine::Scene& s) {
      show = s.CreateGameObject("Show")->AddComponent<RewardGoldController>();
      show->GO_GiftBox = s.CreateGameObject("Box");
      show->GO_GiftBox_Top = s.CreateGameObject("Lid");
      show->GO_GiftBox_Top->GetTransform().SetParent(&show->GO_GiftBox->GetTransform(), false);
      for (int i = 0; i < 2; ++i) {
        engine::GameObject* coin = s.CreateGameObject("Coin" + std::to_string(i));
        show->GoldObjects.emplace_back(coin);
        engine::GameObject* spot = s.CreateGameObject("Spot" + std::to_string(i));
        spot->GetTransform().SetLocalPosition({static_cast<float>(i), 1.0f, 0.0f});
        show->CoinRandomPos.emplace_back(&spot->GetTransform());
      }
      show->CoinGroup = s.CreateGameObject("Coins")->AddComponent<engine::ParticleSystem>();
      show->BoxExplosionEffect = s.CreateGameObject("Burst")->AddComponent<engine::ParticleSystem>();
      text = s.CreateGameObject("Counter")->AddComponent<engine::Text>();
      icon = &s.CreateGameObject("Icon")->GetTransform();
      icon->SetPosition({3.0f, 8.0f, 0.0f});
      landing = &s.CreateGameObject("Landing")->GetTransform();
      landing->SetPosition({0.0f, 1.0f, 0.0f});
    });
    engine.Step(0.02f);
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest step count, so a quotient that lands just under a whole
    // number does not lose a step: 0.6 s gives 30 steps.
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine.Step(0.02f);
  }
};

TEST_F(GiftBoxShow, TheBoxDropsShakesOpensAndTheCountStartsAtTheFirstLanding) {
  int done = 0;
  // Counting starts at 500 and adds 1000, hence the 1500 at the end. It begins with the first
  // landing at about 4.8 s and lasts 2.5 s, so it ends near 7.3 s, between the checks at 7.0 s and
  // 7.6 s.
  show->GoldExpandStart(*icon, *landing, text, nullptr, 500, 1000, {}, [&] { ++done; });
  Seconds(0.6f);
  EXPECT_NEAR(show->GO_GiftBox->GetTransform().Position().y, 1.0f, 1e-3f) << "landed";
  Seconds(4.0f);  // 4.6 s: the coins are still on their way
  EXPECT_FALSE(show->TextIncreaseSwitch);
  Seconds(0.4f);  // 5.0 s: the first coin has landed (about 4.8 s)
  EXPECT_TRUE(show->TextIncreaseSwitch);
  // A show asked for meanwhile changes nothing.
  int other = 0;
  // A running show keeps its own amounts and callback. The ignored request's callback is dropped
  // and does not run later either.
  show->GoldExpandStart(*icon, *landing, text, nullptr, 7, 0, {}, [&] { ++other; });
  Seconds(2.0f);  // 7.0 s
  EXPECT_EQ(done, 0);
  Seconds(0.6f);  // 7.6 s: 2.5 s of count-up are over
  EXPECT_EQ(done, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(text->text, "1500") << "plain digits, the end amount exactly";
  EXPECT_FALSE(show->GO_GiftBox->ActiveSelf());
  EXPECT_FALSE(show->AnimationPlaySwitch);
}

}  // namespace
