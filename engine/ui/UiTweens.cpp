/*
 * Builds widget tweens from a getter, a setter, an end value and a duration; the lambdas hold a
 * bare pointer, so SetTarget must name that same widget.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/TweenRunner.h"

namespace engine {

Tween DOColor(Graphic& graphic, const Color& end, float duration) {
  Graphic* g = &graphic;
  return To([g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration).SetTarget(g);
}

Tween DOFade(Graphic& graphic, float endAlpha, float duration) {
  Graphic* g = &graphic;
  // A DOColor running on the same graphic writes alpha too, so the two would overwrite each other.
  return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, duration).SetTarget(g);
}

Tween DOFillAmount(Image& image, float end, float duration) {
  Image* i = &image;
  return To([i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, duration).SetTarget(i);
}

Tween DOValue(Slider& slider, float end, float duration) {
  Slider* s = &slider;
  return To([s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, end, duration).SetTarget(s);
}

}  // namespace engine
