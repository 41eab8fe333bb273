// The player's racer put, in the real scene, where racers used to be held for good: sunk into the
// ground at a seam between two pieces after a long jump or a hard landing (which also threw it
// up), level with a stair roof in front of it or in the air there, on top of a stair roof, pressed
// up against a stair roof where the next one begins, up on a wall's leaning face. From each of
// these places it gets on, and back onto the driving surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Bot.h"
#include "HeadlessRunner.h"
#include "data/GameEnums.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "race/PlayerController.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using engine::Vector3;

namespace {

// The world bounds of the first active box of that name in the track (an unturned box).
struct AnchorBox {
  Vector3 min{0.0f};
  Vector3 max{0.0f};
};

std::optional<AnchorBox> FirstBoxNamed(engine::Scene& scene, const std::string& name) {
  std::optional<AnchorBox> first;
  for (const auto& object : scene.Objects()) {
    if (object->Name() != name || !object->ActiveInHierarchy()) continue;
    const auto* box = object->GetComponent<engine::BoxCollider>();
    if (!box) continue;
    const engine::Transform& t = object->GetTransform();
    const Vector3 centre = t.TransformPoint(box->Center());
    const Vector3 half = glm::abs(box->Size() * t.LossyScale()) * 0.5f;
    if (!first || centre.z - half.z < first->min.z) first = AnchorBox{centre - half, centre + half};
  }
  return first;
}

struct StuckPlace {
  std::string what;
  int stage;
  const char* anchor;  // a box of the piece, the first of that name along the track
  int form;
  // Where the racer's centre goes and how fast it moves, from the anchor's bounds.
  std::function<Vector3(const AnchorBox&)> centre;
  Vector3 velocity;
  // Got on: checked every frame with the racer's centre.
  std::function<bool(const AnchorBox&, const Vector3&)> through;
  float seconds;
  // Never as high as this over the anchor's bottom (a racer pushed up for ever).
  float ceiling;
  // Never rising faster than this (m/s) once placed: thrown up by the ground.
  std::optional<float> fastestRise = std::nullopt;
};

// The human's stair flight ends 19.5 m into the stair piece; its low roof starts at the entry.
constexpr float kStairFlightEnd = 19.5f;
// A wall's face stands 21.9 m past the start of its warning volume and leans back 15°.
constexpr float kWallFaceAfterWarning = 21.9f;
constexpr float kWallLean = 0.2679f;  // tan 15°
// A stair's low roof: its underside 3 m over the landing. The flight up rises 5 m and the flight
// down that follows it on every stage goes back down 5 m, its open road starting 30 m past it.
constexpr float kRoofOverLanding = 3.0f;
constexpr float kStairPiece = 50.0f;
constexpr float kFlightDownRoadStart = 30.0f;
// The sloped roof's top comes out of the low roof's 3.35 m into the piece, 3.58 m over the landing,
// and rises 0.3125 m a metre (17.35°); the high roof used to start 18.8 m into the piece.
constexpr float kSlopedRoofFoot = 3.35f;
constexpr float kSlopedRoofFootTop = 3.58f;
constexpr float kSlopedRoofRise = 0.3125f;
constexpr float kOldHighRoofStart = 18.8f;
// A human under the high roof, pressed up against it, has its centre 7.5 m over the landing; one on
// top of the roof is over 8.5 m.
constexpr float kUnderHighRoof = 8.0f;

// Down off the roofs onto the open road after the flight down.
bool OnTheRoadPastTheStairs(const AnchorBox& roof, const Vector3& at) {
  const float landing = roof.min.y - kRoofOverLanding;
  return at.z > roof.min.z + kStairPiece + kFlightDownRoadStart && at.y < landing + 1.0f;
}

// A car coming down at 6 m/s onto the last metres of WALL_UP's high section, its nose this far short
// of the seam with the road piece after it, 5 cm over the road.
StuckPlace HardLandingAtASeam(float shortOfSeam) {
  return {fmt::format("a car landing hard with its nose {:.2f} m short of the seam to the next piece", shortOfSeam),
          22,
          "High",
          static_cast<int>(TransformerType::CAR),
          [shortOfSeam](const AnchorBox& b) { return Vector3(0.0f, b.max.y + 0.55f, b.max.z - 1.0f - shortOfSeam); },
          {0.0f, -6.0f, 30.0f},
          [](const AnchorBox& b, const Vector3& at) { return at.z > b.max.z + 20.0f; },
          3.0f,
          // The high section's top is 9 m over its bottom: never more than a bounce over the road.
          10.5f,
          1.0f};
}

const std::vector<StuckPlace> kPlaces = {
    // The car goes 0.6 m in the step it lands in and 0.55 m in the next: its nose crosses the seam
    // a few centimetres while it is sunk into the high section, in one or the other.
    HardLandingAtASeam(0.5f), HardLandingAtASeam(0.55f), HardLandingAtASeam(0.6f), HardLandingAtASeam(1.1f),
    HardLandingAtASeam(1.15f),
    {"a human at rest on top of a stair's low roof, its nose against the foot of the sloped roof", 9, "RoofLow",
     static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) { return Vector3(0.0f, b.max.y + 0.51f, b.min.z + kSlopedRoofFoot - 0.01f - 1.0f); },
     {0.0f, 0.0f, 0.0f}, OnTheRoadPastTheStairs, 20.0f, 14.0f},
    {"a human at rest on top of a stair's sloped roof, its nose against where the high roof starts", 9, "RoofLow",
     static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) {
       const float nose = kOldHighRoofStart - 0.01f;
       const float slopedRoofTop = kSlopedRoofFootTop + (nose - kSlopedRoofFoot) * kSlopedRoofRise;
       return Vector3(0.0f, b.min.y - kRoofOverLanding + slopedRoofTop + 0.51f, b.min.z + nose - 1.0f);
     },
     {0.0f, 0.0f, 0.0f}, OnTheRoadPastTheStairs, 20.0f, 14.0f},
    {"a car on top of a stair's low roof", 9, "RoofLow", static_cast<int>(TransformerType::CAR),
     [](const AnchorBox& b) { return Vector3(0.0f, b.max.y + 0.52f, b.min.z + 1.0f); }, {0.0f, 0.0f, 5.0f},
     OnTheRoadPastTheStairs, 20.0f, 14.0f},
    // As a helicopter climbing at the foot of a stair leaves it when the human's morph completes
    // (stage 22, level 20, seed 10, good bot).
    {"a human in the air 3.6 m over the landing, just in front of a stair's roof", 9, "RoofLow",
     static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) { return Vector3(0.0f, b.min.y - kRoofOverLanding + 3.6f + 0.5f, b.min.z - 0.4f); },
     {0.0f, 0.0f, 12.0f},
     [](const AnchorBox& b, const Vector3& at) {
       return at.z - 1.0f > b.min.z + kStairFlightEnd && at.y < b.min.y - kRoofOverLanding + kUnderHighRoof;
     },
     10.0f, 12.0f},
    {"a car sunk 5 cm into the road where the riverbed's piece begins, its nose 3 cm over the seam", 18,
     "Riverbed", static_cast<int>(TransformerType::CAR),
     [](const AnchorBox& b) { return Vector3(0.0f, b.max.y + 0.5f - 0.05f, b.min.z - 1.0f + 0.03f); },
     {0.0f, -3.0f, 40.0f}, [](const AnchorBox& b, const Vector3& at) { return at.z > b.min.z + 10.0f; }, 2.0f,
     10.0f},
    {"a human level with a stair's roof, in front of it", 9, "RoofLow", static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) { return Vector3(0.0f, b.min.y + 0.17f, b.min.z - 1.0f); }, {0.0f, 0.0f, 0.0f},
     [](const AnchorBox& b, const Vector3& at) { return at.z - 1.0f > b.min.z + kStairFlightEnd; }, 10.0f, 12.0f},
    {"a human whose head is caught under the front edge of a stair's roof", 9, "RoofLow",
     static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) { return Vector3(0.0f, b.min.y - 0.32f, b.min.z - 1.0f); }, {0.0f, 0.0f, 0.0f},
     [](const AnchorBox& b, const Vector3& at) { return at.z - 1.0f > b.min.z + kStairFlightEnd; }, 10.0f, 12.0f},
    {"a human pressed up against a stair's high roof where the next flight's roof begins", 9, "RoofHigh",
     static_cast<int>(TransformerType::HUMAN),
     [](const AnchorBox& b) { return Vector3(0.0f, b.min.y - 0.5f + 0.03f, b.max.z - 1.5f); }, {0.0f, 0.0f, 8.0f},
     [](const AnchorBox& b, const Vector3& at) { return at.z > b.max.z + 10.0f; }, 5.0f, 12.0f},
    {"a car 7 m up a wall's leaning face", 14, "WallWarning", static_cast<int>(TransformerType::CAR),
     [](const AnchorBox& b) {
       // The warning volume starts 0.1 m over the ground; the car's nose against the face.
       const float ground = b.min.y - 0.1f;
       return Vector3(0.0f, ground + 7.45f, b.min.z + kWallFaceAfterWarning + 6.95f * kWallLean - 1.05f);
     },
     {0.0f, 0.0f, 0.0f},
     // It comes down to the foot of the face (perhaps pitched up against it), where a helicopter
     // takes it over the wall.
     [](const AnchorBox& b, const Vector3& at) { return at.y < b.min.y - 0.1f + 2.0f; }, 3.0f, 12.0f},
};

