#pragma once

#include <array>
#include <optional>
#include <vector>

#include "data/GameEnums.h"

namespace Korvane {

class TableManager;

// The track in one lane as a bot sees it, reduced to what decides a form: terrain along z, walls
// only a helicopter crosses, obstacles only a destroyer (or a helicopter) gets through, and the
// flying zones where a flying craft takes off.
struct LaneTrack {
  struct Terrain {
    float z0, z1;
    MapEventType terrain;
  };
  struct Barrier {
    float warnZ;   // where the racer learns of it (the warning or the obstacle volume)
    float faceZ;   // where a racer in the wrong form stops (its centre)
    float clearZ;  // past this the barrier is behind
    bool wall;     // a wall (helicopter only) or a destroyable obstacle
    // A destroyable obstacle already broken (by any racer): it holds no one any more.
    bool broken = false;
  };
  std::vector<Terrain> terrains;   // by z0
  std::vector<Barrier> barriers;   // by faceZ
  std::vector<float> flyingZones;  // z where a flying zone starts
  // Where the end line is: what lies beyond it is no part of the race.
  std::optional<float> endZ;
  // The terrain at z (the volume entered last), or nullopt before the first.
  std::optional<MapEventType> TerrainAt(float z) const;
};

// A race from here on, as the rollout sees it.
struct PlanState {
  float z = 0.0f;
  float v = 0.0f;
  int form = 0;         // the form in charge
  int selected = 0;     // the selected button (0 left, 1 centre, 2 right)
  std::optional<int> morphingTo;  // a button whose morph is under way
  float morphLeft = 0.0f;
  std::array<float, 3> lockLeft{};  // seconds each button stays locked
  // In the air after a flying zone (the jump state, whatever the form): height over the
  // landing and vertical speed. A flying craft in it glides at its jump cap.
  bool airborne = false;
  float height = 0.0f;
  float vy = 0.0f;
  // A helicopter's climb: the height of its underside over the ground straight below it, and its
  // rising speed. Only these tell whether it is over a wall: one that has just come into charge
  // at the face is still low, and pressed against the face it climbs slowly.
  float lift = 0.0f;
  float liftV = 0.0f;
  // Seconds over the cap since the last completed morph (the easing back to the cap).
  float overCap = 0.0f;
  // The booster: seconds its burn lasts on (0: not burning), else seconds until the bot presses
  // it again (its recovery left and the bot's own delay).
  float boostLeft = 0.0f;
  float boostIn = 0.0f;
  MapEventType terrain = MapEventType::ROAD;
};

struct PlanRules {
  std::array<int, 3> forms{};  // the offered forms, left to right
  float morphTime = 0.4f;
  float coolTime = 6.0f;
  float horizon = 14.0f;  // seconds looked ahead
  // How much earlier than its morph time a terrain change is met (tap and reaction).
  float lead = 0.2f;
  // The bot's own delay from a decision to its tap, on average (what it makes up for by
  // deciding early).
  float reaction = 0.0f;
  // Seconds of safety a bot unsure of its reaction keeps before a flying zone: a flying craft
  // that comes into charge in the air loses most of its glide.
  float flyingSafety = 0.0f;
  // Takes the flying craft at flying zones.
  bool allowFlying = true;
  // The booster as the bot uses it: a burn of boostTime (0: the booster is left out of the plan)
  // adding boostPower to the cap, ready again boostRecovery after it, pressed boostDelay after
  // that on average.
  float boostTime = 0.0f;
  float boostPower = 0.0f;
  float boostRecovery = 0.0f;
  float boostDelay = 0.0f;
};

// Weighs the choices a player has now (stay, or press one of the free buttons) by playing each
// out over the next seconds with the same sound habits afterwards (the best free form for the
// terrain just ahead, the helicopter for walls, the destroyer for obstacles), cool-time locks
// included. Returns the button to press, or nullopt to stay.
class BotPlanner {
 public:
  BotPlanner(const TableManager& tables, const LaneTrack& track, PlanRules rules);
  std::optional<int> Choose(const PlanState& now) const;
  // What the plans are made with (the forms, the morph and cool-times, the booster).
  const PlanRules& Rules() const { return rules_; }
  // The ground covered when pressing `button` now (nullopt: stay), the habits taking over after
  // `holdFor` seconds: within 10/14 of the horizon plus within the whole of it.
  float Rollout(PlanState state, std::optional<int> button, float holdFor = 0.0f) const;
  // The button the habits pick at this state (nullopt: stay); used inside the rollout.
  std::optional<int> Habit(const PlanState& state) const;
  // Leaving a flying zone at forward speed v: the height and the vertical speed at the lip.
  static void TakeOff(PlanState& state);
  // One step of the flight: gravity, the flying craft's lift, the landing.
  void Fly(PlanState& state, float dt) const;

 private:
  struct Played {
    float covered = 0.0f;  // as Rollout scores it
    // The first press's morph was cut short by a later press of the plan.
    bool firstCutShort = false;
  };
  // The rollout of Rollout, the press made pressAt seconds from now.
  Played Play(PlanState state, std::optional<int> button, float holdFor, float pressAt) const;
  float Cap(int form, MapEventType terrain, bool gliding, bool boosting = false) const;
  // The form the habits take at barrier b (nullopt: none offered crosses it).
  std::optional<int> CrossingForm(const LaneTrack::Barrier& b) const;
  float Accel(int form) const;
  // How far the form in charge takes the racer in the next seconds, gathering speed up to its cap.
  float Reach(const PlanState& state, float seconds) const;
  const LaneTrack::Barrier* NextBarrier(float z) const;
  // z, or just short of the end line if z is past it.
  float Raced(float z) const;
  bool AtStairFoot(float z) const;

  const TableManager& tables_;
  const LaneTrack& track_;
  PlanRules rules_;
};

}  // namespace Korvane
