#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Korvane {

// Marks on a segment template where the next segment attaches.
class MapElement : public engine::Behaviour {
 public:
  // Inside the segment: the point where the next segment starts.
  engine::Handle<engine::Transform> MapEndPointPivot;

  // World position of the attach point. Throws engine::MissingReferenceError when the pivot is unset.
  engine::Vector3 GetEndPoint() const { return MapEndPointPivot->Position(); }

 protected:
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(MapEndPointPivot); }
};

}  // namespace Korvane
