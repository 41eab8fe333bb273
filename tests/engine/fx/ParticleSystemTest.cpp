/*
 * Checks particle emission, lifetime, motion and the play and stop states by stepping an engine in
 * exact 1/8 s frames and counting or inspecting live particles. Most tests start from one steady
 * preset that emits one particle a frame, change the settings under test, and create the system
 * through the fixture. Expected counts rely on the order inside a frame: existing particles age
 * and move first, then new ones are emitted at age 0. Two parameterized suites cover the stop
 * behaviours and the reach of play and stop through child objects.
 */
#include "engine/fx/ParticleSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"

namespace engine {
namespace {

using ::testing::Each;
using ::testing::Field;
using ::testing::FloatEq;

// 8 particles a second over frames of 1/8 s: one particle a frame, lengths exact in binary.
constexpr float kFrame = 0.125f;

// With a lifetime of 1 s, or 8 frames, the count climbs by one a frame and levels off at 8.
ParticleSettings Steady() {
  ParticleSettings s;
  s.emissionRate = 8.0f;
  s.startLifetime = 1.0f;
  s.duration = 2.0f;
  s.looping = true;
  return s;
}

struct ParticleSystemTest : ::testing::Test {
  // Held in an optional so that a test can destroy the engine and build another with a different
  // seed.
  std::optional<Engine> engine{std::in_place, EngineOptions{.prefsPath = std::nullopt, .seed = 7}};

