#include "BotPlanner.h"

#include <algorithm>
#include <cmath>

#include "data/TableManager.h"

namespace Korvane {

namespace {

constexpr int kHelicopter = static_cast<int>(TransformerType::HELICOPTER);
constexpr int kDestroyer = static_cast<int>(TransformerType::DESTROYER);
constexpr int kFlying = static_cast<int>(TransformerType::FLYING);
constexpr float kStep = 0.05f;
// Habits are looked at this often inside a rollout.
constexpr float kHabitEvery = 0.1f;
// A helicopter needs this long from its morph to be over a wall (8 m at 8.2 m/s²) or a block.
constexpr float kClimbWall = 1.4f;
constexpr float kClimbBlock = 1.0f;
// Staying is preferred unless a press gains more than this much ground.
constexpr float kStayBonus = 0.5f;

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

float BotPlanner::GlideTime(float v) {
  // Off a 10° ramp whose lip is 1.76 m up, sinking at 9.81 - 8 m/s² under the craft's lift.
  const float vy = v * std::sin(10.0f * 3.14159265f / 180.0f);
  const float sink = 1.81f;
  return (vy + std::sqrt(vy * vy + 2.0f * sink * 1.76f)) / sink;
}

float BotPlanner::Cap(int form, MapEventType terrain, bool gliding) const {
  return tables_.GetPlayerMaxPower(terrain, static_cast<TransformerType>(form), gliding && form == kFlying);
}

float BotPlanner::Accel(int form) const {
  const auto& list = tables_.TransformsAccelList;
  return form >= 0 && static_cast<std::size_t>(form) < list.size() ? list[static_cast<std::size_t>(form)] : 0.0f;
}

const LaneTrack::Barrier* BotPlanner::NextBarrier(float z) const {
  for (const LaneTrack::Barrier& b : track_.barriers)
    if (b.clearZ > z) return &b;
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
  if (s.gliding && s.form == kFlying) return std::nullopt;
  const float lead = std::max(s.v, 2.0f) * (rules_.morphTime + rules_.lead);
  if (const LaneTrack::Barrier* b = NextBarrier(s.z); b && b->faceZ - s.z < lead + 6.0f) {
    if (b->wall) {
      if (buttonOf(kHelicopter)) return press(kHelicopter);
    } else {
      if (buttonOf(kDestroyer)) return press(kDestroyer);
      if (buttonOf(kHelicopter)) return press(kHelicopter);
    }
  }
  if (rules_.allowFlying && buttonOf(kFlying)) {
    for (float zone : track_.flyingZones)
      if (zone > s.z && zone - s.z < lead + 4.0f) return press(kFlying);
  }
  const MapEventType terrain = track_.TerrainAt(s.z + lead).value_or(s.terrain);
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

float BotPlanner::Rollout(PlanState s, std::optional<int> button) const {
  const float z0 = s.z;
  float heliTime = s.form == kHelicopter ? 10.0f : 0.0f;
  float sinceHabit = kHabitEvery;
  const auto pressButton = [&](int b) {
    if (b == s.selected || s.lockLeft[static_cast<std::size_t>(b)] > 0.0f) return;
    s.lockLeft[static_cast<std::size_t>(s.selected)] = rules_.coolTime;
    s.selected = b;
    s.morphingTo = b;
    s.morphLeft = rules_.morphTime;
  };
  if (button) pressButton(*button);
  for (float t = 0.0f; t < rules_.horizon; t += kStep) {
    if (t > 0.0f && (sinceHabit += kStep) >= kHabitEvery) {
      sinceHabit = 0.0f;
      if (const auto habit = Habit(s)) pressButton(*habit);
    }
    for (float& lock : s.lockLeft) lock = std::max(0.0f, lock - kStep);
    if (s.morphingTo && (s.morphLeft -= kStep) <= 0.0f) {
      const int next = rules_.forms[static_cast<std::size_t>(*s.morphingTo)];
      if (next != s.form) heliTime = 0.0f;
      s.form = next;
      s.morphingTo.reset();
      if (s.form != kFlying) s.gliding = false;
    }
    if (s.form == kHelicopter) heliTime += kStep;
    if (const auto terrain = track_.TerrainAt(s.z + 1.0f)) s.terrain = *terrain;
    if (s.gliding && (s.glideLeft -= kStep) <= 0.0f) s.gliding = false;
    if (s.form == kFlying && !s.gliding)
      for (float zone : track_.flyingZones)
        if (zone >= s.z && zone < s.z + std::max(s.v, 1.0f) * kStep + 1.0f) {
          s.gliding = true;
          s.glideLeft = GlideTime(s.v);
        }
    const float cap = Cap(s.form, s.terrain, s.gliding);
    if (s.v < cap)
      s.v = std::min(cap, s.v + Accel(s.form) * kStep);
    else
      s.v += (cap - s.v) * std::min(1.0f, kStep * 2.0f);
    float next = s.z + s.v * kStep;
    // NextBarrier is one not yet behind: a racer pressed against it is past its face already.
    if (const LaneTrack::Barrier* b = NextBarrier(s.z); b && next >= b->faceZ) {
      const bool helicopterOver = s.form == kHelicopter && heliTime >= (b->wall ? kClimbWall : kClimbBlock);
      const bool passes = b->wall ? helicopterOver : (s.form == kDestroyer || helicopterOver);
      // A flying craft in the air sails over a block, never over a wall.
      const bool sails = !b->wall && s.gliding;
      if (!passes && !sails) {
        next = std::max(s.z, b->faceZ);
        s.v = 0.0f;
      }
    }
    s.z = next;
  }
  return s.z - z0;
}

std::optional<int> BotPlanner::Choose(const PlanState& now) const {
  std::optional<int> chosen;
  float best = Rollout(now, std::nullopt) + kStayBonus;
  for (int b = 0; b < 3; ++b) {
    if (b == now.selected || now.lockLeft[static_cast<std::size_t>(b)] > 0.0f) continue;
    if (now.morphingTo && *now.morphingTo == b) continue;
    const float covered = Rollout(now, b);
    if (covered > best) {
      best = covered;
      chosen = b;
    }
  }
  return chosen;
}

}  // namespace Korvane
