/*
 * Lays out the bar along the top of the canvas, with the gold icon, gold amount and stage number,
 * and stores each in the UIManager's fields under starting texts.
 */
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

void BuildTopBar(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  engine::GameObject* topBar = Widget(scene, "TopBar", root.canvas, kTop, {0, -40}, {540, 80});
  ui->TopGoldIcon = &AddImage(scene, "TopGoldIcon", topBar, kMiddle, {120, 0}, {50, 50}, "Icon_Gold")->GetTransform();
  ui->TopGoldText = AddText(scene, "TopGoldText", topBar, kMiddle, {200, 0}, {120, 50}, "0");
  ui->Top_StageText = AddText(scene, "Top_StageText", topBar, kMiddle, {-150, 0}, {200, 50}, "STAGE 1");
  // Not part of the bar: an empty 10 x 10 widget on the canvas, kept only for its transform.
  ui->PlayerCanvasPos = &Widget(scene, "PlayerCanvasPos", root.canvas, kMiddle, {0, -60}, {10, 10})->GetTransform();
}

}  // namespace Korvane::parts
