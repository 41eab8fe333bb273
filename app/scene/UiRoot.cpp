#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

std::function<void()> UiRoot::OnUI(void (UIManager::*handler)()) const {
  return [manager = engine::Handle<UIManager>(ui), handler] {
    if (UIManager* m = manager.Get()) (m->*handler)();
  };
}

UiRoot BuildUiRoot(engine::Scene& scene) {
  UiRoot root;
  root.canvas = scene.CreateGameObject("Canvas");
  // Any window shape shows the whole 540 x 960 layout; a wide one shows more ground beside it.
  root.canvas->AddComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::Fit;
  root.ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  root.ui->Sprite_SoundOn = "Icon_SoundOn";
  root.ui->Sprite_SoundOff = "Icon_SoundOff";
  root.ui->Sprite_VibrateOn = "Icon_VibrateOn";
  root.ui->Sprite_VibrateOff = "Icon_VibrateOff";
  root.ui->Sprite_BoosterBG = "Ability_BoosterBG";
  root.ui->Sprite_TransformBG = "Ability_TransformBG";

  // Screens, in draw order: the later ones lie over the earlier ones.
  root.appStart = Child(scene, "Screen_AppStart", root.canvas);
  root.title = Child(scene, "Screen_Title", root.canvas);
  root.inGame = Child(scene, "Screen_InGame", root.canvas);
  root.result = Child(scene, "Screen_Result", root.canvas);
  return root;
}

}  // namespace Korvane::parts
