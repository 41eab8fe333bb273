/*
 * Assembles a complete running game for UI tests, with a fresh engine and prefs file for each test
 * and no scene file: every widget is created in code and assigned to UIManager's fields by hand.
 * SetUp works in a fixed order: ad network, managers and tables, widgets, screens, ad settings,
 * and only then the first frame, which starts components that expect all of it to be there.
 * Afterwards a test moves time with Step or Seconds, moves screens with triggers, and plays the ad
 * network's part by invoking its callbacks. Derived fixtures call this SetUp first and add their
 * own pieces after it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIStateMachine.h"
#include "race/GameManager.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "services/AdsManager.h"
#include "services/GameSetting.h"
#include "services/GameSettingSharedInfo.h"
#include "services/NuvixInterstitialAdsController.h"
#include "support/TempPrefs.h"
#include "ui/GoldEffectController.h"
#include "ui/NuvixTweenRotation.h"
#include "ui/NuvixTweenRoulette.h"
#include "ui/UIManager.h"

// The result screen and the ability panel on one canvas, with the game flow, the shipped tables,
// the coin burst (two coins), the roulette (x2 | x3 | x5 over -45..45 degrees) and the ad
// wrapper on a scripted network with both fullscreen kinds ready. The interstitial pacing is
// added by the tests that want it.
struct EconomyScene : ::testing::Test {
  // These ids go into the ad settings, the ready flags and the callbacks alike; an event sent
  // under another id would not match the ad that was requested.
  static constexpr const char* kInter = "inter-main";
  static constexpr const char* kReward = "reward-main";

  // Declared before the engine because the engine's options read its path, and because members are
  // destroyed in reverse order: the engine goes first, while the prefs are still there.
  TempPrefs prefs{"korvane-economy"};
  // Optional so that a test can destroy the engine midway and inspect what it left in the file.
  // The fixed seed keeps random draws the same from run to run.
  std::optional<engine::Engine> engine{std::in_place, engine::EngineOptions{.prefsPath = prefs.path, .seed = 1}};
  // Bound once to the engine above, so it must stay declared after it and becomes invalid when the
  // engine is reset.
  engine::Scene& scene = engine->GetScene();
  // This and the pointers below own nothing. They are null until SetUp fills them, and their
  // objects belong to the engine or its scene.
  sdk::ads::ScriptedAdNetwork* network = nullptr;
  Korvane::GameManager* game = nullptr;
  Korvane::UIManager* ui = nullptr;
  Korvane::TableManager* tables = nullptr;
  NuvixLab::GoldEffectController* coins = nullptr;
  NuvixLab::NuvixTweenRoulette* roulette = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::UIStateMachine* screens = nullptr;
  NuvixLab::NuvixInterstitialAdsController* pacing = nullptr;
  // The pacing's one phase, from day 1: this many claims of a day free, then one interstitial
  // every `pacingInterval` claims. The default never shows one.
  int pacingFree = 1000000;
  // Like pacingFree, it is copied into the pacing's data during SetUp, so a fixture that wants
  // another value must assign it before calling EconomyScene::SetUp.
  int pacingInterval = 1;

  // Without a parent the widget goes directly under the canvas, so the canvas has to exist before
  // the first call.
  engine::GameObject* Widget(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = scene.CreateGameObject(name);
    go->GetTransform().SetParent(parent ? &parent->GetTransform() : &canvas->GetTransform(), false);
    engine::RectTransform::Ensure(*go);
    return go;
  }
  engine::Text* Label(const std::string& name) { return Widget(name)->AddComponent<engine::Text>(); }
  // The Image sits on the same object as the Button, which is what lets SetUp fetch
  // Roulette_RewardImage from the reward button itself.
  engine::Button* Button(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = Widget(name, parent);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
  }

  void SetUp() override {
    auto owned = std::make_unique<sdk::ads::ScriptedAdNetwork>();
    // The raw pointer is taken before the move below, after which `owned` is empty and the host
    // holds the network.
    network = owned.get();
    // Installed before the scene starts, so that the ads start up on the scripted network.
    engine->Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));
    const Korvane::TableAssets assets = Korvane::LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    scene.Load([&](engine::Scene& s) {
      game = s.CreateGameObject("GameManager")->AddComponent<Korvane::GameManager>();
      ui = s.CreateGameObject("UIManager")->AddComponent<Korvane::UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<Korvane::TableManager>();
      assets.AssignTo(*tables);
      pacing = s.CreateGameObject("Pacing")->AddComponent<NuvixLab::NuvixInterstitialAdsController>();
      pacing->ProjectKey = "test";
      pacing->DataList = std::make_shared<std::vector<NuvixLab::NuvixInterstitialAdsController::AdsData>>(
          std::vector<NuvixLab::NuvixInterstitialAdsController::AdsData>{{1, pacingFree, pacingInterval, 0.0f}});
    });
    canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    ui->TopGoldIcon = &Widget("TopGoldIcon")->GetTransform();
    ui->TopGoldIcon->SetPosition({200.0f, 900.0f, 0.0f});
    ui->TopGoldText = Label("TopGoldText");
    ui->Top_StageText = Label("Top_StageText");
    ui->BlockPanel = Widget("BlockPanel");
    ui->IndicatorPanel = Widget("IndicatorPanel");
    ui->IndicatorPanel->SetActive(false);
    // Result screen.
    ui->Result_TitleText = Label("Result_TitleText");
    // The shadow shares the title text's object instead of getting a widget of its own.
    ui->Result_TitleTextShadow = ui->Result_TitleText->GetGameObject().AddComponent<engine::Shadow>();
    ui->ClearGiftBox = Widget("ClearGiftBox");
    ui->Result_GoldText = Label("Result_GoldText");
    ui->AnimationText = Label("AnimationText");
    ui->Result_ClaimButton = Button("Result_ClaimButton");
    ui->Result_RewardPanel = Widget("Result_RewardPanel");
    ui->Roulette_RewardBtn = Button("Roulette_RewardBtn", ui->Result_RewardPanel.Get());
    ui->Roulette_RewardImage = ui->Roulette_RewardBtn->GetGameObject().GetComponent<engine::Image>();
    ui->Roulette_Btn_Text = Label("Roulette_Btn_Text");
    ui->Result_NoThaksBtn = Button("Result_NoThaksBtn", ui->Result_RewardPanel.Get());
    // Coins and roulette.
    coins = Widget("GoldEffect")->AddComponent<NuvixLab::GoldEffectController>();
    coins->EffectGroup = Widget("CoinBurst")->AddComponent<engine::ParticleSystem>();
    // The coins start inactive and are children of the effect controller, which receives their
    // transforms in GoldObjects.
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* coin = Widget("Coin" + std::to_string(i), &coins->GetGameObject());
      coin->SetActive(false);
      coins->GoldObjects.emplace_back(&coin->GetTransform());
    }
    ui->GoldEffectMng = coins;
    engine::GameObject* needle = Widget("RouletteNeedle");
    auto* rotator = needle->AddComponent<NuvixLab::NuvixTweenRotation>();
    rotator->Loop = -1;
    rotator->LoopType = engine::LoopType::Yoyo;
    roulette = Widget("Roulette")->AddComponent<NuvixLab::NuvixTweenRoulette>();
    roulette->RectTransIndicator = &needle->GetTransform();
    roulette->DctRotator = rotator;
    // Each entry gives index, start angle, end angle, multiplier and colour. The slices adjoin
    // without gaps, 30 degrees apiece: a needle at 0 lies in -15..15 and pays x3, one at 30 pays
    // x5.
    roulette->SplitInfoList = std::make_shared<std::vector<NuvixLab::RouletteSplitInfo>>(
        std::vector<NuvixLab::RouletteSplitInfo>{{0, -45, -15, 2, engine::Color{1, 0, 0, 1}},
                                                 {1, -15, 15, 3, engine::Color{0, 1, 0, 1}},
                                                 {2, 15, 45, 5, engine::Color{0, 0, 1, 1}}});
    ui->RouletteController = roulette;
    // Ability panel.
    ui->Slider_Booster = Widget("Slider_Booster")->AddComponent<engine::Slider>();
    ui->Slider_Transform = Widget("Slider_Transform")->AddComponent<engine::Slider>();
    ui->Image_AbilityBG = Widget("Image_AbilityBG")->AddComponent<engine::Image>();
    // Two different names, so a test can tell from the image's sprite which ability's background
    // is showing.
    ui->Sprite_BoosterBG = "Ability_BoosterBG";
    ui->Sprite_TransformBG = "Ability_TransformBG";
    ui->Text_AbilityLevel = Label("Text_AbilityLevel");
    ui->Text_AbilityContent = Label("Text_AbilityContent");
    ui->Button_Normal_Upgrade = Button("Button_Normal_Upgrade");
    ui->Button_AD_Upgrade = Button("Button_AD_Upgrade");
    ui->ButtonText_UpgradeGold = Label("ButtonText_UpgradeGold");
    ui->ButtonText_AD_UpgradeGold = Label("ButtonText_AD_UpgradeGold");
    // The tabs are bare objects without a Button; tests switch tabs by calling UIManager directly
    // and only read the scales here.
    ui->BoosterBtnObj = Widget("BoosterTab");
    ui->TransformBtnObj = Widget("CoolTimeTab");

    screens = scene.CreateGameObject("Screens")->AddComponent<engine::UIStateMachine>();
    for (const char* state : {"AppStart", "Title", "InGame", "Result"})
      screens->AddState(state, scene.CreateGameObject(std::string(state) + "Screen"));
    // After AppStart the screens form a ring: Title, InGame, Result, Title. Each trigger belongs
    // to one source state, so a test that wants a later screen has to fire the triggers in order.
    screens->AddTransition("Title_FromAppStart", "AppStart", "Title");
    screens->AddTransition("InGame_FromTitle", "Title", "InGame");
    screens->AddTransition("Result_FromInGame", "InGame", "Result");
    screens->AddTransition("Title_FromResult", "Result", "Title");
    // The scene rests in AppStart after SetUp; a derived fixture or FinishRace makes the move to
    // Title.
    screens->SetInitialState("AppStart");
    ui->UIStateMachine = screens;

    auto info = std::make_shared<NuvixLab::GameSettingSharedInfo>();
    info->appLovin_PlacementID_AOS_Interstitial = kInter;
    info->appLovin_PlacementID_AOS_Reward = kReward;
    info->appLovin_PlacementID_AOS_Banner = "";
    auto setting = std::make_shared<NuvixLab::GameSetting>();
    setting->SharedInfo = info;
    // A shared instance, so the settings are assigned afresh for each test, and before the first
    // frame below starts the ads.
    NuvixLab::AdsManager* ads = NuvixLab::AdsManager::Instance();
    ads->kGameSetting = setting;
    ads->kIsBannerActive = false;

    Step();  // the scene start: progress loaded, ads started
    // Completes the start-up that the step above began. The ready flags follow it, so both kinds
    // of ad can be shown from the first line of a test.
    network->CompleteInitialization();
    network->SetInterstitialReady(kInter, true);
    network->SetRewardedAdReady(kReward, true);
  }

  void Step(int frames = 1, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) engine->Step(dt);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.3 s is 15 frames even if the float
  // division comes out just below 15. It assumes Step's default frame of 0.02 s.
  void Seconds(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

  // The player crossed the line in `place` and the result screen opened.
  void FinishRace(int place) {
    // Expects the screens still in AppStart, as SetUp leaves them, and passes through Title
    // because InGame can be entered only from there.
    screens->SetTrigger("Title_FromAppStart");
    screens->SetTrigger("InGame_FromTitle");
    // The rank is set before the popup opens, so the result screen finds it in place. Only first
    // place is passed on as a win.
    game->Current_Player_Rank = place;
    ui->OpenResultPopup(place == 1);
  }
  // The network's viewer watches the video to its end, or closes it early.
  void RewardedVideoEnds(bool watched) {
    // The reward has to come before the hide, since a hide with no reward before it counts as a
    // video closed early.
    if (watched) network->Callbacks().rewarded.onAdReceivedReward.Invoke(kReward, {"Reward", 1}, {});
    network->Callbacks().rewarded.onAdHidden.Invoke(kReward, {});
  }
  void InterstitialFailsToShow() {
    // Reports a failed display and sends no hide event after it, so the game has to carry on from
    // the failure alone.
    network->Callbacks().interstitial.onAdDisplayFailed.Invoke(kInter, {sdk::ads::ErrorCode::NoFill, "test", 0.0f}, {});
  }
  // Reads the file and not the running game; -1 tells gold that was never saved from a saved 0.
  int StoredGold() const { return engine::Prefs(prefs.path).GetInt(Korvane::GameManager::kGoldKey, -1); }
};
