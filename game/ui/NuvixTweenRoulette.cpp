/*
 * Swings a needle by way of a NuvixTweenRotation and reports the section it is over. RunRoulette
 * notes the current section, keeps one callback and hands its angles and timing to the rotator.
 * While that tween exists, Update reads the section each frame and calls back when it changes.
 * GetCurrRouletteSplit(true) stops the needle and reads where it stands.
 */
#include "ui/NuvixTweenRoulette.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "ui/NuvixTweenRotation.h"

namespace NuvixLab {

// Brings angles past a half turn below zero: 345 gives -15, 375 gives 15 and 180 stays 180.
float NuvixTweenRoulette::GetConvertedAngle(float angle) {
  const float r = std::fmod(angle, 360.0f);
  return r > 180.0f ? r - 360.0f : r;
}

void NuvixTweenRoulette::OnEnable() {
  if (NuvixTweenRotation* rotator = DctRotator.Get())
    rotator->GetTransform().SetLocalEulerAngles({0.0f, 180.0f, AngleStart});
}

void NuvixTweenRoulette::RunRoulette(std::function<void(int)> onChangeSplit) {
  LastSplit = GetCurrRouletteSplit(false);
  OnChangeSplit = std::move(onChangeSplit);
  OnChangeSplitWithColor = nullptr;
  TweenRoulette();
}

void NuvixTweenRoulette::RunRoulette(std::function<void(int, engine::Color)> onChangeSplit) {
  LastSplit = GetCurrRouletteSplit(false);
  OnChangeSplitWithColor = std::move(onChangeSplit);
  // Update tries OnChangeSplit first, so one left from an earlier run would keep the colour
  // callback from being called.
  OnChangeSplit = nullptr;
  TweenRoulette();
}

// The rotator's loops, delay and choice of local or world rotation stay as set on it.
void NuvixTweenRoulette::TweenRoulette() {
  NuvixTweenRotation* rotator = DctRotator.Get();
  if (!rotator) return;
  rotator->KillTween();
  rotator->StartAngle = {0.0f, 180.0f, AngleStart};
  rotator->EndAngle = {0.0f, 180.0f, AngleEnd};
  rotator->EaseType = EaseType;
  rotator->RotMode = RotMode;
  rotator->Duration = Duration;
  rotator->RunTween();
}

RouletteSplitInfo NuvixTweenRoulette::FirstOrDefault() const {
  return SplitInfoList && !SplitInfoList->empty() ? SplitInfoList->front() : DefaultSplit();
}

RouletteSplitInfo NuvixTweenRoulette::GetCurrRouletteSplit(bool stop) {
  const engine::Transform* indicator = RectTransIndicator.Get();
  if (!indicator) return FirstOrDefault();
  // Killed before the angle is read, so that the needle stays on the section returned.
  if (stop)
    if (NuvixTweenRotation* rotator = DctRotator.Get()) rotator->KillTween();
  if (!SplitInfoList) return DefaultSplit();
  // Read back from a rotation, an angle set to 15 comes out a few millionths off: to a
  // thousandth of a degree it is the angle the needle was put at (or swung to).
  const float a = std::round(GetConvertedAngle(indicator->LocalEulerAngles().z) * 1000.0f) / 1000.0f;
  for (const RouletteSplitInfo& split : *SplitInfoList) {
    // Converting first lets a section span zero: 345 to 15 becomes -15 to 15, and a needle at 350
    // reads -10, inside it. Both edges belong to the section, so on a shared edge the earlier
    // entry wins.
    const float s = GetConvertedAngle(split.AngleStart);
    const float e = GetConvertedAngle(split.AngleEnd);
    if (std::min(s, e) <= a && a <= std::max(s, e)) return split;
  }
  return FirstOrDefault();
}

void NuvixTweenRoulette::Update() {
  const NuvixTweenRotation* rotator = DctRotator.Get();
  if (!rotator || !rotator->IsTweening()) return;
  const RouletteSplitInfo current = GetCurrRouletteSplit(false);
  if (current == LastSplit) return;
  // Stored before the callback runs, so one that throws is not called again for the same section
  // on the next frame.
  LastSplit = current;
  try {
    if (OnChangeSplit) OnChangeSplit(current.MultipleValue);
    else if (OnChangeSplitWithColor) OnChangeSplitWithColor(current.MultipleValue, current.SplitColor);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("NuvixTweenRoulette: the section callback failed: ") + e.what());
  }
}

void NuvixTweenRoulette::RemapReferences(const engine::CloneMap& map) {
  map.Remap(RectTransIndicator);
  map.Remap(DctRotator);
}

}  // namespace NuvixLab
