#include "BotPlanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <optional>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/TempPrefs.h"
#include "ui/UIManager.h"

namespace Korvane {
namespace {

constexpr int kHuman = static_cast<int>(TransformerType::HUMAN);
constexpr int kCar = static_cast<int>(TransformerType::CAR);
constexpr int kBike = static_cast<int>(TransformerType::BIKE);
constexpr int kDestroyer = static_cast<int>(TransformerType::DESTROYER);
constexpr int kHelicopter = static_cast<int>(TransformerType::HELICOPTER);
constexpr int kFlying = static_cast<int>(TransformerType::FLYING);

// The shipped tables in a scene of their own.
struct ShippedTables {
  TempPrefs prefs{"korvane-planner"};
  engine::Engine engine{{.prefsPath = prefs.path}};
  TableManager* tables = nullptr;
  ShippedTables() {
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    engine.GetScene().Load([&](engine::Scene& s) {
      s.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      assets.AssignTo(*tables);
    });
    engine::LogCapture quiet;  // a scene of tables alone: the UI manager misses its screens
    engine.Step(0.0f);
  }
};

LaneTrack RoadWith(std::vector<float> flyingZones, std::vector<LaneTrack::Barrier> barriers) {
  LaneTrack lane;
  lane.terrains = {{0.0f, 2000.0f, MapEventType::ROAD}};
  lane.flyingZones = std::move(flyingZones);
  lane.barriers = std::move(barriers);
  return lane;
}

PlanState Racing(float z, float v, int button, int form) {
  PlanState s;
  s.z = z;
  s.v = v;
  s.selected = button;
  s.form = form;
  return s;
}

// Looks every frame, as a car at 34 m/s from z 40 towards `until`, and gives where the planner
// first presses a button; that press must be on `button`.
std::optional<float> FirstPressBefore(const BotPlanner& planner, float until, int button) {
  for (float z = 40.0f; z < until; z += 34.0f * 0.02f)
    if (const auto pressed = planner.Choose(Racing(z, 34.0f, 0, kCar))) {
      EXPECT_EQ(*pressed, button) << "at z " << z;
      return z;
    }
  return std::nullopt;
}

TEST(BotPlanner, TheFlyingCraftIsTimedToBeInChargeJustBeforeTheZone) {
  ShippedTables shipped;
  const float zone = 127.0f;
  const LaneTrack lane = RoadWith({zone}, {});
  PlanRules rules;
  rules.forms = {kCar, kFlying, kBike};
  const BotPlanner planner(*shipped.tables, lane, rules);

  // A morph completing in the air stops the climb, one completing long before the zone puts the
  // craft on the road at its low cap: just before is what flies furthest.
  const float early = rules.morphTime * 34.0f;
  const float justBefore = planner.Rollout(Racing(zone - early - 1.0f, 34.0f, 0, kCar), 1);
  EXPECT_GT(justBefore, planner.Rollout(Racing(zone - early + 4.0f, 34.0f, 0, kCar), 1) + 20.0f);
  EXPECT_GT(justBefore, planner.Rollout(Racing(zone - early - 20.0f, 34.0f, 0, kCar), 1) + 20.0f);

  // Looking every frame from far before the ramp, the press comes at the last moment that still
  // has the craft in charge at the zone.
  const std::optional<float> pressedAt = FirstPressBefore(planner, zone, 1);
  ASSERT_TRUE(pressedAt.has_value()) << "the planner never takes the flying craft";
  const float completesAt = *pressedAt + early;
  EXPECT_LE(completesAt, zone);
  EXPECT_GE(completesAt, zone - 3.0f);
}

// A racer held at a barrier with the form that crosses it on a free button presses it at once,
// rather than putting the press off from one look to the next.
TEST(BotPlanner, AtABarrierTheFormThatCrossesItIsPressedAtOnce) {
  struct Case {
    const char* name;
    bool wall;
    std::array<int, 3> forms;
    int expected;
  };
  const Case cases[] = {
      {"a block, the destroyer offered", false, {kCar, kDestroyer, kBike}, 1},
      {"a block, only the helicopter", false, {kCar, kBike, kHelicopter}, 2},
      {"a wall", true, {kCar, kHuman, kHelicopter}, 2},
  };
  ShippedTables shipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float face = 174.0f;
    const LaneTrack lane = RoadWith({}, {{face - 9.0f, face, face + 3.0f, c.wall}});
    PlanRules rules;
    rules.forms = c.forms;
    const BotPlanner planner(*shipped.tables, lane, rules);
    const PlanState parked = Racing(face + 0.2f, 0.0f, 0, kCar);
    EXPECT_EQ(planner.Choose(parked), std::optional<int>(c.expected));
    EXPECT_GT(planner.Rollout(parked, c.expected), 30.0f) << "through or over it within the horizon";
  }
}

// A racer that broke a block in the destroyer and is morphing back into the car, short of the
// face the bot estimates: an intact block would hold the car (so the helicopter climbs it), a
// broken one holds no one and the car goes on.
TEST(BotPlanner, ABrokenBlockHoldsNoOne) {
  struct Case {
    const char* name;
    bool broken;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"intact: over it in the helicopter", false, 1},
      {"broken: the car goes on", true, std::nullopt},
  };
  ShippedTables shipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float face = 124.0f;
    LaneTrack lane = RoadWith({}, {{100.0f, face, face + 3.0f, false}});
    lane.barriers[0].broken = c.broken;
    PlanRules rules;
    rules.forms = {kCar, kHelicopter, kDestroyer};
    const BotPlanner planner(*shipped.tables, lane, rules);
    PlanState leaving = Racing(face - 5.0f, 0.0f, 0, kDestroyer);
    leaving.morphingTo = 0;
    leaving.morphLeft = 0.38f;
    leaving.lockLeft = {0.0f, 0.0f, rules.coolTime};
    EXPECT_EQ(planner.Choose(leaving), c.expected);
    if (c.broken) {
      EXPECT_GT(planner.Rollout(leaving, std::nullopt), 300.0f) << "mostly at the car's cap";
    }
  }
}

