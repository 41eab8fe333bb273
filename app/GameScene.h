#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "data/TableAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/BoxModel.h"
#include "race/SegmentLibrary.h"
#include "services/GameSetting.h"
#include "services/InterstitialPacingLoader.h"

namespace sdk::analytics {
struct SentRecord;
}

namespace engine {
class Button;
class GameObject;
class RecordingHaptics;
class UIStateMachine;
}  // namespace engine

namespace Korvane {

class Artificial_Intelligence_Controller;
class PlayerController;
class TransformButtonManager;

// The objects of the game scene, with their fields set, as an editor's scene file would hold them.
// This one holds only the table manager (and the two managers it reports to): enough to read and
// summarise the game data without starting a race.
void BuildGameScene(engine::Scene& scene, const TableAssets& tables);

#ifdef KORVANE_DEVELOPMENT_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

// What the full scene is made from, read once before the scene is built.
struct GameSceneAssets {
  TableAssets tables;
  SegmentLibrary segments;
  std::shared_ptr<NuvixLab::GameSetting> setting;
  // The nine form models (assets/models/<Form>.json), in TransformerType order.
  std::vector<engine::BoxModel> forms;
  NuvixLab::InterstitialPacingSettings pacing;
  // The synthesised sound clips, in SoundType order (SoundBank::MakeAll).
  std::vector<engine::AudioClipPtr> sounds;
  // The developer panel and the SDKs' debug logging: development builds, or `--dev`.
  bool developerTools = kDevelopmentBuild;

  // Reads tables/, segments/, settings/game_setting.json and settings/interstitial_pacing.json
  // under assetsDir and synthesises the sounds; throws with a message naming the file on bad
  // data. Touches no engine, so it may run on a worker thread while the window opens.
  static GameSceneAssets Load(const std::filesystem::path& assetsDir);
};

// The widgets and objects a player (or the bot) reaches, found after the scene is built.
struct GameSceneRefs {
  engine::Handle<engine::UIStateMachine> screens;
  engine::Handle<engine::Button> appStartButton;
  engine::Handle<engine::Button> gameStartButton;
  engine::Handle<engine::Button> boosterButton;
  engine::Handle<engine::Button> leftButton;
  engine::Handle<engine::Button> centerButton;
  engine::Handle<engine::Button> rightButton;
  engine::Handle<engine::Button> claimButton;
  // The result screen's way out without the multiplier ("NO THANKS").
  engine::Handle<engine::Button> continueButton;
  // The roulette's rewarded-video button.
  engine::Handle<engine::Button> rouletteButton;
  // The title's ability panel: the two tabs and the gold and video upgrade buttons.
  engine::Handle<engine::Button> boosterTab;
  engine::Handle<engine::Button> coolTimeTab;
  engine::Handle<engine::Button> upgradeButton;
  engine::Handle<engine::Button> adUpgradeButton;
  engine::Handle<engine::Button> pauseButton;
  engine::Handle<engine::Button> pauseHomeButton;
  engine::Handle<TransformButtonManager> transformButtons;
  engine::Handle<PlayerController> player;
  engine::Handle<Artificial_Intelligence_Controller> ai1;
  engine::Handle<Artificial_Intelligence_Controller> ai2;
};

// Lanes of the three racers along +z: the player's in the middle.
inline constexpr float kPlayerLaneX = 0.0f;
inline constexpr float kAI1LaneX = -4.0f;
inline constexpr float kAI2LaneX = 4.0f;
// The racers' boxes share this physics layer, which ignores itself: racers pass through each other.
inline constexpr int kRacerLayer = 8;
// Contact solver rounds per physics step in a race.
inline constexpr int kSolverIterations = 4;

// The whole game scene: every manager with its editor-set fields, the track templates, the
// three racers, the camera rig, the UI canvas with its screens and the audio sources.
GameSceneRefs BuildFullGameScene(engine::Scene& scene, const GameSceneAssets& assets);

// The platform side of a run without a window: silent audio, recorded haptics and the
// simulated ad network of settings/ads.json (its random seed replaced by adSeed when given).
struct HeadlessPlatform {
  engine::RecordingHaptics* haptics = nullptr;
  // What the simulated analytics and social SDKs were sent.
  std::shared_ptr<sdk::analytics::SentRecord> analytics;
};
HeadlessPlatform InstallHeadlessPlatform(engine::Engine& engine, const std::filesystem::path& assetsDir,
                                         const std::uint32_t* adSeed = nullptr);
// The simulated analytics, social, game-services and notifications SDKs (settings/analytics.json,
// settings/game_services.json); the last two keep their files beside the preferences file.
void InstallPlatformServices(engine::Engine& engine, const std::filesystem::path& assetsDir, HeadlessPlatform& platform);

}  // namespace Korvane
