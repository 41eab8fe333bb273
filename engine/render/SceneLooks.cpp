#include "engine/render/SceneLooks.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"

namespace engine {

SceneLooks* SceneLooks::Of(const Component& component) { return component.GetScene().GetEngine().Find<SceneLooks>(); }

namespace {
// Every look joins its engine's registry when it wakes and leaves it when destroyed (the registry
// may be gone first when the whole engine is torn down).
template <class Look>
void Join(Look* look) { look->GetScene().GetEngine().template Get<SceneLooks>().Add(look); }
template <class Look>
void Leave(const Look* look) {
  if (SceneLooks* looks = SceneLooks::Of(*look)) looks->Remove(look);
}
}  // namespace

void BoxLook::Awake() { Join(this); }
void BoxLook::OnDestroy() { Leave(this); }
void BoxMesh::Awake() { Join(this); }
void BoxMesh::OnDestroy() { Leave(this); }
void Light::Awake() { Join(this); }
void Light::OnDestroy() { Leave(this); }
void Camera::Awake() { Join(this); }
void Camera::OnDestroy() { Leave(this); }

}  // namespace engine
