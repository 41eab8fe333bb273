#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/SegmentLibrary.h"
#include "ui/UIManager.h"
#include "support/TempPrefs.h"

namespace Korvane::tracktest {

// A file removed when it goes out of scope (declared before the engine, so after it).
using ScratchFile = TempPrefs;

inline std::filesystem::path ShippedSegments() { return std::filesystem::path(KORVANE_ASSETS_DIR) / "segments"; }

// The scene objects a track needs, built from the shipped tables and track pieces. The game
// manager is there to hold debris; its own start-up (which builds the stored stage) has run by the
// time a test lays its track.
struct TrackScene {
  ScratchFile prefs{"korvane-track-prefs", ""};
  engine::Engine engine{{.prefsPath = prefs.path}};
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
    engine::LogCapture quiet;  // a scene without racers, camera or screens: the game manager says so
    engine.Step(0.0f);
  }

  // Lays the given segment kinds as stage 0.
  void Lay(const std::vector<int32_t>& order) {
    tables->WaveMapIndexList = {order};
    map->OnMapCreateAndSetting(0);
  }
};

}  // namespace Korvane::tracktest
