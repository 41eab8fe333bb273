#include "engine/tween/TransformTweens.h"

#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

// The lambdas keep a raw pointer: the tween is dead, and never calls them, once the
// transform's object is destroyed.
template <int Axis>
Tween WorldAxis(Transform& t, float end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->Position()[Axis]; },
          [p](float v) {
            Vector3 pos = p->Position();
            pos[Axis] = v;
            p->SetPosition(pos);
          },
          end, duration)
      .SetTarget(p);
}

template <int Axis>
Tween LocalAxis(Transform& t, float end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->LocalPosition()[Axis]; },
          [p](float v) {
            Vector3 pos = p->LocalPosition();
            pos[Axis] = v;
            p->SetLocalPosition(pos);
          },
          end, duration)
      .SetTarget(p);
}

template <int Axis>
Tween ScaleAxis(Transform& t, float end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->LocalScale()[Axis]; },
          [p](float v) {
            Vector3 s = p->LocalScale();
            s[Axis] = v;
            p->SetLocalScale(s);
          },
          end, duration)
      .SetTarget(p);
}

Quaternion ParentRotation(const Transform* t) {
  return t->GetParent() ? t->GetParent()->Rotation() : Quaternion(1, 0, 0, 0);
}

}  // namespace

Tween DOMove(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->Position(); }, [p](Vector3 v) { p->SetPosition(v); }, end, duration)
      .SetTarget(p);
}

Tween DOMoveX(Transform& t, float end, float duration) { return WorldAxis<0>(t, end, duration); }
Tween DOMoveY(Transform& t, float end, float duration) { return WorldAxis<1>(t, end, duration); }
Tween DOMoveZ(Transform& t, float end, float duration) { return WorldAxis<2>(t, end, duration); }

Tween DOLocalMove(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end, duration)
      .SetTarget(p);
}

Tween DOLocalMoveX(Transform& t, float end, float duration) { return LocalAxis<0>(t, end, duration); }
Tween DOLocalMoveY(Transform& t, float end, float duration) { return LocalAxis<1>(t, end, duration); }
Tween DOLocalMoveZ(Transform& t, float end, float duration) { return LocalAxis<2>(t, end, duration); }

Tween DOScale(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return TweenRunner::Current()
      .To([p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration)
      .SetTarget(p);
}

Tween DOScale(Transform& t, float end, float duration) { return DOScale(t, Vector3(end), duration); }
Tween DOScaleX(Transform& t, float end, float duration) { return ScaleAxis<0>(t, end, duration); }
Tween DOScaleY(Transform& t, float end, float duration) { return ScaleAxis<1>(t, end, duration); }
Tween DOScaleZ(Transform& t, float end, float duration) { return ScaleAxis<2>(t, end, duration); }

Tween DORotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return TweenRunner::Current()
      .ToRotation([p] { return p->Rotation(); }, [p](const Quaternion& q) { p->SetRotation(q); }, endEuler, duration,
                  mode)
      .SetTarget(p);
}

Tween DOLocalRotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return TweenRunner::Current()
      .ToRotation([p] { return p->LocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); }, endEuler,
                  duration, mode, [p] { return ParentRotation(p); })
      .SetTarget(p);
}

Tween DOShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  Transform* p = &t;
  return TweenRunner::Current()
      .Shake([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, duration, strength,
             vibrato, randomness, fadeOut)
      .SetTarget(p);
}

Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakePosition(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween DOShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  Transform* p = &t;
  return TweenRunner::Current()
      .ShakeRotation([p] { return p->LocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); },
                     duration, strength, vibrato, randomness, fadeOut)
      .SetTarget(p);
}

Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakeRotation(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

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
