/*
 * Assembles the game scene in code and wires its parts together. Assets are read first, without an
 * engine; an installer then puts simulated SDKs into the engine's hosts; the full build creates
 * services, sound, track, racers, camera and UI in an order where each builder can take what
 * earlier ones made. The click listeners hold handles to the managers they call, and GameSceneRefs
 * carries handles to the widgets and racers out to whoever drives the game.
 */
#include "GameScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Haptics.h"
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
  // The component is added first and gets its tables afterwards, so its constructor cannot count
  // on them.
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  tables.AssignTo(*tableManager);
}

// An exception from a loader discards the half-filled local, so a caller gets either a complete
// set or none.
GameSceneAssets GameSceneAssets::Load(const std::filesystem::path& assetsDir) {
  GameSceneAssets assets;
  assets.tables = LoadTableAssets(assetsDir / "tables");
  assets.segments = SegmentLibrary::Load(assetsDir / "segments");
  assets.setting = NuvixLab::LoadGameSetting(assetsDir / NuvixLab::kGameSettingFile);
  assets.pacing = NuvixLab::LoadInterstitialPacing(assetsDir / NuvixLab::kInterstitialPacingFile);
  // The models are pushed in the order of kFormNames, so a model's place in the vector is its form
  // index; reordering the names would give a form another form's model.
  for (const char* form : parts::kFormNames)
    assets.forms.push_back(engine::BoxModel::Load(assetsDir / "models" / (std::string(form) + ".json")));
  assets.sounds = SoundBank::MakeAll();
  return assets;
}

HeadlessPlatform InstallHeadlessPlatform(engine::Engine& engine, const std::filesystem::path& assetsDir,
                                         const std::uint32_t* adSeed) {
  HeadlessPlatform platform;
  engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());
  // The engine takes ownership of the recorder and the platform keeps a bare pointer to it, so the
  // pointer must not be used after the engine is gone.
  platform.haptics = &engine.Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());
  sdk::ads::AdsSettings settings = sdk::ads::LoadAdsSettings(assetsDir / "settings" / "ads.json");
  // A pointer, not a special number, says whether a seed was given: 0 is a valid seed, and null
  // keeps the one from the file.
  if (adSeed) settings.randomSeed = *adSeed;
  engine.Get<sdk::ads::AdNetworkHost>().Install(std::make_unique<sdk::ads::SimulatedAdNetwork>(std::move(settings)));
  // There is no window to ask for its size, so the input gets the canvas's reference resolution,
  // the same on each machine.
  engine.Get<engine::UIInput>().SetWindowSize(engine::Canvas::kReferenceResolution);
  InstallPlatformServices(engine, assetsDir, platform);
  return platform;
}

void InstallPlatformServices(engine::Engine& engine, const std::filesystem::path& assetsDir, HeadlessPlatform& platform) {
  const sdk::analytics::AnalyticsSettings analytics =
      sdk::analytics::LoadAnalyticsSettings(assetsDir / "settings" / "analytics.json");
  // Both simulated SDKs write to this one record and the caller shares it, so it stays readable
  // for as long as the caller holds it. Each call makes a new record: a listener must be attached
  // after this function, not before.
  platform.analytics = std::make_shared<sdk::analytics::SentRecord>();
  auto& host = engine.Get<sdk::analytics::AnalyticsHost>();
  host.Install(std::make_unique<sdk::analytics::SimulatedAnalytics>(analytics, platform.analytics));
  host.InstallSocial(std::make_unique<sdk::analytics::SimulatedSocial>(analytics, platform.analytics));
  // The stand-ins keep their files beside the player's preferences (in the data folder).
  const std::string stem = engine.GetPrefs().Path().string();
  // The suffix goes after the whole preferences path, extension included: "save/prefs.json" gives
  // "save/prefs.json.game_services.json". Runs with different preferences files therefore do not
  // share these files.
  engine.Get<sdk::gameservices::GameServicesHost>().Install(std::make_unique<sdk::gameservices::SimulatedGameServices>(
      sdk::gameservices::LoadGameServicesSettings(assetsDir / "settings" / "game_services.json"),
      stem + ".game_services.json"));
  engine.Get<sdk::notifications::NotificationsHost>().Install(
      std::make_unique<sdk::notifications::SimulatedLocalNotifications>(stem + ".notifications.json"));
}


// The order of the calls follows the data: the racers need the track's end point, the camera needs
// the player's transform and that same end point, and the screens need the UI root.
GameSceneRefs BuildFullGameScene(engine::Scene& scene, const GameSceneAssets& assets) {
  parts::BuildServices(scene, assets);
  SoundManager* sound = parts::BuildSound(scene, assets.sounds);
  engine::GameObject* endPoint = parts::BuildTrack(scene, assets);
  const parts::Racers racers = parts::BuildRacers(scene, endPoint, assets.forms);
  const parts::CameraRig camera = parts::BuildCameraRig(scene, racers.playerRoot->GetTransform(), endPoint);

  const parts::UiRoot ui = parts::BuildUiRoot(scene);
  engine::Button* appStart = parts::BuildAppStartScreen(scene, ui);
  const parts::TitleScreen title = parts::BuildTitleScreen(scene, ui);
  const parts::Hud hud = parts::BuildHud(scene, ui);
  const parts::PausePanel pause = parts::BuildPausePanel(scene, ui);
  const parts::ResultScreen result = parts::BuildResultScreen(scene, ui);
  parts::BuildTopBar(scene, ui);
  const parts::SettingsPopup settings = parts::BuildSettingsPopup(scene, ui);
  // Nothing of the cheat panel goes into the returned refs, so callers work the same with or
  // without it.
  if (assets.developerTools) parts::BuildCheatPanel(scene, ui);
  parts::BuildOverlays(scene, ui);

  // The game flow, and the toggles of the pause panel and the settings popup it answers.
  auto* game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  // Made after the racers and the camera rig because its fields are set from them.
  game->PlayerScript = racers.player;
  game->AI1_Script = racers.ai1;
  game->AI2_Script = racers.ai2;
  game->EndingFireWorkEffect = camera.fireworks;
  // The listeners capture handles instead of raw pointers: a click that comes after the manager is
  // destroyed finds null and does nothing.
  const engine::Handle<GameManager> flow(game);
  const auto vibrateToggle = [flow] {
    if (GameManager* g = flow.Get()) g->VibrateChange();
  };
  // Both buttons share one listener, so the pause panel and the settings popup flip the same
  // setting through the manager.
  pause.vibrate->onClick.AddListener(vibrateToggle);
  settings.vibrate->onClick.AddListener(vibrateToggle);
  const engine::Handle<SoundManager> soundHandle(sound);
  const auto soundToggle = [soundHandle] {
    if (SoundManager* s = soundHandle.Get()) s->OnSoundControl();
  };
  pause.sound->onClick.AddListener(soundToggle);
  settings.sound->onClick.AddListener(soundToggle);

  // The screen graph comes last because it takes references to objects made above; those pointers
  // must not be null here.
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
  // The three form buttons are read from the transform button manager, so BuildHud must have set
  // its fields before it returns.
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
