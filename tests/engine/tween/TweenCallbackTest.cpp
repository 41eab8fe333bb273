/*
 * Checks the move-only style of callable that tweens store: when it counts as empty, how moving
 * and assigning pass ownership on, and that its captures are released. Captured shared_ptrs serve
 * as probes, since their use count shows how many copies are still held.
 */
#include "engine/tween/TweenCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace engine;

namespace {

void Nothing() {}

TEST(TweenCallbackTest, EmptySourcesMakeEmptyCallbacks) {
  void (*none)() = nullptr;
  TweenCallback fromDefault;
  TweenCallback fromNull = nullptr;
  TweenCallback fromEmptyFunction = std::function<void()>();
  TweenCallback fromNullPointer = none;
  for (const TweenCallback* callback : {&fromDefault, &fromNull, &fromEmptyFunction, &fromNullPointer})
    EXPECT_FALSE(*callback);

  int calls = 0;
  TweenCallback fromFunction = std::function<void()>([&calls] { ++calls; });
  TweenCallback fromPointer = &Nothing;
  ASSERT_TRUE(fromFunction);
  ASSERT_TRUE(fromPointer);
  fromFunction();
  fromPointer();
  EXPECT_EQ(calls, 1);
}

TEST(TweenCallbackTest, MovesHandTheCallableOverAndItsCapturesAreReleasedOnce) {
  auto token = std::make_shared<int>(0);
  TweenCallback a = [token] { ++*token; };
  // One count for the local, one for the copy inside the callback; the move below must leave it at
  // 2.
  EXPECT_EQ(token.use_count(), 2);

  TweenCallback b = std::move(a);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  b();
  EXPECT_EQ(*token, 1);
  EXPECT_EQ(token.use_count(), 2);

  // Assigning over a callback destroys what it held.
  auto other = std::make_shared<int>(0);
  b = TweenCallback([other] { ++*other; });
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(other.use_count(), 2);
  b = nullptr;
  EXPECT_FALSE(b);
  EXPECT_EQ(other.use_count(), 1);

  // Moving an empty one leaves both empty.
  TweenCallback c = std::move(a);
  EXPECT_FALSE(c);
}

TEST(TweenCallbackTest, ACallableThatChangesItsOwnCapturesKeepsTheChangesBetweenCalls) {
  int seen = 0;
  // The callback is const yet still runs a mutable lambda, whose n lives on between calls.
  const TweenCallback counter = [n = 0, &seen]() mutable { seen = ++n; };
  counter();
  counter();
  EXPECT_EQ(seen, 2);
}

TEST(TweenCallbackTest, ASmallerCallbackFitsInsideALargerOneWithMoreCaptures) {
  auto life = std::make_shared<bool>(true);
  int calls = 0;
  InlineCallback<32> inner = [&calls, life] { ++calls; };
  // Holds life twice, once itself and once through inner, so clearing outer has to release both.
  TweenCallback outer = [life, inner = std::move(inner)] {
    if (*life && inner) inner();
  };
  outer();
  *life = false;
  outer();
  EXPECT_EQ(calls, 1);
  outer = nullptr;
  EXPECT_EQ(life.use_count(), 1);
}

}  // namespace
