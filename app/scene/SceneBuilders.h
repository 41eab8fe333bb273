#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Color.h"
#include "engine/render/BoxModel.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class ParticleSystem;
class Scene;
class Transform;
class UIStateMachine;
}  // namespace engine

namespace Korvane {

class Artificial_Intelligence_Controller;
class CameraManager;
class GameManager;
class PlayerController;
class SoundManager;
class TransformButtonManager;
class UIManager;
struct GameSceneAssets;

// One builder per part of the game scene and per screen. BuildFullGameScene calls them in the
// order the objects are made in; each returns what the later ones wire to. A new screen gets a
// builder of its own beside these.
namespace parts {

inline constexpr std::array<const char*, kTransformerTypeCount> kFormNames = {
    "Human", "Car", "Bike", "Offroad", "Snow", "Boat", "Destroyer", "Helicopter", "Flying"};

// ---- world ----

// The table manager with the shipped tables, the ads manager with the game setting and the
// interstitial pacing with its phases.
void BuildServices(engine::Scene& scene, const GameSceneAssets& assets);

// The sound manager, its four audio sources and the synthesised clips (made here when sounds is
// empty).
SoundManager* BuildSound(engine::Scene& scene, const std::vector<engine::AudioClipPtr>& sounds);

// The segment templates and the map manager that lays them; returns the track's end point.
engine::GameObject* BuildTrack(engine::Scene& scene, const GameSceneAssets& assets);

// A racer's colours: its paint and the trim of its models.
struct RacerPaint {
  engine::Color paint;
  engine::Color trim;
};
// The racers' colours: the player orange with white trim, the computer racers blue and purple.
inline constexpr RacerPaint kPlayerPaint{engine::Color::FromBytes(0xFF, 0x8A, 0x00), engine::Color::FromBytes(0xFF, 0xFF, 0xFF)};
inline constexpr RacerPaint kAI1Paint{engine::Color::FromBytes(0x3C, 0x7D, 0xFF), engine::Color::FromBytes(0x1E, 0x3E, 0x80)};
inline constexpr RacerPaint kAI2Paint{engine::Color::FromBytes(0xA6, 0x4D, 0xFF), engine::Color::FromBytes(0x53, 0x26, 0x80)};

// The nine form models under the pivot, one object each with the form's boxes in the racer's
// colours, in TransformerType order.
void BuildFormModels(engine::Scene& scene, engine::GameObject* pivot, const std::string& racer, const RacerPaint& paint,
                     const std::vector<engine::BoxModel>& forms, std::vector<engine::Handle<engine::GameObject>>& models);

struct Racers {
  engine::GameObject* playerRoot = nullptr;
  PlayerController* player = nullptr;
  Artificial_Intelligence_Controller* ai1 = nullptr;
  Artificial_Intelligence_Controller* ai2 = nullptr;
};
// The racers' physics layers, then the player and the two computer racers on the starting grid.
Racers BuildRacers(engine::Scene& scene, engine::GameObject* endPoint, const std::vector<engine::BoxModel>& forms);

struct CameraRig {
  CameraManager* manager = nullptr;
  engine::ParticleSystem* fireworks = nullptr;
};
// The main camera, the manager that follows target, its result pose and the finish fireworks.
CameraRig BuildCameraRig(engine::Scene& scene, engine::Transform& target, engine::GameObject* endPoint);

// ---- UI ----

// The canvas, the UI manager and the screens' roots, in draw order.
struct UiRoot {
  engine::GameObject* canvas = nullptr;
  UIManager* ui = nullptr;
  engine::GameObject* appStart = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* inGame = nullptr;
  engine::GameObject* result = nullptr;

  // A listener that calls handler on the UI manager while it lives.
  std::function<void()> OnUI(void (UIManager::*handler)()) const;
};
UiRoot BuildUiRoot(engine::Scene& scene);

// App start: one tap anywhere opens the title. Returns that tap's button.
engine::Button* BuildAppStartScreen(engine::Scene& scene, const UiRoot& root);

struct TitleScreen {
  engine::Button* gameStart = nullptr;
  engine::Button* boosterTab = nullptr;
  engine::Button* coolTimeTab = nullptr;
  engine::Button* upgrade = nullptr;
  engine::Button* adUpgrade = nullptr;
};
// Title: the ability panel (two tabs, two sliders, the level, the effect, the gold and video
// upgrade buttons) and the game start button.
TitleScreen BuildTitleScreen(engine::Scene& scene, const UiRoot& root);

struct Hud {
  engine::Button* booster = nullptr;
  TransformButtonManager* transformButtons = nullptr;
};
// In game: progress bars, place, booster and the three transform buttons.
Hud BuildHud(engine::Scene& scene, const UiRoot& root);

struct PausePanel {
  engine::Button* open = nullptr;
  engine::Button* home = nullptr;
  engine::Button* vibrate = nullptr;
  engine::Button* sound = nullptr;
};
// The pause button and the panel it shows over the race HUD.
PausePanel BuildPausePanel(engine::Scene& scene, const UiRoot& root);

struct ResultScreen {
  engine::Button* claim = nullptr;
  engine::Button* noThanks = nullptr;
  engine::Button* roulette = nullptr;
};
// Result: title, gift box, reward, claim, the coin burst, and the roulette offer (needle over
// x2 | x3 | x5 | x3 | x2 sections, the video button and the way out).
ResultScreen BuildResultScreen(engine::Scene& scene, const UiRoot& root);

// The top bar over every screen: gold and stage; and where the player shows on the canvas.
void BuildTopBar(engine::Scene& scene, const UiRoot& root);

struct SettingsPopup {
  engine::Button* vibrate = nullptr;
  engine::Button* sound = nullptr;
};
// The settings popup over the title.
SettingsPopup BuildSettingsPopup(engine::Scene& scene, const UiRoot& root);

// The developer panel (development builds and --dev only) and the title's button that opens it.
void BuildCheatPanel(engine::Scene& scene, const UiRoot& root);

// Overlays on top of everything: the busy indicator and the input blocker.
void BuildOverlays(engine::Scene& scene, const UiRoot& root);

// The screens as states of a state machine on the canvas, moved by the UI manager's triggers;
// the app-start tap opens the title, moves the camera there and clicks.
engine::UIStateMachine* BuildScreenGraph(const UiRoot& root, engine::Button& appStartButton, CameraManager& camera,
                                         SoundManager& sound, GameManager& game);

}  // namespace parts
}  // namespace Korvane
