#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/BaseMonoBehaviour.h"
#include "ui/RouletteSplitInfo.h"

namespace engine {
class Transform;
}

namespace NuvixLab {

class NuvixTweenRotation;

// The reward roulette: an indicator swung about z by a NuvixTweenRotation between AngleStart
// and AngleEnd, over sections that each pay a multiplier. While it swings, every change of the
// section under the indicator is reported (never the section it starts in).
class NuvixTweenRoulette : public BaseMonoBehaviour {
 public:
  // The indicator whose local z angle selects the section.
  engine::Handle<engine::Transform> RectTransIndicator;
  // The rotation component that swings the indicator.
  engine::Handle<NuvixTweenRotation> DctRotator;
  float Duration = 0.8f;
  float AngleStart = -45.0f;
  float AngleEnd = 45.0f;
  engine::RotateMode RotMode = engine::RotateMode::Fast;
  engine::Ease EaseType = engine::Ease::InOutSine;
  // The sections in priority order (a shared bound goes to the earlier one); null means unset.
  std::shared_ptr<std::vector<RouletteSplitInfo>> SplitInfoList;

  // The section used when none can be chosen: multiplier 1.
  static RouletteSplitInfo DefaultSplit() { return {0, 0.0f, 0.0f, 1, engine::Color{0, 0, 0, 0}}; }

  // Starts swinging; every change of section goes to the given action (the other is cleared).
  void RunRoulette(std::function<void(int)> onChangeSplit);
  void RunRoulette(std::function<void(int, engine::Color)> onChangeSplit);
  // Configures the rotator from this component's angles and restarts it.
  void TweenRoulette();
  // The section under the indicator now; with stop the swing is stopped first.
  RouletteSplitInfo GetCurrRouletteSplit(bool stop);
  // An angle folded into (-180, 180] the way the sections are compared.
  static float GetConvertedAngle(float angle);

 protected:
  void OnEnable() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    BaseMonoBehaviour::WipeMembers(wipe);
    wipe(RectTransIndicator, DctRotator, SplitInfoList, LastSplit, OnChangeSplit, OnChangeSplitWithColor);
  }

 private:
  RouletteSplitInfo FirstOrDefault() const;

  RouletteSplitInfo LastSplit = DefaultSplit();
  std::function<void(int)> OnChangeSplit;
  std::function<void(int, engine::Color)> OnChangeSplitWithColor;
};

}  // namespace NuvixLab