TEST(BotPlanner, AHelicopterOverTheWallsFaceGoesOnInTheCar) {
  ShippedTables shipped;
  const float face = 77.0f;
  const LaneTrack lane = RoadWith({}, {{56.0f, face, face + 8.0f, true}});
  PlanRules rules;
  rules.forms = {kCar, kHuman, kHelicopter};
  const BotPlanner planner(*shipped.tables, lane, rules);
  PlanState over = Racing(face + 3.0f, 12.0f, 0, kHelicopter);
  over.lift = 10.0f;  // up at its ceiling
  over.morphingTo = 0;
  over.morphLeft = 0.2f;
  over.lockLeft = {0.0f, 0.0f, rules.coolTime};
  // Ten seconds, mostly at the car's cap.
  EXPECT_GT(planner.Rollout(over, std::nullopt), 250.0f);
}

// With a short cool-time the car is free again soon after the press that left it; a helicopter
// is only over a wall once its climb is done, and one pressed against the leaning face climbs
// slowly. Handed back to the car before that, the car stands at the face.
TEST(BotPlanner, AtAWallTheCarIsTakenBackOnlyOnceTheHelicopterIsOverIt) {
  struct Case {
    const char* what;
    float pastFace;  // the racer's centre, from the face as the bot estimates it
    float v;
    float lift;  // the helicopter's underside over the ground below it
    float liftV;
    bool handBack;
  };
  const Case cases[] = {
      {"just come into charge at the face", 0.3f, 0.0f, 0.0f, 0.0f, false},
      {"sliding up the face, half way", 1.0f, 0.5f, 4.0f, 2.0f, false},
      {"near the top of the leaning face", 2.0f, 1.0f, 7.0f, 3.0f, false},
      {"at its ceiling, over the top", 3.0f, 12.0f, 10.5f, 0.0f, true},
  };
  ShippedTables shipped;
  const float face = 174.0f;
  const LaneTrack lane = RoadWith({}, {{face - 21.0f, face, face + 8.0f, true}});
  for (const float coolTime : {2.0f, 6.0f}) {
    PlanRules rules;
    rules.forms = {kCar, kHuman, kHelicopter};
    rules.coolTime = coolTime;
    rules.lead = 0.0f;
    const BotPlanner planner(*shipped.tables, lane, rules);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ", cool-time " << coolTime);
      PlanState s = Racing(face + c.pastFace, c.v, 2, kHelicopter);
      s.lift = c.lift;
      s.liftV = c.liftV;
      // The car's lock has run out: a short cool-time, or the press was long ago.
      const std::optional<int> chosen = planner.Choose(s);
      EXPECT_EQ(chosen, c.handBack ? std::optional<int>(0) : std::nullopt);
      if (!c.handBack) {
        EXPECT_GT(planner.Rollout(s, std::nullopt), planner.Rollout(s, 0));
      }
    }
  }
}

