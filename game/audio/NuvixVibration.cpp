#include "audio/NuvixVibration.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "framework/EngineStatic.h"

namespace Korvane {

namespace {

// Each request supersedes the pattern before it, as the platform vibrator does: a pattern step
// only acts while its request is still the latest one.
struct VibrationState {
  std::uint64_t request = 0;
};

VibrationState& State() { return EngineStatic<NuvixVibration, VibrationState>(); }

struct Pattern {
  std::vector<long> steps;
  int repeat = -1;
  std::uint64_t request = 0;
};

// Runs step `index` (an off duration when even, an on duration when odd), due at game time `at`,
// then schedules the next step at the end of this one.
void PlayStep(const std::shared_ptr<const Pattern>& pattern, std::size_t index, double at) {
  if (State().request != pattern->request) return;
  if (index >= pattern->steps.size()) {
    if (pattern->repeat < 0) return;
    index = static_cast<std::size_t>(pattern->repeat);
  }
  const long duration = pattern->steps[index];
  if (index % 2 == 1) engine::Haptics::Vibrate(duration);
  const double next = at + static_cast<double>(std::max(0L, duration)) / 1000.0;
  engine::Engine::Current().GetScheduler().Invoke([pattern, index, next] { PlayStep(pattern, index + 1, next); },
                                                  static_cast<float>(next - engine::Time::Now()));
}

}  // namespace

void NuvixVibration::Vibrate(long milliseconds) {
  ++State().request;
  engine::Haptics::Vibrate(milliseconds);
}

void NuvixVibration::Vibrate(std::span<const long> pattern, int repeat) {
  if (pattern.empty()) {
    engine::Log::Error("NuvixVibration: an empty pattern has nothing to play");
    return;
  }
  if (repeat >= static_cast<int>(pattern.size())) {
    engine::Log::Error("NuvixVibration: a pattern of " + std::to_string(pattern.size()) +
                       " durations cannot repeat from index " + std::to_string(repeat));
    return;
  }
  auto played = std::make_shared<Pattern>();
  played->steps.assign(pattern.begin(), pattern.end());
  // A repeating part that takes no time would spin forever without a buzz.
  const long repeatedLength = repeat < 0 ? 0 : std::accumulate(played->steps.begin() + repeat, played->steps.end(), 0L);
  played->repeat = repeatedLength > 0 ? repeat : -1;
  played->request = ++State().request;
  PlayStep(played, 0, engine::Time::Now());
}

void NuvixVibration::Cancel() { ++State().request; }

bool NuvixVibration::IsAndroid() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

}  // namespace Korvane
