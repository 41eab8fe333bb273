#include "GameScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Haptics.h"
#include "engine/render/BoxLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "scene/SceneBuilders.h"
#include "scene/SceneWidgets.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "services/GameSettingLoader.h"
#include "engine/core/Prefs.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/gameservices/GameServices.h"
#include "sdk/notifications/LocalNotifications.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

namespace Korvane {

void BuildGameScene(engine::Scene& scene, const TableAssets& tables) {
  scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  tables.AssignTo(*tableManager);
}

GameSceneAssets GameSceneAssets::Load(const std::filesystem::path& assetsDir) {
  GameSceneAssets assets;
  assets.tables = LoadTableAssets(assetsDir / "tables");
  assets.segments = SegmentLibrary::Load(assetsDir / "segments");
  assets.setting = NuvixLab::LoadGameSetting(assetsDir / NuvixLab::kGameSettingFile);
  assets.pacing = NuvixLab::LoadInterstitialPacing(assetsDir / NuvixLab::kInterstitialPacingFile);
  return assets;
}

HeadlessPlatform InstallHeadlessPlatform(engine::Engine& engine, const std::filesystem::path& assetsDir,
                                         const std::uint32_t* adSeed) {
  HeadlessPlatform platform;
  engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  platform.haptics = &engine.Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
  sdk::ads::AdsSettings settings = sdk::ads::LoadAdsSettings(assetsDir / "settings" / "ads.json");
  if (adSeed) settings.randomSeed = *adSeed;
  engine.Get<sdk::ads::AdNetworkHost>().Install(std::make_unique<sdk::ads::SimulatedAdNetwork>(std::move(settings)));
  engine.Get<engine::UIInput>().SetWindowSize(engine::Canvas::kReferenceResolution);
  InstallPlatformServices(engine, assetsDir, platform);
  return platform;
}

void InstallPlatformServices(engine::Engine& engine, const std::filesystem::path& assetsDir, HeadlessPlatform& platform) {
  const sdk::analytics::AnalyticsSettings analytics =
      sdk::analytics::LoadAnalyticsSettings(assetsDir / "settings" / "analytics.json");
  platform.analytics = std::make_shared<sdk::analytics::SentRecord>();
  auto& host = engine.Get<sdk::analytics::AnalyticsHost>();
  host.Install(std::make_unique<sdk::analytics::SimulatedAnalytics>(analytics, platform.analytics));
  host.InstallSocial(std::make_unique<sdk::analytics::SimulatedSocial>(analytics, platform.analytics));
  // The stand-ins keep their files beside the player's preferences (in the data folder).
  const std::string stem = engine.GetPrefs().Path().string();
  engine.Get<sdk::gameservices::GameServicesHost>().Install(std::make_unique<sdk::gameservices::SimulatedGameServices>(
      sdk::gameservices::LoadGameServicesSettings(assetsDir / "settings" / "game_services.json"),
      stem + ".game_services.json"));
  engine.Get<sdk::notifications::NotificationsHost>().Install(
      std::make_unique<sdk::notifications::SimulatedLocalNotifications>(stem + ".notifications.json"));
}

namespace parts {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// One coloured box of a form model.
void Box(engine::Scene& scene, GameObject* model, const std::string& name, Vector3 size, Vector3 center, Color color) {
  GameObject* part = Child(scene, name, model, center);
  auto* look = part->AddComponent<engine::BoxLook>();
  look->Size = size;
  look->Color = color;
}

}  // namespace

// The nine form models, each a few primitive boxes standing on the ground under the pivot.
void BuildFormModels(engine::Scene& scene, GameObject* pivot, const std::string& racer, Color paint,
                     std::vector<engine::Handle<GameObject>>& models) {
  const Color dark{0.15f, 0.15f, 0.17f, 1.0f};
  const Color glass{0.55f, 0.75f, 0.9f, 1.0f};
  for (int form = 0; form < kTransformerTypeCount; ++form) {
    GameObject* model = Child(scene, racer + " " + kFormNames[form], pivot);
    const std::string n = model->Name();
    switch (static_cast<TransformerType>(form)) {
      case TransformerType::HUMAN:
        Box(scene, model, n + " Legs", {0.4f, 0.5f, 0.3f}, {0, -0.25f, 0}, dark);
        Box(scene, model, n + " Body", {0.5f, 0.5f, 0.3f}, {0, 0.25f, 0}, paint);
        Box(scene, model, n + " Head", {0.3f, 0.3f, 0.3f}, {0, 0.65f, 0}, {0.95f, 0.8f, 0.65f, 1});
        break;
      case TransformerType::CAR:
        Box(scene, model, n + " Body", {1.1f, 0.5f, 2.0f}, {0, -0.15f, 0}, paint);
        Box(scene, model, n + " Cabin", {0.9f, 0.35f, 1.0f}, {0, 0.28f, -0.1f}, glass);
        break;
      case TransformerType::BIKE:
        Box(scene, model, n + " Frame", {0.3f, 0.5f, 1.6f}, {0, -0.2f, 0}, paint);
        Box(scene, model, n + " Rider", {0.4f, 0.6f, 0.4f}, {0, 0.35f, -0.2f}, dark);
        break;
      case TransformerType::OFFROAD:
        Box(scene, model, n + " Body", {1.2f, 0.7f, 2.0f}, {0, -0.05f, 0}, paint);
        Box(scene, model, n + " Wheels", {1.4f, 0.4f, 1.6f}, {0, -0.3f, 0}, dark);
        break;
      case TransformerType::SNOW:
        Box(scene, model, n + " Body", {0.9f, 0.5f, 1.6f}, {0, -0.1f, 0}, paint);
        Box(scene, model, n + " Skis", {1.1f, 0.1f, 2.0f}, {0, -0.45f, 0}, {0.9f, 0.9f, 0.95f, 1});
        break;
      case TransformerType::WATER:
        Box(scene, model, n + " Hull", {1.0f, 0.5f, 2.0f}, {0, -0.2f, 0}, {0.95f, 0.95f, 0.95f, 1});
        Box(scene, model, n + " Deck", {0.7f, 0.3f, 0.8f}, {0, 0.2f, -0.3f}, paint);
        break;
      case TransformerType::DESTROYER:
        Box(scene, model, n + " Tracks", {1.3f, 0.4f, 2.0f}, {0, -0.3f, 0}, dark);
        Box(scene, model, n + " Hull", {1.1f, 0.5f, 1.6f}, {0, 0.15f, 0}, paint);
        Box(scene, model, n + " Ram", {1.3f, 0.6f, 0.2f}, {0, 0.0f, 1.1f}, {0.6f, 0.6f, 0.6f, 1});
        break;
      case TransformerType::HELICOPTER:
        Box(scene, model, n + " Cabin", {0.8f, 0.7f, 1.4f}, {0, 0.0f, 0}, paint);
        Box(scene, model, n + " Rotor", {2.6f, 0.05f, 0.2f}, {0, 0.45f, 0}, dark);
        Box(scene, model, n + " Tail", {0.15f, 0.15f, 1.2f}, {0, 0.1f, -1.2f}, paint);
        break;
      case TransformerType::FLYING:
        Box(scene, model, n + " Fuselage", {0.5f, 0.5f, 2.0f}, {0, 0.0f, 0}, paint);
        Box(scene, model, n + " Wings", {2.4f, 0.08f, 0.6f}, {0, 0.0f, 0.1f}, {0.9f, 0.9f, 0.9f, 1});
        break;
    }
    models.emplace_back(model);
  }
}

}  // namespace parts

