#pragma once

#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

// Steps the screens' managers share, on objects and buttons that may be gone by then.
namespace Korvane {

inline void SetInteractable(const engine::Handle<engine::Button>& button, bool interactable) {
  if (engine::Button* b = button.Get()) b->SetInteractable(interactable);
}

inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

inline void PlaySfx(SoundType type) {
  if (SoundManager* sound = SoundManager::Instance()) sound->OnSFXPlaySound(static_cast<int>(type));
}

}  // namespace Korvane
