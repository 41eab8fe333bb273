#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector3 = glm::vec3;
using Vector2 = glm::vec2;
using Quaternion = glm::quat;

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quaternion EulerToQuaternion(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation built in the order above.
Vector3 QuaternionToEuler(const Quaternion& q);

}  // namespace engine