// What lies past the end line is no part of the race: a pathway beyond it does not draw the bot
// off the road before the line.
TEST(BotPlanner, NothingPastTheEndLineCounts) {
  ShippedTables shipped;
  PlanRules rules;
  rules.forms = {kCar, kHuman, kBike};
  for (const bool knowsTheLine : {false, true}) {
    SCOPED_TRACE(knowsTheLine ? "with the end line" : "without it");
    LaneTrack lane;
    lane.terrains = {{0.0f, 100.0f, MapEventType::ROAD}, {100.0f, 2000.0f, MapEventType::PATHWAY}};
    if (knowsTheLine) lane.endZ = 100.0f;
    const BotPlanner planner(*shipped.tables, lane, rules);
    std::optional<float> pressedAt;
    for (float z = 40.0f; z < 100.0f && !pressedAt; z += 34.0f * 0.02f)
      if (planner.Choose(Racing(z, 34.0f, 0, kCar))) pressedAt = z;
    // The car stays in charge up to the line; without the line the bike is in charge at the pathway.
    const float morph = rules.morphTime * 34.0f;
    if (knowsTheLine) {
      if (pressedAt) {
        EXPECT_GE(*pressedAt + morph, 99.5f) << "pressed at z " << *pressedAt;
      }
    } else {
      ASSERT_TRUE(pressedAt.has_value());
      EXPECT_LE(*pressedAt + morph, 102.0f);
    }
  }
}

// A human coming into charge right at the foot of a stair gets going slowly under the flat roof, so
// the bot has it in charge a little before the foot, and not much more (the human is slow on the road).
TEST(BotPlanner, TheHumanIsInChargeJustBeforeTheFootOfAStair) {
  ShippedTables shipped;
  const float foot = 100.0f;
  LaneTrack lane;
  lane.terrains = {{0.0f, foot, MapEventType::ROAD}, {foot, 178.0f, MapEventType::STAIR}, {178.0f, 2000.0f, MapEventType::ROAD}};
  PlanRules rules;
  rules.forms = {kCar, kHuman, kBike};
  // A short lock, so that the car is free again after the stair and the choice is the timing only;
  // no lead, as the best bot plays.
  rules.coolTime = 1.0f;
  rules.lead = 0.0f;
  const BotPlanner planner(*shipped.tables, lane, rules);
  const std::optional<float> pressedAt = FirstPressBefore(planner, foot, 1);
  ASSERT_TRUE(pressedAt.has_value()) << "the planner never takes the human";
  const float completesAt = *pressedAt + rules.morphTime * 34.0f;
  EXPECT_LT(completesAt, foot - 0.3f);
  EXPECT_GT(completesAt, foot - 6.0f);
}


// The first track of stage 15 in the player's lane: a stair from 100 to 178 with a wall 49 m past
// its top, another stair and wall 400 m on; the forms offered there; the level-4 cool-time.
LaneTrack StairsThenWalls() {
  LaneTrack lane;
  lane.terrains = {{0.0f, 100.0f, MapEventType::ROAD},   {100.0f, 178.0f, MapEventType::STAIR},
                   {178.0f, 500.0f, MapEventType::ROAD}, {500.0f, 578.0f, MapEventType::STAIR},
                   {578.0f, 830.0f, MapEventType::ROAD}};
  lane.barriers = {{206.0f, 227.0f, 235.0f, true}, {606.0f, 627.0f, 635.0f, true}};
  lane.endZ = 750.0f;
  return lane;
}

PlanRules LevelFourRules() {
  PlanRules rules;
  rules.forms = {kCar, kHuman, kHelicopter};
  rules.coolTime = 5.37f;
  rules.lead = 0.0f;
  rules.boostTime = 2.3f;
  rules.boostPower = 5.3f;
  rules.boostRecovery = 8.6f;
  return rules;
}

// Leaving the helicopter locks its button for the cool-time: a wall that comes sooner, at the
// helicopter's pace, than the lock would be over is crossed in the helicopter kept, rather than
// in a car that waits at the face for the button.
TEST(BotPlanner, TheHelicopterIsKeptForAWallItsLockWouldOutlast) {
  struct Case {
    const char* what;
    float z;
    std::optional<int> habit;
  };
  const Case cases[] = {
      {"off the stair top, the wall 49 m on", 179.0f, std::nullopt},
      {"near the wall", 200.0f, std::nullopt},
      {"over the first wall, the next one 400 m on", 240.0f, 0},
  };
  ShippedTables shipped;
  const LaneTrack lane = StairsThenWalls();
  const BotPlanner planner(*shipped.tables, lane, LevelFourRules());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanState s = Racing(c.z, 12.0f, 2, kHelicopter);
    s.lift = c.z > 235.0f ? 10.0f : 0.5f;
    s.boostIn = 5.0f;
    EXPECT_EQ(planner.Habit(s), c.habit);
    if (!c.habit) {
      EXPECT_NE(planner.Choose(s), std::optional<int>(0)) << "the car would stand at the face";
    }
  }
}