  ParticleSystem* Make(const std::string& name, ParticleSettings settings, Transform* parent = nullptr) {
    GameObject* object = engine->GetScene().CreateGameObject(name);
    if (parent) object->GetTransform().SetParent(parent);
    auto* system = object->AddComponent<ParticleSystem>();
    // Settings are copied in after AddComponent, so the caller may change its own struct and reuse
    // it for another system.
    system->settings = settings;
    return system;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine->Step(kFrame);
  }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  ParticleSystem* fx = Make("smoke", Steady());
  fx->Play();
  EXPECT_TRUE(fx->IsPlaying());
  Frames(4);
  EXPECT_EQ(fx->ParticleCount(), 4u);
  Frames(20);
  EXPECT_EQ(fx->ParticleCount(), 8u) << "one a frame in, each gone after 8 frames";
  // A particle is removed once its age reaches its lifetime, so no live one has an age equal to
  // it.
  for (const Particle& p : fx->Particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticleSystemTest, ParticlesStartWithTheSettings) {
  ParticleSettings s = Steady();
  s.startSize = 0.3f;
  s.startColor = Color::FromBytes(255, 200, 0);
  s.startSpeed = 4.0f;
  s.startLifetime = 2.5f;
  ParticleSystem* fx = Make("sparks", s);
  fx->Play();
  Frames(3);
  ASSERT_EQ(fx->ParticleCount(), 3u);
  EXPECT_THAT(fx->Particles(), Each(Field(&Particle::size, FloatEq(0.3f))));
  EXPECT_THAT(fx->Particles(), Each(Field(&Particle::lifetime, FloatEq(2.5f))));
  EXPECT_THAT(fx->Particles(), Each(Field(&Particle::color, Color::FromBytes(255, 200, 0))));
  for (const Particle& p : fx->Particles()) EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ABurstIsEmittedAtOnceAndANonLoopingSystemEndsWhenItsParticlesAreGone) {
  ParticleSettings s;
  s.looping = false;
  s.duration = 0.25f;
  s.emissionRate = 0.0f;
  s.burstCount = 5;
  s.startLifetime = 0.5f;
  ParticleSystem* coins = Make("coins", s);
  coins->Play();
  Frames(1);
  EXPECT_EQ(coins->ParticleCount(), 5u);
  // The burst appears on frame 1 at age 0 and is 0.375 s old after frame 4. Frame 5 brings it to
  // 0.5 s, its lifetime, and with emission already over the system stops playing on that same
  // frame.
  Frames(3);
  EXPECT_EQ(coins->ParticleCount(), 5u);
  EXPECT_FALSE(coins->IsEmitting()) << "the 0.25 s cycle is over";
  EXPECT_TRUE(coins->IsPlaying()) << "its particles still fly";
  Frames(1);
  EXPECT_EQ(coins->ParticleCount(), 0u);
  EXPECT_FALSE(coins->IsPlaying());
}

TEST_F(ParticleSystemTest, ALoopingSystemBurstsAgainEveryCycle) {
  ParticleSettings s;
  s.duration = 0.5f;
  s.emissionRate = 0.0f;
  s.burstCount = 3;
  // Far longer than the test, so no particle dies and the count shows the bursts alone.
  s.startLifetime = 10.0f;
  ParticleSystem* fireworks = Make("fireworks", s);
  fireworks->Play();
  Frames(4);
  EXPECT_EQ(fireworks->ParticleCount(), 3u);
  // A 0.5 s cycle lasts 4 frames, and the second burst comes with the first frame of the next
  // cycle: 3 particles after frame 4, 6 after frame 5.
  Frames(1);
  EXPECT_EQ(fireworks->ParticleCount(), 6u);
  EXPECT_TRUE(fireworks->IsEmitting());
}

struct StopCase {
  const char* name;
  ParticleStopBehavior behavior;
  std::size_t leftAtOnce;
};

// Joins the shared fixture with gtest's parameter interface, so TEST_P bodies can use Make and
// Frames as well as GetParam.
class ParticleStopTest : public ParticleSystemTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ParticleStopTest, StopEndsEmissionAndClearsWhenAsked) {
  ParticleSystem* fx = Make("booster", Steady());
  fx->Play();
  Frames(4);
  fx->Stop(true, GetParam().behavior);
  // After Stop the system no longer counts as playing even if particles remain, unlike a cycle
  // that runs out, which still plays until its last particle is gone.
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_FALSE(fx->IsEmitting());
  EXPECT_EQ(fx->ParticleCount(), GetParam().leftAtOnce);
  // The youngest particle has age 0 at the stop, so it takes the full 8 frames for the last one to
  // go. Leftover particles must therefore keep ageing in a stopped system.
  Frames(8);
  EXPECT_EQ(fx->ParticleCount(), 0u) << "nothing new, and the rest lived out their lifetime";
}

// The lambda supplies the test name suffix; gtest requires these to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleStopTest,
                         ::testing::Values(StopCase{"EmittingAndClear", ParticleStopBehavior::StopEmittingAndClear, 0},
                                           StopCase{"Emitting", ParticleStopBehavior::StopEmitting, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, ClearEmptiesButKeepsPlaying) {
  ParticleSystem* fx = Make("smoke", Steady());
  fx->Play();
  Frames(4);
  fx->Clear();
  EXPECT_EQ(fx->ParticleCount(), 0u);
  EXPECT_TRUE(fx->IsPlaying());
  Frames(2);
  EXPECT_EQ(fx->ParticleCount(), 2u);
}

TEST_F(ParticleSystemTest, PlayWhilePlayingDoesNotRestartTheCycle) {
  ParticleSystem* fx = Make("smoke", Steady());
  fx->Play();
  Frames(3);
  fx->Play();
  // 3 frames of 0.125 s; a restart by the second Play would show 0.
  EXPECT_FLOAT_EQ(fx->CycleTime(), 0.375f);
  fx->Stop();
  fx->Play();
  EXPECT_FLOAT_EQ(fx->CycleTime(), 0.0f) << "stop, then play: a fresh cycle";
}

struct ChildCase {
  const char* name;
  bool withChildren;
  bool childPlays;
};

class ParticleChildrenTest : public ParticleSystemTest, public ::testing::WithParamInterface<ChildCase> {};

// An effect made of several systems (puff, sparks, smoke) on child objects plays as one.
TEST_P(ParticleChildrenTest, PlayAndStopReachTheChildrenOnlyWhenAsked) {
  const ChildCase& c = GetParam();
  ParticleSystem* parent = Make("cloud", Steady());
  ParticleSystem* child = Make("sparks", Steady(), &parent->GetTransform());
  ParticleSystem* grandchild = Make("dust", Steady(), &child->GetTransform());
  // Hidden before Play, so the test can tell taking the playing state from being simulated.
  grandchild->GetGameObject().SetActive(false);

  parent->Play(c.withChildren);
  EXPECT_TRUE(parent->IsPlaying());
  EXPECT_EQ(child->IsPlaying(), c.childPlays);
  EXPECT_EQ(grandchild->IsPlaying(), c.childPlays) << "hidden systems take the state too";
  Frames(2);
  EXPECT_EQ(grandchild->ParticleCount(), 0u) << "but do not simulate while hidden";

  // Makes sure the child is running in both cases: it starts the child when the parent played
  // alone and changes nothing when it already plays. Without it, the Alone case could not show
  // that the parent's Stop leaves the child running.
  child->Play(false);
  Frames(1);
  ASSERT_GT(child->ParticleCount(), 0u);
  parent->Stop(c.withChildren, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsPlaying());
  EXPECT_EQ(child->IsPlaying(), !c.withChildren);
  EXPECT_EQ(child->ParticleCount() == 0u, c.withChildren);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleChildrenTest,
                         ::testing::Values(ChildCase{"WithChildren", true, true},
                                           ChildCase{"Alone", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, NothingMovesWhileTheTimeScaleIsZero) {
  ParticleSystem* fx = Make("smoke", Steady());
  fx->Play();
  Frames(2);
  const Vector3 before = fx->Particles()[0].position;
  Time::SetTimeScale(0.0f);
  Frames(10);
  EXPECT_EQ(fx->ParticleCount(), 2u);
  EXPECT_EQ(fx->Particles()[0].position, before);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDown) {
  ParticleSettings s = Steady();
  // Without start speed and with radius 0, gravity is the only source of movement, so exact values
  // can be checked.
  s.startSpeed = 0.0f;
  s.gravityModifier = 1.0f;
  s.radius = 0.0f;
  ParticleSystem* fx = Make("rain", s);
  fx->Play();
  Frames(2);
  ASSERT_EQ(fx->ParticleCount(), 2u);
  // The first particle has had one update, on frame 2. Velocity changes before position: v = -9.81
  // * 0.125 = -1.22625, then y = v * 0.125, about -0.1533. Moving first would leave y at 0.
  EXPECT_FLOAT_EQ(fx->Particles()[0].velocity.y, -9.81f * kFrame);
  EXPECT_FLOAT_EQ(fx->Particles()[0].position.y, -9.81f * kFrame * kFrame);
  EXPECT_EQ(fx->Particles()[1].velocity, Vector3(0.0f)) << "emitted this frame";
}

TEST_F(ParticleSystemTest, AConeSendsParticlesForwardWithinItsAngle) {
  ParticleSettings s = Steady();
  s.emissionRate = 400.0f;
  s.coneAngle = 30.0f;
  s.radius = 0.5f;
  ParticleSystem* fx = Make("flame", s);
  fx->Play();
  Frames(1);
  // 400 a second over 0.125 s gives 50, all emitted this frame and so still at their starting
  // points.
  ASSERT_EQ(fx->ParticleCount(), 50u);
  for (const Particle& p : fx->Particles()) {
    const Vector3 dir = glm::normalize(p.velocity);
    // The cone opens along +z, so a direction within 30 degrees of it has z of at least cos 30,
    // about 0.866.
    EXPECT_GE(dir.z, std::cos(glm::radians(30.0f)) - 1e-4f);
    EXPECT_LE(glm::length(Vector3(p.position.x, p.position.y, 0.0f)), 0.5f + 1e-4f);
  }
}

TEST_F(ParticleSystemTest, ASphereSendsParticlesOutwardFromInsideIt) {
  ParticleSettings s = Steady();
  s.emissionRate = 400.0f;
  s.shape = ParticleShape::Sphere;
  s.radius = 2.0f;
  s.startSpeed = 1.0f;
  ParticleSystem* fx = Make("explosion", s);
  fx->Play();
  Frames(1);
  // Length checks alone would pass if every particle flew the same way; these flags require some
  // clearly going down and some up.
  bool anyDown = false, anyUp = false;
  for (const Particle& p : fx->Particles()) {
    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
    EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
    anyDown |= p.velocity.y < -0.5f;
    anyUp |= p.velocity.y > 0.5f;
  }
  EXPECT_TRUE(anyDown && anyUp) << "all directions, not one";
}

// World-space particles stay behind when the object moves; local ones ride along.
TEST_F(ParticleSystemTest, TheSimulationSpaceDecidesWhetherParticlesFollowTheObject) {
  ParticleSettings s = Steady();
  s.startSpeed = 0.0f;
  s.radius = 0.0f;
  ParticleSystem* local = Make("local", s);
  // Changes only the local struct; the first system already has its own copy and stays in local
  // space.
  s.simulationSpace = SimulationSpace::World;
  ParticleSystem* world = Make("world", s);
  for (ParticleSystem* fx : {local, world}) {
    fx->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    fx->Play();
  }
  Frames(1);
  // Moved without stepping a frame, so the stored positions are compared exactly as they were
  // emitted.
  for (ParticleSystem* fx : {local, world}) fx->GetTransform().SetPosition({0.0f, 0.0f, 50.0f});
  EXPECT_EQ(local->Particles()[0].position, Vector3(0.0f)) << "local to the object, wherever it goes";
  EXPECT_EQ(world->Particles()[0].position, Vector3(0.0f, 0.0f, 10.0f));
}

TEST_F(ParticleSystemTest, TheSameEngineSeedGivesTheSameParticles) {
  ParticleSettings s = Steady();
  s.emissionRate = 80.0f;
  auto run = [&] {
    engine.reset();
    engine.emplace(EngineOptions{.prefsPath = std::nullopt, .seed = 42});
    ParticleSystem* fx = Make("sparks", s);
    fx->Play();
    Frames(3);
    // Positions are copied out because the particles go away with the engine on the next run. 80 a
    // second gives 10 a frame, so 30 after three frames.
    std::vector<Vector3> out;
    for (const Particle& p : fx->Particles()) out.push_back(p.position);
    return out;
  };
  const auto first = run();
  EXPECT_EQ(first.size(), 30u);
  EXPECT_EQ(run(), first);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSettings s = Steady();
  // The burst alone exceeds the cap and the rate adds more each frame; none dies within three
  // frames, so the count must stay at exactly 10.
  s.burstCount = 50;
  s.maxParticles = 10;
  ParticleSystem* fx = Make("capped", s);
  fx->Play();
  Frames(3);
  EXPECT_EQ(fx->ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenShownAndIsOffByDefault) {
  EXPECT_FALSE(ParticleSettings{}.playOnAwake);
  GameObject* object = engine->GetScene().CreateGameObject("ambient");
  // Hidden before the component is added, so that playOnAwake is already set when the object is
  // first shown. Playing then starts within SetActive, without a frame.
  object->SetActive(false);
  auto* fx = object->AddComponent<ParticleSystem>();
  fx->settings = Steady();
  fx->settings.playOnAwake = true;
  EXPECT_FALSE(fx->IsPlaying());
  object->SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(ParticleSystemTest, ACopyTakesTheSettingsButNotTheParticles) {
  ParticleSettings s = Steady();
  s.startSize = 2.0f;
  ParticleSystem* fx = Make("smoke", s);
  fx->Play();
  Frames(3);
  // Copied while the source is playing with live particles, so the empty, stopped copy shows that
  // only the settings are taken.
  auto* copy = engine->GetScene().Instantiate(fx->GetGameObject())->GetComponent<ParticleSystem>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->settings.startSize, 2.0f);
  EXPECT_EQ(copy->ParticleCount(), 0u);
  EXPECT_FALSE(copy->IsPlaying());
}

}  // namespace
}  // namespace engine
