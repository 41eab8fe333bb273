#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Pose {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};

// Where a thing that moves by fixed steps (a body, the chasing camera) is drawn between two of
// them, so that motion is smooth at any frame rate: the poses it had after the last two steps,
// blended by how far game time has gone into the next step. That draws it up to one step late;
// nothing of the simulation sees the blend.
//
// A pose seen to change with no fixed step between two samples belongs to something moved
// frame by frame (a tween): it is drawn as it is, and stays so for a while after it last did,
// since at 60 frames a second against 50 steps only one frame in six has no step. A jump longer
// than kTeleportDistance per step is a placement (a reset to the start), not motion: drawn at once.
class PoseTrack {
 public:
  static constexpr float kTeleportDistance = 5.0f;
  static constexpr int kFrameDrivenHold = 8;

  // The pose seen at a drawing, when the engine had run fixedSteps fixed steps.
  void Sample(const Pose& now, long long fixedSteps);
  // The pose to draw, alpha (0..1) of the way from the last step to the next.
  Pose At(float alpha) const;
  // Samples are being blended (not frame-driven, not just placed).
  bool Blending() const { return frameDriven_ == 0 && previous_ != current_; }
  // Forgets the history: the next sample is drawn as it is.
  void Reset() { step_ = -1; }

 private:
  Pose previous_;
  Pose current_;
  long long step_ = -1;
  int frameDriven_ = 0;
};

// Rotation and translation of a pose, as a matrix.
glm::mat4 PoseMatrix(const Pose& pose);

}  // namespace engine
