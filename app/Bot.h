#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BotPlanner.h"
#include "GameScene.h"
#include "data/GameEnums.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Korvane {

class EventLog;
class PlayerController;
class TransformButtonManager;

// How a bot plays: its reaction and its mistakes (docs/bots.md).
struct PlayStyle {
  float reaction = 0.0f;        // s from seeing a need to the tap
  float reactionSpread = 0.0f;  // plus up to this much more, uniformly
  float wrongPick = 0.0f;       // chance that a press lands on another free button
  float latePick = 0.0f;        // chance that a press comes late ...
  float lateBy = 0.0f;          // ... by up to this much more
  bool plans = true;            // weighs the cool-time locks of each press
  float lead = 0.2f;            // s ahead of its morph time a terrain change is met
  float boosterDelay = 0.0f;    // s the booster stays ready before it is pressed
  bool usesFlying = true;
};

enum class BotStrategy {
  // Plays the best it can: reacts at once, meets every terrain change on time, weighs each press
  // against the cool-time lock it costs (playing the next seconds out), takes the flying craft
  // at jumps where that pays.
  BestForm,
  // A good player: the same judgement with a human reaction time, now and then a late press or
  // a press on the wrong button (corrected after another reaction).
  Good,
  // A casual player: slower reactions, no anticipation of the cool-time, more mistakes, a lazy
  // thumb on the booster; it never takes the flying craft.
  Casual,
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

  // The bot's own random draws (its reactions and mistakes), deterministic under the seed.
  void SetSeed(std::uint32_t seed) { random_.InitState(seed); }
  static PlayStyle StyleOf(BotStrategy strategy);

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

  // Styled play (BestForm, Good, Casual).
  void ActStyled(PlayerController& player, TransformButtonManager& buttons, const int (&forms)[3]);
  void PressBooster(PlayerController& player, float now);
  // The race as the planner sees it now (planner_ made: its rules give the morph and booster times).
  PlanState StateNow(const PlayerController& player, const TransformButtonManager& buttons) const;
  PlayStyle style_;
  engine::Random random_{1};
  LaneTrack lane_;
  // Each of lane_.barriers' obstacle objects (null for a wall), so that a broken one is known.
  std::vector<engine::Handle<engine::GameObject>> barrierBlocks_;
  std::optional<BotPlanner> planner_;
  // A press decided on and waiting for the bot's reaction: which button, and when.
  std::optional<int> pendingButton_;
  float pendingAt_ = 0.0f;
  bool pendingWrong_ = false;
  // When the bot's last tap on a transform button landed (game time).
  std::optional<float> tappedAt_;
  int framesToPlan_ = 0;
  std::optional<float> boosterReadySince_;
  // The racer's height when it entered the last flying zone, less the ramp's height there: the
  // level of the landing.
  float jumpBaseY_ = 0.0f;
  bool jumpSeen_ = false;
};

const char* FormName(int form);

}  // namespace Korvane
