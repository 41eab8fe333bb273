// One frame across every system that runs in it, in the order docs/frame-order.md gives, and the
// cut of a frame that took too long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenRunner.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// A behaviour that writes down each hook it gets. On its first Update it asks every other system
// for something: a delayed call, a routine, a tween whose completion destroys the object.
class Racer : public Behaviour {
 public:
  explicit Racer(Journal* journal) : journal_(journal) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnTriggerEnter(Collider& other) override { Note("OnTriggerEnter " + other.GetGameObject().Name()); }
  void Update() override {
    Note("Update");
    if (Time::FrameCount() != 1) return;
    Invoke([this] { Note("invoke"); }, 0.0f);
    StartCoroutine(Laps());
    TweenRunner::Current()
        .To([this] { return value_; }, [this](float v) { value_ = v; }, 1.0f, 0.03f)
        .OnComplete([this] {
          Note("tween complete");
          GetGameObject().GetScene().Destroy(&GetGameObject());
          Note("destroy asked");
        });
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  Routine Laps() {
    Note("routine begins");
    co_await NextFrame{};
    Note("routine resumes");
  }
  void Note(const std::string& what) { journal_->push_back(std::to_string(Time::FrameCount()) + " " + what); }

  Journal* journal_;
  float value_ = 0.0f;
};

TEST(FrameOrder, EverySystemRunsInItsPlaceInTheFrame) {
  Journal journal;  // outlives the engine, whose teardown may still write to it
  Engine engine;
  // Physics steps in the fixed-step hooks, tweens in the frame hooks: made in that order, as the
  // game does.
  engine.Get<PhysicsWorld>();
  engine.Get<TweenRunner>();
  Scene& scene = engine.GetScene();

  GameObject* zone = scene.CreateGameObject("zone");
  zone->AddComponent<BoxCollider>(Vector3(4, 4, 4))->SetIsTrigger(true);
  GameObject* racer = scene.CreateGameObject("racer");
  racer->AddComponent<BoxCollider>();
  racer->AddComponent<Rigidbody>()->SetUseGravity(false);
  racer->AddComponent<Racer>(&journal);
  EXPECT_EQ(journal, (Journal{"0 Awake", "0 OnEnable"})) << "creation hooks run at once, outside the loop";
  journal.clear();

  engine.Step(Time::kFixedDeltaTime);
  engine.Step(Time::kFixedDeltaTime);
  engine.Step(Time::kFixedDeltaTime);
  EXPECT_EQ(journal, (Journal{
                         // Frame 1: start, the fixed step with its physics event, the frame.
                         "1 Start", "1 FixedUpdate", "1 OnTriggerEnter zone", "1 Update",
                         "1 routine begins",  // a routine runs at once up to its first wait
                         "1 invoke",          // the scheduler, after every Update
                         "1 LateUpdate",      // after the tweens (which are not done yet)
                         // Frame 2: the routine resumes in the scheduler, the tween completes in
                         // the frame hooks, and the destroy it asked for waits for the frame's end.
                         "2 FixedUpdate", "2 Update", "2 routine resumes", "2 tween complete", "2 destroy asked",
                         "2 LateUpdate", "2 OnDisable", "2 OnDestroy",
                         // Frame 3: nothing is left of the racer.
                     }));
  EXPECT_EQ(scene.Find("racer"), nullptr);
}

struct LongFrame {
  const char* name;
  float frame;  // what the caller measured
  float timeScale;
  int fixedSteps;   // in that frame
  double gameTime;  // after it
  float deltaTime;  // what Update saw
};

class LongFrameTest : public ::testing::TestWithParam<LongFrame> {};

// Counts its fixed steps and keeps the delta its last Update saw.
class StepCounter : public Behaviour {
 public:
  int fixedSteps = 0;
  float deltaTime = -1.0f;

 protected:
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { deltaTime = Time::DeltaTime(); }
};

TEST_P(LongFrameTest, AFrameIsCutToAQuarterSecondBeforeItIsScaledAndStepped) {
  const LongFrame& c = GetParam();
  Engine engine;
  StepCounter* counter = engine.GetScene().CreateGameObject("counter")->AddComponent<StepCounter>();
  Time::SetTimeScale(c.timeScale);
  engine.Step(c.frame);
  EXPECT_EQ(counter->fixedSteps, c.fixedSteps);
  EXPECT_NEAR(Time::Now(), c.gameTime, 1e-6);
  EXPECT_NEAR(Time::UnscaledNow(), std::min(std::max(c.frame, 0.0f), Time::kMaximumDeltaTime), 1e-6);
  EXPECT_NEAR(counter->deltaTime, c.deltaTime, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongFrameTest,
                         ::testing::Values(
                             // 0.25 s is twelve steps and a hundredth carried over; the rest of the second is dropped.
                             LongFrame{"OneSecondStall", 1.0f, 1.0f, 12, 0.25, 0.25f},
                             LongFrame{"ExactlyTheCut", 0.25f, 1.0f, 12, 0.25, 0.25f},
                             LongFrame{"JustUnderTheCut", 0.24f, 1.0f, 12, 0.24, 0.24f},
                             // The cut is on real time: a doubled time scale doubles what is left.
                             LongFrame{"StallAtDoubleSpeed", 10.0f, 2.0f, 25, 0.5, 0.5f},
                             LongFrame{"StallWhilePaused", 3.0f, 0.0f, 0, 0.0, 0.0f},
                             // A clock that went backwards gives an empty frame.
                             LongFrame{"NegativeFrame", -1.0f, 1.0f, 0, 0.0, 0.0f}),
                         [](const ::testing::TestParamInfo<LongFrame>& info) { return std::string(info.param.name); });

TEST(FrameOrder, TheStepsACutFrameCarriesOverAreNotLost) {
  Engine engine;
  StepCounter* counter = engine.GetScene().CreateGameObject("counter")->AddComponent<StepCounter>();
  engine.Step(1.0f);  // twelve steps, 0.01 s carried
  ASSERT_EQ(counter->fixedSteps, 12);
  engine.Step(0.01f);
  EXPECT_EQ(counter->fixedSteps, 13);
  EXPECT_NEAR(Time::Now(), 0.26, 1e-6);
}

}  // namespace
