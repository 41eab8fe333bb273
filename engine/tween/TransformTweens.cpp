/*
 * Builds tweens that move, rotate, scale or shake a Transform. Each public function ends in a
 * request to the current TweenRunner, passing a getter and a setter that work on the transform,
 * and then names that transform as the tween's target. Moves and scales go through templates that
 * take the property's member functions, and the axis if there is one, as compile-time arguments.
 * Rotations add a callable for the frame they turn in, and shakes use the runner's own shake
 * functions.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

// The lambdas keep a raw pointer: the tween is dead, and never calls them, once the
// transform's object is destroyed. They are kept in the tween as they are, not as std::function.
template <class T, class Getter, class Setter>
Tween Value(Transform* p, Getter getter, Setter setter, T end, float duration) {
  // The runner is looked up at the moment of the call, so the tween goes to whichever one is
  // current then. T comes from end: Vector3 for a whole property, float for one axis.
  return TweenRunner::Current()
      .Make<tween_detail::ValueTween<T, Getter, Setter>>(std::move(getter), std::move(setter), end, duration)
      .SetTarget(p);
}

// Like Value, but for quaternions with an end given in Euler angles. The frame is passed as a
// callable returning a rotation, not as a fixed value.
template <class Getter, class Setter, class Frame>
Tween Rotation(Transform* p, Getter getter, Setter setter, Frame frame, const Vector3& endEuler, float duration,
               RotateMode mode) {
  return TweenRunner::Current()
      .Make<tween_detail::RotationTween<Getter, Setter, Frame>>(std::move(getter), std::move(setter), std::move(frame),
                                                                endEuler, duration, mode)
      .SetTarget(p);
}

// A property of the transform read and written through its member functions Get and Set: the
// whole vector, or one axis of it.
template <auto Get, auto Set>
Tween Whole(Transform& t, const Vector3& end, float duration) {
  // The setter writes all three components, so another tween on the same property is overwritten,
  // even if it drives a single axis.
  return Value(
      &t, [p = &t] { return Vector3((p->*Get)()); }, [p = &t](Vector3 v) { (p->*Set)(v); }, end, duration);
}

template <int Axis, auto Get, auto Set>
Tween OneAxis(Transform& t, float end, float duration) {
  return Value(
      &t, [p = &t] { return (p->*Get)()[Axis]; },
      [p = &t](float v) {
        // The vector is read afresh at each write and only one component replaced, so DOMoveX and
        // DOMoveY can run together on one transform. With (1, 2, 3), Axis 1 and v = 5 the result
        // is (1, 5, 3). Keeping a copy from the start would freeze the other two axes.
        Vector3 value = (p->*Get)();
        value[Axis] = v;
        (p->*Set)(value);
      },
      end, duration);
}

template <int Axis>
Tween WorldAxis(Transform& t, float end, float duration) {
  return OneAxis<Axis, &Transform::Position, &Transform::SetPosition>(t, end, duration);
}
template <int Axis>
Tween LocalAxis(Transform& t, float end, float duration) {
  return OneAxis<Axis, &Transform::LocalPosition, &Transform::SetLocalPosition>(t, end, duration);
}
template <int Axis>
Tween ScaleAxis(Transform& t, float end, float duration) {
  return OneAxis<Axis, &Transform::LocalScale, &Transform::SetLocalScale>(t, end, duration);
}

// A transform without a parent gets the identity, so its local frame is the world's.
Quaternion ParentRotation(const Transform* t) {
  return t->GetParent() ? t->GetParent()->Rotation() : Quaternion(1, 0, 0, 0);
}

}  // namespace

Tween DOMove(Transform& t, const Vector3& end, float duration) {
  return Whole<&Transform::Position, &Transform::SetPosition>(t, end, duration);
}

Tween DOMoveX(Transform& t, float end, float duration) { return WorldAxis<0>(t, end, duration); }
Tween DOMoveY(Transform& t, float end, float duration) { return WorldAxis<1>(t, end, duration); }
Tween DOMoveZ(Transform& t, float end, float duration) { return WorldAxis<2>(t, end, duration); }

Tween DOLocalMove(Transform& t, const Vector3& end, float duration) {
  return Whole<&Transform::LocalPosition, &Transform::SetLocalPosition>(t, end, duration);
}

Tween DOLocalMoveX(Transform& t, float end, float duration) { return LocalAxis<0>(t, end, duration); }
Tween DOLocalMoveY(Transform& t, float end, float duration) { return LocalAxis<1>(t, end, duration); }
Tween DOLocalMoveZ(Transform& t, float end, float duration) { return LocalAxis<2>(t, end, duration); }

Tween DOScale(Transform& t, const Vector3& end, float duration) {
  return Whole<&Transform::LocalScale, &Transform::SetLocalScale>(t, end, duration);
}

// Uniform scale: the same end for the three axes. The explicit Vector3 selects the overload above;
// a plain float would call this function again without end.
Tween DOScale(Transform& t, float end, float duration) { return DOScale(t, Vector3(end), duration); }
Tween DOScaleX(Transform& t, float end, float duration) { return ScaleAxis<0>(t, end, duration); }
Tween DOScaleY(Transform& t, float end, float duration) { return ScaleAxis<1>(t, end, duration); }
Tween DOScaleZ(Transform& t, float end, float duration) { return ScaleAxis<2>(t, end, duration); }

Tween DORotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
  // A world rotation turns about the world's own axes.
  return Rotation(
      &t, [p = &t] { return p->Rotation(); }, [p = &t](const Quaternion& q) { p->SetRotation(q); },
      [] { return Quaternion(1, 0, 0, 0); }, endEuler, duration, mode);
}

Tween DOLocalRotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
  // Same build as DORotate, but reading and writing the local rotation, with the parent's rotation
  // as the frame. The parent is looked up whenever the tween asks for the frame, not when the
  // tween is made.
  return Rotation(
      &t, [p = &t] { return p->LocalRotation(); }, [p = &t](const Quaternion& q) { p->SetLocalRotation(q); },
      [p = &t] { return ParentRotation(p); }, endEuler, duration, mode);
}

// Shakes the local position, so the offsets are relative to the parent and a moving parent still
// carries the object along. The setter replaces the whole local position; with a DOLocalMove on
// the same transform, whichever writes last in a frame wins.
Tween DOShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  Transform* p = &t;
  return TweenRunner::Current()
      .Shake([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, duration, strength,
             vibrato, randomness, fadeOut)
      .SetTarget(p);
}

// One strength for the three axes, as in the other float overloads of the shakes.
Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakePosition(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween DOShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  Transform* p = &t;
  // Needs ShakeRotation instead of Shake because the getter and setter exchange quaternions, while
  // strength stays a vector with one value per axis.
  return TweenRunner::Current()
      .ShakeRotation([p] { return p->LocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); },
                     duration, strength, vibrato, randomness, fadeOut)
      .SetTarget(p);
}

Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakeRotation(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

// Works on the same local scale as the DOScale family, so a scale tween running at the same time
// writes over it, or is written over.
Tween DOShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                   bool fadeOut) {
  Transform* p = &t;
  return TweenRunner::Current()
      .Shake([p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, duration, strength, vibrato,
             randomness, fadeOut)
      .SetTarget(p);
}

Tween DOShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakeScale(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

}  // namespace engine
