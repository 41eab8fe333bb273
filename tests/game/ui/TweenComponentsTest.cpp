/*
 * Runs the rotation, scale and roulette tween components in a real engine built with a fixed seed,
 * moving time forward by hand. The base fixture creates components inside a scene load and
 * advances in steps of 0.02 seconds. A derived fixture adds a needle and a roulette of three
 * sections that reads it. The tests start tweens, step, then compare transforms, tween state or
 * the values that callbacks reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "ui/NuvixTweenRotation.h"
#include "ui/NuvixTweenRoulette.h"
#include "ui/NuvixTweenScale.h"

using namespace NuvixLab;

namespace {

struct TweenComponents : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.seed = 1}};
  // Taken from the engine above, so it must stay declared after it: members are initialised in
  // declaration order.
  engine::Scene& scene = engine.GetScene();

  template <class T>
  T* Make(const char* name) {
    T* made = nullptr;
    // The scene keeps the component; the pointer handed back is only a view of it and lasts no
    // longer than the fixture's engine.
    scene.Load([&](engine::Scene& s) { made = s.CreateGameObject(name)->AddComponent<T>(); });
    return made;
  }
  // A quarter turn about z, started whenever it is enabled.
  NuvixTweenRotation* AlwaysSpinning() {
    NuvixTweenRotation* spin = nullptr;
    scene.Load([&](engine::Scene& s) {
      spin = s.CreateGameObject("Spin")->AddComponent<NuvixTweenRotation>();
      spin->IsAlwaysPlay = true;
      spin->EndAngle = {0.0f, 0.0f, 90.0f};
    });
    return spin;
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest step, so a quotient a hair under a whole number loses
    // nothing: 1.1 s gives 55 steps, and 0.85 s, being 42.5 steps, gives 43.
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine.Step(0.02f);
  }
};

TEST_F(TweenComponents, TwoComponentsNeverKillEachOthersTweens) {
  NuvixTweenScale* a = nullptr;
  NuvixTweenScale* b = nullptr;
  scene.Load([&](engine::Scene& s) {
    a = s.CreateGameObject("A")->AddComponent<NuvixTweenScale>();
    b = s.CreateGameObject("B")->AddComponent<NuvixTweenScale>();
  });
  EXPECT_NE(a->TweenKey(), b->TweenKey());
  for (NuvixTweenScale* t : {a, b}) {
    t->StartScale = engine::Vector3(1.0f);
    t->EndScale = engine::Vector3(2.0f);
    t->RunTween();
  }
  // Killed before a single step, so a stays near its start scale of 1 while b goes on to 2 in the
  // same 1.1 seconds.
  a->KillTween();
  Seconds(1.1f);
  EXPECT_LT(a->GetTransform().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 2.0f);
}

TEST_F(TweenComponents, RunTweenRestartsFromTheStartAndTheOldCallbackNeverRuns) {
  auto* scale = Make<NuvixTweenScale>("Pop");
  scale->StartScale = engine::Vector3(0.0f);
  scale->EndScale = engine::Vector3(1.0f);
  std::vector<int> done;
  scale->RunTween([&] { done.push_back(1); });
  Seconds(0.5f);
  scale->RunTween([&] { done.push_back(2); });
  // Read with no step in between: the second call itself has to put the scale back to the start
  // value.
  EXPECT_FLOAT_EQ(scale->GetTransform().LocalScale().x, 0.0f);
  Seconds(1.1f);
  // Exactly one entry: the first run was cut off halfway, so its callback is dropped with it, and
  // the second fires once.
  EXPECT_EQ(done, std::vector<int>{2});
}

TEST_F(TweenComponents, AnAlwaysPlayingComponentStartsWhenEnabledAndStopsWhenDisabled) {
  NuvixTweenRotation* spin = AlwaysSpinning();
  engine.Step(0.02f);
  EXPECT_TRUE(spin->IsTweening());
  spin->GetGameObject().SetActive(false);
  EXPECT_FALSE(spin->IsTweening());
  spin->GetGameObject().SetActive(true);
  // No step is taken after the change of active state, so stopping and restarting must both happen
  // inside SetActive.
  EXPECT_TRUE(spin->IsTweening());
}

// The key is made once and kept; a copy of a component whose key was made tweens under a key of
// its own, so that killing the copy's tweens leaves the original's running.
TEST_F(TweenComponents, ACopyTweensUnderItsOwnKeyAfterTheOriginalsWasMade) {
  NuvixTweenRotation* spin = AlwaysSpinning();
  engine.Step(0.02f);
  ASSERT_TRUE(spin->IsTweening());
  // RunTween is not called on the copy; its tween has to come from being enabled with the copied
  // IsAlwaysPlay.
  auto* copy = scene.Instantiate(spin->GetGameObject())->GetComponent<NuvixTweenRotation>();
  ASSERT_NE(copy, nullptr);
  engine.Step(0.02f);
  EXPECT_NE(copy->TweenKey(), spin->TweenKey());
  EXPECT_TRUE(copy->IsTweening());
  copy->KillTween();
  EXPECT_FALSE(copy->IsTweening());
  EXPECT_TRUE(spin->IsTweening());
}

struct Roulette : TweenComponents {
  NuvixTweenRoulette* roulette = nullptr;
  NuvixTweenRotation* rotator = nullptr;
  void SetUp() override {
    scene.Load([&](engine::Scene& s) {
      engine::GameObject* needle = s.CreateGameObject("Needle");
      rotator = needle->AddComponent<NuvixTweenRotation>();
      rotator->LoopType = engine::LoopType::Yoyo;
      roulette = s.CreateGameObject("Roulette")->AddComponent<NuvixTweenRoulette>();
      // The indicator and the rotator sit on the same needle, so the angle the roulette reads is
      // the one the tween moves.
      roulette->RectTransIndicator = &needle->GetTransform();
      roulette->DctRotator = rotator;
      // Neighbouring sections share a bound, at -15 and at 15, and together they cover only -45 to
      // 45 degrees.
      roulette->SplitInfoList = std::make_shared<std::vector<RouletteSplitInfo>>(std::vector<RouletteSplitInfo>{
          {0, -45, -15, 2, engine::Color{1, 0, 0, 1}}, {1, -15, 15, 3, engine::Color{0, 1, 0, 1}},
          {2, 15, 45, 5, engine::Color{0, 0, 1, 1}}});
    });
  }
  void PointAt(float z) { rotator->GetTransform().SetLocalEulerAngles({0, 180, z}); }
};

// Both bounds belong to a section and the earlier entry wins a tie: -15 pays 2 rather than 3, and
// 15 pays 3 rather than 5.
TEST_F(Roulette, TheSectionUnderTheNeedleWithASharedBoundGoingToTheEarlierOne) {
  struct Case {
    float angle;
    int multiplier;
  };
  // 350 folds to -10; 100 is outside every section, which gives the first.
  for (const Case c : {Case{-30, 2}, Case{-15, 2}, Case{0, 3}, Case{15, 3}, Case{30, 5}, Case{350, 3}, Case{100, 2}}) {
    PointAt(c.angle);
    EXPECT_EQ(roulette->GetCurrRouletteSplit(false).MultipleValue, c.multiplier) << c.angle;
  }
}

TEST_F(Roulette, AnglesFoldIntoTheSignedHalfTurn) {
  struct Case {
    float in, out;
  };
  // The range keeps 180 and leaves out -180: 180 stays as it is, 181 becomes -179, and two full
  // turns give 0.
  for (const Case c : {Case{0, 0}, Case{180, 180}, Case{181, -179}, Case{350, -10}, Case{720, 0}, Case{-30, -30}})
    EXPECT_FLOAT_EQ(NuvixTweenRoulette::GetConvertedAngle(c.in), c.out) << c.in;
}

TEST_F(Roulette, ASwingReportsEveryChangeOfSectionButNotTheOneItStartsIn) {
  std::vector<int> reports;
  roulette->RunRoulette([&](int m, engine::Color) { reports.push_back(m); });
  Seconds(0.85f);
  // The needle reaches the end angle (read back from its rotation a hair beyond 45) and turns
  // back within the last section: no flicker to the first.
  EXPECT_EQ(reports, (std::vector<int>{3, 5}));
  // Passing true also ends the swing, which the next line checks; a later read with false must
  // find the same section.
  const RouletteSplitInfo stopped = roulette->GetCurrRouletteSplit(true);
  EXPECT_FALSE(rotator->IsTweening());
  Seconds(0.5f);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(roulette->GetCurrRouletteSplit(false), stopped);
}

TEST_F(Roulette, AnEmptyListReportsNothingAndPaysOnce) {
  // Emptied in place through the shared pointer, so the roulette sees the change without being
  // given a new list.
  roulette->SplitInfoList->clear();
  std::vector<int> reports;
  roulette->RunRoulette([&](int m) { reports.push_back(m); });
  Seconds(1.0f);
  EXPECT_TRUE(reports.empty());
  // With no section to choose from, the multiplier falls back to 1.
  EXPECT_EQ(roulette->GetCurrRouletteSplit(true).MultipleValue, 1);
}

}  // namespace
