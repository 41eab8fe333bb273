/*
 * Converts between Euler angles in degrees and quaternions; both directions rely on the same z, x,
 * y order, so they must change together.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quaternion EulerToQuaternion(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative angle such as -0.00001 rounds to 360 itself, which lies outside
  // the range.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; column-major: m[col][row].
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at 90 degrees up or down, y and z turn about the same axis, so y takes the whole
    // turn.
    x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
