/*
 * Holds a slider's value within its range, moves the fill and handle anchors to match, and turns
 * pointer positions into values. Setters and pointer input end in Set, which clamps, stores,
 * updates the visuals and then notifies. Pointer input first becomes a fraction of the track, then
 * a value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::Clamp(float value) const {
  // The ends may be given in reverse, such as min 10 and max 0, so they are sorted first.
  const float lo = std::fmin(minValue_, maxValue_);
  const float hi = std::fmax(minValue_, maxValue_);
  value = value < lo ? lo : (value > hi ? hi : value);
  // Rounding first could step past a fractional end of the range; clamp once more.
  if (wholeNumbers_) {
    value = std::nearbyint(value);
    // With a top of 1.7, the value 1.7 rounds to 2 and is brought back to 1; with a bottom of 0.5,
    // the value 0.5 rounds to 0 and is raised to 1.
    if (value < lo) value = std::ceil(lo);
    if (value > hi) value = std::floor(hi);
  }
  return value;
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) return;
  const float clamped = Clamp(value);
  if (clamped == value_) return;
  // Value and visuals are updated before the event, so a listener that reads the slider sees the
  // new state.
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float minValue) {
  if (std::isnan(minValue) || minValue == minValue_) return;
  minValue_ = minValue;
  Set(value_, true);
  // Set returns early when the value is unchanged, yet its fraction still moves with the range: 5
  // in 0..10 is 0.5, but 0.25 once the maximum is 20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float maxValue) {
  if (std::isnan(maxValue) || maxValue == maxValue_) return;
  maxValue_ = maxValue;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  if (wholeNumbers == wholeNumbers_) return;
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  // Avoids dividing by zero. A reversed range works below: 7 between min 10 and max 0 gives -3 /
  // -10 = 0.3.
  if (minValue_ == maxValue_) return 0.0f;
  return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  // A fraction outside 0..1 is caught by the clamp in Set.
  SetValue(minValue_ + (maxValue_ - minValue_) * fraction);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Start() {
  Selectable::Start();
  UpdateVisuals();
}

// Writes only the anchors along the slider's axis, leaving the other axis to the layout. At
// fraction 0.25 a reversed slider fills 0.75..1 and puts its handle at 0.75.
void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Horizontal(direction) ? 0 : 1;
  const bool reversed = Reversed(direction);
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : n;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - n : n;
  }
}

void Slider::SetFromPointer(const PointerEvent& e) {
  Canvas* canvas = GetRectTransform().RootCanvas();
  if (!canvas) return;
  // The track is the fill's (or handle's) parent area when there is one, else the slider itself.
  const RectTransform* track = &GetRectTransform();
  // The parent area is used because the fill's own rectangle changes with the value. The fill is
  // tried before the handle.
  for (RectTransform* part : {fillRect.Get(), handleRect.Get()}) {
    if (!part) continue;
    if (Transform* up = part->GetTransform().GetParent())
      if (RectTransform* area = up->GetGameObject().GetComponent<RectTransform>()) {
        track = area;
        break;
      }
  }
  Vector2 local;
  if (!track->CanvasToLocal(canvas->ScreenToCanvas(e.position), local)) return;
  const Rect r = track->LocalRect();
  const int axis = Horizontal(direction) ? 0 : 1;
  const float length = r.Size()[axis];
  if (length == 0.0f) return;
  // Local coordinates start at the pivot, so the minimum edge is subtracted: on a track 200 wide
  // with pivot 0.5, x = 50 gives (50 + 100) / 200 = 0.75, or 0.25 when reversed.
  float n = (local[axis] - r.Min()[axis]) / length;
  n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
  SetNormalizedValue(Reversed(direction) ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
}

}  // namespace engine
