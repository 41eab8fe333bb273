/*
 * Builds the three racers: the player and two computer ones. BuildRacers first sets the collision
 * rules, then BuildRacerBody makes each racer's physics body, form models, effects and start
 * point, and the results are copied into that racer's controller component. RacerBody only carries
 * the parts from one step to the next. BuildFormModels stands outside the unnamed namespace, so
 * the models can also be built under a pivot that has no physics body.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameScene.h"
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/fx/RuntimeAnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BoxLook.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/PlayerController.h"
#include "race/RacerPhysics.h"
#include "race/SegmentData.h"

namespace Korvane::parts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// A controller with a single bool parameter, set to false, and an empty list of states.
engine::AnimatorControllerPtr AnimatorController(const char* name, const char* parameter) {
  return std::make_shared<engine::RuntimeAnimatorController>(
      name, std::vector<engine::AnimatorBoolParameter>{{parameter, false}}, std::vector<engine::AnimatorState>{});
}

// The parts of one racer on their way to its controller. The models are handles because the
// controllers keep that list as it is.
struct RacerBody {
  GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Transform* center = nullptr;
  std::vector<engine::Handle<GameObject>> models;
  engine::ParticleSystem* booster = nullptr;
  engine::ParticleSystem* cloud = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* start = nullptr;
};

// The starting grid: racers stand just past the start line (the track starts at z 0).
constexpr float kGridZ = 1.5f;
constexpr float kRacerY = 0.55f;

RacerBody BuildRacerBody(engine::Scene& scene, const std::string& name, float laneX, const RacerPaint& paint,
                         const std::vector<engine::BoxModel>& forms, engine::AnimatorControllerPtr controller) {
  RacerBody r;
  r.root = scene.CreateGameObject(name);
  r.root->GetTransform().SetPosition({laneX, kRacerY, kGridZ});
  r.body = r.root->AddComponent<engine::Rigidbody>();
  auto* box = r.root->AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 2.0f));
  box->SetLayer(kRacerLayer);
  // The models hang from this child while the body and collider sit on the root, so a controller
  // can turn or move the look without turning the collider.
  GameObject* pivot = Child(scene, name + " Center", r.root);
  r.center = &pivot->GetTransform();
  BuildFormModels(scene, pivot, name, paint, forms, r.models);
  // The animator goes on the first form's model. front() needs at least one model, which holds as
  // long as kFormNames is not empty, whatever the size of forms.
  r.animator = r.models.front()->AddComponent<engine::Animator>(std::move(controller));
  r.booster =
      Effect(scene, name + " BoosterEffect", r.root, {0, 0, -1.2f}, TrailLook(Color::FromBytes(255, 150, 40), 40.0f));
  r.booster->GetTransform().SetLocalEulerAngles({0, 180, 0});  // the trail streams backwards
  r.cloud = Effect(scene, name + " CloudEffect", r.root, {0, -0.4f, 0},
                   BurstLook(Color::FromBytes(235, 235, 240), 16, 0.6f, 3.0f, 0.8f, 0.0f));
  // Made without a parent, so it stays on the grid when the racer drives off; it has the same
  // position the root was given above.
  r.start = &Child(scene, name + " GameStartPoint", nullptr, {laneX, kRacerY, kGridZ})->GetTransform();
  return r;
}

}  // namespace

// Appends one model per entry of kFormNames, in that order, so with an empty list passed in, an
// index into models is also an index into kFormNames.
void BuildFormModels(engine::Scene& scene, engine::GameObject* pivot, const std::string& racer, const RacerPaint& paint,
                     const std::vector<engine::BoxModel>& forms, std::vector<engine::Handle<engine::GameObject>>& models) {
  for (std::size_t form = 0; form < kFormNames.size(); ++form) {
    engine::GameObject* model = Child(scene, racer + " " + kFormNames[form], pivot);
    // A form without box data still gets its object, only with no mesh: given two box models, the
    // third name and those after it become empty objects and the indices stay in step.
    if (form < forms.size()) model->AddComponent<engine::BoxMesh>()->Boxes = forms[form].Painted(paint.paint, paint.trim);
    models.emplace_back(model);
  }
}

Racers BuildRacers(engine::Scene& scene, GameObject* endPoint, const std::vector<engine::BoxModel>& forms) {
  auto& physics = scene.GetEngine().Get<engine::PhysicsWorld>();
  // Racers drive through one another instead of colliding.
  physics.IgnoreLayerCollision(kRacerLayer, kRacerLayer, true);
  // Debris touches neither racers, zones nor other debris, so it cannot push a racer.
  for (int layer : {kRacerLayer, kDebrisLayer, kZoneLayer}) physics.IgnoreLayerCollision(kDebrisLayer, layer, true);
  // Nothing in a race is stacked: racers and debris only rest on the track, which a few solver
  // rounds hold as well as many.
  physics.SetSolverIterations(kSolverIterations);
  // The seams between the track's ground boxes, and low kerbs, are ridden over.
  physics.SetStepOverHeight(RacerPhysics::kRideOverLip);

  Racers racers;
  RacerBody human = BuildRacerBody(scene, "Player", kPlayerLaneX, kPlayerPaint, forms,
                                   AnimatorController("Player Title", PlayerController::kDanceParameter));
  racers.playerRoot = human.root;
  auto* player = human.root->AddComponent<PlayerController>();
  player->PlayerRigid = human.body;
  player->CenterTrf = human.center;
  player->GameStartPoint = human.start;
  // Where the player is put when the computer racers end the race: just past the finish.
  player->PlayerResultPoint =
      &Child(scene, "PlayerResultPoint", endPoint, {kPlayerLaneX, kRacerY, 6.0f})->GetTransform();
  player->BoosterEffect = human.booster;
  player->CloudEffect = human.cloud;
  player->HumanAnimator = human.animator;
  // A separate object from the controller the animator was built with, though name and parameter
  // are the same; comparing the two pointers would not find them equal.
  player->TitleAnimator = AnimatorController("Player Title", PlayerController::kDanceParameter);
  player->InGameAnimator = AnimatorController("Player InGame", PlayerController::kDanceParameter);
  player->Objects = human.models;
  racers.player = player;

  // Builds a computer racer from the same body as the player's, so a change in BuildRacerBody
  // reaches all three. It captures by reference, which is fine only because it is called within
  // this function.
  const auto makeAI = [&](const char* name, AI_Type id, float laneX, const RacerPaint& paint) {
    RacerBody r = BuildRacerBody(scene, name, laneX, paint, forms,
                                 AnimatorController(name, Artificial_Intelligence_Controller::kMoveParameter));
    auto* ai = r.root->AddComponent<Artificial_Intelligence_Controller>();
    ai->AI_Name = id;
    // Despite the field's name this is the computer racer's own body, not the player's.
    ai->PlayerRigid = r.body;
    ai->CenterTrf = r.center;
    ai->GameStartPoint = r.start;
    ai->BoosterEffect = r.booster;
    ai->CloudEffect = r.cloud;
    ai->HumanAnimator = r.animator;
    ai->Objects = r.models;
    return ai;
  };
  racers.ai1 = makeAI("AI_1", AI_Type::AI_1, kAI1LaneX, kAI1Paint);
  racers.ai2 = makeAI("AI_2", AI_Type::AI_2, kAI2LaneX, kAI2Paint);
  return racers;
}

}  // namespace Korvane::parts
