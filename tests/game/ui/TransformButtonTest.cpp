/*
 * Drives the three transform buttons through their spin, selection and cool-times on a real
 * canvas, with taps sent through the pointer input. Set-up of the buttons reads the current stage
 * and cool-time, locks the buttons and spins grey icons; when the spin ends, the left form is
 * selected and the race starts. From then on each change of selection locks the button left behind
 * for three cycles and asks the racer for the new form. Stage and cool-time level must therefore
 * be set before the buttons are initialised. A second fixture adds a sound manager and a silent
 * recording backend to count the sounds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

using namespace Korvane;
using engine::Vector3;

namespace {

// Indexed by the cycles still to run minus one, so the first cycle, showing 3, uses the last
// entry. The six colours all differ, which makes a wrong index or a swap of the two lists visible.
const engine::Color kGauge[3] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
const engine::Color kNumber[3] = {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
constexpr float kEditorRightX = 200.0f;
constexpr float kCoolTime = 3.0f;  // one cycle a second
constexpr float kDt = 0.25f;       // exact sums of cycle time

// Each name carries its state and form, so a single sprite comparison checks both.
std::string Off(int form) { return "off_" + std::to_string(form); }
std::string On(int form) { return "on_" + std::to_string(form); }

// The three buttons on a canvas (right one at x 200 in the editor), the stage offering car,
// water and helicopter, a cool-time of three seconds, and the HUD's blocker.
struct TransformButtonTest : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.prefsPath = std::nullopt, .seed = 3}};
  engine::Scene& scene = engine.GetScene();
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  TableManager* tables = nullptr;
  TransformButtonManager* buttons = nullptr;
  engine::Canvas* canvas = nullptr;

  // Plain pointers into the scene, which owns the objects. Gauge and number are children of the
  // overlay, so switching the overlay off hides both.
  struct Parts {
    engine::Button* button;
    engine::Image* face;
    engine::Image* gauge;
    engine::Text* number;
    engine::GameObject* overlay;
  };
  Parts left{}, center{}, right{};

  // The time scale is static and outlives the engine, so a test that pauses the game would leave
  // every later test in the same process frozen without this reset.
  ~TransformButtonTest() override { engine::Time::SetTimeScale(1.0f); }

  engine::GameObject* UiObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = scene.CreateGameObject(name);
    go->GetTransform().SetParent(parent, false);
    engine::RectTransform::Ensure(*go).sizeDelta = {80, 80};
    return go;
  }
  Parts MakeButton(const std::string& name, float x) {
    engine::GameObject* go = UiObject(name, &canvas->GetTransform());
    // The y of -300 is there to be changed: set-up is expected to bring the buttons to y 0.
    go->GetTransform().SetLocalPosition({x, -300.0f, 0.0f});
    Parts p{};
    p.face = go->AddComponent<engine::Image>();
    p.button = go->AddComponent<engine::Button>();
    p.overlay = UiObject(name + "CoolTime", &go->GetTransform());
    p.gauge = UiObject(name + "Gauge", &p.overlay->GetTransform())->AddComponent<engine::Image>();
    // Gauge and number lie over the button, so neither may catch the pointer, or a tap would end
    // on them.
    p.gauge->raycastTarget = false;
    p.number = UiObject(name + "Number", &p.overlay->GetTransform())->AddComponent<engine::Text>();
    p.number->raycastTarget = false;
    return p;
  }

  void SetUp() override {
    // The tables are read from the asset directory, and then the first cool-time row is
    // overwritten with three seconds, so the timings below do not depend on the shipped value.
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    scene.Load([&](engine::Scene& s) {
      game = s.CreateGameObject("GameManager")->AddComponent<GameManager>();
      ui = s.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      assets.AssignTo(*tables);
    });
    (*tables->Ability_CoolTime_List)[0].COOLTIME = kCoolTime;

    canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    left = MakeButton("Left", -kEditorRightX);
    center = MakeButton("Center", 0.0f);
    right = MakeButton("Right", kEditorRightX);
    buttons = scene.CreateGameObject("TransformButtons")->AddComponent<TransformButtonManager>();
    buttons->Btn_Left = left.button;
    buttons->Btn_Center = center.button;
    buttons->Btn_Right = right.button;
    buttons->Image_LeftBtn = left.face;
    buttons->Image_CenterBtn = center.face;
    buttons->Image_RightBtn = right.face;
    buttons->Image_CoolTime_Left = left.gauge;
    buttons->Image_CoolTime_Center = center.gauge;
    buttons->Image_CoolTime_Right = right.gauge;
    buttons->Text_CoolTime_Left = left.number;
    buttons->Text_CoolTime_Center = center.number;
    buttons->Text_CoolTime_Right = right.number;
    buttons->GO_CoolTimeLeft = left.overlay;
    buttons->GO_CoolTimeCenter = center.overlay;
    buttons->GO_CoolTimeRight = right.overlay;
    buttons->GageColorDepth.assign(std::begin(kGauge), std::end(kGauge));
    buttons->TextColorDepth.assign(std::begin(kNumber), std::end(kNumber));
    // Both icon lists are indexed by form, so they need one entry for each form, in enum order.
    for (int form = 0; form < kTransformerTypeCount; ++form) {
      buttons->Transform_Disable.push_back(Off(form));
      buttons->Transform_Enable.push_back(On(form));
    }
    // A new icon every 0.1 s for a spin of 1 s. With 0.25 s frames that makes four frames for the
    // whole spin.
    buttons->Trf_UISwapingTime = 0.1f;
    buttons->Trf_UIChangingTime = 1.0f;
    // The click listeners are wired here, so a tap reaches the manager the same way a player's
    // would.
    left.button->onClick.AddListener([this] { buttons->ChangeTrf_FromLeftBtn(); });
    center.button->onClick.AddListener([this] { buttons->ChangeTrf_FromCenterBtn(); });
    right.button->onClick.AddListener([this] { buttons->ChangeTrf_FromRightBtn(); });

    // Added to the canvas after the buttons, the panel lies on top of them and covers them all
    // when active. It is transparent but still takes the pointer, and it starts switched off.
    engine::GameObject* block = UiObject("BlockPanel", &canvas->GetTransform());
    engine::RectTransform::Ensure(*block).StretchToParent();
    block->AddComponent<engine::Image>()->color = engine::Color::Clear();
    block->SetActive(false);
    ui->BlockPanel = block;
    engine.Step(0.02f);  // the scene start (it builds the stored stage)
    // This comes after the step above because the scene start builds the stored stage and would
    // replace one set earlier.
    Table_Map_Wave stage;
    stage.SELECTED_TYPE_LEFT = static_cast<int>(TransformerType::CAR);
    stage.SELECTED_TYPE_CENTER = static_cast<int>(TransformerType::WATER);
    stage.SELECTED_TYPE_RIGHT = static_cast<int>(TransformerType::HELICOPTER);
    game->SetCurrentWaveData(stage);
  }

  void Frames(int count, float dt = kDt) {
    for (int i = 0; i < count; ++i) engine.Step(dt);
  }
  // Set-up behind the blocker, as the game start button does, then the whole spin.
  void StartRace() {
    ui->BlockPanel->SetActive(true);
    buttons->OnInitializeButton();
    Frames(static_cast<int>(buttons->Trf_UIChangingTime / kDt));
  }
  // True only if the button really took the tap; a locked or covered button gives false.
  bool Tap(Parts& p) { return engine.Get<engine::UIInput>().Tap(*p.button); }
  static float X(const Parts& p) { return p.button->GetTransform().LocalPosition().x; }
  static float Scale(const Parts& p) { return p.button->GetTransform().LocalScale().x; }
};

TEST_F(TransformButtonTest, SetUpPutsTheButtonsAtRestLockedForTheSpin) {
  buttons->OnInitializeButton();
  EXPECT_EQ(buttons->StartPosX, kEditorRightX);
  // 200 - 130 = 70. At rest the outer buttons stand at this distance on either side of the centre.
  EXPECT_EQ(buttons->MovePosX, kEditorRightX - 130.0f);
  EXPECT_EQ(left.button->GetTransform().LocalPosition(), Vector3(-70.0f, 0.0f, 0.0f));
  EXPECT_EQ(center.button->GetTransform().LocalPosition(), Vector3(0.0f));
  EXPECT_EQ(right.button->GetTransform().LocalPosition(), Vector3(70.0f, 0.0f, 0.0f));
  for (Parts* p : {&left, &center, &right}) {
    EXPECT_EQ(p->button->GetTransform().LocalScale(), Vector3(0.8f));
    // During the spin the buttons are locked without their overlays, since no cool-time is
    // running.
    EXPECT_FALSE(p->button->Interactable());
    EXPECT_FALSE(p->overlay->ActiveSelf());
  }
  EXPECT_EQ(buttons->SelectedButton, ButtonType::NONE);
  EXPECT_EQ(buttons->LeftIndex, static_cast<int>(TransformerType::CAR));
  EXPECT_EQ(buttons->CenterIndex, static_cast<int>(TransformerType::WATER));
  EXPECT_EQ(buttons->RightIndex, static_cast<int>(TransformerType::HELICOPTER));
  EXPECT_FLOAT_EQ(buttons->OneCycle_CoolTime, kCoolTime / 3.0f);
  EXPECT_TRUE(buttons->UI_ChangingSwitch);
}

TEST_F(TransformButtonTest, TheSpinsStartingFramesArePairwiseDifferentEvenWithThreeFrames) {
  // Three frames is the tightest case, as each frame must then be used exactly once. The 200
  // rounds give the random draw many chances to produce a clash.
  for (const int frames : {9, 3}) {
    buttons->Transform_Disable.resize(static_cast<std::size_t>(frames));
    for (int i = 0; i < 200; ++i) {
      buttons->OnInitializeButton();
      const int l = buttons->Random_LeftIndex, c = buttons->Random_CenterIndex, r = buttons->Random_RightIndex;
      ASSERT_TRUE(l != c && c != r && l != r) << l << " " << c << " " << r << " of " << frames;
      ASSERT_TRUE(l >= 0 && l < frames && c >= 0 && c < frames && r >= 0 && r < frames);
    }
  }
}

TEST_F(TransformButtonTest, TheSpinFlicksGreyIconsThenShowsTheStageFormsAndStartsTheRace) {
  // A rank other than 1 makes the race start visible: the check at the end expects it to be back
  // at 1.
  game->Current_Player_Rank = 3;
  ui->BlockPanel->SetActive(true);
  buttons->OnInitializeButton();
  std::vector<std::string> leftFrames;
  for (int i = 0; i < 3; ++i) {
    engine.Step(0.1f);
    EXPECT_TRUE(left.face->sprite.starts_with("off_"));
    EXPECT_NE(left.face->sprite, center.face->sprite);
    EXPECT_NE(left.face->sprite, right.face->sprite);
    EXPECT_NE(center.face->sprite, right.face->sprite);
    leftFrames.push_back(left.face->sprite);
  }
  EXPECT_NE(leftFrames[0], leftFrames[1]) << "a new frame every Trf_UISwapingTime";
  EXPECT_TRUE(buttons->UI_ChangingSwitch);
  // Three steps of 0.1 s and three of 0.25 s make 1.05 s, just past the spin's 1 s, while the
  // checks above ran at 0.3 s, well inside it.
  Frames(3, 0.25f);  // past Trf_UIChangingTime
  EXPECT_FALSE(buttons->UI_ChangingSwitch);
  EXPECT_EQ(left.face->sprite, On(static_cast<int>(TransformerType::CAR)));
  EXPECT_EQ(center.face->sprite, On(static_cast<int>(TransformerType::WATER)));
  EXPECT_EQ(right.face->sprite, On(static_cast<int>(TransformerType::HELICOPTER)));
  EXPECT_EQ(buttons->SelectedButton, ButtonType::LEFT);
  EXPECT_FALSE(buttons->LeftCoolTimeSwitch) << "nothing was selected before";
  EXPECT_TRUE(left.button->Interactable() && center.button->Interactable() && right.button->Interactable());
  EXPECT_EQ(game->Current_Player_Rank, 1) << "the race was started";
  EXPECT_FALSE(ui->BlockPanel->ActiveSelf());
}

TEST_F(TransformButtonTest, AZeroSwapTimeShowsANewSpinFrameEveryFrame) {
  // With no swap time to wait for, each engine step has to move on to another icon, however short
  // the step is.
  buttons->Trf_UISwapingTime = 0.0f;
  buttons->OnInitializeButton();
  std::string last;
  for (int i = 0; i < 5; ++i) {
    engine.Step(0.02f);
    EXPECT_NE(left.face->sprite, last) << "frame " << i;
    last = left.face->sprite;
  }
}

TEST_F(TransformButtonTest, TheBlockerSwallowsTapsDuringTheSpin) {
  ui->BlockPanel->SetActive(true);
  buttons->OnInitializeButton();
  // Two frames are 0.5 s, half of the spin, so the blocker is still up.
  Frames(2);
  EXPECT_FALSE(Tap(center));
  EXPECT_EQ(buttons->SelectedButton, ButtonType::NONE);
}

TEST_F(TransformButtonTest, TheSelectedButtonGrowsAndItsNeighboursMoveAway) {
  StartRace();
  struct Case {
    ButtonType button;
    float x[3];
    float scale[3];
  };
  // `s` is the outer position of 200 and `m` the inner one of 70. Selecting the centre pushes both
  // neighbours out to 200. Selecting an outer button brings it in to 70 and moves the centre 100
  // the other way, while the far button stays at 200.
  const float s = kEditorRightX, m = kEditorRightX - 130.0f;
  // The spin leaves the left button selected, so the order matters: each case picks a button that
  // is not the current one, as tapping the selected button again would change nothing.
  const Case cases[] = {
      {ButtonType::CENTER, {-s, 0.0f, s}, {0.8f, 1.2f, 0.8f}},
      {ButtonType::RIGHT, {-s, -100.0f, m}, {0.8f, 0.8f, 1.2f}},
      {ButtonType::LEFT, {-m, 100.0f, s}, {1.2f, 0.8f, 0.8f}},
  };
  for (const Case& c : cases) {
    // 3 / 0.25 + 1 gives 13 frames, or 3.25 s, so the button locked by the case before is free
    // again and can take its tap.
    Frames(static_cast<int>(kCoolTime / kDt) + 1);  // every cool-time over
    Parts& target = c.button == ButtonType::LEFT ? left : c.button == ButtonType::CENTER ? center : right;
    ASSERT_TRUE(Tap(target));
    Frames(2);  // 0.5 s: the 0.3 s tweens are done
    const Parts* parts[3] = {&left, &center, &right};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(X(*parts[i]), c.x[i], 1e-3f) << "button " << i << " after selecting " << static_cast<int>(c.button);
      EXPECT_NEAR(Scale(*parts[i]), c.scale[i], 1e-4f) << "button " << i;
    }
  }
}

TEST_F(TransformButtonTest, TheButtonLeftBehindCountsDownThreeThirdsOfTheCoolTime) {
  StartRace();
  ASSERT_TRUE(Tap(center));
  EXPECT_EQ(buttons->SelectedButton, ButtonType::CENTER);
  EXPECT_FALSE(left.button->Interactable());
  EXPECT_TRUE(left.overlay->ActiveSelf());
  EXPECT_EQ(left.face->sprite, Off(static_cast<int>(TransformerType::CAR)));
  EXPECT_FALSE(Tap(left)) << "a locked button takes no tap";

  // A third of 3 s is 1 s, which is four frames of 0.25 s; the three cycles thus take 12 frames.
  const int cycleFrames = static_cast<int>(kCoolTime / 3.0f / kDt);
  for (int remaining = 3; remaining >= 1; --remaining) {
    EXPECT_EQ(left.number->text, std::to_string(remaining));
    EXPECT_EQ(left.number->color, kNumber[remaining - 1]);
    EXPECT_EQ(left.gauge->color, kGauge[remaining - 1]);
    EXPECT_FLOAT_EQ(left.gauge->FillAmount(), 1.0f);
    // After three of the four frames 0.75 s of the cycle is gone, and the gauge holds the
    // remaining 0.25 of it. The fourth frame ends the cycle: the next lower number appears with a
    // full gauge, or after the last cycle the button is freed.
    Frames(cycleFrames - 1);
    EXPECT_FLOAT_EQ(left.gauge->FillAmount(), kDt / (kCoolTime / 3.0f)) << "draining";
    EXPECT_FALSE(left.button->Interactable());
    engine.Step(kDt);
  }
  EXPECT_TRUE(left.button->Interactable()) << "free after COOLTIME";
  EXPECT_FALSE(left.overlay->ActiveSelf());
  EXPECT_FALSE(buttons->LeftCoolTimeSwitch);
  EXPECT_EQ(left.face->sprite, On(static_cast<int>(TransformerType::CAR)));
  EXPECT_TRUE(Tap(left));
}

TEST_F(TransformButtonTest, EachSelectionAsksTheRacerForThatButtonsForm) {
  auto* player = scene.CreateGameObject("Player")->AddComponent<PlayerController>();
  // The racer gets one object for each form, so any requested form index has something to point
  // at.
  for (int form = 0; form < kTransformerTypeCount; ++form)
    player->Objects.emplace_back(scene.CreateGameObject("Form" + std::to_string(form)));
  // Set before the race starts, because the selection at the spin's end already asks the racer for
  // a form.
  game->PlayerScript = player;
  StartRace();
  EXPECT_EQ(player->ResultTransformIndex, static_cast<int>(TransformerType::CAR)) << "the left form at the spin's end";
  ASSERT_TRUE(Tap(right));
  EXPECT_EQ(player->ResultTransformIndex, static_cast<int>(TransformerType::HELICOPTER));
  // The centre can be tapped at once, as only a button that was left behind is locked, here the
  // left and then the right one.
  ASSERT_TRUE(Tap(center));
  EXPECT_EQ(player->ResultTransformIndex, static_cast<int>(TransformerType::WATER));
}

TEST_F(TransformButtonTest, PressingTheSelectedButtonAgainDoesNothing) {
  StartRace();
  ASSERT_TRUE(Tap(center));
  Frames(2);
  // The selected button stays usable and takes this tap, so it is the manager that has to ignore
  // it. Treating it as a change would lock the very button in use.
  ASSERT_TRUE(Tap(center));
  EXPECT_FALSE(buttons->CenterCoolTimeSwitch);
  EXPECT_TRUE(center.button->Interactable());
  EXPECT_EQ(left.number->text, "3") << "the first lock is not restarted";
}

TEST_F(TransformButtonTest, EachButtonLeftBehindKeepsItsOwnCoolTime) {
  StartRace();
  ASSERT_TRUE(Tap(center));  // locks left
  Frames(4);                 // one cycle
  ASSERT_TRUE(Tap(right));   // locks centre
  // After four frames the left button is one cycle in and shows 2, while the centre has only just
  // been locked and shows 3. Eight frames later the left one has had all 12 and is free; the
  // centre has had 8 and shows 1.
  EXPECT_EQ(left.number->text, "2");
  EXPECT_EQ(center.number->text, "3");
  Frames(8);  // left's last two cycles
  EXPECT_TRUE(left.button->Interactable());
  EXPECT_FALSE(center.button->Interactable());
  EXPECT_EQ(center.number->text, "1");
  Frames(4);
  EXPECT_TRUE(center.button->Interactable());
}

TEST_F(TransformButtonTest, TwoButtonsOfTheSameFormStillMoveTheSelectionAndLock) {
  Table_Map_Wave stage;
  // Left and centre share a form, so comparing forms would see no change. The selection has to be
  // judged by button.
  stage.SELECTED_TYPE_LEFT = stage.SELECTED_TYPE_CENTER = static_cast<int>(TransformerType::BIKE);
  stage.SELECTED_TYPE_RIGHT = static_cast<int>(TransformerType::SNOW);
  game->SetCurrentWaveData(stage);
  StartRace();
  ASSERT_TRUE(Tap(center));
  EXPECT_EQ(buttons->SelectedButton, ButtonType::CENTER);
  EXPECT_TRUE(buttons->LeftCoolTimeSwitch);
}

TEST_F(TransformButtonTest, TheEditorXIsCapturedOnceAndACoolTimeLevelChangeWaitsForTheNextSetUp) {
  StartRace();
  ASSERT_TRUE(Tap(right));
  Frames(2);
  ASSERT_GE(tables->Ability_CoolTime_List->size(), 2u);
  // Level 2 uses the second row, index 1, so the table must hold at least two rows. The running
  // cycle length stays as it is until the next set-up.
  game->Player_CoolTime_Level = 2;
  EXPECT_FLOAT_EQ(buttons->OneCycle_CoolTime, kCoolTime / 3.0f);
  buttons->OnInitializeButton();
  // With the right button selected its x is now 70. Capturing that again would make the inner
  // position 70 - 130 = -60 and put the outer buttons on the wrong sides.
  EXPECT_EQ(buttons->StartPosX, kEditorRightX) << "not the right button's x of the moment";
  EXPECT_EQ(right.button->GetTransform().LocalPosition(), Vector3(70.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(buttons->OneCycle_CoolTime, (*tables->Ability_CoolTime_List)[1].COOLTIME / 3.0f);
  // A new set-up also ends a running cool-time: the left button was locked by the tap and must
  // come back without overlay or switch.
  for (Parts* p : {&left, &center, &right}) EXPECT_FALSE(p->overlay->ActiveSelf());
  EXPECT_FALSE(buttons->LeftCoolTimeSwitch || buttons->CenterCoolTimeSwitch || buttons->RightCoolTimeSwitch);
}

TEST_F(TransformButtonTest, CoolTimesWaitWhileTheGameIsPaused) {
  StartRace();
  ASSERT_TRUE(Tap(center));
  engine::Time::SetTimeScale(0.0f);
  // Twenty frames of 0.25 s are 5 s, longer than the whole cool-time, so any unscaled time would
  // show in the number or the gauge.
  Frames(20);
  EXPECT_EQ(left.number->text, "3");
  EXPECT_FLOAT_EQ(left.gauge->FillAmount(), 1.0f);
  EXPECT_FALSE(left.button->Interactable());
}

// The same with the sound manager, its clips named after their sounds, during a race.
struct TransformButtonSoundTest : TransformButtonTest {
  engine::SilentBackend* recorder = nullptr;
  engine::AudioSource* loop = nullptr;

  void SetUp() override {
    // The recording backend is put in place before the base set-up and before any audio source
    // exists, so playback goes to it from the beginning.
    recorder = &engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
    TransformButtonTest::SetUp();
    engine::GameObject* root = scene.CreateGameObject("Sound");
    auto* sound = root->AddComponent<SoundManager>();
    const auto source = [&](const char* name, bool looping) {
      auto* s = scene.CreateGameObject(name)->AddComponent<engine::AudioSource>();
      s->SetLoop(looping);
      return s;
    };
    sound->Audio_BGM = source("BGM", true);
    sound->Audio_SFX = source("SFX", false);
    loop = source("Loop", true);
    sound->Looping_Audio = loop;
    sound->Booster_Audio = source("Booster", true);
    // Clips are added in the order of the sound type values, so a type's value is its position in
    // the list. Each one is a short run of silent samples; only its name matters, as that is how
    // the recorded events are told apart.
    for (int type = 0; type < kSoundTypeCount; ++type)
      sound->ResourceSounds.push_back(engine::AudioClip::FromSamples(
          SoundBank::ClipName(static_cast<SoundType>(type)), std::vector<float>(100, 0.0f), 1, 22050));
    engine.Step(0.02f);  // the sound manager's set-up
    game->GamePlayingState = true;
    // Events recorded during set-up are dropped, so the counts cover only what the test itself
    // triggers.
    recorder->ClearEvents();
  }
  int OneShots(SoundType type) const {
    const std::string name = SoundBank::ClipName(type);
    return static_cast<int>(std::count_if(recorder->Events().begin(), recorder->Events().end(), [&](const auto& e) {
      // Only one-shot requests count, so starting a looping source with the same clip does not
      // raise the number.
      return e.request == engine::AudioRequest::OneShot && e.clip == name;
    }));
  }
};

TEST_F(TransformButtonSoundTest, EverySpinFrameTicksAndTheEndChimesOnce) {
  StartRace();  // 1 s of quarter-second frames, a frame every 0.1 s: one per frame
  // Ten swaps of 0.1 s would fit into the second, but a frame ticks at most once, so four frames
  // give four ticks.
  EXPECT_EQ(OneShots(SoundType::BUTTON_SWAPING), 4);
  EXPECT_EQ(OneShots(SoundType::BUTTON_SWAPING_END), 1);
}

TEST_F(TransformButtonSoundTest, AStageThatStartsHumanStartsTheFootstepLoop) {
  struct Case {
    TransformerType left;
    bool loops;
  };
  for (const Case c : {Case{TransformerType::HUMAN, true}, Case{TransformerType::CAR, false}}) {
    // The first case leaves the loop playing. Without this stop the second case could find it
    // still running and fail for the wrong reason.
    loop->Stop();
    Table_Map_Wave stage;
    stage.SELECTED_TYPE_LEFT = static_cast<int>(c.left);
    stage.SELECTED_TYPE_CENTER = static_cast<int>(TransformerType::BIKE);
    stage.SELECTED_TYPE_RIGHT = static_cast<int>(TransformerType::SNOW);
    // The stage goes in before the race start, because set-up takes the three forms from it and
    // the left one becomes the starting form.
    game->SetCurrentWaveData(stage);
    StartRace();
    EXPECT_EQ(loop->IsPlaying(), c.loops) << static_cast<int>(c.left);
    if (c.loops) {
      // A playing source alone would not show which sound it plays, so the clip's name is compared
      // too.
      EXPECT_EQ(loop->Clip()->Name(), SoundBank::ClipName(SoundType::HUMAN));
    }
  }
}

}  // namespace
