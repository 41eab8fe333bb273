#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/StartButton.h"

namespace Korvane::parts {

engine::Button* BuildAppStartScreen(engine::Scene& scene, const UiRoot& root) {
  engine::Button* startButton =
      AddButton(scene, "StartButton", root.appStart, kMiddle, {0, 0}, {540, 960}, "AppStart_BG");
  engine::Image* picture = startButton->GetGameObject().GetComponent<engine::Image>();
  picture->GetRectTransform().StretchToParent();
  // The tap itself (title, camera, click) and the press animation.
  startButton->GetGameObject().AddComponent<StartButton>()->ButtonImage = picture;
  AddText(scene, "StartButton Caption", root.appStart, kBottom, {0, 200}, {400, 60}, "TAP TO START", 32);
  return startButton;
}

}  // namespace Korvane::parts
