#pragma once

// Everything of the tweening library: eases, curves, the runner, the transform shortcuts.
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"
