#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"

using namespace engine;

namespace {

struct TweenPoolTest : ::testing::Test {
  std::optional<Engine> engine{std::in_place};
  float value = 0.0f;
  int whole = 0;
  Quaternion rotation{1, 0, 0, 0};
  Vector3 point{0.0f};
  // Shared with every completion: its use count tells whether the tweens let go of their captures.
  std::shared_ptr<int> completions = std::make_shared<int>(0);

  TweenRunner& Runner() { return engine->Get<TweenRunner>(); }
  Transform& Make(const char* name) { return engine->GetScene().CreateGameObject(name)->GetTransform(); }
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
  }

  // One tween of every kind the runner and the transform shortcuts make, each completing into
  // the counter through a shared_ptr capture (one that a std::function puts on the heap).
  std::vector<Tween> StartOneOfEach(Transform& t) {
    std::vector<Tween> tweens = {
        DOScale(t, 2.0f, 0.5f),
        DOScaleY(t, 3.0f, 0.5f),
        DOLocalMoveX(t, 4.0f, 0.5f),
        DOMove(t, {1, 2, 3}, 0.5f),
        DOLocalRotate(t, {360, 0, 0}, 0.5f, RotateMode::FastBeyond360),
        DORotate(t, {0, 90, 0}, 0.5f, RotateMode::WorldAxisAdd),
        DOShakePosition(t, 0.5f, 1.0f),
        Runner().To([this] { return value; }, [this](float v) { value = v; }, 5.0f, 0.5f),
        Runner().ToInt([this] { return whole; }, [this](int v) { whole = v; }, 7, 0.5f),
        Runner().ToRotation([this] { return rotation; }, [this](const Quaternion& q) { rotation = q; }, {0, 45, 0},
                            0.5f),
        Runner().Shake([this] { return point; }, [this](Vector3 v) { point = v; }, 0.5f, Vector3(1.0f)),
    };
    for (Tween& tween : tweens) {
      tween.OnComplete([counter = completions] { ++*counter; });
    }
    return tweens;
  }
};

TEST_F(TweenPoolTest, FinishedTweensGiveTheirBlocksBackAndTheNextRoundReusesThem) {
  Transform& t = Make("box");
  const TweenRunner::PoolUsage reserved = Runner().Pool();
  EXPECT_EQ(reserved.blocks, TweenRunner::kReservedTweens);
  EXPECT_EQ(reserved.inUse, 0u);

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    std::size_t started = 0;
    {
      std::vector<Tween> tweens = StartOneOfEach(t);
      started = tweens.size();
      EXPECT_EQ(Runner().Pool().inUse, started);
    }
    // The handles are gone; the running tweens still hold their blocks.
    EXPECT_EQ(Runner().Pool().inUse, started);
    Frames(11);
    EXPECT_EQ(*completions, round * static_cast<int>(started));
    EXPECT_EQ(Runner().ActiveCount(), 0u);
    EXPECT_EQ(Runner().Pool().inUse, 0u);
    EXPECT_EQ(Runner().Pool().blocks, reserved.blocks);
    EXPECT_EQ(completions.use_count(), 1);
  }
}

TEST_F(TweenPoolTest, AHandleKeepsItsBlockUntilItIsDropped) {
  Transform& t = Make("box");
  Tween kept = DOScale(t, 2.0f, 0.1f);
  Tween copy = kept;
  Frames(3);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_EQ(t.LocalScale(), Vector3(2.0f));
  EXPECT_EQ(Runner().Pool().inUse, 1u);
  kept = Tween();
  EXPECT_EQ(Runner().Pool().inUse, 1u);
  copy = Tween();
  EXPECT_EQ(Runner().Pool().inUse, 0u);
}

TEST_F(TweenPoolTest, MoreTweensThanTheReserveAllRunAndThePoolKeepsWhatItGrew) {
  const std::size_t count = TweenRunner::kReservedTweens * 2 + 5;
  std::vector<float> values(count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    float* v = &values[i];
    Runner().To([v] { return *v; }, [v](float x) { *v = x; }, static_cast<float>(i + 1), 0.2f).OnComplete([this] {
      ++*completions;
    });
  }
  const std::size_t grown = Runner().Pool().blocks;
  EXPECT_GE(grown, count);
  EXPECT_EQ(Runner().Pool().inUse, count);
  Frames(5);
  EXPECT_EQ(*completions, static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(values[i], static_cast<float>(i + 1)) << i;
  EXPECT_EQ(Runner().Pool().inUse, 0u);

  // As many again: all from the blocks already there.
  for (std::size_t i = 0; i < count; ++i) {
    float* v = &values[i];
    Runner().To([v] { return *v; }, [v](float x) { *v = x; }, 0.0f, 0.2f);
  }
  EXPECT_EQ(Runner().Pool().blocks, grown);
  Frames(5);
  EXPECT_EQ(values[count - 1], 0.0f);
  EXPECT_EQ(Runner().Pool().inUse, 0u);
  EXPECT_EQ(Runner().Pool().blocks, grown);
}

TEST_F(TweenPoolTest, AHandleThatOutlivesTheEngineIsInertAndLetsGoLast) {
  Transform& t = Make("box");
  Tween running = DOScale(t, 2.0f, 1.0f).OnComplete([counter = completions] { ++*counter; });
  Tween waiting = Runner().To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).SetDelay(5.0f);
  Frames(4);
  ASSERT_TRUE(running.IsActive());

  engine.reset();
  // The tweens died with the runner, their captures with them; only the handles' records remain.
  EXPECT_EQ(completions.use_count(), 1);
  for (Tween* handle : {&running, &waiting}) {
    EXPECT_FALSE(handle->IsActive());
    EXPECT_FALSE(handle->HasStarted());
    EXPECT_EQ(handle->Elapsed(), 0.0f);
    handle->SetEase(Ease::OutBack).SetDelay(1.0f).SetLoops(3).OnComplete([counter = completions] { ++*counter; });
    handle->Complete();
    handle->Kill();
  }
  EXPECT_EQ(*completions, 0);
  EXPECT_EQ(completions.use_count(), 1);

  Tween copy = running;
  running = Tween();
  waiting = Tween();
  // The last record goes back to a pool that only it kept alive (a sanitizer build checks the memory).
  copy = Tween();
  EXPECT_FALSE(copy.IsActive());
}

}  // namespace
