/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * them through the parent chain. The world matrix and its inverse are cached on first use; setters
 * write local values and then call Changed(), which drops the caches here and in descendants that
 * hold them. World setters first convert into the parent's space, so the parent must already be
 * the intended one.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Checked before anything is modified, so a throw leaves the hierarchy as it was.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("A transform cannot become a child of itself or of its own child.");
  // The world pose has to be read while the old parent is still in place.
  const Vector3 worldPos = Position();
  const Quaternion worldRot = Rotation();
  const Vector3 worldScale = LossyScale();
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
  Changed();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3(1.0f);
    // World scale 2 under a parent of scale 4 gives local scale 0.5; on an axis where the parent's
    // scale is 0, the world value is used to avoid dividing by zero.
    localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    // localScale_ was written directly, after the setters had already reported their changes.
    Changed();
  }
  GetScene().RefreshActivation(GetGameObject());
}

void Transform::NoteWatchedChange() { ++GetScene().watchedChanges_; }

void Transform::DetachChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->GetGameObject().Name() == name) return c;
  return nullptr;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

const Transform::World& Transform::GetWorld() const {
  if (worldKnown_) return world_;
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    // The recursion makes every ancestor's world known first, which ForgetWorld relies on when it
    // skips children. Local x 1 under an unrotated parent at x 5 with scale 2 lands at x 7.
    const World& up = parent_->GetWorld();
    world_ = {up.matrix * local, up.rotation * localRotation_, up.scale * localScale_};
  } else {
    world_ = {local, localRotation_, localScale_};
  }
  worldKnown_ = true;
  inverseKnown_ = false;
  return world_;
}

void Transform::ForgetWorld() {
  worldKnown_ = false;
  inverseKnown_ = false;
  for (Transform* child : children_)
    if (child->worldKnown_) child->ForgetWorld();
}

glm::mat4 Transform::LocalToWorldMatrix() const { return GetWorld().matrix; }

Vector3 Transform::Position() const {
  // Needs only the parent's matrix, so reading a position does not build this transform's own.
  return parent_ ? Vector3(parent_->GetWorld().matrix * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Changed();
}

// Rotation and scale need no matrix: while this transform's world is not known they come from
// its parent's, with the very same arithmetic as a full work-out.
Quaternion Transform::Rotation() const {
  if (worldKnown_) return world_.rotation;
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
  Changed();
}

Vector3 Transform::LossyScale() const {
  if (worldKnown_) return world_.scale;
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(GetWorld().matrix * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  if (!inverseKnown_) {
    // GetWorld() clears inverseKnown_ when it rebuilds the matrix, so the flag may be set only
    // afterwards.
    inverse_ = glm::inverse(GetWorld().matrix);
    inverseKnown_ = true;
  }
  return Vector3(inverse_ * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 dir = worldTarget - Position();
  // A target this close gives no usable direction to normalize, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