class PlaceWatch {
 public:
  explicit PlaceWatch(const StuckPlace& place) : place_(place) {}
  std::optional<float> throughAfter;
  bool placed = false;
  bool done = false;
  Vector3 last{0.0f};
  float highest = -1e9f;
  float fastestRise = -1e9f;

  void operator()(engine::Engine& engine, const GameSceneRefs& refs) {
    PlayerController* player = refs.player.Get();
    engine::Rigidbody* body = player ? player->PlayerRigid.Get() : nullptr;
    if (!body || done) return;
    if (!placed) {
      if (!anchor_) anchor_ = FirstBoxNamed(engine.GetScene(), place_.anchor);
      if (!anchor_) {
        ADD_FAILURE() << "stage " << place_.stage << " has no " << place_.anchor;
        done = true;
        return;
      }
      // Cuts short the morph the bot starts the race with, unless that one is heading for this
      // form too: then the racer is placed once it has completed.
      player->ChangeTransform(place_.form, true);
      if (player->CurrentIndex != place_.form) return;
      const Vector3 centre = place_.centre(*anchor_);
      body->MovePosition({body->Position().x, centre.y, centre.z});
      body->SetVelocity(place_.velocity);
      placed = true;
      return;
    }
    elapsed_ += engine::Time::DeltaTime();
    last = body->Position();
    highest = std::max(highest, last.y - anchor_->min.y);
    fastestRise = std::max(fastestRise, body->Velocity().y);
    if (place_.through(*anchor_, last)) throughAfter = elapsed_;
    done = throughAfter || elapsed_ > place_.seconds;
  }

