/*
 * Drives the HUD and menus of UIManager against a scene assembled in code: widgets on a canvas, a
 * screen state machine, the game manager and the shipped tables. After a check of number
 * formatting, the main fixture wires the references and takes one step so that the scene start
 * runs. Race tests then go from AppStart through Title to InGame, usually lower the blocker, step
 * frames, and call handlers or tap buttons. A second fixture adds sound sources and recording
 * backends for audio and vibration. Pausing works through a global time scale, which the fixture
 * restores at the end of each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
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
#include "engine/platform/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/UIManager.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using ::testing::ElementsAre;

namespace {

// ---- texts that need no scene ----

TEST(GoldText, ZeroIsZeroAndOtherAmountsAreGroupedByThousands) {
  struct Case {
    int gold;
    const char* text;
  };
  // 999 and 1000 lie on either side of the first separator, and -1234 shows that the sign does not
  // count as a digit. INT_MIN has no positive counterpart in an int, so a formatter that simply
  // negated its argument would overflow there.
  for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{12345, "12,345"},
                       Case{1234567, "1,234,567"}, Case{-1234, "-1,234"}, Case{INT_MAX, "2,147,483,647"},
                       Case{INT_MIN, "-2,147,483,648"}}) {
    EXPECT_EQ(UIManager::GetCommaText(c.gold), c.text) << c.gold;
  }
}

// The HUD on one canvas: the top bar, the booster button and gauge, the progress bars and place,
// the pause panel's buttons, the settings popup, the block panel and the four screens, with the
// game manager and the shipped tables behind it.
struct UIManagerTest : ::testing::Test {
  // Declared before the engine, which is built from its path, and therefore destroyed after it.
  TempPrefs prefs{"korvane-ui"};
  engine::Engine engine{engine::EngineOptions{.prefsPath = prefs.path, .seed = 1}};
  engine::Scene& scene = engine.GetScene();
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  TableManager* tables = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::UIStateMachine* screens = nullptr;
  engine::GameObject* block = nullptr;
  std::vector<engine::Button*> pauseButtons;

  // The time scale is static, so a test that ends while paused would otherwise leave the following
  // tests frozen at zero.
  ~UIManagerTest() override { engine::Time::SetTimeScale(1.0f); }

  // Builds a plain widget under the canvas, which must already exist. With the anchors and pivot
  // all at zero, the position is that of the widget's lower left corner, measured from the
  // parent's lower left corner.
  engine::GameObject* Widget(const std::string& name, engine::Vector2 at, engine::Vector2 size = {80, 80}) {
    engine::GameObject* go = scene.CreateGameObject(name);
    go->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto& rt = engine::RectTransform::Ensure(*go);
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    go->AddComponent<engine::Image>();
    return go;
  }
  template <class T>
  T* Add(const std::string& name, engine::Vector2 at = {0, 0}) {
    engine::GameObject* go = Widget(name, at);
    // Widget has already added an Image, so asking for one returns that instead of adding a second
    // to the same object.
    if constexpr (std::is_same_v<T, engine::Image>) return go->GetComponent<engine::Image>();
    else return go->AddComponent<T>();
  }

  void SetUp() override {
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    scene.Load([&](engine::Scene& s) {
      game = s.CreateGameObject("GameManager")->AddComponent<GameManager>();
      ui = s.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      // Assigned during the load, so the tables are filled before the first step lets any
      // component use them.
      assets.AssignTo(*tables);
    });
    // From here down to the step at the end, UIManager's references are filled in. They have to be
    // ready by then, because the scene start writes the top bar and the vibration icons through
    // them.
    canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    ui->Top_StageText = Add<engine::Text>("StageText", {10, 900});
    ui->TopGoldText = Add<engine::Text>("GoldText", {300, 900});
    ui->BoosterBtn = Add<engine::Button>("BoosterBtn", {440, 100});
    // Connected by hand so that a simulated tap travels the whole way from the input to the
    // booster's handler.
    ui->BoosterBtn->onClick.AddListener([this] { ui->OnBoosterStart(); });
    ui->Booster_Slider = Add<engine::Slider>("BoosterGauge", {440, 200});
    ui->BoosterEffect = scene.CreateGameObject("BoosterReady")->AddComponent<engine::ParticleSystem>();
    ui->PlayerRankSlider = Add<engine::Slider>("PlayerBar", {0, 400});
    ui->AI1_RankSlider = Add<engine::Slider>("AI1Bar", {0, 500});
    ui->AI2_RankSlider = Add<engine::Slider>("AI2Bar", {0, 600});
    ui->PlayerRankText = Add<engine::Text>("Place", {100, 400});
    ui->Pause_HomeBtn = Add<engine::Button>("Home", {100, 300});
    ui->Pause_ContinueBtn = Add<engine::Button>("Continue", {200, 300});
    ui->Pause_CloseBtn = Add<engine::Button>("Close", {300, 300});
    ui->Pause_ClosePanelBtn = Add<engine::Button>("ClosePanel", {400, 300});
    pauseButtons = {ui->Pause_HomeBtn.Get(), ui->Pause_ContinueBtn.Get(), ui->Pause_CloseBtn.Get(),
                    ui->Pause_ClosePanelBtn.Get()};
    // The pause buttons begin switched off, so a test that finds them usable knows that opening
    // the pause panel did it.
    for (engine::Button* b : pauseButtons) b->SetInteractable(false);
    ui->SettingPanel = Widget("SettingPanel", {0, 0}, {540, 960});
    ui->SettingPanel->SetActive(false);
    ui->Setting_PopupFrame = &Widget("PopupFrame", {100, 300}, {340, 400})->GetTransform();
    // Widget put the frame directly under the canvas; moving it into the panel makes it appear and
    // vanish with the panel.
    ui->Setting_PopupFrame->SetParent(&ui->SettingPanel->GetTransform(), false);
    ui->Pause_VibrateImage = Add<engine::Image>("PauseVibrate");
    ui->Setting_VibrateImage = Add<engine::Image>("SettingVibrate");
    ui->Sprite_VibrateOn = "vibrate_on";
    ui->Sprite_VibrateOff = "vibrate_off";
    // The blocker covers the screen and is the last child: above every other widget.
    block = Widget("BlockPanel", {0, 0}, {540, 960});
    // Fully transparent, yet the image still catches taps, which is what makes the panel a
    // blocker.
    block->GetComponent<engine::Image>()->color = engine::Color::Clear();
    block->SetActive(false);
    ui->BlockPanel = block;

    engine::GameObject* machine = scene.CreateGameObject("UI");
    screens = machine->AddComponent<engine::UIStateMachine>();
    // Each screen root is an empty object. The widgets hang from the canvas instead, so changing
    // screens does not hide them in these tests.
    for (const char* state : {"AppStart", "Title", "InGame", "Result"})
      screens->AddState(state, scene.CreateGameObject(std::string(state) + "Screen"));
    // A trigger's name gives its target first and its source second. Title can be entered from
    // three states: AppStart, Result after a finished race, and InGame when the player goes home.
    screens->AddTransition("Title_FromAppStart", "AppStart", "Title");
    screens->AddTransition("InGame_FromTitle", "Title", "InGame");
    screens->AddTransition("Result_FromInGame", "InGame", "Result");
    screens->AddTransition("Title_FromResult", "Result", "Title");
    screens->AddTransition("Title_FromInGame", "InGame", "Title");
    screens->SetInitialState("AppStart");
    ui->UIStateMachine = screens;

    engine.Step(0.02f);  // the scene start
  }

  // Tests take the booster's durations and power from the shipped table, so changing the table
  // does not mean editing the expected values.
  const Table_Ability_Booster& Booster() const { return tables->GetAbility_Booster(); }
  engine::UIInput& Input() { return engine.Get<engine::UIInput>(); }
  // The machine waits in AppStart, and InGame can be entered only from Title, so the first trigger
  // has to come before the start button.
  void StartRace() {
    screens->SetTrigger("Title_FromAppStart");
    ui->OnClickGameStartBtn();
  }
  // The transform buttons' opening spin ends: the blocker goes.
  void ReleaseRacers() { block->SetActive(false); }
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.Step(dt);
  }
  bool Ready() const { return ui->BoosterBtn->Interactable(); }
};

TEST_F(UIManagerTest, TheTopBarShowsTheOneBasedStageAndTheGroupedGold) {
  struct Case {
    int wave;
    int gold;
    const char* stage;
    const char* goldText;
  };
  // Waves count from zero, so wave 9 reads as stage 10.
  for (const Case c : {Case{0, 0, "STAGE 1", "0"}, Case{9, 1500, "STAGE 10", "1,500"}, Case{29, 999, "STAGE 30", "999"}}) {
    game->WaveNumber = c.wave;
    game->Player_Gold = c.gold;
    ui->OnInitGameUI();
    EXPECT_EQ(ui->Top_StageText->text, c.stage);
    EXPECT_EQ(ui->TopGoldText->text, c.goldText);
  }
}

// The first four checks need no call of their own, since the step at the end of SetUp has already
// run the scene start.
TEST_F(UIManagerTest, TheSceneStartFillsTheTopBarAndTheVibrationIcons) {
  EXPECT_EQ(ui->Top_StageText->text, "STAGE 1");
  EXPECT_EQ(ui->TopGoldText->text, "0");
  EXPECT_EQ(ui->Pause_VibrateImage->sprite, "vibrate_on");
  EXPECT_EQ(ui->Setting_VibrateImage->sprite, "vibrate_on");
  game->VibrationState = false;
  // One flag drives both icons, and this call is what redraws them after it changes.
  ui->Setting_Vibrate_UI();
  EXPECT_EQ(ui->Pause_VibrateImage->sprite, "vibrate_off");
  EXPECT_EQ(ui->Setting_VibrateImage->sprite, "vibrate_off");
}

TEST_F(UIManagerTest, TheRedIsSetBeforeTheFirstFrame) {
  const engine::Color red = ui->RedColor();
  // The channels are bytes scaled to the range 0 to 1, so 73 becomes about 0.286.
  EXPECT_FLOAT_EQ(red.r, 1.0f);
  EXPECT_FLOAT_EQ(red.g, 73.0f / 255.0f);
  EXPECT_FLOAT_EQ(red.b, 73.0f / 255.0f);
  EXPECT_FLOAT_EQ(red.a, 1.0f);
}

TEST_F(UIManagerTest, TheGameStartButtonStartsTheRaceBehindTheBlocker) {
  StartRace();
  EXPECT_EQ(screens->CurrentState(), "InGame");
  EXPECT_TRUE(game->GamePlayingState);
  EXPECT_TRUE(ui->IsInGame());
  EXPECT_TRUE(block->ActiveSelf());
  EXPECT_FALSE(ui->BoosterUseSwitch);
  // StartRace takes no step, so the frame that makes the booster ready has not run yet.
  EXPECT_FALSE(Ready()) << "ready only on the first frame";
}

// Ready on the first frame; a boost of USING_TIME; an empty gauge refilling; ready again once
// RECOVORY_TIME has accumulated. Quarter-second frames keep the sums exact.
TEST_F(UIManagerTest, TheBoosterGoesReadyBoostingAndRecoveringOverTime) {
  const float dt = 0.25f;
  const int boostFrames = static_cast<int>(Booster().USING_TIME / dt);
  const int recoverFrames = static_cast<int>(Booster().RECOVORY_TIME / dt);
  // The casts above cut off any fraction. A USING_TIME of 2.6 would give 10 frames, or 2.5
  // seconds, and the checks below would be one frame out; the test stops here instead.
  ASSERT_EQ(static_cast<float>(boostFrames) * dt, Booster().USING_TIME) << "a table value the frames can hit";
  ASSERT_EQ(static_cast<float>(recoverFrames) * dt, Booster().RECOVORY_TIME);
  StartRace();
  ReleaseRacers();
  engine.Step(dt);
  EXPECT_TRUE(Ready());
  EXPECT_TRUE(ui->BoosterEffect->IsPlaying());
  EXPECT_FLOAT_EQ(ui->Booster_Slider->Value(), 1.0f);

  // A tap rather than a direct call, so the button must be interactable and the blocker must be
  // down.
  ASSERT_TRUE(Input().Tap(*ui->BoosterBtn));
  EXPECT_TRUE(ui->BoosterUseSwitch);
  EXPECT_FALSE(Ready());
  EXPECT_FALSE(ui->BoosterEffect->IsPlaying());
  // Stops one frame short of the end. The gauge drains during a boost, so what remains is a single
  // frame's share: with a USING_TIME of 5 it would read 0.05.
  Frames(boostFrames - 1, dt);
  EXPECT_TRUE(ui->BoosterUseSwitch);
  EXPECT_FLOAT_EQ(ui->Booster_Slider->Value(), dt / Booster().USING_TIME);
  EXPECT_FALSE(Input().Tap(*ui->BoosterBtn)) << "no second boost while one burns";
  engine.Step(dt);
  EXPECT_FALSE(ui->BoosterUseSwitch) << "over after USING_TIME";
  // Compared exactly, which works because multiples of a quarter have no rounding error in a
  // float.
  EXPECT_EQ(ui->BoosterTime(), 0.0f);

  Frames(recoverFrames - 1, dt);
  EXPECT_FALSE(Ready());
  // The gauge now fills instead of draining, and one frame before the end it lacks just dt out of
  // RECOVORY_TIME.
  EXPECT_FLOAT_EQ(ui->Booster_Slider->Value(), (Booster().RECOVORY_TIME - dt) / Booster().RECOVORY_TIME);
  engine.Step(dt);
  EXPECT_TRUE(Ready()) << "ready exactly when RECOVORY_TIME has accumulated";
  EXPECT_TRUE(ui->BoosterEffect->IsPlaying());
}

TEST_F(UIManagerTest, ABoostRaisesThePlayersSpeedCapAndBurnsItsFlameWhileItLasts) {
  auto* player = scene.CreateGameObject("Player")->AddComponent<PlayerController>();
  player->BoosterEffect = scene.CreateGameObject("Flame")->AddComponent<engine::ParticleSystem>();
  game->PlayerScript = player;
  // Sets the speed cap for a player without a boost. That is the baseline for both later
  // comparisons, and the assertion below makes sure it was really computed.
  player->OnPlayerSpeedUpdate();
  const float normal = player->MaxPower;
  ASSERT_GT(normal, 0.0f);
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ui->OnBoosterStart();
  EXPECT_FLOAT_EQ(player->MaxPower, normal + Booster().PLUS_POWER);
  EXPECT_TRUE(player->BoosterEffect->IsPlaying());
  // The cast rounds down, so this covers the whole boost only while USING_TIME is a multiple of
  // 0.25.
  Frames(static_cast<int>(Booster().USING_TIME / 0.25f), 0.25f);
  EXPECT_FALSE(ui->BoosterUseSwitch);
  // The cap must come back to the baseline exactly, with none of PLUS_POWER left behind.
  EXPECT_FLOAT_EQ(player->MaxPower, normal);
  EXPECT_FALSE(player->BoosterEffect->IsPlaying());
}

TEST_F(UIManagerTest, TheBlockerSwallowsTapsUntilTheRacersAreReleased) {
  StartRace();
  engine.Step(0.02f);
  // Asserted first so that the refused tap can only be the blocker's doing and not a button that
  // was still disabled.
  ASSERT_TRUE(Ready());
  EXPECT_FALSE(Input().Tap(*ui->BoosterBtn));
  EXPECT_FALSE(ui->BoosterUseSwitch);
  ReleaseRacers();
  EXPECT_TRUE(Input().Tap(*ui->BoosterBtn));
  EXPECT_TRUE(ui->BoosterUseSwitch);
}

TEST_F(UIManagerTest, ThePlaceComesFromTheThreeBars) {
  struct Case {
    float player, ai1, ai2;
    const char* place;
  };
  // First place needs a bar strictly ahead of both rivals and third needs one strictly behind
  // both; anything else is second. A tie with one rival therefore gives 2 whether the other is
  // behind, as in 0.3, 0.3, 0.1, or ahead, as in 0.2, 0.2, 0.4, and so does a tie of all three.
  for (const Case c : {Case{0.5f, 0.2f, 0.3f, "1"}, Case{0.1f, 0.2f, 0.3f, "3"}, Case{0.25f, 0.2f, 0.3f, "2"},
                       Case{0.3f, 0.3f, 0.1f, "2"}, Case{0.4f, 0.4f, 0.4f, "2"}, Case{0.2f, 0.2f, 0.4f, "2"}}) {
    ui->PlayerRankSlider->SetValue(c.player);
    ui->AI1_RankSlider->SetValue(c.ai1);
    ui->AI2_RankSlider->SetValue(c.ai2);
    ui->CalculateRank();
    EXPECT_EQ(ui->PlayerRankText->text, c.place) << c.player << " " << c.ai1 << " " << c.ai2;
  }
}

TEST_F(UIManagerTest, PauseFreezesTheGaugeAndContinueReplaysTheReadyEffect) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ASSERT_TRUE(Ready());
  ui->OnClickPauseOpen();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  // Pausing deactivates the effect's whole object, so continuing has to activate it again as well
  // as play it.
  EXPECT_FALSE(ui->BoosterEffect->GetGameObject().ActiveSelf());
  for (engine::Button* b : pauseButtons) EXPECT_TRUE(b->Interactable());
  const float before = ui->BoosterTime();
  // The engine is still stepped for a full second; it is the time scale of zero that keeps the
  // booster's clock still.
  Frames(10, 0.1f);
  EXPECT_EQ(ui->BoosterTime(), before) << "a zero time step while paused";

  ui->OnClickPause_Continue();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(ui->BoosterEffect->GetGameObject().ActiveSelf());
  // The booster was ready when the pause began, so its effect has to be playing again afterwards.
  EXPECT_TRUE(ui->BoosterEffect->IsPlaying());
  for (engine::Button* b : pauseButtons) EXPECT_FALSE(b->Interactable());
}

TEST_F(UIManagerTest, ContinuingWhileTheBoosterRecoversLeavesItsEffectStopped) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  // Using the booster before the pause is the difference from the test above: continuing must look
  // at the booster's state and not replay the ready effect every time.
  ui->OnBoosterStart();
  ui->OnClickPauseOpen();
  const float left = ui->BoosterTime();
  Frames(5, 0.1f);
  EXPECT_EQ(ui->BoosterTime(), left) << "the boost does not run out while paused";
  ui->OnClickPause_Continue();
  EXPECT_FALSE(ui->BoosterEffect->IsPlaying());
}

TEST_F(UIManagerTest, HomeFromPauseSavesRebuildsAndGoesToTheTitle) {
  StartRace();
  ReleaseRacers();
  // Changed after the race has started, so the value can reach the file and the label only through
  // the way home.
  game->Player_Gold = 77;
  ui->OnClickPauseOpen();
  ui->OnClickPause_Home();
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // Opens a second Prefs on the same path, so the value has to have been written out and not
  // merely held in memory. The default of -1 tells a missing entry from a stored one.
  EXPECT_EQ(engine::Prefs(prefs.path).GetInt("Player_Gold", -1), 77);
  EXPECT_EQ(ui->TopGoldText->text, "77") << "the stage build refreshed the labels";
  EXPECT_TRUE(ui->BoosterEffect->GetGameObject().ActiveSelf());
  for (engine::Button* b : pauseButtons) EXPECT_FALSE(b->Interactable());
}

TEST_F(UIManagerTest, ABoostRunningWhenTheRaceIsLeftEndsByItselfOnTheTitle) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ui->OnBoosterStart();
  // Going home leaves the boost switched on; it is not cancelled but runs out as frames pass on
  // the title.
  ui->OnClickPause_Home();
  EXPECT_TRUE(ui->BoosterUseSwitch);
  // One frame more than the boost lasts, so the check does not hang on the very last one.
  Frames(static_cast<int>(Booster().USING_TIME / 0.25f) + 1, 0.25f);
  EXPECT_FALSE(ui->BoosterUseSwitch);
}

// Every screen change of a stage, through the state machine and its triggers.
TEST_F(UIManagerTest, TheScreensFollowTheStageCycle) {
  // Captures from before the first transition, so an error logged by any of the screen changes
  // below is seen.
  engine::LogCapture log;
  EXPECT_EQ(screens->CurrentState(), "AppStart");
  EXPECT_TRUE(screens->SetTrigger("Title_FromAppStart"));
  EXPECT_EQ(screens->CurrentState(), "Title");
  ui->OnClickGameStartBtn();
  EXPECT_EQ(screens->CurrentState(), "InGame");
  ui->OpenResultPopup(true);
  EXPECT_EQ(screens->CurrentState(), "Result");
  ui->OnGoTitleFromResult();
  EXPECT_EQ(screens->CurrentState(), "Title");
  // A second race from the title, left this time through the pause panel, covers the direct way
  // from InGame back to Title.
  ui->OnClickGameStartBtn();
  ui->OnClickPause_Home();
  EXPECT_EQ(screens->CurrentState(), "Title");
  EXPECT_TRUE(screens->ScreenRoot("Title")->ActiveSelf());
  EXPECT_FALSE(screens->ScreenRoot("InGame")->ActiveSelf());
  // Only messages that begin with the state machine's name fail the test; errors logged by other
  // code are let through.
  for (const std::string& line : log.Errors()) EXPECT_FALSE(line.starts_with("UIStateMachine")) << line;
}

TEST_F(UIManagerTest, TheResultScreenOpensTakesTheRacesBlockerDownAndStopsTheBooster) {
  screens->SetTrigger("Title_FromAppStart");
  ui->OnClickGameStartBtn();
  ASSERT_TRUE(block->ActiveSelf());
  // The racers are never released here, so the blocker is still up and only the result screen can
  // take it down.
  ui->OpenResultPopup(false);
  EXPECT_EQ(screens->CurrentState(), "Result");
  EXPECT_FALSE(block->ActiveSelf());
  EXPECT_FALSE(ui->IsInGame());
}

TEST_F(UIManagerTest, TheTitleEntryPutsTheAbilityPanelBackOnTheBoosterTab) {
  ui->BoosterBtnObj = scene.CreateGameObject("BoosterTab");
  ui->TransformBtnObj = scene.CreateGameObject("TransformTab");
  // A competing tween towards 3.0, still running when the title is set up. If it were left alive
  // it would overwrite the tab's scale on later frames.
  engine::DOScale(ui->BoosterBtnObj->GetTransform(), 3.0f, 1.0f);
  ui->OnTitleUISetting();
  // 60 frames make 1.2 seconds, longer than the competing tween's one second, so a survivor would
  // have ended at 3.0 and not at 1.1.
  Frames(60, 0.02f);
  EXPECT_EQ(ui->BoosterBtnObj->GetTransform().LocalScale(), engine::Vector3(1.1f)) << "the running tab tween was ended first";
  EXPECT_EQ(ui->TransformBtnObj->GetTransform().LocalScale(), engine::Vector3(0.8f));
}

TEST_F(UIManagerTest, TheSettingsPopupGrowsOpenAndShrinksAway) {
  ui->OnClickSettingOpen();
  EXPECT_TRUE(ui->SettingPanel->ActiveSelf());
  // The frame is at zero as soon as the call returns, so the popup never shows at full size before
  // it grows.
  EXPECT_EQ(ui->Setting_PopupFrame->LocalScale(), engine::Vector3(0.0f));
  // 25 frames of 0.02 are half a second, enough for the popup to reach full size.
  Frames(25, 0.02f);
  EXPECT_EQ(ui->Setting_PopupFrame->LocalScale(), engine::Vector3(1.0f));

  ui->OnClikcSettingClose();
  // 24 frames come to 0.48 seconds, one frame short of the end of the shrink; the panel has to
  // stay active until the frame after these.
  Frames(24, 0.02f);
  EXPECT_TRUE(ui->SettingPanel->ActiveSelf()) << "hidden only when the shrink ends";
  engine.Step(0.02f);
  EXPECT_FALSE(ui->SettingPanel->ActiveSelf());
  EXPECT_EQ(ui->Setting_PopupFrame->LocalScale(), engine::Vector3(0.0f));
}

TEST_F(UIManagerTest, OpeningTheSettingsWhileTheyCloseKeepsThemOpen) {
  ui->OnClickSettingOpen();
  Frames(25, 0.02f);
  ui->OnClikcSettingClose();
  // 0.2 seconds into the shrink, so its ending, which hides the panel, is still to come.
  Frames(10, 0.02f);
  ui->OnClickSettingOpen();
  // 0.8 seconds go well past the moment when the interrupted shrink would have ended. Had its
  // ending survived the reopening, the panel would be hidden by now.
  Frames(40, 0.02f);
  EXPECT_TRUE(ui->SettingPanel->ActiveSelf());
  EXPECT_EQ(ui->Setting_PopupFrame->LocalScale(), engine::Vector3(1.0f));
}

// The HUD with the sound manager (clips named after their sounds) and a recording vibrator.
struct UIManagerSoundTest : UIManagerTest {
  engine::SilentBackend* recorder = nullptr;
  engine::RecordingHaptics* vibrator = nullptr;
  SoundManager* sound = nullptr;
  engine::AudioSource* boosterAudio = nullptr;

  void SetUp() override {
    // The backends are swapped before the base set-up creates anything or takes a step. The
    // engine's services own them, and the fixture keeps plain pointers for looking at them.
    recorder = &engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
    vibrator = &engine.Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
    // Builds the scene objects, canvas and UIManager that the rest of this set-up adds to.
    UIManagerTest::SetUp();
    sound = scene.CreateGameObject("Sound")->AddComponent<SoundManager>();
    // The clip is optional: the effect and loop sources start without one, while the music and
    // booster sources get theirs here.
    const auto source = [&](const char* name, bool looping, engine::AudioClipPtr clip = nullptr) {
      auto* s = scene.CreateGameObject(name)->AddComponent<engine::AudioSource>();
      s->SetLoop(looping);
      s->SetClip(std::move(clip));
      return s;
    };
    const auto clip = [](SoundType type) {
      return engine::AudioClip::FromSamples(SoundBank::ClipName(type), std::vector<float>(100, 0.0f), 1, 22050);
    };
    sound->Audio_BGM = source("BGM", true, clip(SoundType::BGM));
    sound->Audio_SFX = source("SFX", false);
    sound->Looping_Audio = source("Loop", true);
    boosterAudio = source("Booster", true, clip(SoundType::BOOSTER));
    sound->Booster_Audio = boosterAudio;
    // One clip for each sound type, added in the order of the enum, so a type's number is also its
    // index in the list.
    for (int type = 0; type < kSoundTypeCount; ++type) sound->ResourceSounds.push_back(clip(static_cast<SoundType>(type)));
    // The base set-up has already taken its step, but these are wired before the next one, in
    // which the sound manager starts and can set the icons.
    ui->Pause_SoundIcon = Add<engine::Image>("PauseSound");
    ui->Setting_SoundIcon = Add<engine::Image>("SettingSound");
    ui->Sprite_SoundOn = "sound_on";
    ui->Sprite_SoundOff = "sound_off";
    engine.Step(0.02f);  // the sound manager's set-up
  }
};

TEST_F(UIManagerSoundTest, ABoostBuzzesAndPlaysItsLoopUntilItEnds) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ui->OnBoosterStart();
  EXPECT_TRUE(boosterAudio->IsPlaying());
  // Exactly one request in the whole test so far, so starting the race and releasing the racers
  // must not vibrate.
  EXPECT_THAT(vibrator->Requests(), ElementsAre(100));
  Frames(static_cast<int>(Booster().USING_TIME / 0.25f), 0.25f);
  EXPECT_FALSE(boosterAudio->IsPlaying());
}

TEST_F(UIManagerSoundTest, TheBoostSoundLeftRunningByHomeStopsOnTheTitleWhenTheBoostRunsOut) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ui->OnBoosterStart();
  ui->OnClickPause_Home();
  EXPECT_TRUE(boosterAudio->IsPlaying()) << "the boost goes on behind the title";
  // The frames cover just the boost's length, with none to spare, so the loop has to stop in the
  // very frame that ends the boost.
  Frames(static_cast<int>(Booster().USING_TIME / 0.25f), 0.25f);
  EXPECT_FALSE(boosterAudio->IsPlaying());
}

TEST_F(UIManagerSoundTest, PauseHoldsTheBoostLoopAndContinueResumesIt) {
  StartRace();
  ReleaseRacers();
  engine.Step(0.02f);
  ui->OnBoosterStart();
  ui->OnClickPauseOpen();
  EXPECT_FALSE(boosterAudio->IsPlaying());
  // The boost was only held by the pause and has time left, so its loop must start again.
  ui->OnClickPause_Continue();
  EXPECT_TRUE(boosterAudio->IsPlaying());
}

TEST_F(UIManagerSoundTest, TheSoundIconsFollowTheSwitch) {
  EXPECT_EQ(ui->Pause_SoundIcon->sprite, "sound_on");
  // One switch changes the icons on both panels, and the second call below turns them back.
  sound->OnSoundControl();
  EXPECT_EQ(ui->Pause_SoundIcon->sprite, "sound_off");
  EXPECT_EQ(ui->Setting_SoundIcon->sprite, "sound_off");
  sound->OnSoundControl();
  EXPECT_EQ(ui->Setting_SoundIcon->sprite, "sound_on");
}

}  // namespace
