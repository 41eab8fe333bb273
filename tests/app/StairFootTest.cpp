// The player's racer coming into charge as the human right at the foot of a covered stair, at rest
// or at the crawl the wheels leave it with, in the real scene: wherever that is, it climbs.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int kStairStage = 9;  // the first stage with stairs
// The stair piece's parts, from its entry edge: the roofed landing, then the flight of steps.
constexpr float kFlightStart = 3.5f;
constexpr float kFlightEnd = 19.5f;
constexpr float kHalfHeight = 0.5f;
constexpr float kHalfLength = 1.0f;
// A human that gets going at the foot is at the top of the flight in about 3 s; one held at the
// foot never gets there.
constexpr float kClimbSeconds = 6.0f;

struct FootCase {
  float centre;  // the racer's centre, from the stair piece's entry edge
  float speed;   // its forward speed as the human comes into charge
};

// Where the first stair piece of the track begins: the entry edge of the first STAIR volume, and
// the level of its landing.
std::optional<Vector3> FirstStairEntry(engine::Scene& scene) {
  std::optional<Vector3> entry;
  for (engine::GameObject* object : scene.FindGameObjectsWithTag("STAIR")) {
    const auto* box = object->GetComponent<engine::BoxCollider>();
    if (!object->ActiveInHierarchy() || !box || !box->IsTrigger()) continue;
    const engine::Transform& t = object->GetTransform();
    const Vector3 centre = t.TransformPoint(box->Center());
    const Vector3 half = box->Size() * t.LossyScale() * 0.5f;
    // The landing's volume is level: its bottom is 0.1 m over the walking line.
    const Vector3 edge{0.0f, centre.y - half.y - 0.1f, centre.z - half.z};
    if (!entry || edge.z < entry->z) entry = edge;
  }
  return entry;
}

// Puts the racer on the landing as each case says, the human in charge at once, and watches it
// for up to kClimbSeconds: how long it takes to be past the top of the flight, none when never.
class FootWatch {
 public:
  explicit FootWatch(std::vector<FootCase> cases) : cases_(std::move(cases)) {}
  std::vector<std::optional<float>> climbTimes;
  std::vector<float> furthest;
  bool Done() const { return climbTimes.size() == cases_.size(); }

  void operator()(engine::Engine& engine, const GameSceneRefs& refs) {
    PlayerController* player = refs.player.Get();
    engine::Rigidbody* body = player ? player->PlayerRigid.Get() : nullptr;
    if (!body || Done()) return;
    if (!entry_) entry_ = FirstStairEntry(engine.GetScene());
    if (!entry_) {
      ADD_FAILURE() << "stage " << kStairStage << " has no stair";
      climbTimes.assign(cases_.size(), std::nullopt);
      return;
    }
    const std::size_t index = climbTimes.size();
    if (!placed_) {
      const FootCase& c = cases_[index];
      // From the wheels to the human, as a player's morph would complete there.
      player->ChangeTransform(static_cast<int>(TransformerType::CAR), true);
      body->MovePosition({body->Position().x, entry_->y + kHalfHeight + 0.02f, entry_->z + c.centre});
      body->SetVelocity({0.0f, 0.0f, c.speed});
      player->ChangeTransform(static_cast<int>(TransformerType::HUMAN), true);
      placed_ = true;
      elapsed_ = 0.0f;
      furthest_ = 0.0f;
      return;
    }
    elapsed_ += engine::Time::DeltaTime();
    const float z = body->Position().z - entry_->z;
    furthest_ = std::max(furthest_, z);
    const bool climbed = z - kHalfLength > kFlightEnd;
    if (climbed || elapsed_ > kClimbSeconds) {
      climbTimes.push_back(climbed ? std::optional<float>(elapsed_) : std::nullopt);
      furthest.push_back(furthest_);
      placed_ = false;
    }
  }

 private:
  std::vector<FootCase> cases_;
  std::optional<Vector3> entry_;
  bool placed_ = false;
  float elapsed_ = 0.0f;
  float furthest_ = 0.0f;
};

TEST(StairFoot, AHumanComingIntoChargeAnywhereOnTheCoveredLandingClimbsTheFlight) {
  std::vector<FootCase> cases;
  // Up to where the racer's nose meets the first step, at rest and at the wheels' stair crawls.
  for (float centre = -0.5f; centre <= kFlightStart - kHalfLength + 1e-3f; centre += 0.25f)
    for (const float speed : {0.0f, 1.5f, 3.0f}) cases.push_back({centre, speed});
  TempPrefs prefs("korvane-stair-foot", "human");
  FootWatch watch(cases);
  HeadlessOptions options;
  options.assetsDir = KORVANE_ASSETS_DIR;
  options.prefsPath = prefs.path;
  options.stage = kStairStage;
  // Keeps the car: the watch alone changes the form.
  options.strategy = BotStrategy::NeverSwitch;
  options.raceTimeLimit = 1200.0;
  options.runOut = 1200.0;
  options.onRacingFrame = [&watch](engine::Engine& engine, const GameSceneRefs& refs) { watch(engine, refs); };
  RunHeadless(options);
  ASSERT_TRUE(watch.Done()) << "the race ended after " << watch.climbTimes.size() << " of " << cases.size()
                            << " placements";
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(watch.climbTimes[i].has_value())
        << fmt::format("centre {:.2f} m into the stair piece at {:.1f} m/s: held, got no further than {:.2f} m",
                       cases[i].centre, cases[i].speed, watch.furthest[i]);
}

}  // namespace
