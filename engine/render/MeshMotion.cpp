/*
 * Chains placement, swing, spin and size into one matrix. The last factor acts first: a unit cube
 * is sized, spun, swung, then placed.
 */
#include "engine/render/MeshMotion.h"

#include <cmath>

namespace engine {

glm::mat4 MeshBoxMatrix(const glm::mat4& world, const MeshBox& box, float seconds) {
  glm::mat4 model = glm::translate(world, box.center) * glm::mat4_cast(EulerToQuaternion(box.rotation));
  if (box.swing != 0.0f && box.swingRate != 0.0f) {
    const float angle =
        box.swing * std::sin(2.0f * glm::pi<float>() * (box.swingRate * seconds + box.swingPhase));
    // Moving the pivot to the origin and back keeps the top edge in place.
    const Vector3 top(0.0f, box.size.y * 0.5f, 0.0f);
    model = glm::translate(model, top) * glm::mat4_cast(glm::angleAxis(glm::radians(angle), Vector3(1, 0, 0)));
    model = glm::translate(model, -top);
  }
  if (box.spin != Vector3(0.0f)) {
    // Whole turns are dropped first so that the angle stays precise however long the game runs.
    const Vector3 turns = box.spin * seconds / 360.0f;
    // floor also wraps backward spin: -0.25 turns become 0.75, or 270 degrees.
    const Vector3 degrees = (turns - glm::floor(turns)) * 360.0f;
    model = model * glm::mat4_cast(EulerToQuaternion(degrees));
  }
  return glm::scale(model, box.size);
}

}  // namespace engine
