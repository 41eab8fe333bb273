#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameScene.h"
#include "data/GameEnums.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Korvane {

class EventLog;

enum class BotStrategy {
  // Switches to the offered form with the best speed cap for the track just ahead.
  BestForm,
  // Keeps the form the race starts in (the left button's); still uses the booster.
  NeverSwitch,
  // Switches to the offered form with the worst cap ahead and never boosts: a player who stays
  // behind, so that both computer racers run their whole race.
  Slowest,
  // Keeps one offered form (Bot::SetHeldForm) wherever it can cross, taking the helicopter over
  // walls and the destroyer at obstacles: for checking how each form rides every piece of track.
  HoldForm,
};

// Plays the player's racer through the HUD as a finger would: taps on the transform buttons and
// the booster button through UIInput, within the buttons' cool-times.
class Bot {
 public:
  Bot(engine::Engine& engine, const GameSceneRefs& refs, BotStrategy strategy, EventLog* log);

  // Reads the trigger volumes of the track just built (call once the race has started).
  void ReadTrack();
  // One decision; call once a frame while the race runs.
  void Act();

  // The form HoldForm keeps (a TransformerType value).
  void SetHeldForm(int form) { heldForm_ = form; }

  // Forms asked for in this race, in order (the starting form first).
  const std::vector<int>& FormsUsed() const { return formsUsed_; }
  void ResetRace();

  // A volume of the track: its tag and its extent along x and z.
  struct Volume {
    std::string tag;
    float x0, x1, z0, z1;
    std::optional<MapEventType> terrain;  // the terrain the tag sets, if any
    // The volume's object; a broken obstacle's turns null.
    engine::Handle<engine::GameObject> object;
  };
  const std::vector<Volume>& Volumes() const { return volumes_; }

  // The form the bot wants at the player's z moving at speed vz (forms: the three offered).
  int BestFormAhead(float x, float z, float vz, const int (&forms)[3], int current) const;
  // The same ranking turned round, obstacles ignored.
  int WorstFormAhead(float x, float z, float vz, const int (&forms)[3], int current) const;

 private:
  std::optional<MapEventType> TerrainAt(float x, float z) const;
  bool Ahead(std::string_view tag, float x, float from, float to) const;
  // The first volume that may still reach z: volumes are in start order, none longer than longest_.
  std::size_t FirstReaching(float z) const;
  bool TapButton(ButtonType button);
  int RankFormsAhead(float x, float z, float vz, const int (&forms)[3], int current, bool best) const;

  engine::Engine& engine_;
  GameSceneRefs refs_;
  BotStrategy strategy_;
  EventLog* log_;
  std::vector<Volume> volumes_;
  float longest_ = 0.0f;
  std::vector<int> formsUsed_;
  int heldForm_ = -1;
};

const char* FormName(int form);

}  // namespace Korvane
