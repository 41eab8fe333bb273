/*
 * Feeds poses to a PoseTrack together with a running count of fixed steps, then asks where it
 * draws them for a given alpha. Sample must come before At, and the order of samples matters,
 * because the track decides from the step count and the distance moved whether to blend, to place
 * at once or to follow the pose frame by frame. Most positions vary along z alone, so one number
 * tells the drawn place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PoseTrack.h"

namespace {

using engine::Pose;
using engine::PoseTrack;
using engine::Quaternion;
using engine::Vector3;

// A pose on the z axis, turned about the vertical by an angle in degrees.
Pose At(float z, float yawDegrees = 0.0f) {
  return {Vector3(0.0f, 0.0f, z), glm::angleAxis(glm::radians(yawDegrees), Vector3(0, 1, 0))};
}

// One drawing: the pose the scene shows then, the fixed steps run by then, and where the track
// draws it at that alpha.
struct Drawing {
  Pose seen;
  // A running total, not the steps since the last drawing; a total lower than the one before
  // stands for another run.
  long long steps;
  float alpha;
  float drawnZ;
};

struct Case {
  std::string name;
  std::vector<Drawing> drawings;
};

TEST(PoseTrack, DrawsBetweenTheLastTwoFixedSteps) {
  const Case cases[] = {
      {"the first sample is drawn as it is", {{At(3), 10, 0.5f, 3.0f}}},
      {"between the poses of the last two steps, by alpha",
       {{At(0), 1, 0.0f, 0.0f}, {At(1), 2, 0.25f, 0.25f}, {At(1), 2, 0.75f, 0.75f}, {At(2), 3, 0.5f, 1.5f}}},
      {"standing still is drawn still", {{At(5), 1, 0.0f, 5.0f}, {At(5), 2, 0.6f, 5.0f}, {At(5), 3, 0.9f, 5.0f}}},
      {"two steps in one drawing: the pose a step back is taken on the way",
       {{At(0), 1, 0.0f, 0.0f}, {At(2), 3, 0.5f, 1.5f}}},
      {"a jump further than a step can go is a placement, drawn at once",
       {{At(0), 1, 0.0f, 0.0f}, {At(100), 2, 0.5f, 100.0f}, {At(101), 3, 0.5f, 100.5f}}},
      {"a pose changed with no step between is moved frame by frame: drawn as it is",
       {{At(0), 1, 0.0f, 0.0f}, {At(1), 2, 0.5f, 0.5f}, {At(1.4f), 2, 0.7f, 1.4f}, {At(1.8f), 3, 0.2f, 1.8f}}},
      {"a fresh count of steps (another run) starts again",
       {{At(0), 50, 0.0f, 0.0f}, {At(1), 51, 0.5f, 0.5f}, {At(7), 2, 0.5f, 7.0f}}},
  };
  for (const Case& c : cases) {
    // Each case has its own track, while its drawings share it in order. In the two-step case z
    // goes from 0 to 2 over steps 1 to 3, so the pose one step back is taken as 1 and alpha 0.5
    // draws 1.5.
    PoseTrack track;
    for (std::size_t i = 0; i < c.drawings.size(); ++i) {
      const Drawing& d = c.drawings[i];
      track.Sample(d.seen, d.steps);
      EXPECT_NEAR(track.At(d.alpha).position.z, d.drawnZ, 1e-4f) << c.name << ", drawing " << i;
    }
  }
}

TEST(PoseTrack, FrameDrivenMotionStaysUnblendedUntilItHasBeenStillForAWhile) {
  PoseTrack track;
  track.Sample(At(0), 1);
  track.Sample(At(1), 1);  // moved with no step: a tween
  for (int step = 2; step < 2 + PoseTrack::kFrameDrivenHold - 1; ++step) {
    track.Sample(At(static_cast<float>(step)), step);
    // At alpha 0 a blending track would draw the pose of the step before. Getting this step's own
    // pose shows that blending is still off, up to the last step of the hold.
    EXPECT_FLOAT_EQ(track.At(0.0f).position.z, static_cast<float>(step)) << "step " << step;
  }
  // Steps only from now on: blending resumes.
  const long long next = 1 + PoseTrack::kFrameDrivenHold;
  track.Sample(At(10), next);
  track.Sample(At(11), next + 1);
  EXPECT_TRUE(track.Blending());
  EXPECT_NEAR(track.At(0.5f).position.z, 10.5f, 1e-4f);
}

TEST(PoseTrack, TurnsAreBlendedAlongTheShortWay) {
  PoseTrack track;
  // 350 degrees is the same turn as -10, but its quaternion has the opposite sign to the one for
  // 10 degrees. A blend that ignored the sign would go the long way round and face backwards half
  // way, with z at -1.
  track.Sample(At(0, 350.0f), 1);
  track.Sample(At(0, 10.0f), 2);
  const Quaternion half = track.At(0.5f).rotation;
  const Vector3 forward = half * Vector3(0, 0, 1);
  EXPECT_NEAR(forward.x, 0.0f, 1e-4f) << "half way between -10 and +10 degrees is straight ahead";
  EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
}

TEST(PoseTrack, AlphaOutsideZeroToOneIsClamped) {
  PoseTrack track;
  track.Sample(At(0), 1);
  track.Sample(At(1), 2);
  EXPECT_FLOAT_EQ(track.At(-1.0f).position.z, 0.0f);
  EXPECT_FLOAT_EQ(track.At(3.0f).position.z, 1.0f);
}

}  // namespace