 private:
  const StuckPlace& place_;
  std::optional<AnchorBox> anchor_;
  float elapsed_ = 0.0f;
};

TEST(StuckPlaces, FromWhereARacerUsedToBeHeldForGoodItGetsOn) {
  for (const StuckPlace& place : kPlaces) {
    SCOPED_TRACE(place.what);
    TempPrefs prefs("korvane-stuck-places", std::to_string(place.stage));
    PlaceWatch watch(place);
    HeadlessOptions options;
    options.assetsDir = KORVANE_ASSETS_DIR;
    options.prefsPath = prefs.path;
    options.stage = place.stage;
    // Keeps the form it was put in.
    options.strategy = BotStrategy::NeverSwitch;
    options.raceTimeLimit = 40.0;
    options.onRacingFrame = [&watch](engine::Engine& engine, const GameSceneRefs& refs) { watch(engine, refs); };
    RunHeadless(options);
    ASSERT_TRUE(watch.done) << "the race ended before the watch did";
    EXPECT_TRUE(watch.throughAfter.has_value())
        << fmt::format("held: still at y {:.2f}, z {:.2f} after {:.1f} s", watch.last.y, watch.last.z, place.seconds);
    EXPECT_LT(watch.highest, place.ceiling) << "pushed up into the sky";
    if (place.fastestRise) {
      EXPECT_LT(watch.fastestRise, *place.fastestRise) << "thrown up";
    }
  }
}

}  // namespace