// Looking every frame on the way to the stair, the best bot's first press is the human, timed to
// be in charge before the foot: not a press it takes back in the next frame, not the human 30 m
// early, with the booster burning out on the way or not.
TEST(BotPlanner, OnTheWayToAStairTheFirstPressIsTheHumanJustBeforeTheFoot) {
  ShippedTables shipped;
  const LaneTrack lane = StairsThenWalls();
  const PlanRules rules = LevelFourRules();
  const BotPlanner planner(*shipped.tables, lane, rules);
  for (const float boostAtStart : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "booster burning for " << boostAtStart << " s more");
    PlanState s = Racing(40.0f, 34.0f, 0, kCar);
    s.boostLeft = boostAtStart;
    s.boostIn = 8.0f;
    std::optional<float> completesAt;
    // The racer as the planner plays it, one frame of 0.02 s at a time.
    for (int frame = 0; frame < 200 && !completesAt; ++frame) {
      if (const auto pressed = planner.Choose(s)) {
        ASSERT_EQ(*pressed, 1) << "at z " << s.z;
        completesAt = s.z + s.v * rules.morphTime;
      }
      const bool burning = s.boostLeft > 0.0f;
      s.boostLeft = std::max(0.0f, s.boostLeft - 0.02f);
      const float cap = burning ? 34.0f + rules.boostPower : 34.0f;
      s.v = std::max(cap, s.v - 0.5f);
      if (burning) s.v = cap;
      s.z += s.v * 0.02f;
    }
    ASSERT_TRUE(completesAt.has_value()) << "the planner never takes the human";
    EXPECT_LT(*completesAt, 100.0f - 1.0f);
    EXPECT_GT(*completesAt, 100.0f - 8.0f);
  }
}

// Half way up a stair with a wall ahead, the helicopter is due soon: pressing the car first, to
// leave it for the helicopter before its morph is done, only locks one more button.
TEST(BotPlanner, APressItsOwnPlanTakesBackAtOnceIsNotMade) {
  ShippedTables shipped;
  const LaneTrack lane = StairsThenWalls();
  const BotPlanner planner(*shipped.tables, lane, LevelFourRules());
  for (float z = 555.0f; z < 570.0f; z += 0.4f) {
    PlanState s = Racing(z, 20.8f, 1, kHuman);
    s.terrain = MapEventType::STAIR;
    s.boostIn = 6.0f;
    const std::optional<int> chosen = planner.Choose(s);
    EXPECT_NE(chosen, std::optional<int>(0)) << "the car, on a stair, at z " << z;
  }
}

// A burn counts for what is left of it, and the next one for when the bot will press it.
TEST(BotPlanner, TheBoosterCountsOnlyWhileItBurns) {
  ShippedTables shipped;
  const LaneTrack lane = RoadWith({}, {});
  PlanRules rules;
  rules.forms = {kCar, kHuman, kBike};
  rules.boostTime = 2.0f;
  rules.boostPower = 4.0f;
  // The next burn after one that ends now falls past the horizon.
  rules.boostRecovery = 20.0f;
  const BotPlanner planner(*shipped.tables, lane, rules);
  const float plus = rules.boostPower;
  PlanState idle = Racing(10.0f, 34.0f, 0, kCar);
  idle.boostIn = 30.0f;
  PlanState endingNow = idle;
  endingNow.boostLeft = 0.05f;
  PlanState fullBurn = idle;
  fullBurn.boostLeft = 2.0f;
  const float base = planner.Rollout(idle, std::nullopt);
  const float burn = planner.Rollout(fullBurn, std::nullopt) - base;
  // Each metre gained counts twice (the near and the whole horizon); a burn about to end leaves
  // only the tail of its easing back to the cap.
  EXPECT_LT(planner.Rollout(endingNow, std::nullopt) - base, burn * 0.4f);
  EXPECT_GT(burn, 2.0f * plus * 1.5f);
  EXPECT_LT(planner.Rollout(fullBurn, std::nullopt), base + 2.0f * plus * 2.5f);
  // Ready in 3 s: the next burn is in the plan.
  PlanState soon = idle;
  soon.boostIn = 3.0f;
  EXPECT_GT(planner.Rollout(soon, std::nullopt), base + 2.0f * plus * 1.5f);
}


