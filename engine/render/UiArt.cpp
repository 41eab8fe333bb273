/*
 * Paints the UI's pictures on the CPU and returns them by value, icons from the manifest's fixed
 * names and models from files loaded, coloured and rendered one sprite at a time.
 */
#include "engine/render/UiArt.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/BoxModel.h"
#include "engine/render/IconArt.h"
#include "engine/render/ModelIcon.h"

namespace engine {

UiArt UiArt::PaintIcons() {
  UiArt art;
  for (std::string_view icon : SpriteManifest::IconNames()) art.pictures.emplace_back(icon, PaintIcon(icon, kSize));
  return art;
}

UiArt UiArt::PaintModels(const SpriteManifest& manifest, const std::filesystem::path& modelsDir) {
  UiArt art;
  for (const auto& [name, def] : manifest.Sprites()) {
    if (def.model.empty()) continue;
    // Caught inside the loop, so a model that fails to load costs just its own picture.
    try {
      const BoxModel model = BoxModel::Load(modelsDir / (def.model + ".json"));
      art.pictures.emplace_back(ModelKey(name), PaintModelIcon(model.Painted(def.paint, def.trim), kSize, def.greyed));
    } catch (const BoxModelError& e) {
      Log::Error(fmt::format("UI: sprite \"{}\" shows model \"{}\": {}", name, def.model, e.what()));
    }
  }
  return art;
}

}  // namespace engine
