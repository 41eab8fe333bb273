/*
 * Turns poses sampled at drawings into a pair one fixed step apart, which At blends by alpha. Each
 * drawing calls Sample first, then At; equal poses in the pair make the blend stand still.
 */
#include "engine/render/PoseTrack.h"

#include <algorithm>

namespace engine {

void PoseTrack::Sample(const Pose& now, long long fixedSteps) {
  if (step_ < 0 || fixedSteps < step_) {
    previous_ = current_ = now;
    step_ = fixedSteps;
    frameDriven_ = 0;
    return;
  }
  const long long steps = fixedSteps - step_;
  if (steps == 0) {
    if (now != current_) {
      frameDriven_ = kFrameDrivenHold;
      previous_ = current_ = now;
    }
    return;
  }
  step_ = fixedSteps;
  // From 8, seven drawings with steps still snap to the sampled pose, and the eighth reaches 0 and
  // blends again.
  if (frameDriven_ > 0) --frameDriven_;
  const float limit = kTeleportDistance * static_cast<float>(steps);
  if (frameDriven_ > 0 || glm::length(now.position - current_.position) > limit) {
    previous_ = current_ = now;
    return;
  }
  if (steps == 1) {
    previous_ = current_;
  } else {
    // Several steps since the last drawing: the pose one step back lies on the way between.
    const float t = static_cast<float>(steps - 1) / static_cast<float>(steps);
    // Three steps give t = 2/3, so previous_ lies one step's share short of now.
    previous_ = {glm::mix(current_.position, now.position, t), glm::slerp(current_.rotation, now.rotation, t)};
  }
  current_ = now;
}

Pose PoseTrack::At(float alpha) const {
  if (frameDriven_ > 0) return current_;
  const float t = std::clamp(alpha, 0.0f, 1.0f);
  return {glm::mix(previous_.position, current_.position, t), glm::slerp(previous_.rotation, current_.rotation, t)};
}

glm::mat4 PoseMatrix(const Pose& pose) {
  return glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
}

}  // namespace engine
