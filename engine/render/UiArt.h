#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/SpriteManifest.h"

namespace engine {

// The UI's pictures, painted in code on the CPU: every icon the manifest may name, and the model
// each model sprite shows. Touches no GL and no engine, so the renderer has them painted on
// worker threads, the icons while the game starts, the models (which no first screen shows)
// after its first frame, and puts the pictures in its atlas.
struct UiArt {
  static constexpr int kSize = 96;  // pixels a side
  // Keyed by icon name, or by ModelKey(sprite) for a sprite's model; RGBA, rows top first.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;

  // Where a sprite's model picture is kept (no icon name has a colon).
  static constexpr std::string_view kModelPrefix = "model:";
  static std::string ModelKey(std::string_view sprite) { return std::string(kModelPrefix) + std::string(sprite); }

  // Every icon a sprite may name.
  static UiArt PaintIcons();
  // The models of the manifest's sprites (assets/models/<model>.json); a model that cannot be
  // read is logged and left out.
  static UiArt PaintModels(const SpriteManifest& manifest, const std::filesystem::path& modelsDir);
};

}  // namespace engine
