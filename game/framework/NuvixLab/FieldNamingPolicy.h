#pragma once

#include <cstdint>

namespace NuvixLab {

// How keys written by table authors are renamed before they are matched to record fields.
enum class FieldNamingPolicy : int32_t {
  NONE = 0,
  SNAKE_TO_CAMEL = 1,        // MAP_NAME -> mapName
  CAMEL_TO_SNAKE_LOWER = 2,  // mapName -> map_name
  CAMEL_TO_SNAKE_UPPER = 3,  // mapName -> MAP_NAME
};

}  // namespace NuvixLab
