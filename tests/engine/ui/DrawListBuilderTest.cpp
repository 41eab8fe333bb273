/*
 * Builds a small canvas with one visible and two fully transparent images, one of them with a
 * shadow, and compares the names in the draw list with those expected. The same builder is used
 * for several builds, with colours changed before the last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace {

using engine::Color;
using engine::GameObject;

std::vector<std::string> Names(const std::vector<engine::UIDrawItem>& items) {
  std::vector<std::string> names;
  // A graphic listed twice would appear twice here, so the comparisons check count and order too.
  for (const engine::UIDrawItem& item : items) names.push_back(item.graphic->GetGameObject().Name());
  return names;
}

// The builder kept by the renderer gives what BuildDrawList gives, frame after frame, without
// the graphics faded to nothing (they would change no pixel) unless a shadow of their own shows.
TEST(UIDrawListBuilder, ListsWhatShowsFrameAfterFrame) {
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  GameObject* root = scene.CreateGameObject("Canvas");
  root->AddComponent<engine::Canvas>();
  const auto widget = [&](const std::string& name, float alpha) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform().SetParent(&root->GetTransform(), false);
    engine::RectTransform::Ensure(*go).sizeDelta = {100, 40};
    go->AddComponent<engine::Image>()->color = Color(1, 1, 1, alpha);
    return go;
  };
  widget("Shown", 1.0f);
  GameObject* faded = widget("Faded", 0.0f);
  GameObject* shadowed = widget("Shadowed", 0.0f);
  auto* shadow = shadowed->AddComponent<engine::Shadow>();
  // Keeps the shadow at its own alpha of 0.5 although the image it belongs to has alpha 0.
  shadow->useGraphicAlpha = false;
  shadow->effectColor = Color(0, 0, 0, 0.5f);

  engine::UIDrawListBuilder builder;
  const std::vector<std::string> expected = {"Shown", "Shadowed"};
  EXPECT_EQ(Names(builder.Build(scene)), expected);
  EXPECT_EQ(Names(builder.Build(scene)), expected) << "built again from the same buffers";
  EXPECT_EQ(Names(engine::BuildDrawList(scene)), expected);

  // Swaps the two cases: Faded now has alpha 0.5, while the shadow takes on its image's alpha of 0
  // and no longer shows.
  faded->GetComponent<engine::Image>()->color.a = 0.5f;
  shadow->useGraphicAlpha = true;
  EXPECT_EQ(Names(builder.Build(scene)), (std::vector<std::string>{"Shown", "Faded"}));
}

}  // namespace
