/*
 * Builds the full game scene on an engine without a window and checks it from the start screen
 * into a race. The fixture loads the scene and keeps references to its main objects; the tests
 * then step the engine at a fixed rate, tap buttons or fire triggers, and look at the state or the
 * layout. Layout checks compare world rectangles, in which y grows upwards. Several tests end by
 * requiring that no error was logged on the way.
 */
#include "GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

using namespace Korvane;

namespace {

// The full scene on a fresh engine with its own preferences file.
struct GameSceneTest : ::testing::Test {
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("korvane-scene-test-" + std::to_string(::getpid()) + ".json");
  std::optional<engine::Engine> engine;
  GameSceneRefs refs;
  // A member, so it is constructed before the constructor body builds the engine, and errors
  // logged while the scene loads can be caught too.
  engine::LogCapture log;

  GameSceneTest() {
    std::filesystem::remove(prefs);
    // The fixed seed keeps the random choices the same from run to run.
    engine.emplace(engine::EngineOptions{.prefsPath = prefs, .seed = 1});
    InstallHeadlessPlatform(*engine, KORVANE_ASSETS_DIR);
    const GameSceneAssets assets = GameSceneAssets::Load(KORVANE_ASSETS_DIR);
    // The callback borrows the local assets and fills in refs, so it has to run before this
    // constructor ends. The tests also step the engine at least once before they read refs.
    engine->GetScene().Load([&](engine::Scene& scene) { refs = BuildFullGameScene(scene, assets); });
  }
  ~GameSceneTest() override {
    // The engine goes first, since as a member it would otherwise outlive this body and still be
    // there when its preferences file is deleted.
    engine.reset();
    std::filesystem::remove(prefs);
  }
  // Each step is 0.02 s, so 50 steps make one second of game time.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine->Step(0.02f);
  }
  // Used as the failure message; it gives an empty string when nothing was logged, so front is not
  // called on an empty list.
  std::string FirstError() const { return log.Errors().empty() ? std::string() : log.Errors().front(); }
};

TEST_F(GameSceneTest, StartsWithoutAnErrorLineOnTheAppStartScreen) {
  Steps(100);
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
  ASSERT_TRUE(refs.screens);
  EXPECT_EQ(refs.screens->CurrentState(), "AppStart");
  EXPECT_FALSE(GameManager::Instance()->GamePlayingState);
}

TEST_F(GameSceneTest, ThreeRacersInTheirLanesWithNineFormsAndPassingThroughEachOther) {
  Steps(1);
  struct Racer {
    const char* name;
    engine::GameObject* root;
    std::size_t models;
    float laneX;
  };
  // The model counts are taken here as plain numbers because the player and the bots are different
  // types, which lets one loop check all three.
  const Racer racers[] = {
      {"Player", &refs.player->GetGameObject(), refs.player->Objects.size(), kPlayerLaneX},
      {"AI_1", &refs.ai1->GetGameObject(), refs.ai1->Objects.size(), kAI1LaneX},
      {"AI_2", &refs.ai2->GetGameObject(), refs.ai2->Objects.size(), kAI2LaneX},
  };
  for (const Racer& r : racers) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.root->Name(), r.name);
    EXPECT_EQ(r.models, 9u);
    EXPECT_FLOAT_EQ(r.root->GetTransform().Position().x, r.laneX);
    const auto* box = r.root->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Layer(), kRacerLayer);
  }
  EXPECT_EQ(refs.ai1->AI_Name, AI_Type::AI_1);
  EXPECT_EQ(refs.ai2->AI_Name, AI_Type::AI_2);
  // The racers share one layer, and ignoring that layer against itself is what lets them pass
  // through each other.
  EXPECT_TRUE(engine->Get<engine::PhysicsWorld>().GetIgnoreLayerCollision(kRacerLayer, kRacerLayer));
}

