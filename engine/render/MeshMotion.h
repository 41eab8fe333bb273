#pragma once

#include <glm/mat4x4.hpp>

#include "engine/render/BoxLook.h"

namespace engine {

// Where a model's box is drawn at game time `seconds`: the box placed in its model (centre,
// rotation), turned by its spin and swung about its top edge, scaled to its size, under the
// model's world matrix.
glm::mat4 MeshBoxMatrix(const glm::mat4& world, const MeshBox& box, float seconds);

}  // namespace engine
