#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "race/CameraManager.h"

namespace Korvane::parts {

CameraRig BuildCameraRig(engine::Scene& scene, engine::Transform& target, engine::GameObject* endPoint) {
  CameraRig rig;
  engine::GameObject* cameraObject = scene.CreateGameObject("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  rig.manager = scene.CreateGameObject("CameraManager")->AddComponent<CameraManager>();
  rig.manager->MainCamera = camera;
  rig.manager->Target = &target;
  rig.manager->TempTransform = &scene.CreateGameObject("CameraTemp")->GetTransform();
  // On the title the racer stands in the upper half, between the top bar and the ability panel
  // that fills the lower half: seen from low behind, the camera looking down past it.
  rig.manager->TitleDistance = {1.75f, 2.3f, -6.8f};
  rig.manager->TitleLookAt = {0.2f, -1.3f, 0.0f};
  // Ahead of the finish, looking back at the racers coming in: far enough ahead that they come
  // to rest in front of it (about 15 m past the line), not under it.
  engine::GameObject* resultPoint = Child(scene, "Result_Point", endPoint, {3.0f, 4.0f, 26.0f});
  resultPoint->GetTransform().SetLocalEulerAngles({22.0f, 200.0f, 0.0f});
  rig.manager->Result_Point = &resultPoint->GetTransform();
  rig.fireworks = Effect(scene, "EndingFireWork", endPoint, {0, 6.0f, 4.0f},
                         BurstLook(engine::Color::FromBytes(255, 210, 60), 60, 1.6f, 9.0f, 0.4f, 0.6f));
  return rig;
}

}  // namespace Korvane::parts