TEST_F(GameSceneTest, TapsLeadFromTheAppStartScreenIntoARace) {
  auto& input = engine->Get<engine::UIInput>();
  Steps(10);
  // Tap returns whether the tap reached the button. The state is read straight after it, with no
  // step between, so the screen has to change within the tap.
  ASSERT_TRUE(input.Tap(*refs.appStartButton));
  EXPECT_EQ(refs.screens->CurrentState(), "Title");
  Steps(50);
  ASSERT_TRUE(input.Tap(*refs.gameStartButton));
  EXPECT_EQ(refs.screens->CurrentState(), "InGame");
  EXPECT_TRUE(GameManager::Instance()->GamePlayingState);
  // The opening spin runs behind the blocker: a tap on a transform button does not get through.
  EXPECT_FALSE(input.Tap(*refs.centerButton));
  // Stops as soon as the player is released and gives up after 200 steps, 4 s of game time, so a
  // spin that does not end fails the test instead of hanging it.
  for (int i = 0; i < 200 && !refs.player->PlayerMoveSwitch; ++i) Steps(1);
  EXPECT_TRUE(refs.player->PlayerMoveSwitch) << "the spin ends and the racers are released";
  EXPECT_EQ(refs.transformButtons->SelectedButton, ButtonType::LEFT);
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
}

// The three transform buttons in each of their layouts (at rest during the opening spin, then
// each one selected), in windows of any shape: every button wholly in the window, apart from its
// neighbours, and big enough for a finger.
TEST_F(GameSceneTest, TheTransformButtonsStayOnScreenApartAndTappableInEveryLayoutAndWindowShape) {
  auto& input = engine->Get<engine::UIInput>();
  Steps(10);
  ASSERT_TRUE(input.Tap(*refs.appStartButton));
  Steps(50);
  ASSERT_TRUE(input.Tap(*refs.gameStartButton));
  TransformButtonManager& buttons = *refs.transformButtons;
  const engine::Button* row[] = {refs.leftButton.Get(), refs.centerButton.Get(), refs.rightButton.Get()};
  // Checked one by one because the pointers are dereferenced below without another test.
  for (const engine::Button* b : row) ASSERT_NE(b, nullptr);
  // The canvas above the left button serves for all three, both for resizing and for converting
  // rectangles to the window.
  engine::Canvas& canvas = *engine::RectTransform::Ensure(row[0]->GetGameObject()).RootCanvas();
  struct Layout {
    const char* name;
    void (TransformButtonManager::*select)();
  };
  // The order matters, as each layout starts from the one before. Left is chosen twice, once from
  // rest and once from the centre, to show that the result does not depend on where the buttons
  // came from. A null entry leaves them as they are.
  const Layout layouts[] = {{"at rest", nullptr},
                            {"left chosen", &TransformButtonManager::ChangeTrf_FromLeftBtn},
                            {"right chosen", &TransformButtonManager::ChangeTrf_FromRightBtn},
                            {"centre chosen", &TransformButtonManager::ChangeTrf_FromCenterBtn},
                            {"left chosen after the centre", &TransformButtonManager::ChangeTrf_FromLeftBtn}};
  // From very wide to very tall, down to a window of 120 x 100 that is hardly larger than one
  // button.
  const engine::Vector2 windows[] = {{540, 960}, {1920, 540}, {300, 400}, {400, 1400}, {120, 100}};
  for (const Layout& layout : layouts) {
    // Calls the manager directly instead of tapping, because the blocker of the opening spin would
    // stop a tap.
    if (layout.select) (buttons.*layout.select)();
    // The grow-and-slide tween (0.3 s) lands, and its OutBack overshoot settles.
    Steps(25);
    for (const engine::Vector2 window : windows) {
      SCOPED_TRACE(std::string(layout.name) + " in a " + std::to_string(int(window.x)) + " x " +
                   std::to_string(int(window.y)) + " window");
      // Only the window changes here and no step follows, so the rectangles read below have to
      // reflect the new size at once.
      canvas.SetWindowSize(window);
      engine::Rect onScreen[3];
      for (int i = 0; i < 3; ++i) {
        const engine::Rect inCanvas = engine::RectTransform::Ensure(row[i]->GetGameObject()).WorldRect();
        // Measured in canvas units, not window pixels: in the 100-pixel-high window, 96 pixels
        // would be nearly the whole height.
        EXPECT_GE(inCanvas.height, 96.0f) << "button " << i << " is smaller than a finger";
        onScreen[i] = canvas.CanvasToScreen(inCanvas);
        EXPECT_GE(onScreen[i].XMin(), 0.0f) << "button " << i;
        EXPECT_LE(onScreen[i].XMax(), window.x) << "button " << i;
        EXPECT_GE(onScreen[i].YMin(), 0.0f) << "button " << i;
        EXPECT_LE(onScreen[i].YMax(), window.y) << "button " << i;
      }
      // Two comparisons are enough for three buttons. If left ends before centre begins and centre
      // ends before right begins, left and right are apart too.
      for (int i = 0; i < 2; ++i)
        EXPECT_LT(onScreen[i].XMax(), onScreen[i + 1].XMin()) << "buttons " << i << " and " << i + 1 << " overlap";
    }
  }
}