GameSceneRefs BuildFullGameScene(engine::Scene& scene, const GameSceneAssets& assets) {
  parts::BuildServices(scene, assets);
  SoundManager* sound = parts::BuildSound(scene);
  engine::GameObject* endPoint = parts::BuildTrack(scene, assets);
  const parts::Racers racers = parts::BuildRacers(scene, endPoint);
  const parts::CameraRig camera = parts::BuildCameraRig(scene, racers.playerRoot->GetTransform(), endPoint);

  const parts::UiRoot ui = parts::BuildUiRoot(scene);
  engine::Button* appStart = parts::BuildAppStartScreen(scene, ui);
  const parts::TitleScreen title = parts::BuildTitleScreen(scene, ui);
  const parts::Hud hud = parts::BuildHud(scene, ui);
  const parts::PausePanel pause = parts::BuildPausePanel(scene, ui);
  const parts::ResultScreen result = parts::BuildResultScreen(scene, ui);
  parts::BuildTopBar(scene, ui);
  const parts::SettingsPopup settings = parts::BuildSettingsPopup(scene, ui);
  if (assets.developerTools) parts::BuildCheatPanel(scene, ui);
  parts::BuildOverlays(scene, ui);

  // The game flow, and the toggles of the pause panel and the settings popup it answers.
  auto* game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  game->PlayerScript = racers.player;
  game->AI1_Script = racers.ai1;
  game->AI2_Script = racers.ai2;
  game->EndingFireWorkEffect = camera.fireworks;
  const engine::Handle<GameManager> flow(game);
  const auto vibrateToggle = [flow] {
    if (GameManager* g = flow.Get()) g->VibrateChange();
  };
  pause.vibrate->onClick.AddListener(vibrateToggle);
  settings.vibrate->onClick.AddListener(vibrateToggle);
  const engine::Handle<SoundManager> soundHandle(sound);
  const auto soundToggle = [soundHandle] {
    if (SoundManager* s = soundHandle.Get()) s->OnSoundControl();
  };
  pause.sound->onClick.AddListener(soundToggle);
  settings.sound->onClick.AddListener(soundToggle);

  engine::UIStateMachine* screens = parts::BuildScreenGraph(ui, *appStart, *camera.manager, *sound, *game);

  GameSceneRefs refs;
  refs.screens = screens;
  refs.appStartButton = appStart;
  refs.gameStartButton = title.gameStart;
  refs.boosterTab = title.boosterTab;
  refs.coolTimeTab = title.coolTimeTab;
  refs.upgradeButton = title.upgrade;
  refs.adUpgradeButton = title.adUpgrade;
  refs.rouletteButton = result.roulette;
  refs.boosterButton = hud.booster;
  refs.leftButton = hud.transformButtons->Btn_Left;
  refs.centerButton = hud.transformButtons->Btn_Center;
  refs.rightButton = hud.transformButtons->Btn_Right;
  refs.claimButton = result.claim;
  refs.continueButton = result.noThanks;
  refs.pauseButton = pause.open;
  refs.pauseHomeButton = pause.home;
  refs.transformButtons = hud.transformButtons;
  refs.player = racers.player;
  refs.ai1 = racers.ai1;
  refs.ai2 = racers.ai2;
  return refs;
}

}  // namespace Korvane
