#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// What the renderer draws the scene from: the pose of its object (position and rotation; scale
// is ignored) plus a lens. The camera looks along its transform's Forward(), with Up() up.
//
// The matrices follow the OpenGL conventions, so the renderer can hand them over as they are:
// ViewMatrix() maps the world into a right-handed eye space looking down -z, and
// ProjectionMatrix() maps that into clip space with depth -1 (near) to 1 (far).
//
// Viewport coordinates are (0, 0) at the bottom left of the view and (1, 1) at the top right;
// their z is the distance in world units in front of the camera, measured along Forward().
class Camera : public Component {
 public:
  static constexpr float kDefaultFieldOfView = 60.0f;
  static constexpr float kDefaultNearClip = 0.3f;
  static constexpr float kDefaultFarClip = 1000.0f;
  static constexpr float kDefaultOrthographicSize = 5.0f;
  // The desktop window stands in for a phone held upright (540 x 960).
  static constexpr float kDefaultAspect = 540.0f / 960.0f;
  // Below this the lens degenerates (a zero field of view, a near plane at the eye).
  static constexpr float kMinimumFieldOfView = 0.01f;
  static constexpr float kMaximumFieldOfView = 179.0f;
  static constexpr float kMinimumNearClip = 0.01f;
  static constexpr float kMinimumClipDepth = 0.01f;

  Camera() = default;

  // Vertical field of view in degrees, for the perspective lens; clamped to 0.01..179.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Distances of the near and far clip planes. The near plane is kept at 0.01 at least; a far
  // plane set not beyond the near one is pushed 0.01 behind it when the matrix is built.
  float NearClipPlane() const { return nearClip_; }
  void SetNearClipPlane(float distance);
  float FarClipPlane() const { return farClip_; }
  void SetFarClipPlane(float distance) { farClip_ = distance; }
  // What the frame is cleared to before drawing.
  const Color& ClearColor() const { return clearColor_; }
  void SetClearColor(const Color& color) { clearColor_ = color; }
  // An orthographic camera shows a box OrthographicSize() high on each side of its axis
  // (half the view's height, in world units) instead of a perspective frustum.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  // Width over height of the view; the renderer sets it from the window. The viewport helpers
  // use it. A value that is not positive counts as 1.
  float Aspect() const { return aspect_; }
  void SetAspect(float widthOverHeight) { aspect_ = widthOverHeight; }

  glm::mat4 ViewMatrix() const;
  // The view from another pose of the camera (the renderer's, between two fixed steps).
  static glm::mat4 ViewMatrix(const Vector3& position, const Quaternion& rotation);
  glm::mat4 ProjectionMatrix(float aspect) const;

  // A world point in viewport coordinates. A point behind the camera comes out with a negative
  // z (and, in perspective, mirrored across the centre); one exactly in the eye's plane is
  // treated as a hair in front of it.
  Vector3 WorldToViewport(const Vector3& world) const;
  // The world point at viewport (x, y), z world units in front of the camera.
  Vector3 ViewportToWorld(const Vector3& viewport) const;

 protected:
  // Cameras are listed in the engine's SceneLooks while they exist, for the renderer.
  void Awake() override;
  void OnDestroy() override;

 private:
  // Half the view's extent at one unit of depth (perspective) or in all (orthographic).
  Vector2 HalfExtent(float aspect) const;
  float UsableAspect(float aspect) const;

  float fieldOfView_ = kDefaultFieldOfView;
  float nearClip_ = kDefaultNearClip;
  float farClip_ = kDefaultFarClip;
  Color clearColor_ = Color::FromBytes(49, 77, 121);
  bool orthographic_ = false;
  float orthographicSize_ = kDefaultOrthographicSize;
  float aspect_ = kDefaultAspect;
};

}  // namespace engine
