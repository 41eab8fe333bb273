#pragma once

#include "data/TableAssets.h"
#include "engine/core/Scene.h"

namespace Korvane {

// The objects of the game scene, with their fields set, as an editor's scene file would hold them.
void BuildGameScene(engine::Scene& scene, const TableAssets& tables);

}  // namespace Korvane
