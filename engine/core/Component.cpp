/*
 * Both accessors go through gameObject_, so the component must already be attached.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
Scene& Component::GetScene() const { return gameObject_->GetScene(); }

}  // namespace engine
