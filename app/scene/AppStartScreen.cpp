#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "ui/StartButton.h"

namespace Korvane::parts {

engine::Button* BuildAppStartScreen(engine::Scene& scene, const UiRoot& root) {
  engine::Button* startButton =
      AddButton(scene, "StartButton", root.appStart, kMiddle, {0, 0}, {540, 960}, "AppStart_BG");
  engine::Image* picture = startButton->GetGameObject().GetComponent<engine::Image>();
  picture->GetRectTransform().StretchToParent();
  // The tap itself (title, camera, click) and the press animation.
  startButton->GetGameObject().AddComponent<StartButton>()->ButtonImage = picture;
  // The game's name high in the sky of the opening view, the call to tap low, white on a
  // dark pill that reads over the checker, the asphalt and the grass alike.
  engine::Text* name = AddText(scene, "AppStart_Title", root.appStart, kTop, {0, -250}, {500, 110}, "KORVANE", 80);
  name->fontStyle = engine::FontStyle::Bold;
  name->color = engine::Color::FromBytes(0xFF, 0xC9, 0x3C);
  name->GetGameObject().AddComponent<engine::Shadow>()->effectDistance = {3.0f, -3.0f};
  AddImage(scene, "StartButton Caption Back", root.appStart, kBottom, {0, 160}, {360, 76}, "Button_Quiet");
  engine::Text* caption =
      AddText(scene, "StartButton Caption", root.appStart, kBottom, {0, 160}, {340, 60}, "TAP TO START", 36);
  caption->fontStyle = engine::FontStyle::Bold;
  caption->color = engine::Color::White();
  AddTextShadow(*caption);
  return startButton;
}

}  // namespace Korvane::parts
