#include "engine/render/SceneLooks.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"

namespace engine {

SceneLooks* SceneLooks::Of(const Component& component) { return component.GetScene().GetEngine().Find<SceneLooks>(); }

void BoxLook::Awake() { GetScene().GetEngine().Get<SceneLooks>().Add(this); }
void BoxLook::OnDestroy() {
  if (SceneLooks* looks = SceneLooks::Of(*this)) looks->Remove(this);
}

void BoxMesh::Awake() { GetScene().GetEngine().Get<SceneLooks>().Add(this); }
void BoxMesh::OnDestroy() {
  if (SceneLooks* looks = SceneLooks::Of(*this)) looks->Remove(this);
}

void Light::Awake() { GetScene().GetEngine().Get<SceneLooks>().Add(this); }
void Light::OnDestroy() {
  if (SceneLooks* looks = SceneLooks::Of(*this)) looks->Remove(this);
}

void Camera::Awake() { GetScene().GetEngine().Get<SceneLooks>().Add(this); }
void Camera::OnDestroy() {
  if (SceneLooks* looks = SceneLooks::Of(*this)) looks->Remove(this);
}

}  // namespace engine