// A button that shows a picture and words (the upgrade buttons' coin or video and price, the
// roulette's video and multiplier) keeps both inside it and apart: the words never run over the
// picture.
TEST_F(GameSceneTest, AButtonsPictureAndWordsSitInsideItSideBySide) {
  Steps(1);
  const std::pair<const char*, engine::Button*> buttons[] = {{"gold upgrade", refs.upgradeButton.Get()},
                                                             {"video upgrade", refs.adUpgradeButton.Get()},
                                                             {"roulette", refs.rouletteButton.Get()}};
  for (const auto& [name, button] : buttons) {
    SCOPED_TRACE(name);
    ASSERT_NE(button, nullptr);
    const engine::Rect outer = engine::RectTransform::Ensure(button->GetGameObject()).WorldRect();
    std::vector<engine::Rect> pictures, words;
    // Looks at direct children only, so a picture or text nested deeper would not be counted and
    // the size checks below would fail.
    for (std::size_t i = 0; i < button->GetTransform().ChildCount(); ++i) {
      engine::GameObject& child = button->GetTransform().GetChild(i)->GetGameObject();
      const engine::Rect r = engine::RectTransform::Ensure(child).WorldRect();
      // An image without a sprite is not taken for the picture; a plain coloured child may sit in
      // the button without upsetting the count.
      if (const auto* image = child.GetComponent<engine::Image>(); image && !image->sprite.empty())
        pictures.push_back(r);
      if (child.GetComponent<engine::Text>()) words.push_back(r);
    }
    // These asserts guard the [0] accesses that follow, and they also refuse a second picture or
    // text that the checks would skip.
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(words.size(), 1u);
    for (const engine::Rect& r : {pictures[0], words[0]}) {
      EXPECT_GE(r.XMin(), outer.XMin());
      EXPECT_LE(r.XMax(), outer.XMax());
      EXPECT_GE(r.YMin(), outer.YMin());
      EXPECT_LE(r.YMax(), outer.YMax());
    }
    // The picture has to be on the left. Touching edges are allowed, overlap is not.
    EXPECT_LE(pictures[0].XMax(), words[0].XMin()) << "the words run over the picture";
  }
}

