/*
 * Taps and presses the start button through the engine's pointer input and checks the screen
 * change and the press animation. The fixture puts the button on a canvas and gives a state
 * machine two screens, with a transition from the first to the title. A completed tap fires that
 * transition by way of the UI manager, while a press released elsewhere only plays the picture's
 * animation and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "ui/StartButton.h"
#include "ui/UIManager.h"

using namespace Korvane;

namespace {

struct StartButtonTest : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.seed = 1}};
  engine::UIStateMachine* screens = nullptr;
  engine::Button* button = nullptr;
  engine::Image* picture = nullptr;
  int titles = 0;

  void SetUp() override {
    UIManager* ui = nullptr;
    engine.GetScene().Load([&](engine::Scene& s) {
      ui = s.CreateGameObject("UI")->AddComponent<UIManager>();
      auto* canvas = s.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
      engine::GameObject* start = s.CreateGameObject("Start");
      start->GetTransform().SetParent(&canvas->GetTransform(), false);
      engine::RectTransform::Ensure(*start).sizeDelta = {540, 960};
      picture = start->AddComponent<engine::Image>();
      button = start->AddComponent<engine::Button>();
      start->AddComponent<StartButton>()->ButtonImage = picture;
      screens = s.CreateGameObject("Screens")->AddComponent<engine::UIStateMachine>();
      screens->AddState("AppStart", s.CreateGameObject("AppStartRoot"));
      // The callback counts entries into the title, so a transition fired twice would show even
      // though the current state looks the same.
      screens->AddState("Title", s.CreateGameObject("TitleRoot"), [this] { ++titles; });
      screens->AddTransition(UIManager::kTriggerTitleFromAppStart, "AppStart", "Title");
      screens->SetInitialState("AppStart");
    });
    // The state machine has to be handed to the UI manager before a tap, since the title is opened
    // through it.
    ui->UIStateMachine = screens;
    // With the window at the canvas's reference size, pointer positions need no scaling to canvas
    // units.
    engine.Get<engine::UIInput>().SetWindowSize(engine::Canvas::kReferenceResolution);
    engine.Step(0.02f);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine.Step(0.02f);
  }
};

TEST_F(StartButtonTest, ATapOpensTheTitleOnce) {
  ASSERT_TRUE(engine.Get<engine::UIInput>().Tap(*button));
  // No step runs between the tap and this check, so the transition has to complete within the tap
  // itself.
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_EQ(titles, 1);
}

TEST_F(StartButtonTest, APressGreysAndGrowsThePictureAndAReleaseElsewhereOnlyAnimatesBack) {
  auto& input = engine.Get<engine::UIInput>();
  const engine::Vector2 middle{270.0f, 480.0f};
  input.PointerDown(middle, 1);
  // Both animations are given 0.35 s, after which colour and scale are expected at their exact end
  // values.
  Seconds(0.35f);
  EXPECT_EQ(picture->color, (engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(picture->GetTransform().LocalScale().x, StartButton::kPressedScale);
  input.PointerUp({-100.0f, -100.0f}, 1);  // released off the button: no tap
  Seconds(0.35f);
  EXPECT_EQ(picture->color, engine::Color::White());
  EXPECT_FLOAT_EQ(picture->GetTransform().LocalScale().x, 1.0f);
  EXPECT_EQ(screens->CurrentState(), "AppStart");
}

}  // namespace
