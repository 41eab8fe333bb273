#pragma once

#include <filesystem>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/SegmentLibrary.h"
#include "ui/UIManager.h"

namespace Korvane::tracktest {

inline std::filesystem::path ShippedSegments() { return std::filesystem::path(KORVANE_ASSETS_DIR) / "segments"; }

// The scene objects a track needs, built from the shipped tables and track pieces.
struct TrackScene {
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  SegmentLibrary library = SegmentLibrary::Load(ShippedSegments());
  SegmentTemplates templates;
  GameManager* game = nullptr;
  TableManager* tables = nullptr;
  MapManager* map = nullptr;

  TrackScene() {
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    scene.Load([&](engine::Scene& s) {
      game = s.CreateGameObject("GameManager")->AddComponent<GameManager>();
      s.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      assets.AssignTo(*tables);
      templates = library.BuildTemplates(s);
      map = s.CreateGameObject("MapManager")->AddComponent<MapManager>();
      templates.AssignTo(*map, s);
    });
  }

  // Lays the given segment kinds as stage 0.
  void Lay(const std::vector<int32_t>& order) {
    tables->WaveMapIndexList = {order};
    map->OnMapCreateAndSetting(0);
  }
};

}  // namespace Korvane::tracktest
