#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale, local to the parent, and the hierarchy of the scene.
class Transform final : public Component {
 public:
  Transform() = default;

  Transform* GetParent() const { return parent_; }
  // worldPositionStays keeps the world pose when moving under a new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& Children() const { return children_; }
  // A direct child by name, or nullptr.
  Transform* Find(std::string_view name) const;
  Transform* Root();

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    Changed();
  }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
  }
  Vector3 LocalEulerAngles() const { return QuaternionToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuaternion(degrees)); }

  // Counts changes of this transform's local values and of its parent, so that a reader can
  // tell cheaply whether anything it worked out from them may be stale.
  std::uint32_t Version() const { return version_; }
  // From now on every change of this transform also counts as a change of the scene
  // (Scene::WatchedChanges), so that a subsystem caching what hangs off many transforms that
  // never move need not look at each of them every step.
  void Watch() { watched_ = true; }

  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
  Vector3 LossyScale() const;

  glm::mat4 LocalToWorldMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
  Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
  Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
  void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }

 private:
  friend class GameObject;
  friend class Scene;
  void DetachChild(Transform* child);
  void Changed() {
    ++version_;
    if (worldKnown_) ForgetWorld();
    if (watched_) NoteWatchedChange();
  }
  void NoteWatchedChange();

  // The world pose, worked out on demand and kept until this transform or one above it
  // changes. A known world implies known worlds all the way up, so forgetting can stop at the
  // first child that has already forgotten.
  struct World {
    glm::mat4 matrix{1.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
  };
  const World& GetWorld() const;
  void ForgetWorld();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  std::uint32_t version_ = 0;
  bool watched_ = false;
  mutable bool worldKnown_ = false;
  mutable bool inverseKnown_ = false;
  mutable World world_;
  mutable glm::mat4 inverse_{1.0f};
};

}  // namespace engine
