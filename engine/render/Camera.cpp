#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {
// A point in the eye's own plane has no perspective; it is taken as this far in front.
constexpr float kEyePlaneDepth = 1e-6f;

// The engine's frame is x right, y up, z forward; OpenGL's eye space looks down -z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
}  // namespace

void Camera::SetFieldOfView(float degrees) {
  fieldOfView_ = std::clamp(degrees, kMinimumFieldOfView, kMaximumFieldOfView);
}

void Camera::SetNearClipPlane(float distance) { nearClip_ = std::max(distance, kMinimumNearClip); }

float Camera::UsableAspect(float aspect) const { return aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f; }

Vector2 Camera::HalfExtent(float aspect) const {
  const float halfHeight = orthographic_ ? orthographicSize_ : std::tan(glm::radians(fieldOfView_) * 0.5f);
  return {halfHeight * UsableAspect(aspect), halfHeight};
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  return ViewMatrix(t.Position(), t.Rotation());
}

glm::mat4 Camera::ViewMatrix(const Vector3& position, const Quaternion& rotation) {
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return kFlipZ * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const float usable = UsableAspect(aspect);
  const float farClip = std::max(farClip_, nearClip_ + kMinimumClipDepth);
  if (orthographic_) {
    const Vector2 half = HalfExtent(usable);
    return glm::orthoRH_NO(-half.x, half.x, -half.y, half.y, nearClip_, farClip);
  }
  return glm::perspectiveRH_NO(glm::radians(fieldOfView_), usable, nearClip_, farClip);
}

Vector3 Camera::WorldToViewport(const Vector3& world) const {
  const Transform& t = GetTransform();
  // In the camera's own frame: x right, y up, z the distance in front.
  const Vector3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  const Vector2 half = HalfExtent(aspect_);
  float scale = 1.0f;
  if (!orthographic_) scale = local.z == 0.0f ? kEyePlaneDepth : local.z;
  return {local.x / (scale * half.x) * 0.5f + 0.5f, local.y / (scale * half.y) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorld(const Vector3& viewport) const {
  const Transform& t = GetTransform();
  const Vector2 half = HalfExtent(aspect_);
  const float scale = orthographic_ ? 1.0f : viewport.z;
  const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x * scale, (viewport.y * 2.0f - 1.0f) * half.y * scale,
                      viewport.z);
  return t.Position() + t.Rotation() * local;
}

}  // namespace engine
