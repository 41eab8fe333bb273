// Per-frame costs of the engine layers the race leans on: a physics step over a full-length
// track with three racers, and the tween runner with many tweens running.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

// 25 segments of 50 m: a ground box and three terrain trigger volumes each, three racers
// pushed along +z in their lanes, kept apart by a layer rule.
void BuildTrack(Scene& scene) {
  for (int s = 0; s < 25; ++s) {
    GameObject* ground = scene.CreateGameObject("Land");
    ground->SetTag("Land");
    ground->GetTransform().SetPosition({0, -0.5f, 25.0f + 50.0f * s});
    ground->AddComponent<BoxCollider>()->SetSize({12, 1, 50});
    for (int v = 0; v < 3; ++v) {
      GameObject* volume = scene.CreateGameObject("ROAD");
      volume->SetTag("ROAD");
      volume->GetTransform().SetPosition({0, 1, 50.0f * s + 16.0f * v + 2});
      auto* box = volume->AddComponent<BoxCollider>();
      box->SetSize({12, 2, 1});
      box->SetIsTrigger(true);
    }
  }
}

void BM_PhysicsStepFullTrackThreeRacers(benchmark::State& state) {
  Log::InitForTests();
  Engine engine;
  BuildTrack(engine.GetScene());
  std::vector<Rigidbody*> racers;
  for (int lane = -1; lane <= 1; ++lane) {
    GameObject* racer = engine.GetScene().CreateGameObject("Racer");
    racer->GetTransform().SetPosition({4.0f * lane, 0.6f, 1});
    auto* box = racer->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 2});
    box->SetLayer(8);
    auto* body = racer->AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    racers.push_back(body);
  }
  engine.Get<PhysicsWorld>().IgnoreLayerCollision(8, 8, true);
  for (auto _ : state) {
    for (Rigidbody* r : racers) {
      // Back to the start line at the end, so every measured step runs over the track.
      const Vector3 p = r->GetTransform().Position();
      if (p.z > 1240.0f) r->MovePosition({p.x, 0.6f, 1.0f});
      if (r->Velocity().z < 30.0f) r->AddForce({0, 0, 30});
    }
    engine.Step(Time::kFixedDeltaTime);
  }
  state.counters["racer_y"] = racers[0]->GetTransform().Position().y;
}
BENCHMARK(BM_PhysicsStepFullTrackThreeRacers)->Unit(benchmark::kMicrosecond);

void BM_TweenFrame(benchmark::State& state) {
  Log::InitForTests();
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* o = engine.GetScene().CreateGameObject("o");
    DOMoveX(o->GetTransform(), 10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) engine.Step(0.0166f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
