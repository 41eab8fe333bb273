#include "engine/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Scheduler.h"

namespace engine {
namespace {

using Small = InlineFunction<32>;

// What a delayed call typically holds: a liveness flag and a pointer or two.
struct TwoPointers {
  std::shared_ptr<int> life;
  int* target;
  void operator()() const { ++*target; }
};
// More than the room there is.
struct Large {
  std::shared_ptr<int> life;
  int* target;
  std::array<char, 64> padding{};
  void operator()() const { ++*target; }
};

TEST(InlineFunctionTest, SmallCallablesStayInPlaceLargeOnesGoToTheHeap) {
  static_assert(Small::kInPlace<TwoPointers>);
  static_assert(!Small::kInPlace<Large>);
  // The scheduler's room holds the ad network's and the vibration's delayed calls.
  static_assert(Scheduler::Call::kInPlace<std::array<void*, 8>>);
  static_assert(!Scheduler::Call::kInPlace<std::array<void*, 9>>);
}

// Whichever way it is kept, the callable is called, moved and destroyed exactly once.
TEST(InlineFunctionTest, ACallableIsCalledMovedAndDestroyedOnce) {
  struct Case {
    const char* what;
    std::function<Small(std::shared_ptr<int>, int*)> make;
  };
  const Case cases[] = {
      {"in place", [](std::shared_ptr<int> life, int* target) { return Small(TwoPointers{std::move(life), target}); }},
      {"on the heap", [](std::shared_ptr<int> life, int* target) { return Small(Large{std::move(life), target, {}}); }},
      {"a lambda", [](std::shared_ptr<int> life, int* target) { return Small([life, target] { ++*target; }); }},
  };
  for (const Case& c : cases) {
    auto life = std::make_shared<int>(0);
    int calls = 0;
    {
      Small f = c.make(life, &calls);
      ASSERT_TRUE(f) << c.what;
      EXPECT_EQ(life.use_count(), 2) << c.what << ": one copy held";
      f();
      Small moved = std::move(f);
      EXPECT_FALSE(f) << c.what << ": moved from is empty";
      EXPECT_EQ(life.use_count(), 2) << c.what << ": moving made no copy";
      moved();
      std::vector<Small> list;
      list.push_back(std::move(moved));
      list.emplace_back();  // grows the vector: the first is moved again
      list.front()();
      EXPECT_EQ(life.use_count(), 2) << c.what;
      list.front() = nullptr;
      EXPECT_EQ(life.use_count(), 1) << c.what << ": emptied, the callable is destroyed";
    }
    EXPECT_EQ(calls, 3) << c.what;
    EXPECT_EQ(life.use_count(), 1) << c.what;
  }
}

TEST(InlineFunctionTest, AnEmptyStdFunctionOrNullIsEmpty) {
  EXPECT_FALSE(Small(std::function<void()>()));
  EXPECT_FALSE(Small(nullptr));
  EXPECT_FALSE(Small());
  int calls = 0;
  Small f(std::function<void()>([&] { ++calls; }));
  ASSERT_TRUE(f);
  f();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
