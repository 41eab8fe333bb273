#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The UI's icons, drawn in code: size x size RGBA pixels (rows top first, straight alpha),
// white shapes on a clear ground that the sprite's ink tints; the coin and the gift carry their
// own colours. Empty for a name SpriteManifest::IconNames() does not list.
std::vector<std::uint8_t> PaintIcon(std::string_view icon, int size);

}  // namespace engine
