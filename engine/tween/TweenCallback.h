#pragma once

#include "engine/core/InlineFunction.h"

namespace engine {

// What tweens run on start, update, cycle end and completion, kept inside the tween: tweens are
// started in the middle of a race (a morph, a button's slide), where a std::function holding a
// few handles would allocate every time. A handle or two, a pointer and a few values, or a whole
// std::function<void()>, fit.
using TweenCallback = InlineCallback<64>;

}  // namespace engine
