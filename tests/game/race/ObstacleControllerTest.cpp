/*
 * Breaks obstacles and checks the debris they leave: where it appears, how its pieces fly, when it
 * disappears and what is logged if something is missing. The fixture builds one obstacle, a debris
 * template under an inactive parent and a GameManager that becomes the parent of the copies.
 * StartDestroy puts a copy in place during the call, while the burst and the removal of objects
 * are seen after the next engine step. For that reason tests hold handles, not raw pointers, to
 * whatever a step may destroy.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "race/GameManager.h"
#include "race/ObjectExplosion.h"
#include "race/ObstacleController.h"
#include "TrackScene.h"

using namespace Korvane;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;

struct ObstacleControllerTest : ::testing::Test {
  // The game manager loads and saves progress: keep it away from the user's preferences.
  tracktest::ScratchFile prefs{"korvane-obstacle-prefs", ""};
  // The preferences path is read from prefs, so prefs has to be declared before the engine; it is
  // also destroyed after it. The fixed seed makes the random sideways throws repeat from run to
  // run.
  engine::Engine engine{{.prefsPath = prefs.path, .seed = 7}};
  engine::Scene& scene = engine.GetScene();
  engine::GameObject* gameObject = nullptr;
  engine::GameObject* debris = nullptr;
  engine::GameObject* obstacleObject = nullptr;
  ObstacleController* obstacle = nullptr;

  // Debris pieces float (no gravity) so their speed is exactly what the burst gave them.
  engine::GameObject* MakeDebris(const std::vector<Vector3>& pieces, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject("Debris");
    root->GetTransform().SetParent(parent, false);
    auto* explosion = root->AddComponent<ObjectExplosion>();
    // Three different powers let a speed be traced to its axis, so swapped axes would be noticed.
    explosion->TestPowerX = 4.0f;
    explosion->TestPowerY = 8.0f;
    explosion->TestPowerZ = 12.0f;
    engine::GameObject* effect = scene.CreateGameObject("Flash");
    effect->GetTransform().SetParent(&root->GetTransform(), false);
    effect->SetActive(false);
    explosion->ExplosionEffect = effect;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      engine::GameObject* piece = scene.CreateGameObject("Piece" + std::to_string(i));
      piece->GetTransform().SetParent(&root->GetTransform(), false);
      piece->GetTransform().SetLocalPosition(pieces[i]);
      piece->AddComponent<engine::BoxCollider>(Vector3(0.1f));
      auto* body = piece->AddComponent<engine::Rigidbody>();
      body->SetUseGravity(false);
      // The bodies are listed in the order of the given positions, and the tests rely on this when
      // they index ParticleObjects.
      explosion->ParticleObjects.emplace_back(body);
    }
    return root;
  }

  void SetUp() override {
    scene.Load([&](engine::Scene& s) {
      gameObject = s.CreateGameObject("GameManager");
      // The manager stands away from the origin, so a world position written as a local one would
      // put the debris at z 125, not 25.
      gameObject->GetTransform().SetPosition({0, 0, 100});
      gameObject->AddComponent<GameManager>();
      engine::GameObject* templates = s.CreateGameObject("Templates");
      // The parent is off but the template itself is active, so the template does not burst, while
      // a copy placed under an active parent does.
      templates->SetActive(false);
      // Far apart: no two pieces touch.
      debris = MakeDebris({{0, 0, 0}, {2, 0, 0}, {0, -6, 8}, {0, 4, 0}, {3, 4, 0}}, &templates->GetTransform());
      obstacleObject = s.CreateGameObject("Obstacle");
      obstacleObject->SetTag("Obstacle");
      obstacleObject->GetTransform().SetPosition({-4, 0, 25});
      obstacleObject->AddComponent<engine::BoxCollider>(Vector3(3, 6, 8))->SetIsTrigger(true);
      engine::GameObject* block = s.CreateGameObject("Block");
      block->GetTransform().SetParent(&obstacleObject->GetTransform(), false);
      block->AddComponent<engine::BoxCollider>(Vector3(3, 4, 2));
      obstacle = obstacleObject->AddComponent<ObstacleController>();
      obstacle->Prefab_ExplosionObj = debris;
    });
  }

  engine::GameObject* PlacedDebris() const {
    // The first child is enough because the debris is the sole thing these tests put under the
    // manager; with no child the result is null.
    for (engine::Transform* child : gameObject->GetTransform().Children()) return &child->GetGameObject();
    return nullptr;
  }
};

TEST_F(ObstacleControllerTest, StartDestroyLeavesDebrisUnderTheGameManagerWhereTheObstacleStood) {
  engine::Transform* block = obstacleObject->GetTransform().GetChild(0);
  obstacle->StartDestroy();
  engine::GameObject* placed = PlacedDebris();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetTransform().Position(), Vector3(-4, 0, 25));
  EXPECT_TRUE(placed->ActiveInHierarchy());
  EXPECT_TRUE(obstacleObject->IsAlive()) << "removed at the end of the frame";
  // Both handles are taken before the step, since the raw pointers must not be used after the
  // objects are destroyed.
  engine::Handle<engine::GameObject> gone(obstacleObject);
  engine::Handle<engine::Transform> blockHandle(block);
  engine.Step(kDt);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(blockHandle) << "the blocks go with their obstacle";
  EXPECT_TRUE(debris->IsAlive()) << "the template stays";
}

TEST_F(ObstacleControllerTest, PiecesAreThrownByTheirDistanceFromTheDebrisOrigin) {
  obstacle->StartDestroy();
  engine::GameObject* placed = PlacedDebris();
  auto* explosion = placed->GetComponent<ObjectExplosion>();
  ASSERT_EQ(explosion->ParticleObjects.size(), 5u);
  for (const auto& piece : explosion->ParticleObjects)
    EXPECT_EQ(piece->GetTransform().GetParent(), &placed->GetTransform()) << "the copy throws its own pieces";
  engine.Step(kDt);
  struct Case {
    float rate;  // distance x 0.25, clamped to [0, 1]
  };
  // The pieces lie 0, 2, 10, 4 and 5 from the origin. Times 0.25 that is 0, 0.5, 2.5, 1 and 1.25,
  // and clamping leaves the rates below. Piece 1 therefore flies up at 8 x 0.5 = 4.
  const Case cases[] = {{0.0f}, {0.5f}, {1.0f}, {1.0f}, {1.0f}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Vector3 v = explosion->ParticleObjects[i]->Velocity();
    // The sideways direction is drawn at random, so x is compared without its sign; y and z always
    // point the same way.
    EXPECT_FLOAT_EQ(std::abs(v.x), 4.0f * cases[i].rate) << "piece " << i;
    EXPECT_FLOAT_EQ(v.y, 8.0f * cases[i].rate) << "piece " << i;
    EXPECT_FLOAT_EQ(v.z, 12.0f * cases[i].rate) << "piece " << i;
  }
  EXPECT_FLOAT_EQ(explosion->DistanceRate, 1.25f) << "the last piece's factor, before clamping";
  EXPECT_TRUE(explosion->ExplosionEffect->ActiveSelf());
  EXPECT_FALSE(debris->GetComponent<ObjectExplosion>()->ExplosionEffect->ActiveSelf()) << "the template's effect is untouched";
}

TEST_F(ObstacleControllerTest, SidewaysThrowGoesEitherWay) {
  std::set<float> signs;
  for (int i = 0; i < 12; ++i) {
    // The template is copied directly, with no obstacle involved, to get a fresh random draw for
    // each of the twelve bursts. Piece 1 is the one measured because piece 0 sits on the origin
    // and has no sideways speed.
    engine::GameObject* copy = scene.Instantiate(*debris, &gameObject->GetTransform());
    engine.Step(kDt);
    signs.insert(std::copysign(1.0f, copy->GetComponent<ObjectExplosion>()->ParticleObjects[1]->Velocity().x));
  }
  EXPECT_EQ(signs, (std::set<float>{-1.0f, 1.0f}));
}

TEST_F(ObstacleControllerTest, DebrisRemovesItselfAfterTwoSeconds) {
  obstacle->StartDestroy();
  engine::Handle<engine::GameObject> placed(PlacedDebris());
  // 95 steps make 1.9 s and ten more make 2.1 s. The margin of five steps on each side keeps the
  // test clear of rounding at exactly two seconds.
  for (int i = 0; i < 95; ++i) engine.Step(kDt);
  EXPECT_TRUE(placed) << "1.9 s";
  for (int i = 0; i < 10; ++i) engine.Step(kDt);
  EXPECT_FALSE(placed) << "2.1 s";
  EXPECT_EQ(gameObject->GetTransform().ChildCount(), 0u);
}

TEST_F(ObstacleControllerTest, TheDebrisIsCopiedAheadAndOnlySwitchedOnWhereTheObstacleBreaks) {
  engine.Step(kDt);
  engine::GameObject* prepared = obstacle->PreparedDebris();
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->GetTransform().GetParent(), &gameObject->GetTransform());
  EXPECT_FALSE(prepared->ActiveSelf());
  auto* explosion = prepared->GetComponent<ObjectExplosion>();
  // The obstacle moves after its debris has been copied, so the final position check passes only
  // if the place is read at the break.
  obstacleObject->GetTransform().SetPosition({6, 0, 30});
  // Several steps give a copy that was wrongly active the time to burst and be caught.
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  EXPECT_EQ(explosion->ParticleObjects[1]->Velocity(), Vector3(0.0f)) << "no burst before the break";
  EXPECT_FALSE(explosion->ExplosionEffect->ActiveSelf());

  obstacle->StartDestroy();
  EXPECT_EQ(PlacedDebris(), prepared) << "the copy made ahead, not a new one";
  EXPECT_EQ(gameObject->GetTransform().ChildCount(), 1u);
  EXPECT_TRUE(prepared->ActiveInHierarchy());
  EXPECT_EQ(prepared->GetTransform().Position(), Vector3(6, 0, 30)) << "where the obstacle stands when it breaks";
  engine.Step(kDt);
  EXPECT_FLOAT_EQ(explosion->ParticleObjects[1]->Velocity().y, 8.0f * 0.5f);
  EXPECT_TRUE(explosion->ExplosionEffect->ActiveSelf());
}

TEST_F(ObstacleControllerTest, AnObstacleThatIsNeverBrokenTakesItsDebrisWithIt) {
  engine.Step(kDt);
  engine::Handle<engine::GameObject> prepared(obstacle->PreparedDebris());
  ASSERT_TRUE(prepared);
  // The obstacle is removed without StartDestroy, as when a track is replaced. The unused copy
  // hangs under the manager, not under the obstacle, so it would stay behind unless the obstacle
  // took it along.
  scene.Destroy(obstacleObject);
  engine.Step(kDt);
  EXPECT_FALSE(prepared);
  EXPECT_EQ(gameObject->GetTransform().ChildCount(), 0u);
}

TEST_F(ObstacleControllerTest, MissingGameManagerOrTemplateIsLogged) {
  engine::LogCapture log;
  // Immediate removal matters here: a deferred one would leave the manager in place for the
  // StartDestroy call that follows.
  scene.DestroyImmediate(gameObject);
  obstacle->StartDestroy();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"ObstacleController: there is no GameManager; the debris is placed at the scene root"}));
  EXPECT_NE(scene.Find("Debris(Clone)"), nullptr);

  // Clearing the log lets the second check see just the message of the second obstacle.
  log.Clear();
  engine::GameObject* other = scene.CreateGameObject("Bare");
  other->AddComponent<ObstacleController>()->StartDestroy();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"ObstacleController: Bare has no debris template (Prefab_ExplosionObj)"}));
  engine.Step(kDt);
  // An obstacle without a template still removes itself, once the step has run.
  EXPECT_EQ(scene.Find("Bare"), nullptr);
}

}  // namespace
