/*
 * Plays coin bursts on a small engine and checks when coins land, what the text counts to and how
 * often the completion callback runs. The fixture builds a scene, starts a burst and advances game
 * time in 0.02 s steps, so results do not hang on the wall clock. The scene must be built before a
 * burst starts, since the start call uses the controller and text made there. The last test calls
 * the counting formula directly, without an engine.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "ui/GoldEffectController.h"

using NuvixLab::GoldEffectController;

namespace {

// A burst of `coins` coins toward (0, 100, 0), counting a text, on an engine of its own.
struct CoinBurst : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.seed = 1}};
  GoldEffectController* burst = nullptr;
  engine::Text* text = nullptr;
  std::vector<engine::Transform*> coins;

  void Make(int count) {
    engine.GetScene().Load([&](engine::Scene& s) {
      burst = s.CreateGameObject("Burst")->AddComponent<GoldEffectController>();
      burst->EffectGroup = s.CreateGameObject("Sparkle")->AddComponent<engine::ParticleSystem>();
      for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = s.CreateGameObject("Coin" + std::to_string(i));
        coin->GetTransform().SetParent(&burst->GetTransform(), false);
        // Distinct x positions and a scale other than 1 let a check tell a coin that was put back
        // from one left at a default.
        coin->GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        coin->GetTransform().SetLocalScale(engine::Vector3(0.5f));
        coin->SetActive(false);
        coins.push_back(&coin->GetTransform());
        burst->GoldObjects.emplace_back(&coin->GetTransform());
      }
      text = s.CreateGameObject("Counter")->AddComponent<engine::Text>();
    });
    engine.Step(0.02f);
  }
  void Start(int from, int reward, std::function<void()> done = nullptr) {
    burst->GoldExpandStart({0.0f, 100.0f, 0.0f}, text, from, reward, std::move(done));
  }
  // Game time until `coin` lands (it is hidden on arrival), or nothing within the limit.
  std::optional<double> TimeToLand(std::size_t coin, double limit = 5.0) {
    const double start = engine::Time::Now();
    // The step comes before the check, so a landing can be reported up to one 0.02 s step late;
    // the 0.05 s tolerances leave room for that.
    while (engine::Time::Now() - start < limit) {
      engine.Step(0.02f);
      if (!coins[coin]->GetGameObject().ActiveSelf()) return engine::Time::Now() - start;
    }
    return std::nullopt;
  }
};

TEST_F(CoinBurst, TwoCoinsLeaveOneSecondApartAndTheCallbackComesOnceAfterTheCount) {
  Make(2);
  int calls = 0;
  Start(0, 1000, [&] { ++calls; });
  const auto first = TimeToLand(0);
  ASSERT_TRUE(first);
  EXPECT_NEAR(*first, 1.0 + 0.8, 0.05);
  const auto second = TimeToLand(1);
  ASSERT_TRUE(second);
  // The second wait starts at the first landing, so only the sum is time since the start: about
  // 1.8 s plus 1.0 s gives 2.8 s.
  EXPECT_NEAR(*first + *second, 2.0 + 0.8, 0.05);
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 20; ++i) engine.Step(0.02f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text->text, "1,000") << "the last value is exactly the end amount";
  EXPECT_FALSE(burst->IncreaseGoldSwitch);
  // Every coin is back where it started, for the next burst.
  EXPECT_EQ(coins[1]->LocalPosition(), engine::Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(coins[1]->LocalScale(), engine::Vector3(0.5f));
  for (int i = 0; i < 100; ++i) engine.Step(0.02f);
  EXPECT_EQ(calls, 1);
}

TEST_F(CoinBurst, ALoneCoinLeavesAfterTheExplosionWithoutDividingByZero) {
  Make(1);
  Start(0, 10);
  const auto landed = TimeToLand(0);
  ASSERT_TRUE(landed);
  EXPECT_NEAR(*landed, 1.0 + 0.8, 0.05);
}

TEST_F(CoinBurst, AZeroRewardStillPlaysAndTheTextStaysAtTheStart) {
  Make(2);
  Start(0, 0);
  for (int i = 0; i < 160; ++i) engine.Step(0.02f);
  EXPECT_EQ(text->text, "0");
  Start(250, 0);
  for (int i = 0; i < 160; ++i) engine.Step(0.02f);
  EXPECT_EQ(text->text, "250");
}

TEST_F(CoinBurst, ABurstAskedForWhileOneRunsFinishesTheRunningOneFirst) {
  Make(2);
  std::vector<std::string> calls;
  Start(0, 100, [&] { calls.push_back("first at " + text->text); });
  // 0.6 s in, no coin has landed yet. The list is checked with no step after the second start, so
  // the first callback has to run inside that call, with the text already at its end amount.
  for (int i = 0; i < 30; ++i) engine.Step(0.02f);
  Start(100, 50, [&] { calls.push_back("second at " + text->text); });
  EXPECT_EQ(calls, std::vector<std::string>{"first at 100"});
  for (int i = 0; i < 160; ++i) engine.Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first at 100", "second at 150"}));
}

TEST_F(CoinBurst, ACallbackThatStartsTheNextBurstKeepsThatBurstsCallback) {
  Make(2);
  int second = 0;
  // The inner start happens while the first callback is running. Clearing the stored callback
  // after the call would wipe the one just set, and `second` would stay 0.
  Start(0, 10, [&] { Start(10, 10, [&] { ++second; }); });
  for (int i = 0; i < 400; ++i) engine.Step(0.02f);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(text->text, "20");
}

TEST(CoinCount, CountsInExactWholeAmountsWithHalvesToEven) {
  struct Case {
    int64_t from, to;
    float t;
    int64_t shown;
  };
  // Factors outside 0 to 1 are held at the ends. In the last row neighbouring floats are 128
  // apart, so a sum made in float could not show the 25 that is added.
  const Case cases[] = {
      {0, 100, 0.0f, 0},
      {0, 100, 1.0f, 100},
      {0, 100, 2.0f, 100},
      {0, 100, -1.0f, 0},
      {0, 5, 0.5f, 2},  // 2.5 rounds to even
      {0, 7, 0.5f, 4},  // 3.5 rounds to even
      // Far beyond a float's whole numbers, the end is still exact.
      {INT_MAX - 1000LL, INT_MAX, 1.0f, INT_MAX},
      {2000000000, 2000000100, 0.25f, 2000000025},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GoldEffectController::CountAt(c.from, c.to, c.t), c.shown) << c.from << " -> " << c.to << " at " << c.t;
}

}  // namespace
