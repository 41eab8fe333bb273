/*
 * Builds two full-screen panels over the UI canvas, hands both to UIManager and leaves them
 * hidden.
 */
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

void BuildOverlays(engine::Scene& scene, const UiRoot& root) {
  engine::GameObject* indicator = FullScreen(scene, "IndicatorPanel", root.canvas, engine::Color{0, 0, 0, 0.4f});
  root.ui->IndicatorPanel = indicator;
  indicator->SetActive(false);
  // Alpha 0: it covers the screen without changing how it looks.
  engine::GameObject* blocker = FullScreen(scene, "BlockPanel", root.canvas, engine::Color{0, 0, 0, 0});
  root.ui->BlockPanel = blocker;
  blocker->SetActive(false);
}

}  // namespace Korvane::parts
