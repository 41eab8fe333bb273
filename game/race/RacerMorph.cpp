/*
 * Plays form changes with tweens on the models and their pivot, keeping its state in the racer's
 * own fields. CaptureOriginScales must run before the first Start, which then shrinks the
 * requested model of the last call and grows the new one. previewIndex names the model being left
 * and resultTransformIndex the one asked for. CompleteNow finishes the tweens that Start has just
 * created.
 */
#include "race/RacerMorph.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace Korvane {

namespace {

void KillTweensOf(engine::Transform* target, bool complete) {
  if (target) engine::TweenRunner::Current().KillTweensOf(target, complete);
}

void Show(engine::Transform* model, bool active) {
  if (model) model->GetGameObject().SetActive(active);
}

}  // namespace

engine::Transform* RacerMorph::Model(const std::vector<engine::Handle<engine::GameObject>>& objects, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) return nullptr;
  engine::GameObject* model = objects[static_cast<std::size_t>(index)].Get();
  return model ? &model->GetTransform() : nullptr;
}

engine::Vector3 RacerMorph::OriginScaleOf(const std::vector<engine::Vector3>& scales, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= scales.size()) return engine::Vector3(1.0f);
  return scales[static_cast<std::size_t>(index)];
}

void RacerMorph::CaptureOriginScales() {
  // A second capture would record the zero scales set below as the models' real sizes.
  if (!originScale.empty()) return;
  for (const auto& handle : objects) {
    engine::GameObject* model = handle.Get();
    // A missing model still gets an entry, so that scales and models keep the same index.
    originScale.push_back(model ? model->GetTransform().LocalScale() : engine::Vector3(1.0f));
    if (!model) continue;
    model->GetTransform().SetLocalScale(engine::Vector3(0.0f));
    model->SetActive(false);
  }
}

bool RacerMorph::Start(int32_t changedIndex, float duration, GrownCallback onGrown) {
  if (changedIndex == resultTransformIndex) return false;
  engine::Transform* grown = Model(objects, changedIndex);
  if (!grown) {
    engine::Log::Error(std::string(ownerName) + ": there is no form model " + std::to_string(changedIndex) +
                       " in Objects; the form change is ignored");
    return false;
  }

  engine::Transform* pivot = center.Get();
  KillTweensOf(pivot, true);
  if (pivot) pivot->SetLocalEulerAngles(engine::Vector3(0.0f));

  // On the first morph there is no model to shrink, so the new one just grows.
  if (previewIndex < 0) {
    previewIndex = changedIndex;
  } else {
    // Asking for 5 while 0 changes into 2 hides 0 at once, snaps 2 to full size and shrinks it;
    // previewIndex becomes 2 and resultTransformIndex 5.
    engine::Transform* hidden = Model(objects, previewIndex);
    KillTweensOf(hidden, false);
    if (hidden) hidden->SetLocalScale(engine::Vector3(0.0f));
    Show(hidden, false);

    engine::Transform* leaving = Model(objects, resultTransformIndex);
    KillTweensOf(leaving, false);
    if (leaving) leaving->SetLocalScale(OriginScaleOf(originScale, resultTransformIndex));
    Show(leaving, true);

    previewIndex = resultTransformIndex;
    if (leaving) {
      // Hides whichever model is the one being left when the shrink ends: a later request may
      // have moved the index on.
      std::shared_ptr<engine::Liveness> life = owner.Life();
      // These point at the racer's fields, not at this short-lived struct, and are read only after
      // the liveness check.
      const auto* models = &objects;
      const int32_t* preview = &previewIndex;
      engine::DOScale(*leaving, 0.0f, duration).SetEase(engine::Ease::InBack).OnComplete([life, models, preview] {
        if (life->alive) Show(Model(*models, *preview), false);
      });
    }
  }

  resultTransformIndex = changedIndex;

  if (pivot) {
    engine::DOLocalRotate(*pivot, {360.0f, 0.0f, 0.0f}, duration, engine::RotateMode::FastBeyond360)
        .OnComplete([pivot] { pivot->SetLocalEulerAngles(engine::Vector3(0.0f)); });
  }

  // Comes after the hiding above because both can concern one model: going back to 0 in the middle
  // of 0 to 2 hides 0 first, then grows it again.
  Show(grown, true);
  KillTweensOf(grown, false);
  grown->SetLocalScale(engine::Vector3(0.0f));
  std::shared_ptr<engine::Liveness> life = owner.Life();
  engine::DOScale(*grown, OriginScaleOf(originScale, changedIndex), duration)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([life, onGrown = std::move(onGrown)] {
        if (life->alive && onGrown) onGrown();
      });
  return true;
}

void RacerMorph::CompleteNow(int32_t changedIndex) {
  // The shrink is finished first, so the old model is hidden before the grow's completion runs.
  if (previewIndex >= 0) KillTweensOf(Model(objects, previewIndex), true);
  KillTweensOf(center.Get(), true);
  KillTweensOf(Model(objects, changedIndex), true);
}

}  // namespace Korvane
