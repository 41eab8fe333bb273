#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value in a range, shown by a fill and/or a handle; dragging it sets the value from the
// pointer's place along the slider. The value is clamped to the range on every set (and when
// the range changes) and rounded to the nearest whole number, halves to even, with wholeNumbers.
class Slider : public Selectable {
 public:
  Event<float> onValueChanged;
  // Stretched from the start to the value along the direction (its anchors are set).
  Handle<RectTransform> fillRect;
  // Pinned at the value along the direction (its anchors are set).
  Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool wholeNumbers);

  float Value() const { return value_; }
  // Calls onValueChanged only when the clamped value differs from the current one. NaN is ignored.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a fraction of the range (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 protected:
  // The fill and the handle are set after the slider is made: they show its value from the
  // moment it is shown, not only after the value first changes.
  void OnEnable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  float Clamp(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEvent& e);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace engine
