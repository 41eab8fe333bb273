#pragma once

#include "engine/core/Behaviour.h"

namespace Korvane {

// Placed in the scene; the transform buttons keep their own cool-times, so it holds nothing.
class CoolTimeManager : public engine::Behaviour {};

}  // namespace Korvane
