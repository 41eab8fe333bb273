#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCallback.h"

namespace Korvane {

// The form change every racer plays, over the racer's own fields: the model being left shrinks
// away, the pivot of the models turns once about x and the new model grows in, three tweens of
// one duration started together. The caller decides what the grow tween's completion does (the
// new form's physics take effect there) and whether the morph plays out or completes at once.
//
// A request for another form during a morph cuts it short: the model that was shrinking is
// hidden at once, the model that was growing is shown at full size and starts shrinking, and the
// cancelled grow never completes, so the racer keeps its old physics until the new morph ends.
struct RacerMorph {
  // What the grow tween's completion runs, kept inline in it together with the owner's
  // liveness: a racer's handle, the form index and a flag fit.
  using GrownCallback = engine::InlineCallback<32>;

  // The racer component: its tween callbacks do nothing once it is destroyed.
  const engine::Object& owner;
  // For error lines: "PlayerController", "Artificial_Intelligence_Controller".
  const char* ownerName;
  engine::Handle<engine::Transform>& center;
  std::vector<engine::Handle<engine::GameObject>>& objects;
  std::vector<engine::Vector3>& originScale;
  int32_t& previewIndex;
  int32_t& resultTransformIndex;

  // The first stage build keeps every model's editor scale, then hides them all at scale 0.
  // Later calls change nothing.
  void CaptureOriginScales();

  // Starts the morph into form changedIndex. Does nothing (false) when that form is the one
  // already requested, or when there is no model for it (logged).
  bool Start(int32_t changedIndex, float duration, GrownCallback onGrown);

  // Jumps the running morph into changedIndex to its end, with every completion, inside the call.
  void CompleteNow(int32_t changedIndex);

  // The model of a form, or nullptr when there is none.
  static engine::Transform* Model(const std::vector<engine::Handle<engine::GameObject>>& objects, int32_t index);
  // The editor scale of a form's model; (1, 1, 1) for a model that was added after the capture.
  static engine::Vector3 OriginScaleOf(const std::vector<engine::Vector3>& scales, int32_t index);
};

}  // namespace Korvane
