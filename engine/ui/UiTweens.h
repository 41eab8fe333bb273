#pragma once

#include "engine/core/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

// Tweens of widget properties. Each has the widget as its target: it dies with the widget, and
// KillTweensOf(&widget) stops it without touching tweens of the widget's transform.
namespace engine {

// The colour of an image or a text.
Tween DOColor(Graphic& graphic, const Color& end, float duration);
// The alpha of an image or a text; the colour channels stay.
Tween DOFade(Graphic& graphic, float endAlpha, float duration);
Tween DOFillAmount(Image& image, float end, float duration);
// A slider's value (clamped to its range as it moves; listeners hear each change).
Tween DOValue(Slider& slider, float end, float duration);

}  // namespace engine
