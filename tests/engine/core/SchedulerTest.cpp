/*
 * Checks that routines and delayed calls follow scaled game time and end with the object that owns
 * them, then that random draws repeat for a seed and that log capture is exact. The scheduler
 * tests share a fixture with a fresh engine and one host: each starts work on the host, steps
 * fixed frames of 0.02 s by default, and compares what the callbacks recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

Routine CountFrames(int* counter, int frames) {
  for (int i = 0; i < frames; ++i) {
    ++*counter;
    co_await NextFrame{};
  }
}

Routine Waits(std::vector<double>* stamps) {
  stamps->push_back(Time::Now());
  co_await WaitForSeconds{0.5f};
  stamps->push_back(Time::Now());
  co_await WaitForSeconds{0.25f};
  stamps->push_back(Time::Now());
}

Routine Fails() {
  co_await NextFrame{};
  throw std::runtime_error("routine broke");
}

struct SchedulerTest : ::testing::Test {
  // Declared before host because host is created in this engine's scene while the fixture is being
  // built.
  Engine engine;
  Host* host = engine.GetScene().CreateGameObject("host")->AddComponent<Host>();
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(SchedulerTest, RoutineRunsAtOnceThenOncePerFrame) {
  int count = 0;
  // The body runs up to its first co_await inside StartCoroutine, so the count is 1 before any
  // frame. The third increment comes on the second frame and then the loop ends, so the five extra
  // frames add only one.
  host->StartCoroutine(CountFrames(&count, 3));
  EXPECT_EQ(count, 1);
  Frames(1);
  EXPECT_EQ(count, 2);
  Frames(5);
  EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, WaitForSecondsCountsGameTime) {
  std::vector<double> stamps;
  host->StartCoroutine(Waits(&stamps));
  Frames(24);  // 0.48 s
  EXPECT_EQ(stamps.size(), 1u);
  Frames(1);
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NEAR(stamps[1], 0.5, 1e-6);
  Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_EQ(stamps.size(), 2u) << "a frozen clock keeps routines waiting";
  Time::SetTimeScale(1.0f);
  // 12 frames make 0.24 s, short of the 0.25 s wait, so it takes the 13th.
  Frames(13);
  EXPECT_EQ(stamps.size(), 3u);
}

TEST_F(SchedulerTest, RoutineStopsWithItsOwner) {
  int count = 0;
  host->StartCoroutine(CountFrames(&count, 100));
  Frames(2);
  host->GetGameObject().SetActive(false);
  host->GetGameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(count, 3) << "deactivating the object stops its routines";
  host->StartCoroutine(CountFrames(&count, 100));
  engine.GetScene().DestroyImmediate(&host->GetGameObject());
  Frames(3);
  EXPECT_EQ(count, 4);
}

TEST_F(SchedulerTest, FailingRoutineIsLogged) {
  LogCapture log;
  host->StartCoroutine(Fails());
  // The first frame resumes the routine into its throw; the second shows that the error is logged
  // only once.
  Frames(2);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"routine broke in a routine"}));
}

TEST_F(SchedulerTest, DelayedCallsRunInDueOrderAndWaitWhileFrozen) {
  std::vector<int> order;
  // Queued out of due order, with 2 and 3 due together: 0.04 s runs nothing, 0.06 s runs 1, and
  // 0.10 s runs 2 before 3, the order in which they were queued.
  host->Invoke([&] { order.push_back(2); }, 0.1f);
  host->Invoke([&] { order.push_back(1); }, 0.05f);
  host->Invoke([&] { order.push_back(3); }, 0.1f);
  Frames(2);
  EXPECT_TRUE(order.empty());
  Time::SetTimeScale(0.0f);
  Frames(50);
  EXPECT_TRUE(order.empty());
  Time::SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1}));
  Frames(2);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, CancelledAndOrphanedCallsNeverRun) {
  int calls = 0;
  host->Invoke([&] { ++calls; }, 0.02f);
  host->CancelInvoke();
  auto* other = engine.GetScene().CreateGameObject("other")->AddComponent<Host>();
  other->Invoke([&] { ++calls; }, 0.02f);
  engine.GetScene().DestroyImmediate(&other->GetGameObject());
  Frames(5);
  EXPECT_EQ(calls, 0);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    // Both generators must make the same calls in the same order to stay in step. The int range
    // leaves out its upper bound, so Range(3, 6) gives 3, 4 or 5.
    const float fa = a.Range(-2.0f, 3.0f);
    EXPECT_EQ(fa, b.Range(-2.0f, 3.0f));
    EXPECT_GE(fa, -2.0f);
    EXPECT_LE(fa, 3.0f);
    const int ia = a.Range(3, 6);
    EXPECT_EQ(ia, b.Range(3, 6));
    EXPECT_GE(ia, 3);
    EXPECT_LT(ia, 6);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, IntRangeReachesEveryValue) {
  Random r(1);
  std::vector<int> seen(4, 0);
  // An even spread gives about 1000 hits per value; the fixed seed keeps the result repeatable.
  for (int i = 0; i < 4000; ++i) ++seen[static_cast<std::size_t>(r.Range(0, 4))];
  for (int s : seen) EXPECT_GT(s, 800);
}

TEST(LogTest, CaptureSeesLinesExactlyIncludingKorean) {
  LogCapture log;
  Log::Info("Wave Index 변환 중 발견됨!");
  Log::Error("Wave List 접근 에러");
  EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Info, "Wave Index 변환 중 발견됨!"},
                                                {LogLevel::Error, "Wave List 접근 에러"}}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Wave List 접근 에러"}));
}

}  // namespace