// A tap lands at once and cuts short the morph under way, however little of it is left: the
// destroyer a frame from its end at a block breaks nothing if the car is pressed in that frame.
TEST(BotPlanner, AMorphNotYetDoneIsCutShortByATapNow) {
  struct Case {
    const char* what;
    float morphLeft;
  };
  const Case cases[] = {
      {"a frame from its end", 0.02f},
      {"half way", 0.2f},
  };
  ShippedTables shipped;
  const float face = 174.0f;
  const LaneTrack lane = RoadWith({}, {{face - 7.0f, face, face + 3.0f, false}});
  PlanRules rules;
  rules.forms = {kCar, kDestroyer, kBike};
  rules.lead = 0.0f;
  const BotPlanner planner(*shipped.tables, lane, rules);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held at the block, the destroyer tapped: the car's lock has run out (a short cool-time).
    PlanState s = Racing(face + 0.2f, 0.0f, 1, kCar);
    s.morphingTo = 1;
    s.morphLeft = c.morphLeft;
    EXPECT_NE(planner.Choose(s), std::optional<int>(0));
    // Pressing the car now leaves it at the block until the destroyer is pressed again.
    EXPECT_LT(planner.Rollout(s, 0), planner.Rollout(s, std::nullopt) - 20.0f);
  }
}

// A helicopter over a wall whose morph into the car completes above it lands on the far side:
// the car is not held at the face it has flown over.
TEST(BotPlanner, ACarLeftByAHelicopterOverTheWallIsPastIt) {
  ShippedTables shipped;
  const float face = 227.0f;
  const LaneTrack lane = RoadWith({}, {{face - 21.0f, face, face + 8.0f, true}});
  PlanRules rules;
  rules.forms = {kCar, kHuman, kHelicopter};
  rules.lead = 0.0f;
  const BotPlanner planner(*shipped.tables, lane, rules);
  for (const float pastFace : {-0.5f, 0.5f, 1.5f, 2.5f}) {
    SCOPED_TRACE(::testing::Message() << "the morph completes " << pastFace << " m past the face");
    PlanState s = Racing(face + pastFace - 12.0f * 0.1f, 12.0f, 0, kHelicopter);
    s.lift = 10.0f;
    s.morphingTo = 0;
    s.morphLeft = 0.1f;
    s.lockLeft = {0.0f, 0.0f, rules.coolTime};
    // Ten seconds, most of them at the car's cap (a car held at the face would wait out the
    // helicopter's lock: 6 s).
    EXPECT_GT(planner.Rollout(s, std::nullopt), 2.0f * 250.0f);
  }
}

// Looking every frame as a car at 34 m/s, the bot has the form for the next terrain in charge
// where that terrain begins, not a look or more early: a press that would do as well a step later
// waits for the next look.
TEST(BotPlanner, TheFormForTheNextTerrainIsInChargeWhereItBegins) {
  struct Case {
    const char* what;
    MapEventType next;
    std::array<int, 3> forms;
    int button;
  };
  const Case cases[] = {
      {"a pathway: the bike", MapEventType::PATHWAY, {kCar, kBike, kHuman}, 1},
      {"off-road", MapEventType::OFFROAD, {kCar, kHuman, static_cast<int>(TransformerType::OFFROAD)}, 2},
  };
  ShippedTables shipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float change = 200.0f;
    LaneTrack lane;
    lane.terrains = {{0.0f, change, MapEventType::ROAD}, {change, 2000.0f, c.next}};
    PlanRules rules;
    rules.forms = c.forms;
    rules.lead = 0.0f;
    // The end line within the look ahead, as on a short first stage: the time to it is scored.
    lane.endZ = 350.0f;
    const BotPlanner planner(*shipped.tables, lane, rules);
    // The car's speed as the physics leaves it, a little over and under its cap by turns.
    std::optional<float> completesAt;
    int frame = 0;
    for (float z = 40.0f; z < change + 5.0f && !completesAt; z += 34.0f * 0.02f, ++frame) {
      PlanState s = Racing(z, frame % 2 ? 33.88f : 34.33f, 0, kCar);
      s.overCap = 5.0f;
      if (const auto pressed = planner.Choose(s)) {
        ASSERT_EQ(*pressed, c.button) << "at z " << z;
        completesAt = z + rules.morphTime * 34.0f;
      }
    }
    ASSERT_TRUE(completesAt.has_value());
    EXPECT_GT(*completesAt, change - 2.5f);
    EXPECT_LT(*completesAt, change + 2.5f);
  }
}

}  // namespace
}  // namespace Korvane