// Each of the title's two level bars is named on its left in English and Korean and shows its
// own level in numbers on its right, inside the panel, and the numbers follow the levels.
TEST_F(GameSceneTest, EachLevelBarIsNamedBesideItAndShowsItsOwnLevel) {
  auto& input = engine->Get<engine::UIInput>();
  Steps(10);
  ASSERT_TRUE(input.Tap(*refs.appStartButton));
  Steps(5);
  GameManager& game = *GameManager::Instance();
  UIManager& ui = *engine->GetScene().FindObjectOfType<UIManager>();
  struct Row {
    const char* bar;
    const char* english;
    const char* korean;
  };
  const Row rows[] = {{"Slider_Booster", "BOOSTER", "부스터"}, {"Slider_Transform", "COOL TIME", "쿨타임"}};
  // A missing object is reported by name and gives an empty rectangle, so the test goes on and
  // lists the other failures too.
  const auto rectOf = [&](const std::string& name) {
    engine::GameObject* object = engine->GetScene().Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? engine::RectTransform::Ensure(*object).WorldRect() : engine::Rect{};
  };
  const auto textOf = [&](const std::string& name) {
    engine::GameObject* object = engine->GetScene().Find(name);
    const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string("(no text)");
  };
  const engine::Rect panel = rectOf("AbilityPanel");
  // The labels and the number are found by adding a suffix to the bar's name, so renaming a bar in
  // the scene breaks these lookups.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bar);
    const std::string bar = row.bar;
    EXPECT_EQ(textOf(bar + " Label"), row.english);
    EXPECT_EQ(textOf(bar + " Label Korean"), row.korean);
    const engine::Rect track = rectOf(bar), name = rectOf(bar + " Label"), korean = rectOf(bar + " Label Korean"),
                       number = rectOf(bar + " Number");
    for (const engine::Rect& r : {name, korean}) {
      EXPECT_LE(r.XMax(), track.XMin()) << "the name runs into its bar";
      EXPECT_GE(r.XMin(), panel.XMin());
    }
    // The two lines of the name stand either side of the bar's height, the number level with it.
    EXPECT_GE(name.YMax(), track.YMax());
    EXPECT_LE(korean.YMin(), track.YMin());
    EXPECT_GE(number.XMin(), track.XMax()) << "the number runs into its bar";
    EXPECT_LE(number.XMax(), panel.XMax());
    // Together these two lines say that the number's height range overlaps the bar's; the centres
    // need not match exactly.
    EXPECT_LT(number.YMin(), track.YMax());
    EXPECT_GT(number.YMax(), track.YMin());
    EXPECT_EQ(textOf(bar + " Number"), "Lv 1");
  }
  // Both bars' rows apart: the booster's name ends above the cool-time's.
  EXPECT_GE(rectOf("Slider_Booster Label Korean").YMin(), rectOf("Slider_Transform Label").YMax());
  // A level bought, the other at its last: each number shows its own.
  game.Player_BoosterLevel = 3;
  // The number of levels comes from the UI's own ability state, so this stays the last level if
  // the table grows.
  game.Player_CoolTime_Level = ui.GetAbilityState(AbilityType::COOL_TIME).levels;
  // The levels are set directly, without a purchase, and one step passes before the texts are
  // read.
  Steps(1);
  EXPECT_EQ(textOf("Slider_Booster Number"), "Lv 3");
  EXPECT_EQ(textOf("Slider_Transform Number"), "MAX");
  // Going back down from the last level shows that MAX is worked out from the current level and
  // does not stick.
  game.Player_CoolTime_Level = 2;
  Steps(1);
  EXPECT_EQ(textOf("Slider_Transform Number"), "Lv 2");
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
}

TEST_F(GameSceneTest, TheScreenGraphHasEveryTrigger) {
  Steps(1);
  // AppStart -> Title -> InGame -> Result -> Title -> InGame -> Title.
  for (const char* trigger : {UIManager::kTriggerTitleFromAppStart, UIManager::kTriggerInGameFromTitle,
                              UIManager::kTriggerResultFromInGame, UIManager::kTriggerTitleFromResult,
                              UIManager::kTriggerInGameFromTitle, UIManager::kTriggerTitleFromInGame}) {
    SCOPED_TRACE(trigger);
    // No step runs between triggers, so each one has to take effect at once for the next to be
    // accepted.
    EXPECT_TRUE(refs.screens->SetTrigger(trigger));
  }
  EXPECT_EQ(refs.screens->CurrentState(), "Title");
  EXPECT_TRUE(log.Errors().empty()) << FirstError();
}

}  // namespace
