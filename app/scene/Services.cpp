/*
 * Creates the scene's service objects and the sound manager, and fills them from the scene's
 * assets. BuildServices gives each service a root object of its own, except that the analytics
 * components share one; BuildSound hangs the audio sources under the sound manager and returns it
 * for later wiring.
 */
#include "GameScene.h"
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/GameAnalyticsController.h"
#include "services/NotificationManager.h"
#include "services/SocialManager.h"
#include "services/NuvixInterstitialAdsController.h"

namespace Korvane::parts {

void BuildServices(engine::Scene& scene, const GameSceneAssets& assets) {
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  // The tables and the pacing values below write themselves into their component, so the component
  // has to exist first.
  assets.tables.AssignTo(*tableManager);
  auto* ads = scene.CreateGameObject("AdsManager")->AddComponent<NuvixLab::AdsManager>();
  ads->kGameSetting = assets.setting;
  auto* pacing = scene.CreateGameObject("InterstitialAdsController")->AddComponent<NuvixLab::NuvixInterstitialAdsController>();
  assets.pacing.AssignTo(*pacing);

  engine::GameObject* analytics = scene.CreateGameObject("AnalyticsManager");
  // The developerTools flag decides the debug logging here and on the social manager, so both
  // switch together.
  analytics->AddComponent<NuvixLab::GameAnalyticsController>()->DebugLogging = assets.developerTools;
  analytics->AddComponent<NuvixLab::FacebookAnalyticsController>();
  analytics->AddComponent<NuvixLab::AppsFlyerController>();
  // Last, so that it finds the back-ends beside it when it wakes.
  analytics->AddComponent<NuvixLab::AnalyticsManager>()->kGameSetting = assets.setting;
  scene.CreateGameObject("SocialManager")->AddComponent<NuvixLab::SocialManager>()->DebugLogging = assets.developerTools;
  scene.CreateGameObject("NotificationManager")->AddComponent<NuvixLab::NotificationManager>();
}

SoundManager* BuildSound(engine::Scene& scene, const std::vector<engine::AudioClipPtr>& sounds) {
  engine::GameObject* soundObject = scene.CreateGameObject("SoundManager");
  auto* sound = soundObject->AddComponent<SoundManager>();
  // Each source sits on its own child object, which leaves the sound manager's object with just
  // the manager and lets each channel be set separately.
  sound->Audio_BGM = Child(scene, "Audio_BGM", soundObject)->AddComponent<engine::AudioSource>();
  sound->Audio_SFX = Child(scene, "Audio_SFX", soundObject)->AddComponent<engine::AudioSource>();
  sound->Looping_Audio = Child(scene, "Looping_Audio", soundObject)->AddComponent<engine::AudioSource>();
  sound->Booster_Audio = Child(scene, "Booster_Audio", soundObject)->AddComponent<engine::AudioSource>();
  // It is one or the other: a non-empty list replaces the synthesised clips entirely, and a clip
  // left out of it is not filled in here.
  sound->ResourceSounds = sounds.empty() ? SoundBank::MakeAll() : sounds;
  return sound;
}

}  // namespace Korvane::parts
