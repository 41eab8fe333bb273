/*
 * Runs UI tweens on real widgets by stepping an engine at a fixed frame time, and checks their
 * values halfway, at the end, and after a tween is killed or its widget destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {

struct UiTweensTest : ::testing::Test {
  Engine engine;
  GameObject* root = engine.GetScene().CreateGameObject("Canvas");
  void Frames(int n) {
    // Each step is 0.02 seconds, so 10 frames cover a 0.2 second tween.
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
};

TEST_F(UiTweensTest, ColourFadeFillAndSliderReachTheirEnds) {
  auto* image = engine.GetScene().CreateGameObject("img")->AddComponent<Image>();
  auto* text = engine.GetScene().CreateGameObject("txt")->AddComponent<Text>();
  auto* slider = engine.GetScene().CreateGameObject("sl")->AddComponent<Slider>();
  image->color = Color::White();
  text->color = Color(1, 0, 0, 1);
  int heard = 0;
  slider->onValueChanged.AddListener([&](float) { ++heard; });
  DOColor(*image, Color::Black(), 0.2f).SetEase(Ease::Linear);
  DOFade(*text, 0.0f, 0.2f).SetEase(Ease::Linear);
  DOFillAmount(*image, 0.0f, 0.2f).SetEase(Ease::Linear);
  DOValue(*slider, 2.0f, 0.2f).SetEase(Ease::Linear);  // beyond the 0..1 range: clamped
  // 5 x 0.02 = 0.1 seconds, half the duration, which with linear easing puts each value at 0.5.
  Frames(5);
  EXPECT_NEAR(image->color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(text->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(text->color.r, 1.0f) << "a fade keeps the colour";
  EXPECT_NEAR(image->FillAmount(), 0.5f, 1e-4f);
  // Runs to 0.3 seconds, past the end, where the values must be exact and not merely close.
  Frames(10);
  EXPECT_EQ(image->color, Color::Black());
  EXPECT_EQ(text->color.a, 0.0f);
  EXPECT_EQ(image->FillAmount(), 0.0f);
  EXPECT_EQ(slider->Value(), 1.0f);
  EXPECT_GT(heard, 0);
}

TEST_F(UiTweensTest, KillingTheWidgetsTweensLeavesItsTransformTweens) {
  auto* image = engine.GetScene().CreateGameObject("img")->AddComponent<Image>();
  DOFade(*image, 0.0f, 1.0f);
  DOScale(image->GetTransform(), 2.0f, 1.0f);
  auto& runner = engine.Get<TweenRunner>();
  // The fade is registered to the image and the scale to its transform, so one tween is killed.
  EXPECT_EQ(runner.KillTweensOf(image), 1);
  Frames(60);
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(image->GetTransform().LocalScale(), Vector3(2.0f));
  // A widget destroyed mid-tween takes its tween with it.
  DOFade(*image, 0.0f, 1.0f);
  engine.GetScene().DestroyImmediate(&image->GetGameObject());
  Frames(10);
  // Zero shows that the runner dropped the tween instead of stepping it on a destroyed image.
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

}  // namespace
