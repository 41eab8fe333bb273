#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

// One point of a curve: the value at a time and the slopes arriving (in) and leaving (out).
// An infinite tangent makes the segment a step: it holds the left value until the next key.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  bool operator==(const Keyframe&) const = default;
  ENGINE_FIELDS(Keyframe, time, value, inTangent, outTangent)
};

// A designer-drawn curve: cubic Hermite segments between keys sorted by time. Before the first
// key it holds the first value, after the last key the last value. As a tween's ease, the
// tween's normalised time 0..1 runs over the keys' time span and the value is the progress.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends: slow out of the start, slow into the end.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Adds a key in time order; a key at the time of an existing one replaces it.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  // 0 for a curve without keys.
  float Evaluate(float time) const;
  // Evaluate at the point t (0..1) of the keys' time span.
  float EvaluateNormalized(float t) const;

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
