#include "BotPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/TableManager.h"
#include "race/RacerPhysics.h"

namespace Korvane {

namespace {

constexpr int kHuman = static_cast<int>(TransformerType::HUMAN);
constexpr int kHelicopter = static_cast<int>(TransformerType::HELICOPTER);
constexpr int kDestroyer = static_cast<int>(TransformerType::DESTROYER);
constexpr int kFlying = static_cast<int>(TransformerType::FLYING);
constexpr float kStep = 0.05f;
// Times counted down in steps are taken as run out within this much of 0 (the steps' rounding).
constexpr float kTimeSlack = 1e-4f;
// Habits are looked at this often inside a rollout.
constexpr float kHabitEvery = 0.05f;
// A helicopter climbing freely needs about this long from its morph to be over a wall (8 m at
// 8.2 m/s²): the habit takes it that far ahead of the face.
constexpr float kClimbWall = 1.4f;
constexpr float kWallClimbDistance = 12.0f * kClimbWall;
// How high a helicopter's underside must be to get over a wall (8 m) and over a block (up to
// 4.4 m), and where its ceiling holds it (the altitude marker's 11 m less the racer's half height).
constexpr float kWallLift = 8.4f;
constexpr float kBlockLift = 4.5f;
// Pressed against a leaning face by its own drive, friction holds a helicopter's climb to under
// half of its free climb (about 4 of 8.2 m/s²), and meeting the face stops its rise.
constexpr float kPressedClimbShare = 0.4f;
// Staying is preferred unless a press gains more than this much ground.
constexpr float kStayBonus = 1.0f;
constexpr float kHabitTie = 0.01f;
constexpr float kPastTheLineSpeed = 100.0f;
constexpr float kNearHorizonShare = 10.0f / 14.0f;
// The holds weighed against pressing now, in seconds.
constexpr std::array<float, 3> kHolds = {1.0f, 2.5f, 5.0f};
// The foot of a stair, from this far before the first stair volume to the end of its lower landing.
constexpr float kStairFootBefore = 2.0f;
constexpr float kStairFootAfter = 3.5f;
constexpr float kStairMargin = 1.5f;
// A racer held at a barrier rests up to this far past the face the bot estimates.
constexpr float kFaceSlack = 1.0f;
// The faces lean back 15°: a racer sliding up one is this much further on at the top of a wall
// (8 m) or of a block (up to 4.4 m), and still in front of it.
constexpr float kWallLean = 2.2f;
constexpr float kBlockLean = 1.2f;
constexpr float kGravity = 9.81f;
// A morph into the flying craft asked for this long after the zone still completes in the air.
constexpr float kLateFlyingPress = 0.3f;
// The jump state begins with the racer's centre this far short of the flying zone (its front in it).
constexpr float kTakeOffAhead = 1.0f;
// How far before the flying zone the flying craft's morph is timed to complete: before the
// take-off, with half a metre to spare (else half the plans, by where their steps fall, have the
// morph complete in the air and lose the glide).
constexpr float kFlyingMargin = kTakeOffAhead + 0.5f;
constexpr float kLipHeight = 1.76f;
constexpr float kRampDegrees = 10.0f;
// The physics step, and how long the easing back to a lower cap takes (docs/racers.md).
constexpr float kPhysicsStep = 0.02f;
constexpr float kOverCapEasing = 1.0f;

}  // namespace

std::optional<MapEventType> LaneTrack::TerrainAt(float z) const {
  std::optional<MapEventType> found;
  for (const Terrain& t : terrains) {
    if (t.z0 > z) break;
    if (z < t.z1) found = t.terrain;
  }
  return found;
}

BotPlanner::BotPlanner(const TableManager& tables, const LaneTrack& track, PlanRules rules)
    : tables_(tables), track_(track), rules_(rules) {}

void BotPlanner::TakeOff(PlanState& s) {
  // A 10° ramp whose lip stands 1.76 m over the landing.
  s.airborne = true;
  s.height = kLipHeight;
  s.vy = s.v * std::sin(kRampDegrees * 3.14159265f / 180.0f);
}

void BotPlanner::Fly(PlanState& s, float dt) const {
  if (!s.airborne) return;
  const float lift = s.form == kFlying ? tables_.ConfigData_Property.FLYING_FORCE_Y : 0.0f;
  s.vy -= (kGravity - lift) * dt;
  s.height += s.vy * dt;
  if (s.height <= 0.0f && s.vy < 0.0f) {
    s.airborne = false;
    s.height = 0.0f;
    s.vy = 0.0f;
  }
}

float BotPlanner::Cap(int form, MapEventType terrain, bool gliding, bool boosting) const {
  const float cap = tables_.GetAI_MaxPower(terrain, static_cast<TransformerType>(form), gliding && form == kFlying);
  return boosting && cap > 0.0f ? cap + rules_.boostPower : cap;
}

float BotPlanner::Reach(const PlanState& s, float seconds) const {
  const float v = std::max(s.v, 2.0f);
  const float cap = Cap(s.form, s.terrain, s.airborne, s.boostLeft > 0.0f);
  const float accel = Accel(s.form);
  if (v >= cap || accel <= 0.0f) return v * seconds;
  const float toCap = std::min(seconds, (cap - v) / accel);
  return v * toCap + 0.5f * accel * toCap * toCap + cap * (seconds - toCap);
}

float BotPlanner::Raced(float z) const {
  // Nothing past the end line is any part of the race: the terrain looked at stops short of it.
  return track_.endZ ? std::min(z, *track_.endZ - kTimeSlack) : z;
}

std::optional<int> BotPlanner::CrossingForm(const LaneTrack::Barrier& b) const {
  const auto offered = [&](int form) { return std::find(rules_.forms.begin(), rules_.forms.end(), form) != rules_.forms.end(); };
  if (!b.wall && offered(kDestroyer)) return kDestroyer;
  if (offered(kHelicopter)) return kHelicopter;
  return std::nullopt;
}

float BotPlanner::Accel(int form) const {
  const auto& list = tables_.TransformsAccelList;
  return form >= 0 && static_cast<std::size_t>(form) < list.size() ? list[static_cast<std::size_t>(form)] : 0.0f;
}

bool BotPlanner::AtStairFoot(float z) const {
  for (std::size_t i = 0; i < track_.terrains.size(); ++i) {
    const LaneTrack::Terrain& t = track_.terrains[i];
    // Only where a stair begins: not a volume that continues the one before it.
    if (t.terrain != MapEventType::STAIR ||
        (i > 0 && track_.terrains[i - 1].terrain == MapEventType::STAIR && track_.terrains[i - 1].z1 >= t.z0 - 0.5f))
      continue;
    if (z >= t.z0 - kStairFootBefore && z <= t.z0 + kStairFootAfter) return true;
  }
  return false;
}

const LaneTrack::Barrier* BotPlanner::NextBarrier(float z) const {
  for (const LaneTrack::Barrier& b : track_.barriers)
    if (b.clearZ > z && !b.broken) return &b;
  return nullptr;
}

std::optional<int> BotPlanner::Habit(const PlanState& s) const {
  const int target = s.morphingTo ? rules_.forms[static_cast<std::size_t>(*s.morphingTo)] : s.form;
  const auto free = [&](int button) {
    return button != s.selected && s.lockLeft[static_cast<std::size_t>(button)] <= 0.0f;
  };
  const auto buttonOf = [&](int form) -> std::optional<int> {
    for (int b = 0; b < 3; ++b)
      if (rules_.forms[static_cast<std::size_t>(b)] == form) return b;
    return std::nullopt;
  };
  const auto press = [&](int form) -> std::optional<int> {
    if (form == target) return std::nullopt;
    const auto b = buttonOf(form);
    return b && free(*b) ? b : std::nullopt;
  };
  if (s.airborne && s.form == kFlying) return std::nullopt;
  const float lead = std::max(s.v, 2.0f) * (rules_.morphTime + rules_.lead);
  // A helicopter needs its climb done at a wall's face (at about its own cap).
  if (const LaneTrack::Barrier* b = NextBarrier(s.z)) {
    if (const std::optional<int> crossing = CrossingForm(*b)) {
      const float due = b->faceZ - s.z - (lead + 6.0f + (b->wall ? kWallClimbDistance : 0.0f));
      if (due < 0.0f) return press(*crossing);
      // Leaving the form that crosses it locks its button for the cool-time: the form is kept when,
      // at its own pace, the barrier comes before the lock would be over (else the racer waits at
      // the face for the button, which costs more).
      if (*crossing == target && due < std::max(s.v, Cap(target, s.terrain, false)) * rules_.coolTime)
        return std::nullopt;
    }
  }
  if (rules_.allowFlying && buttonOf(kFlying)) {
    // The craft must be in charge as it enters the zone: the jump state begins there whatever the
    // form, but a morph completing in the air stops the climb. Completing long before the zone
    // costs speed on the road (its cap there is low), so the morph is timed to complete just
    // before it; a late press still helps while the racer is in the air.
    // Where the press lands and the morph completes: a racer still gathering speed (off a
    // landing, say) covers more than its speed now tells.
    const float v = std::max(s.v, 2.0f);
    const float morphReach = Reach(s, rules_.morphTime + rules_.reaction);
    for (float zone : track_.flyingZones)
      if (const float early = zone - v * rules_.flyingSafety - s.z - morphReach;
          early <= v * kHabitEvery + kFlyingMargin && early > -v * (rules_.morphTime + kLateFlyingPress))
        return press(kFlying);
  }
  MapEventType terrain = track_.TerrainAt(Raced(s.z + lead)).value_or(s.terrain);
  // The human is had in charge before the foot of a stair (AtStairFoot).
  if (terrain != MapEventType::STAIR &&
      track_.TerrainAt(Raced(s.z + lead + kStairFootBefore + kStairMargin)) == MapEventType::STAIR)
    terrain = MapEventType::STAIR;
  int best = target;
  float bestCap = Cap(target, terrain, false);
  for (int b = 0; b < 3; ++b) {
    const int form = rules_.forms[static_cast<std::size_t>(b)];
    if (form == target || !free(b)) continue;
    const float cap = Cap(form, terrain, false);
    if (cap > bestCap + 0.5f) {
      best = form;
      bestCap = cap;
    }
  }
  return press(best);
}

float BotPlanner::Rollout(PlanState s, std::optional<int> button, float holdFor) const {
  return Play(s, button, holdFor, 0.0f).covered;
}

BotPlanner::Played BotPlanner::Play(PlanState s, std::optional<int> button, float holdFor, float pressAt) const {
  Played played;
  const float z0 = s.z;
  const auto& config = tables_.ConfigData_Property;
  const float climbAccel = config.HELICOPTER_FORCE_Y - kGravity;
  const float ceiling = config.ALTITUDE_LIMIT - RacerPhysics::kHalfHeight;
  float lift = s.form == kHelicopter ? s.lift : 0.0f;
  float liftV = s.form == kHelicopter ? s.liftV : 0.0f;
  // Held at a barrier's face at the last step.
  bool pressed = false;
  // The barrier a helicopter was over when its morph into another form completed.
  const LaneTrack::Barrier* overBarrier = nullptr;
  float sinceHabit = kHabitEvery;
  // The first press is still to land, or its morph is under way.
  bool firstToLand = button.has_value();
  bool firstMorphing = false;
  const auto tap = [&](int b) {
    if (b == s.selected || s.lockLeft[static_cast<std::size_t>(b)] > 0.0f) return;
    if (firstMorphing) played.firstCutShort = true;
    firstMorphing = firstToLand;
    firstToLand = false;
    s.lockLeft[static_cast<std::size_t>(s.selected)] = rules_.coolTime;
    s.selected = b;
    s.morphingTo = b;
    s.morphLeft = rules_.morphTime;
  };
  // A press decided on lands after the bot's reaction; one at a time. A button (0-2), or none:
  // a plain int, as GCC takes an optional written from the lambda below for one maybe unset.
  constexpr int kNoPress = -1;
  int queued = kNoPress;
  float queuedLeft = 0.0f;
  const auto pressButton = [&](int b) {
    if (rules_.reaction <= 0.0f) {
      tap(b);
    } else if (queued == kNoPress) {
      queued = b;
      queuedLeft = rules_.reaction;
    }
  };
  // Scored at two horizons, a near one and the full one: the near one keeps the next seconds
  // from being sold for a gain that only shows at the end of the look ahead.
  const float nearHorizon = rules_.horizon * kNearHorizonShare;
  std::optional<float> nearCovered;
  for (float t = 0.0f; t < rules_.horizon; t += kStep) {
    // A morph whose time has run out by now completes before any tap of this step; one with any
    // time left is cut short by a tap now (a destroyer's morph a frame from its end breaks no block
    // if the car is pressed in that frame).
    if (s.morphingTo && s.morphLeft <= kTimeSlack) {
      const int next = rules_.forms[static_cast<std::size_t>(*s.morphingTo)];
      // A new helicopter climbs from where it is; any other form comes down, onto the barrier's
      // far side if the helicopter it leaves was over the barrier's face.
      if (next != s.form && s.form == kHelicopter)
        if (const LaneTrack::Barrier* b = NextBarrier(s.z);
            b && s.z >= b->faceZ - kFaceSlack && lift >= (b->wall ? kWallLift : kBlockLift))
          overBarrier = b;
      if (next != s.form) lift = liftV = 0.0f;
      s.form = next;
      s.morphingTo.reset();
      firstMorphing = false;
      // A completed morph stops any rise and restarts the easing back to the cap.
      s.vy = std::min(s.vy, 0.0f);
      s.overCap = 0.0f;
      // A human coming into charge at the foot of a stair, slowed to the old form's stair crawl,
      // gets going slowly under the flat roof its climb presses it against: the bot counts it as
      // a standing start, so it has the human in charge before the foot.
      if (s.form == kHuman && AtStairFoot(s.z)) s.v = 0.0f;
    }
    if (firstToLand && queued == kNoPress && t >= pressAt - kTimeSlack) pressButton(*button);
    if (t > 0.0f && t >= holdFor && (sinceHabit += kStep) >= kHabitEvery) {
      sinceHabit = 0.0f;
      if (const auto habit = Habit(s)) pressButton(*habit);
    }
    if (queued != kNoPress) {
      if (queuedLeft <= kTimeSlack) {
        tap(queued);
        queued = kNoPress;
      } else {
        queuedLeft -= kStep;
      }
    }
    if (s.form == kHelicopter) {
      liftV += climbAccel * (pressed ? kPressedClimbShare : 1.0f) * kStep;
      lift += liftV * kStep;
      if (lift >= ceiling) {
        lift = ceiling;
        liftV = 0.0f;
      }
    }
    if (const auto terrain = track_.TerrainAt(Raced(s.z + 1.0f))) s.terrain = *terrain;
    if (!s.airborne)
      for (const float zone : track_.flyingZones)
        // A bot unsure of its timing plays as if the zone came that much sooner.
        if (const float at = zone - std::max(s.v, 1.0f) * rules_.flyingSafety;
            at >= s.z && at < s.z + std::max(s.v, 1.0f) * kStep + kTakeOffAhead)
          TakeOff(s);
    Fly(s, kStep);
    if (s.boostLeft > 0.0f) {
      if ((s.boostLeft -= kStep) <= 0.0f) {
        s.boostLeft = 0.0f;
        s.boostIn = rules_.boostRecovery + rules_.boostDelay;
      }
    } else if (rules_.boostTime > 0.0f && (s.boostIn -= kStep) <= 0.0f) {
      s.boostLeft = rules_.boostTime;
    }
    const float cap = Cap(s.form, s.terrain, s.airborne, s.boostLeft > 0.0f);
    if (s.v < cap) {
      s.v = std::min(cap, s.v + Accel(s.form) * kStep);
    } else {
      // Over the cap the excess shrinks each physics step by the share of the easing time spent
      // over it since the last morph.
      for (float sub = 0.0f; sub < kStep - 1e-4f; sub += kPhysicsStep) {
        s.overCap += kPhysicsStep;
        s.v += (cap - s.v) * std::min(1.0f, s.overCap / kOverCapEasing);
      }
    }
    float next = s.z + s.v * kStep;
    // NextBarrier is one not yet behind: a racer pressed against it is past its face already.
    // Only a racer not yet past the face's top is held: one over it (a helicopter whose morph out
    // completes above the wall) goes on; one on the leaning face is still in front of it.
    const bool wasPressed = pressed;
    pressed = false;
    if (const LaneTrack::Barrier* b = NextBarrier(s.z);
        b && s.z <= b->faceZ + kFaceSlack + (b->wall ? kWallLean : kBlockLean) && next >= b->faceZ) {
      const bool helicopterOver =
          b == overBarrier || (s.form == kHelicopter && lift >= (b->wall ? kWallLift : kBlockLift));
      const bool passes = b->wall ? helicopterOver : (s.form == kDestroyer || helicopterOver);
      // A flying craft in the air sails over a block, never over a wall.
      const bool sails = !b->wall && s.airborne && s.form == kFlying;
      if (!passes && !sails) {
        next = std::max(s.z, b->faceZ);
        s.v = 0.0f;
        if (!wasPressed) liftV = 0.0f;
        pressed = true;
      }
    }
    const float before = s.z;
    s.z = next;
    // Past the end line the race is run: an earlier finish counts as ground covered at a speed
    // no form reaches, so that the rollout never trades the finish for what comes after it.
    if (track_.endZ && s.z >= *track_.endZ) {
      // The crossing within the step, so that a finish a fraction of a step earlier counts.
      const float moved = s.z - before;
      t += moved > 0.0f ? kStep * (*track_.endZ - before) / moved - kStep : 0.0f;
      const float finished = *track_.endZ - z0;
      const float nearScore = nearCovered ? *nearCovered : finished + (nearHorizon - t) * kPastTheLineSpeed;
      played.covered = nearScore + finished + (rules_.horizon - t) * kPastTheLineSpeed;
      return played;
    }
    if (!nearCovered && t + kStep >= nearHorizon) nearCovered = s.z - z0;
    // The step's time runs off the locks and off a morph under way: a morph tapped now has its old
    // form in charge for the whole morph time.
    for (float& lock : s.lockLeft) lock = lock - kStep <= kTimeSlack ? 0.0f : lock - kStep;
    if (s.morphingTo) s.morphLeft -= kStep;
  }
  played.covered = nearCovered.value_or(s.z - z0) + (s.z - z0);
  return played;
}

std::optional<int> BotPlanner::Choose(const PlanState& now) const {
  // Staying is weighed with the habits taking over from the next look on; when the habit would
  // press a button right now, pressing it now is never worse than doing so a moment later, so it
  // wins ties (else a racer parked at an obstacle would wait for ever on a press it always puts
  // off).
  const std::optional<int> habit = Habit(now);
  std::optional<int> chosen;
  float chosenCovers = 0.0f;
  float best = Rollout(now, std::nullopt) + kStayBonus;
  // Keeping the form a while longer is a choice of its own: the habits alone would leave a form
  // that an obstacle just ahead still needs.
  for (const float hold : kHolds) best = std::max(best, Rollout(now, std::nullopt, hold) + kStayBonus);
  for (int b = 0; b < 3; ++b) {
    if (b == now.selected || now.lockLeft[static_cast<std::size_t>(b)] > 0.0f) continue;
    if (now.morphingTo && *now.morphingTo == b) continue;
    const Played played = Play(now, b, 0.0f, 0.0f);
    // A press its own plan takes back before its morph is done is only a step towards another
    // press, which is better made when it is due: the press in between locks one more button.
    if (played.firstCutShort) continue;
    const float score = played.covered + (habit == b ? kStayBonus + kHabitTie : 0.0f);
    if (score > best) {
      best = score;
      chosen = b;
      chosenCovers = played.covered;
    }
  }
  // A press that would do as well a step later waits for the next look: staying is played out
  // with the habits' presses falling on the steps of the rollout, and how they fall makes its
  // worth waver from one look to the next by more than the press gains, while the same press a
  // step later falls on the same steps as this one.
  if (chosen) {
    const Played later = Play(now, *chosen, kStep, kStep);
    if (!later.firstCutShort && later.covered >= chosenCovers) return std::nullopt;
  }
  return chosen;
}

}  // namespace Korvane
